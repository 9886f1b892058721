#include "platform/FitText.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

namespace FitText {

namespace {

const char *const BaseFontProperty = "fitTextBaseFont";

// Measured as the text is drawn, so that the lines' height includes the
// fonts that stand in for glyphs the font itself lacks.
bool fits(const QFont &font, const QString &text, const QSize &room)
{
    const QRect need =
        QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), 0x7fff),
                                        Qt::AlignLeft | Qt::AlignTop, QString(text).remove(u'\r'));
    return need.width() <= room.width() && need.height() <= room.height();
}

} // namespace

QFont Fitted(const QFont &font, const QString &text, const QSize &room)
{
    QFont f = font;
    // Down to a size still readable on screen.
    for (int step = 0; step < 40 && !fits(f, text, room); ++step) {
        if (f.pixelSize() > 0) {
            if (f.pixelSize() <= 8)
                break;
            f.setPixelSize(f.pixelSize() - 1);
        } else {
            if (f.pointSizeF() <= 6.0)
                break;
            f.setPointSizeF(f.pointSizeF() - 0.5);
        }
    }
    return f;
}

void Fit(QLabel *label)
{
    QVariant base = label->property(BaseFontProperty);
    if (!base.isValid()) {
        base = label->font();
        label->setProperty(BaseFontProperty, base);
    }
    QRect room = label->contentsRect().marginsRemoved(
        QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
    if (label->indent() > 0)
        room.setWidth(room.width() - label->indent());
    label->setFont(Fitted(base.value<QFont>(), label->text(), room.size()));
}

} // namespace FitText
