/*
 * Drives the calendar colour screen TconfkoyomiForm and checks what it leaves in the M_KOYOMI
 * table and in the Koyomi cache from the MastersTest fixture. The DayColours fixture reads rows
 * back as "date=colour" strings, for a range, for a whole month, or for the single row keyed by a
 * bare year-month number. It also turns a date into a mouse click on its grid cell through
 * Confkoyomi::DayCell. Each test sets the shown date and shows the form first, because showing is
 * what loads and seeds the months the later steps rely on.
 */
#include "masters/Confkoyomi.h"
#include "tests/masters/MastersFixture.h"
#include "ui_Confkoyomi.h"

#include <QTest>

namespace {

class DayColours : public MastersTest {
protected:
    // Rows of M_KOYOMI between two numbers (inclusive), as "date=colour".
    QStringList rows(int from, int to)
    {
        QStringList list;
        TRecordSet rs(Database);
        QString error;
        // EXPECT_TRUE is used rather than ASSERT_TRUE because gtest's fatal assertions only work
        // in functions returning void, and this helper returns the list.
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT YYYYMMDD, COLORNO FROM M_KOYOMI WHERE "
                                           "YYYYMMDD BETWEEN ? AND ? ORDER BY YYYYMMDD"),
                            {from, to}, error));
        for (; rs.NotXOF(); rs.MoveNext())
            list << rs.Value(0).toString() + u'=' + rs.Value(1).toString();
        return list;
    }
    // Day keys are yyyymmdd numbers, so yyyymm*100 to yyyymm*100+99 covers every day of the month
    // and nothing more. For 202606 that is 20260600 to 20260699, which leaves out the six-digit
    // row 202606 that marker reads.
    QStringList month(int yyyymm) { return rows(yyyymm * 100, yyyymm * 100 + 99); }
    QStringList marker(int yyyymm) { return rows(yyyymm, yyyymm); }

    // DayCell fills col and row by reference. The click lands on the centre of that cell's
    // rectangle, inside the viewport where the cells are drawn.
    static QPoint cellCentre(TconfkoyomiForm &form, const QDate &date)
    {
        int col = 0, row = 0;
        Confkoyomi::DayCell(date, col, row);
        return form.Form()->MSMain->CellRect(col, row).center();
    }
    static void clickDay(TconfkoyomiForm &form, const QDate &date,
                         Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(form.Form()->MSMain->viewport(), button, {}, cellCentre(form, date));
    }
};

} // namespace

TEST_F(DayColours, EachClickMovesTheDayOnBlackBlueRedAndBlack)
{
    const QDate day(2026, 6, 10); // an ordinary Wednesday
    TconfkoyomiForm form;
    form.SetShownDate(day);
    form.show();
    const QString key = QStringLiteral("20260610");
    const struct {
        int colour;
        QStringList stored;
    } steps[] = {{1, {"20260610=1"}}, {2, {"20260610=2"}}, {0, {}}, {1, {"20260610=1"}}};
    for (const auto &step : steps) {
        clickDay(form, day);
        EXPECT_EQ(Koyomi->GetColorNo(key), step.colour);
        EXPECT_EQ(rows(20260610, 20260610), step.stored);
    }

    // Another button counts only on the current row or column.
    const QDate other(2026, 6, 16); // Tuesday, neither row nor column of the 10th
    // The cursor is still on the 10th, in column 3 of week row 2. The 16th is in column 2 of week
    // row 3, so a right click there changes nothing.
    clickDay(form, other, Qt::RightButton);
    EXPECT_EQ(Koyomi->GetColorNo(QStringLiteral("20260616")), 0);
    // The 17th shares column 3 with the 10th, so the same right click moves it from 0 to 1.
    clickDay(form, QDate(2026, 6, 17), Qt::RightButton); // the same Wednesday column
    EXPECT_EQ(Koyomi->GetColorNo(QStringLiteral("20260617")), 1);

    // A stray negative number still reads as one of the three colours, and
    // the next click moves it on from there.
    exec(QStringLiteral("INSERT INTO M_KOYOMI VALUES (20260611, -4)"));
    // The row was written straight into the table, so the month is reloaded before reading. The
    // stored -4 comes back as colour 2, and one click moves it from 2 to 0, which deletes the row.
    Koyomi->LoadMonth(2026, 6);
    EXPECT_EQ(Koyomi->GetColorNo(QStringLiteral("20260611")), 2);
    // Puts the cursor on the 11th first: a Thursday, so column 4, in week row 2, since row 0 holds
    // the weekday names.
    form.Form()->MSMain->FocusCell(4, 2);
    clickDay(form, QDate(2026, 6, 11));
    EXPECT_EQ(Koyomi->GetColorNo(QStringLiteral("20260611")), 0);
    EXPECT_TRUE(rows(20260611, 20260611).isEmpty());

    // An empty cell before the first is no day.
    const int before = changes();
    // Cell (0, 1) is the Sunday of the first week. June 2026 begins on a Monday, so the cell is
    // blank and the change counter must not move.
    QTest::mouseClick(form.Form()->MSMain->viewport(), Qt::LeftButton, {},
                      form.Form()->MSMain->CellRect(0, 1).center());
    EXPECT_EQ(changes(), before);

    // A change that cannot be stored leaves the day as it was.
    exec(QStringLiteral("DROP TABLE M_KOYOMI"));
    // With the table gone the store fails. Exactly one message is shown, and the cached colour
    // stays at 1, the value the cycle above left.
    clickDay(form, day);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(Koyomi->GetColorNo(key), 1);
}

