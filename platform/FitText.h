// Shrinks a label's font until its text fits its box, measured as it is drawn.
#pragma once

class QFont;
class QLabel;
class QSize;
class QString;

// Texts that must show whole in a box of a fixed size, whatever fonts the
// machine has: the font is made smaller, step by step, until the text fits.
namespace FitText {

// The font, or the same font smaller, in which every line of the text fits
// the room as drawn (with the fonts that stand in for missing glyphs); the
// smallest tried when none fits.
QFont Fitted(const QFont &font, const QString &text, const QSize &room);
// Gives the label the font, from the one it had at its first fitting, in
// which its text fits its contents (indent and margin left out). Call it
// again after the text changes.
void Fit(QLabel *label);

} // namespace FitText
