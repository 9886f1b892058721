/*
 * Tests the closed-days form against the fixture's database, where the shop's closed days live in
 * M_HOLIDAY and one work type's in M_HOLIDAY2. The fixture adds work type 2 and gives helpers that
 * set and read one day's two rows, find a day's grid cell through Confkoyomi::DayCell, and press,
 * move and release the mouse on the grid's viewport. Each test builds a form, sets the target and
 * shown date before show(), paints or steps months, then checks the stored rows, the change
 * counter, the form's in-memory list and any messages raised.
 */
#include "masters/Confholiday.h"
#include "masters/Confkoyomi.h"
#include "masters/Confsagyo.h"
#include "tests/masters/MastersFixture.h"
#include "ui_Confholiday.h"
#include "ui_Confsagyo.h"

#include <QTest>

namespace {

class ClosedDays : public MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        // Work type 2 must exist so that a requested target of 2 is kept; an unknown number such
        // as 99 falls back to the shop.
        exec(QStringLiteral("INSERT INTO M_SAGYO VALUES (2, 'レジ', 'レ', 16777215, '', 0, 1)"));
    }
    // The rows of a day: the shop's HOLIDAY and work type 2's, -1 for none.
    std::pair<int, int> rows(const QString &day)
    {
        const QString common =
            value(QStringLiteral("SELECT HOLIDAY FROM M_HOLIDAY WHERE YYYYMMDD=?"), {day});
        const QString own =
            value(QStringLiteral("SELECT HOLIDAY FROM M_HOLIDAY2 WHERE YYYYMMDD=? AND SAGYO_NO=2"),
                  {day});
        // An empty query result becomes -1, so "no row" stays distinct from a stored 0; no shop
        // row and an own row of 0 gives {-1, 0}.
        return {common.isEmpty() ? -1 : common.toInt(), own.isEmpty() ? -1 : own.toInt()};
    }
    void setRows(const QString &day, int common, int own)
    {
        // Both tables are emptied first so that each case in a loop starts from exactly its own
        // rows, with nothing left by the case before.
        exec(QStringLiteral("DELETE FROM M_HOLIDAY"));
        exec(QStringLiteral("DELETE FROM M_HOLIDAY2"));
        if (common >= 0)
            exec(QStringLiteral("INSERT INTO M_HOLIDAY VALUES (?, ?)"), {day, common});
        if (own >= 0)
            exec(QStringLiteral("INSERT INTO M_HOLIDAY2 VALUES (?, 2, ?)"), {day, own});
    }
    static QPoint cellCentre(TconfholidayForm &form, const QDate &date)
    {
        int col = 0, row = 0;
        // DayCell writes the column and row through its reference arguments.
        Confkoyomi::DayCell(date, col, row);
        return form.Form()->MSMain->CellRect(col, row).center();
    }
    // The move is sent by hand with the left button in its buttons state, so the grid sees a drag
    // while the button is held; pressing and releasing on one point paints that single cell.
    static void drag(TconfholidayForm &form, const QPoint &from, const QPoint &to)
    {
        QWidget *viewport = form.Form()->MSMain->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }
};

} // namespace

