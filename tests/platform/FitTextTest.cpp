/*
 * Tests that FitText shrinks a font only as far as a text needs to fit a given room, never below a
 * readable floor. It also checks that fitting a label again brings back the base size once the
 * text gets shorter.
 */
#include "platform/FitText.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QSize needed(const QFont &font, const QString &text)
{
    // Measures with line breaks honoured, inside a room large enough that nothing wraps.
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text)
        .size();
}

} // namespace

TEST(FitText, TheFontShrinksOnlyUntilTheTextFits)
{
    // A first family the machine may lack: the glyphs then come from another.
    QFont base;
    base.setFamilies({u"ＭＳ Ｐゴシック"_s, u"Noto Sans CJK JP"_s});
    base.setPointSizeF(12);
    const QString oneLine = u"バックアップデータの復元"_s;
    const QString twoLines = u"処理を実行しています。\n終了までしばらくお待ちください..."_s;
    const QSize full = needed(base, oneLine);
    struct Case {
        const char *name;
        QString text;
        QSize room;
    };
    // Each tight case gets three quarters of the needed width or height, so the font has to
    // shrink.
    const Case cases[] = {
        {"fits already", oneLine, full},
        {"too narrow", oneLine, QSize(full.width() * 3 / 4, full.height())},
        {"too low for two lines", twoLines, QSize(1000, needed(base, twoLines).height() * 3 / 4)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QFont fitted = FitText::Fitted(base, c.text, c.room);
        const QSize need = needed(fitted, c.text);
        EXPECT_LE(need.width(), c.room.width());
        EXPECT_LE(need.height(), c.room.height());
        // Only the case given exactly its needed size keeps the base size.
        if (c.room == full)
            EXPECT_EQ(fitted.pointSizeF(), base.pointSizeF());
        else
            EXPECT_LT(fitted.pointSizeF(), base.pointSizeF());
    }
    // A room no font fits gets the smallest size tried, not an unreadable one.
    EXPECT_GE(FitText::Fitted(base, oneLine, QSize(5, 5)).pointSizeF(), 6.0);
}

TEST(FitText, ALabelGrowsBackForAShorterText)
{
    QLabel label(u"処理を実行しています。終了までしばらくお待ちください..."_s);
    label.resize(120, 30);
    const qreal base = label.font().pointSizeF();
    // A long text in 120 by 30 pixels shrinks the font. Refitting after a short text must return
    // to the first size, so Fit measures from that size and not from the shrunk one.
    FitText::Fit(&label);
    EXPECT_LT(label.font().pointSizeF(), base);
    label.setText(u"完了"_s);
    FitText::Fit(&label);
    EXPECT_EQ(label.font().pointSizeF(), base);
}