TEST_F(DayColours, TheMonthResetRemovesOnlyThatMonthAndSeedsItAgain)
{
    TconfkoyomiForm form;
    form.SetShownDate(QDate(2026, 5, 10));
    form.show(); // seeds April to June
    const QStringList seeded = month(202605);
    ASSERT_FALSE(seeded.isEmpty());
    // SpbPrevClick serves both arrow buttons and takes the direction from the button passed in, so
    // passing SpbNext moves forward to June.
    form.SpbPrevClick(form.Form()->SpbNext); // June, seeding July
    const QStringList june = month(202606);
    clickDay(form, QDate(2026, 6, 10));
    exec(QStringLiteral("UPDATE M_KOYOMI SET COLORNO=1 WHERE YYYYMMDD=20260503"));
    exec(QStringLiteral("INSERT INTO M_KOYOMI VALUES (20260529, 2), (20260602, 2), (20260701, 1)"));
    const QStringList may = month(202605);
    const QStringList july = month(202607);

    // No keeps everything.
    answers = {Seams::IdNo};
    // Answering No keeps the edits: June still holds the two extra rows, for the clicked 10th and
    // the inserted 2nd.
    form.BtnRollBackClick();
    EXPECT_EQ(month(202606).size(), june.size() + 2);

    answers = {Seams::IdYes};
    messages.clear();
    form.BtnRollBackClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text,
              form.Form()->LblYM->text() +
                  QStringLiteral(" の設定を、暦に従って初期化しますが、\r\nよろしいですか？"));
    EXPECT_EQ(messages[0].defaultButton, int(Seams::IdYes));
    // After Yes, June matches its first seeding again, the changed days read 0 and June's marker
    // row reads 0, while the May and July edits stay as they were.
    EXPECT_EQ(month(202606), june);
    EXPECT_EQ(Koyomi->GetColorNo(QStringLiteral("20260610")), 0);
    EXPECT_EQ(Koyomi->GetColorNo(QStringLiteral("20260602")), 0);
    EXPECT_EQ(marker(202606), QStringList{"202606=0"});
    EXPECT_EQ(month(202605), may);
    EXPECT_EQ(month(202607), july);
    EXPECT_EQ(marker(202605), QStringList{"202605=0"});
    EXPECT_EQ(marker(202607), QStringList{"202607=0"});
    EXPECT_NE(may, seeded);
}

TEST_F(DayColours, StepsKeepTheDayWithinTheMonthAndFillTheGrid)
{
    TconfkoyomiForm form;
    form.SetShownDate(QDate(2026, 3, 31));
    form.show();
    Ui::TconfkoyomiForm *ui = form.Form();
    EXPECT_EQ(ui->MSMain->RowTexts(0), (QStringList{"日", "月", "火", "水", "木", "金", "土"}));
    struct Case {
        bool next;
        QDate shown;
        const char *caption;
    };
    // Starting on the 31st, each step keeps the day number where it fits and otherwise clamps it
    // to the month's last day. So 31 becomes 30 in April, stays 30 going back to March, becomes 28
    // in February and stays 28 from then on. The caption gives the Reiwa year and the month.
    const Case cases[] = {
        {true, QDate(2026, 4, 30), "令和 8年 4月"},    {false, QDate(2026, 3, 30), "令和 8年 3月"},
        {false, QDate(2026, 2, 28), "令和 8年 2月"},   {false, QDate(2026, 1, 28), "令和 8年 1月"},
        {false, QDate(2025, 12, 28), "令和 7年 12月"},
    };
    for (const Case &c : cases) {
        form.SpbPrevClick(c.next ? ui->SpbNext : ui->SpbPrev);
        EXPECT_EQ(form.ShownDate(), c.shown);
        EXPECT_EQ(ui->LblYM->text(), QString::fromUtf8(c.caption));
        int col = 0, row = 0;
        Confkoyomi::DayCell(c.shown, col, row);
        EXPECT_EQ(ui->MSMain->Col(), col);
        EXPECT_EQ(ui->MSMain->Row(), row);
        EXPECT_EQ(Koyomi->LoadedMonth(), c.shown.month());
    }

    // August 2026 starts on a Saturday and needs all six rows.
    form.SetShownDate(QDate(2026, 7, 1));
    form.SpbPrevClick(ui->SpbNext);
    const auto dayAt = [&](int col, int row) {
        return ui->MSMain->Cells(col, row).isEmpty()
                   ? QDate()
                   : Confkoyomi::DayNumberToDate(ui->MSMain->Cells(col, row).toInt());
    };
    EXPECT_EQ(dayAt(6, 1), QDate(2026, 8, 1));
    EXPECT_EQ(dayAt(1, 6), QDate(2026, 8, 31));
    // Column 5 of row 1 held the 3rd while July was shown, so it must now be blank.
    EXPECT_FALSE(dayAt(5, 1).isValid());
    EXPECT_FALSE(dayAt(2, 6).isValid());
    // The leftovers of July are gone.
    EXPECT_FALSE(dayAt(0, 1).isValid());
}