TEST_F(ClosedDays, PaintingStoresOnlyWhatDepartsFromTheShopAndNothingWhenAlreadySo)
{
    // Rows before and after painting: shop row, work type 2's row (-1 none).
    struct Case {
        // A target of -1 is the shop and 2 is the work type; pen true paints closed, false erases.
        int target;
        int common, own;
        bool pen;
        int commonAfter, ownAfter;
    };
    // A work type's row is stored only where it differs from the shop: with the shop open (0) and
    // the work type at 0, the pen stores 1, while with the shop closed (1) the pen deletes the
    // work type's row since it would equal the shop.
    const Case cases[] = {
        // the shop's closed days
        {-1, 0, -1, true, 1, -1},
        {-1, 1, -1, false, 0, -1},
        {-1, 1, -1, true, 1, -1},
        {-1, 0, -1, false, 0, -1},
        {-1, -1, -1, true, 1, -1},
        {-1, -1, -1, false, -1, -1},
        {-1, 1, 0, false, 0, 0}, // a work type's row stays
        // one work type's closed days
        {2, 1, 1, true, 1, -1},
        {2, 1, 1, false, 1, 0},
        {2, 1, 0, true, 1, -1},
        {2, 1, 0, false, 1, 0},
        {2, 0, 0, true, 0, 1},
        {2, -1, 0, false, -1, -1},
        {2, 0, 1, false, 0, -1},
        {2, -1, 1, true, -1, 1},
        {2, 1, -1, true, 1, -1},
        {2, 0, -1, false, 0, -1},
        {2, -1, -1, true, -1, 1},
        {2, 1, -1, false, 1, 0},
    };
    const QDate date(2026, 1, 15);
    const QString day = QStringLiteral("20260115");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " " << c.common << " " << c.own << " "
                                        << (c.pen ? "pen" : "eraser"));
        setRows(day, c.common, c.own);
        TconfholidayForm form;
        form.SetRequestedTarget(c.target);
        form.SetShownDate(date);
        form.show();
        // The pen is checked when the form opens, so clicking the delete button is what switches
        // to the eraser.
        if (!c.pen)
            form.Form()->SpbDelete->click();
        EXPECT_NE(form.Form()->SpbWrite->isChecked(), form.Form()->SpbDelete->isChecked());
        // A case that leaves both rows as they were must write nothing: the shop already closed
        // and painted again leaves changes() where it was.
        const bool changing = c.commonAfter != c.common || c.ownAfter != c.own;
        const int before = changes();
        const QPoint at = cellCentre(form, date);
        drag(form, at, at);
        EXPECT_EQ(rows(day), std::make_pair(c.commonAfter, c.ownAfter));
        EXPECT_EQ(changes() - before, changing ? 1 : 0);
        // The screen shows what is stored.
        const Confholiday::TDayRows shown = Confholiday::DayRows(form.Holidays(), day, c.target);
        EXPECT_EQ(shown.Common, c.commonAfter);
        if (c.target != Confholiday::CommonTarget) {
            EXPECT_EQ(shown.Own, c.ownAfter);
        }
        EXPECT_TRUE(messages.isEmpty());
    }
}

