// The mail preview: wrapping by Shift-JIS width and the two size edits.

#include "distribution/Mailprev.h"
#include "tests/shell/ShellFixture.h"
#include "ui_Mailprev.h"

#include <QTest>
#include <QTimer>

namespace {

TEST(WrapLines, CutsAtTheWidthWithoutSplittingFullWidthCharacters)
{
    const QString a70(70, u'a');
    const QString a69(69, u'a');
    struct Case {
        const char *name;
        QStringList lines;
        int width;
        QStringList wrapped;
    };
    // Width counts Shift-JIS bytes: ASCII and half-width katakana take one, kanji two. A kanji
    // that would take columns 70 and 71 moves whole to the next line.
    const Case cases[] = {
        {"71 ASCII at 70", {a70 + u'b'}, 70, {a70, QStringLiteral("b")}},
        {"full-width at columns 70-71",
         {a69 + QStringLiteral("漢x")},
         70,
         {a69, QStringLiteral("漢x")}},
        {"exactly full", {a69 + u'b'}, 70, {a69 + u'b'}},
        {"half-width katakana count one",
         {QString(70, u'ｱ') + u'ｲ'},
         70,
         {QString(70, u'ｱ'), QStringLiteral("ｲ")}},
        {"empty lines stay",
         {QStringLiteral("a"), QString(), QString()},
         70,
         {QStringLiteral("a"), QString(), QString()}},
        {"width 1",
         {QStringLiteral("漢字"), QStringLiteral("a漢")},
         1,
         {QString(), QStringLiteral("漢"), QStringLiteral("字"), QStringLiteral("a"),
          QStringLiteral("漢")}},
        {"nothing", {}, 70, {}},
    };
    // With width 1 no kanji fits, so "漢字" gives an empty line and then each kanji alone, while
    // "a漢" gives "a" and then "漢".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Mailprev::WrapLines(c.lines, c.width), c.wrapped);
    }
}

class MailPreview : public ShellTest {};

TEST_F(MailPreview, SizeEditsKeepTheirBoundsAndTheSizesOutliveTheWindow)
{
    // Thirty kanji take 60 columns, so they fit one line at the default width 70.
    const QStringList body{QString(30, u'漢')};
    QList<QPair<int, int>> seen;
    // step schedules act for the next modal preview. It records the sizes before act runs, then
    // rejects the window so ShowMailPreview returns.
    const auto step = [&seen](std::function<void(TFrmMailPreview *, Ui::TFrmMailPreview *)> act) {
        QTimer::singleShot(0, [act, &seen] {
            auto *form = qobject_cast<TFrmMailPreview *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            seen.append({form->CharsPerLine(), form->LineCount()});
            act(form, form->Form());
            form->reject();
        });
    };
    step([](TFrmMailPreview *form, Ui::TFrmMailPreview *ui) {
        EXPECT_EQ(ui->EdtWidth->text(), QStringLiteral("70"));
        EXPECT_EQ(form->WrappedLines().size(), 1);
        struct Case {
            const char *width, *height;
            bool enter;
            const char *w, *h;
        };
        // The expected results: height 0 becomes 2 and 999 becomes 100. Width 1 stays through the
        // button but becomes 2 when Return is pressed in the height field. Empty fields give 2 and
        // 2.
        const Case cases[] = {{"40", "0", false, "40", "2"}, {"40", "999", false, "40", "100"},
                              {"1", "5", false, "1", "5"},   {"1", "5", true, "2", "5"},
                              {"", "", false, "2", "2"},     {"7", "3", false, "7", "3"}};
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.width) + "/" + c.height);
            ui->EdtWidth->setText(QString::fromLatin1(c.width));
            ui->EdtHeight->setText(QString::fromLatin1(c.height));
            if (c.enter)
                QTest::keyClick(ui->EdtHeight, Qt::Key_Return);
            else
                QTest::mouseClick(ui->BtnChange, Qt::LeftButton);
            EXPECT_EQ(ui->EdtWidth->text(), QString::fromLatin1(c.w));
            EXPECT_EQ(ui->EdtHeight->text(), QString::fromLatin1(c.h));
            // The form's values must match what the fields show after each change.
            EXPECT_EQ(form->CharsPerLine(), QString::fromLatin1(c.w).toInt());
            EXPECT_EQ(form->LineCount(), QString::fromLatin1(c.h).toInt());
        }
        // Seven half-width columns hold three full-width characters.
        EXPECT_EQ(form->WrappedLines().size(), 10);
    });
    ShowMailPreview(nullptr, body);
    step([](TFrmMailPreview *, Ui::TFrmMailPreview *ui) {
        EXPECT_EQ(ui->EdtWidth->text(), QStringLiteral("7"));
        EXPECT_EQ(ui->EdtHeight->text(), QStringLiteral("3"));
        if (qEnvironmentVariableIsSet("KELMORA_SHOT_DIR"))
            ui->ScbMain->window()->grab().save(qEnvironmentVariable("KELMORA_SHOT_DIR") +
                                               QStringLiteral("/TFrmMailPreview.png"));
    });
    ShowMailPreview(nullptr, body);
    ASSERT_EQ(seen.size(), 2);
    // The first window opens at 70 by 20. The second shows the 7 by 3 set in the first, though
    // both windows were rejected.
    EXPECT_EQ(seen[0], qMakePair(70, 20));
    EXPECT_EQ(seen[1], qMakePair(7, 3));
}

} // namespace
