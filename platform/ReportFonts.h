// How the report layer measures its texts: the widths labels are laid out by,
// and the font a label's one line shrinks to when its cell is too narrow. The
// report fonts themselves are declared with the rest of the layer in Report.h.
#pragma once

#include <QFont>
#include <QString>

namespace ReportFonts {

// The width of a text in a font, in the font's pixels.
double TextAdvance(const QFont &font, const QString &text);
// The font at the largest pixel size at which text takes no more than width.
QFont FittedFont(QFont font, const QString &text, double width);

} // namespace ReportFonts