TEST_F(ClosedDays, ARangeIsPaintedInOneTransactionOrNotAtAll)
{
    TconfholidayForm form;
    form.SetShownDate(QDate(2026, 1, 20));
    form.show();
    Ui::TconfholidayForm *ui = form.Form();
    // The first week row holds the 1st to the 3rd only; the empty cells are skipped.
    exec(QStringLiteral("CREATE TRIGGER full_disk BEFORE INSERT ON M_HOLIDAY WHEN "
                        "NEW.YYYYMMDD = '20260103' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // Row 0 of the grid is the weekday heading, so row 1 is the first week; the trigger aborts the
    // insert of the 3rd after the 1st and 2nd were inserted.
    const QPoint from = ui->MSMain->CellRect(0, 1).center();
    const QPoint to = ui->MSMain->CellRect(6, 1).center();
    drag(form, from, to);
    // One error message and no stored rows show that the earlier inserts were rolled back, and the
    // in-memory list is left empty as well.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, Seams::MessageKind::Error);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM M_HOLIDAY")), QStringLiteral("0"));
    EXPECT_TRUE(form.Holidays().isEmpty());

    exec(QStringLiteral("DROP TRIGGER full_disk"));
    drag(form, from, to);
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(YYYYMMDD) FROM M_HOLIDAY")),
              QStringLiteral("20260101,20260102,20260103"));
    // The form's list holds one "YYYYMMDD=value" entry for each stored day.
    EXPECT_EQ(form.Holidays(), (QStringList{"20260101=1", "20260102=1", "20260103=1"}));
    SaveShot(&form, QStringLiteral("TconfholidayForm"));

    // A press on the weekday heading paints nothing where it is let go.
    const int before = changes();
    // With the eraser chosen, a release on the 1st would delete it, so the unchanged counter and
    // three entries show that a press starting on the heading paints nothing.
    ui->SpbDelete->click();
    drag(form, ui->MSMain->CellRect(4, 0).center(), ui->MSMain->CellRect(4, 1).center());
    EXPECT_EQ(changes(), before);
    EXPECT_EQ(form.Holidays().size(), 3);
}

TEST_F(ClosedDays, MonthsStepWithTheDayClippedToTheMonthsEnd)
{
    struct Case {
        QDate from;
        bool next;
        QDate to;
    };
    // January 31 steps to February 28 in a common year, March 31, 2024 back to the leap day
    // February 29, and December steps into January of the next year keeping the 31st.
    const Case cases[] = {
        {{2026, 1, 31}, true, {2026, 2, 28}},
        {{2024, 3, 31}, false, {2024, 2, 29}},
        {{2026, 12, 31}, true, {2027, 1, 31}},
        {{2026, 1, 15}, false, {2025, 12, 15}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString());
        TconfholidayForm form;
        form.SetShownDate(c.from);
        form.show();
        Ui::TconfholidayForm *ui = form.Form();
        // One handler serves both buttons, and the button passed decides the direction.
        form.SpbPrevClick(c.next ? ui->SpbNext : ui->SpbPrev);
        EXPECT_EQ(form.ShownDate(), c.to);
        // The grid cursor must move onto the cell of the new day.
        int col = 0, row = 0;
        Confkoyomi::DayCell(c.to, col, row);
        EXPECT_EQ(ui->MSMain->Col(), col);
        EXPECT_EQ(ui->MSMain->Row(), row);
    }
}

TEST_F(ClosedDays, TheMonthFillsTheWeekRowsItNeeds)
{
    struct Case {
        QDate month;
        const char *label;
        int lastRow; // the last week row with a day
    };
    // August 2026 puts the 1st in the last column of row 1 and the 31st in row 6; February 2026
    // fills rows 1 to 4 exactly; November 2025 leaves only the 30th in row 6.
    const Case cases[] = {
        {{2026, 8, 1}, "令和8年 8月", 6},   // starts on a Saturday, 31 days
        {{2026, 2, 1}, "令和8年 2月", 4},   // starts on a Sunday, common year
        {{2025, 11, 1}, "令和7年 11月", 6}, // Saturday, 30 days
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TconfholidayForm form;
        form.SetShownDate(c.month);
        form.show();
        TMoreStringGrid *grid = form.Form()->MSMain;
        EXPECT_EQ(form.Form()->LblYM->text(), QString::fromUtf8(c.label));
        // Scanning starts at row 1 so the heading row never counts as a week.
        int last = 0;
        for (int row = 1; row < grid->RowCount(); ++row)
            for (int col = 0; col < 7; ++col)
                if (!grid->Cells(col, row).isEmpty())
                    last = row;
        EXPECT_EQ(last, c.lastRow);
        EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("日"));
    }
}

TEST_F(ClosedDays, TheTargetIsTheWorkTypeAskedForOrElseTheShop)
{
    struct Case {
        int requested;
        int target;
        const char *label;
    };
    // The label names the work type or, for the shop, the common-days text; 99 names no work type
    // and falls back to -1.
    const Case cases[] = {{-1, -1, "(共通の休日)"}, {2, 2, "レジ"}, {99, -1, "(共通の休日)"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.requested);
        TconfholidayForm form;
        form.SetRequestedTarget(c.requested);
        form.show();
        EXPECT_EQ(form.Target(), c.target);
        EXPECT_EQ(form.Form()->LblTarget->text(), QString::fromUtf8(c.label));
        EXPECT_TRUE(form.Form()->SpbWrite->isChecked());
    }

    // The work-type list's visible button opens the shop's closed days.
    TconfsagyoForm list;
    list.show();
    int target = 0;
    // The callback sees each dialog opened while the closer is alive, so the target is read there
    // while the dialog is still open.
    ModalCloser closer([&](QDialog *dialog) {
        if (auto *holidays = qobject_cast<TconfholidayForm *>(dialog))
            target = holidays->Target();
    });
    list.Form()->BtnHolidayBase->click();
    EXPECT_EQ(closer.opened, QStringList{"TconfholidayForm"});
    EXPECT_EQ(target, -1);
}
