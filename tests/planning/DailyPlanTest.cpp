/*
 * Tests the daily plan view TFrmHitoSagyoDay over the PaletteTest shop in September 2005.
 * Schitosagyoday's pure rules are checked first, then the view is driven through its grids,
 * buttons, palette and hooks. loadMonth loads the month and sets the week end and weekday letters.
 * view opens a shown view on a day with the palette attached. The choose helpers press the
 * palette's write buttons before picking an item, place applies a shift through the rules, and
 * clickHito presses on the staff grid. NeedProbe reaches the required head counts, which nothing
 * else sets.
 */
#include "PlanFixture.h"

#include "foundation/Confcomm.h"
#include "foundation/Databuf.h"
#include "planning/Khitokeikaku.h"
#include "planning/Schitosagyoday.h"
#include "planning/Sckeikaku.h"
#include "planning/Scshift.h"
#include "planning/Slotpaint.h"
#include "ui_Khitokeikaku.h"
#include "ui_Schitosagyoday.h"
#include "ui_Sckeikaku.h"
#include "ui_Scshift.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// The required head counts of the work types are kept by the schedule
// buffer only as the day files bring them; the tests set them in place.
struct NeedProbe : TQelDataBuffer {
    // The member pointer is named through the derived class, which makes a protected member of
    // TQelDataBuffer accessible. It is then applied to any buffer object, not only to a NeedProbe.
    static TRowMap &need(TQelDataBuffer &b) { return b.*(&NeedProbe::SagyoNeedNinzu); }
};

} // namespace

// The daily plan over the shop of PlanTest in September 2005 (1 September a
// Thursday), weeks ending on Sunday: 1-4, 5-11, 12-18, 19-25, 26-30.
class DailyPlan : public PaletteTest {
protected:
    void loadMonth()
    {
        loadSeptember();
        // Sets the week end so that weeks split as in the class comment; the strip and week
        // buttons depend on it.
        ConfigBuffer->WeekEndDay = 1;
        // The weekday letters of the captions library, which tests do not read.
        const char16_t *letters[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
        QString *fields[] = {&MKCommCaptions->WD01, &MKCommCaptions->WD02, &MKCommCaptions->WD03,
                             &MKCommCaptions->WD04, &MKCommCaptions->WD05, &MKCommCaptions->WD06,
                             &MKCommCaptions->WD07};
        // WD01 to WD07 are filled in order starting with Sunday, as the strip's button texts such
        // as 1日(木) expect.
        for (int i = 0; i < 7; ++i)
            *fields[i] = QString::fromUtf16(letters[i]);
    }
    // The view on the loaded month at the day, with the palette attached.
    std::unique_ptr<TFrmHitoSagyoDay> view(int day)
    {
        auto v = std::make_unique<TFrmHitoSagyoDay>();
        v->resize(1100, 600);
        v->show();
        // The palette must be open before any choose helper is used, since those press its
        // buttons.
        v->EnterView(day, 0);
        v->OpenPalette();
        return v;
    }
    Ui::TKHitoKeikakuForm *palette() { return KHitoKeikakuForm->Form(); }
    void choose(QListWidget *list, int no)
    {
        // Matches the number's text exactly. The ASSERT returns only from this helper, so the
        // caller goes on.
        const auto found = list->findItems(QString::number(no), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << no;
        list->setCurrentItem(found.first());
    }
    void choosePattern(int shiftNo)
    {
        palette()->SbtnShiftWrite->click();
        // Rest and PaidLeave belong to the rest radio button; every other pattern is chosen under
        // the working one.
        palette()->RbtnSyukkin->setChecked(shiftNo != Rest && shiftNo != PaidLeave);
        palette()->RbtnYasumi->setChecked(shiftNo == Rest || shiftNo == PaidLeave);
        choose(palette()->LboxShift, shiftNo);
    }
    void chooseSagyo(int sagyoNo)
    {
        palette()->SbtnSagyoWrite->click();
        palette()->RbtnNotTanto->setChecked(true);
        choose(palette()->LboxSagyo, sagyoNo);
    }
    int rowOf(const TFrmHitoSagyoDay &v, int staff)
    {
        // Row 0 is the ruler. On failure the helper returns row 1, so the calling test goes on
        // after recording it.
        for (int r = 1; r < v.Form()->MSHitoMain->RowCount(); ++r)
            if (v.StaffOfRow(r) == staff)
                return r;
        ADD_FAILURE() << "staff " << staff << " not shown";
        return 1;
    }
    // A press and release with the left button at a point of MSHitoMain.
    void clickHito(TFrmHitoSagyoDay &v, const QPoint &at)
    {
        QWidget *port = v.Form()->MSHitoMain->viewport();
        QTest::mousePress(port, Qt::LeftButton, {}, at);
        QTest::mouseRelease(port, Qt::LeftButton, {}, at);
    }
    QPoint wagePart(TFrmHitoSagyoDay &v, int row)
    {
        // The wage part is 30 pixels inside the right edge of column 0. Further left lie the
        // planned-shift part (80 in from the right) and the name button (80 in from the left).
        const QRect cell = v.Form()->MSHitoMain->CellRect(0, row);
        return QPoint(cell.right() - 30, cell.center().y());
    }
    void place(int staff, int day, int shiftNo, int sagyo = Regi)
    {
        // Applies through the same rules the palette uses, so the day state, slots and counts all
        // agree.
        ASSERT_TRUE(rules().ApplyShiftToDay(staff, day, sagyo, shiftNo)) << staff << " " << day;
    }
};

// --- pure rules ---------------------------------------------------------------------

TEST(DailyPlanStrip, WeeksFillTheStripFromTheRightInTheFirstWeekOnly)
{
    using Days = std::array<int, 7>;
    struct Case {
        int first, last, weekNo, count;
        Days days;
    };
    // The first week fills the strip from the right, so 1 to 4 take the last four places. Other
    // weeks fill from the left, and a single day sits in the last place.
    const Case cases[] = {
        {1, 4, 1, 30, {0, 0, 0, 1, 2, 3, 4}},        // period starts on a Thursday
        {1, 7, 1, 30, {1, 2, 3, 4, 5, 6, 7}},        // a whole first week
        {5, 11, 2, 30, {5, 6, 7, 8, 9, 10, 11}},     // a middle week
        {26, 30, 5, 30, {26, 27, 28, 29, 30, 0, 0}}, // a short last week
        {1, 1, 1, 1, {0, 0, 0, 0, 0, 0, 1}},         // a period of one day
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(Schitosagyoday::StripDays(c.first, c.last, c.weekNo, c.count), c.days);
    }
}

TEST_F(DailyPlan, WeekButtonsLandOnTheNeighbouringWeekWithinThePeriod)
{
    loadMonth();
    struct Case {
        int day, step, target;
    };
    // From the 28th, +7 would pass the 30th; it clamps to the last day and lands on 26, the first
    // day of that week. From the 2nd, -7 clamps to the 1st and lands on 4, the last day of that
    // week.
    const Case cases[] = {
        {7, 7, 12},   // Wednesday 7th: the Monday after
        {7, -7, 4},   // the Sunday before
        {2, -7, 4},   // clamped to the first day: the end of its week
        {28, 7, 26},  // clamped to the last day, the start of its week
        {12, -7, 11}, // Monday: the Sunday before
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day * 10 + c.step);
        EXPECT_EQ(Schitosagyoday::WeekButtonTarget(c.day, c.step), c.target);
    }
}

TEST_F(DailyPlan, SurplusAndShortageCompareAssignedWithRequiredStaff)
{
    loadMonth();
    place(1, 5, Day); // 09:00-17:00, slots 37-68
    place(2, 5, Day);
    auto &need = NeedProbe::need(buf());
    ASSERT_TRUE(need.count(Regi));
    for (int s = 33; s <= 40; ++s)
        need[Regi][5 - 1][std::size_t(s)] = 3; // 08:00-10:00 wants three
    // Both results count in staff-slots: one person missing or extra for one quarter hour counts
    // 1.
    int surplus = 0, shortage = 0;
    Schitosagyoday::SagyoBalance(Regi, 5, surplus, shortage);
    EXPECT_EQ(shortage, 4 * 3 + 4 * 1); // 08:00-09:00 nobody, 09:00-10:00 two of three
    EXPECT_EQ(surplus, 28 * 2);         // 10:00-17:00 two nobody asked for
    Schitosagyoday::SagyoBalance(Shina, 5, surplus, shortage);
    EXPECT_EQ(std::pair(surplus, shortage), std::pair(0, 0));
}

TEST_F(DailyPlan, DayAndWeekMinutesCountWorkAndPaidLeaveOfTheDaysOwnVersion)
{
    // From the 8th staff 1 has four paid-leave hours a day instead of eight;
    // staff 2 has none; staff 4 has no version on the 7th.
    addRireki({.hitoNo = 1, .ymd = QStringLiteral("20050908"), .yukyuLen = 400, .mySagyo = Regi});
    addHito(4, QStringLiteral("高橋"), QStringLiteral("タカハシ"));
    addRireki({.hitoNo = 4, .ymd = QStringLiteral("20050101"), .yukyuLen = 800, .mySagyo = Regi});
    loadMonth();
    // Removes staff 4's version on the 7th, which is the case that gives -1.
    ConfigBuffer->HitoVersions.at(4).DayVersion[7 - 1] = -1;
    place(1, 6, PaidLeave);
    place(1, 8, PaidLeave);
    place(1, 9, Day);
    buf().SetHitoDayState(2, 7, PaidLeave); // no hours: the palette would refuse it
    buf().SetHitoDayState(4, 7, PaidLeave); // no version yet
    struct Case {
        int staff, day, quarters;
    };
    // Quarters are quarter hours. 32 is eight hours and 16 is the four hours from the 8th. A day
    // without a plan gives 0, paid leave without hours gives 0, and no version gives -1.
    const Case cases[] = {{1, 6, 32}, {1, 8, 16}, {1, 9, 32}, {1, 10, 0}, {2, 7, 0}, {4, 7, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.staff * 100 + c.day);
        EXPECT_EQ(Schitosagyoday::HitoDayQuarters(c.staff, c.day), c.quarters);
    }
    auto v = view(8);
    const TMoreStringGrid *side = v->Form()->MSHitoSide;
    const int r1 = rowOf(*v, 1);
    // Minutes are shown as quarters × 15, so 16 quarters on the 8th read 240.
    EXPECT_EQ(side->Cells(0, r1), QStringLiteral("240"));
    // Column 2 sums the week of the 5th to the 11th: the 6th, 8th and 9th.
    EXPECT_EQ(side->Cells(2, r1), QString::number(480 + 240 + 480)); // 6th, 8th, 9th
    v->MoveToDay(7);
    EXPECT_EQ(side->Cells(0, rowOf(*v, 4)), QStringLiteral("-15")); // warning colour
    EXPECT_EQ(side->Cells(2, rowOf(*v, 4)), QStringLiteral("0"));
    EXPECT_EQ(side->Cells(0, rowOf(*v, 2)), QStringLiteral("0"));
}

TEST_F(DailyPlan, WeekCellWarnsOnceThePlanReachesTheWeeklyLimit)
{
    addHito(4, QStringLiteral("高橋"), QStringLiteral("タカハシ"));
    addRireki(
        {.hitoNo = 4, .ymd = QStringLiteral("20050101"), .weekWorkHour = 16, .mySagyo = Regi});
    loadMonth();
    struct Case {
        int minutes;
        bool warns;
    };
    const Case cases[] = {
        {0, false}, {15 * 60 + 45, false}, {16 * 60, true}, {20 * 60, true}, {-15, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(Schitosagyoday::WeekWarns(12, 4, c.minutes), c.warns);
    }
    EXPECT_FALSE(Schitosagyoday::WeekWarns(12, 1, 60 * 60)); // 999: no limit
}

// --- the view -----------------------------------------------------------------------

TEST_F(DailyPlan, DayStripFollowsTheShownWeekAndTheButtons)
{
    loadMonth();
    // The 2nd lies in the first week, shown at places 4 to 7. Place 3 is a hidden blank, and Prev
    // is hidden because no earlier week exists.
    auto v = view(2);
    auto *ui = v->Form();
    const QToolButton *buttons[] = {ui->SbDate01, ui->SbDate02, ui->SbDate03, ui->SbDate04,
                                    ui->SbDate05, ui->SbDate06, ui->SbDate07};
    EXPECT_FALSE(ui->SbDatePrev->isVisible());
    EXPECT_TRUE(ui->SbDateNext->isVisible());
    EXPECT_FALSE(ui->PnlDay03->isVisible());
    EXPECT_TRUE(ui->PnlDay04->isVisible());
    EXPECT_EQ(buttons[3]->text(), QStringLiteral("1日(木)"));
    EXPECT_TRUE(buttons[4]->isChecked());
    // Next goes to the Monday of the following week, which is the 5th.
    ui->SbDateNext->click();
    EXPECT_EQ(v->DayIndex, 5);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("5日(月)"));
    EXPECT_TRUE(ui->SbDatePrev->isVisible());
    ui->SbDate03->click();
    EXPECT_EQ(v->DayIndex, 7);
    // Prev from the 7th lands on the Sunday before, the 4th.
    ui->SbDatePrev->click();
    EXPECT_EQ(v->DayIndex, 4);
    // Beyond the month clamps to the 30th. The last week fills from the left, so place 6 is blank
    // and Next is hidden.
    v->MoveToDay(40);
    EXPECT_EQ(v->DayIndex, 30);
    EXPECT_FALSE(ui->SbDateNext->isVisible());
    EXPECT_FALSE(ui->PnlDay06->isVisible());
    EXPECT_EQ(buttons[4]->text(), QStringLiteral("30日(金)"));
}

TEST_F(DailyPlan, RulerCountsSlotsFromMidnightWhateverTheDateChangeHour)
{
    setSystem(10006, 5);
    loadMonth();
    auto v = view(3);
    const TMoreStringGrid *grid = v->Form()->MSHitoMain;
    // Column n is slot n, the quarter hour ending at n × 15 minutes. Hour h's digits therefore
    // straddle columns 4h and 4h + 1.
    auto hour = [grid](int col) { return grid->Cells(col, 0) + grid->Cells(col + 1, 0); };
    // Each hour's two digits stand in the last column before it and its first.
    EXPECT_EQ(hour(4), QStringLiteral("01"));
    EXPECT_EQ(hour(40), QStringLiteral("10"));
    EXPECT_EQ(v->Form()->MSSagyoMain->Cells(40, 0) + v->Form()->MSSagyoMain->Cells(41, 0),
              QStringLiteral("10"));
}

TEST_F(DailyPlan, PaintingWorkTypesOnCarriedSlotsChainsOntoTheNightBefore)
{
    loadMonth();
    auto v = view(5);
    // A night shift on the 4th runs past midnight, so the early slots of the 5th belong to it and
    // show with a leading star.
    place(1, 4, Night, Regi); // 22:00-02:00: slots 1-8 of the 5th carried
    v->Form()->MSSagyoMain->Kick();
    const int row = rowOf(*v, 1);
    EXPECT_EQ(Slotpaint::SlotText(1, 5, 1), QStringLiteral("*レ"));
    chooseSagyo(Shina);
    TMoreStringGrid *grid = v->Form()->MSHitoMain;
    // Selects a range of the staff's row, which ApplyToCell then paints with the chosen work type.
    grid->FocusCell(3, row, true);
    grid->FocusCell(6, row, false);
    EXPECT_TRUE(FloatingWindowManager2->ApplyToCell());
    EXPECT_EQ(Slotpaint::SlotText(1, 5, 4), QStringLiteral("*品"));
    EXPECT_EQ(Slotpaint::SlotText(1, 5, 7), QStringLiteral("*レ"));
    // The painted carried slot is stored as a negative work type number, which keeps it tied to
    // the night before.
    EXPECT_EQ(buf().GetHitoSagyo(1, 5, 4), -Shina);
    // The work-type grid of the day counted the change through the kick.
    const int shinaRow = int(ConfigBuffer->SagyoList.indexOf(Shina)) + 1;
    EXPECT_EQ(buf().GetSagyoNinzu(Shina, 5, 4), 1);
    EXPECT_EQ(v->Form()->MSSagyoSide->Cells(1, shinaRow), QStringLiteral("0000000400000000"));
    EXPECT_TRUE(ConfigBuffer->PlanModified);
}

TEST_F(DailyPlan, WageComboOpensOnlyOnEditableWorkingDays)
{
    loadMonth();
    place(1, 10, Day);
    place(2, 10, Rest);
    place(3, 10, Day);
    auto v = view(10);
    struct Case {
        int staff;
        bool opens;
    };
    // Staff 3 is no longer available from the 16th; the first editable date
    // moves past the 10th for the last case.
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.staff);
        // Hidden before each click, so visibility reflects only the click that follows.
        v->ComboJikyuType->hide();
        clickHito(*v, wagePart(*v, rowOf(*v, c.staff)));
        EXPECT_EQ(v->ComboJikyuType->isVisible(), c.opens);
    }
    v->ComboJikyuType->hide();
    // Staff 3 is planned on the 20th but is no longer available then, so the combo stays shut.
    buf().SetHitoDayState(3, 20, Day);
    v->MoveToDay(20);
    clickHito(*v, wagePart(*v, rowOf(*v, 3)));
    EXPECT_FALSE(v->ComboJikyuType->isVisible());
    // With the first editable date after the 10th, even staff 1's working day refuses the combo.
    ConfigBuffer->FirstEditDate = QDate(2005, 9, 11);
    v->MoveToDay(10);
    clickHito(*v, wagePart(*v, rowOf(*v, 1)));
    EXPECT_FALSE(v->ComboJikyuType->isVisible());
}

TEST_F(DailyPlan, WageChoiceIsStoredOnceAndARepeatTakesNoSnapshot)
{
    loadMonth();
    place(1, 10, Day);
    auto v = view(10);
    const int row = rowOf(*v, 1);
    clickHito(*v, wagePart(*v, row));
    ASSERT_TRUE(v->ComboJikyuType->isVisible());
    EXPECT_EQ(v->ComboJikyuType->currentIndex(), 0);
    // UndoLast counts snapshots. Choosing the index the day already has must not add one.
    const int before = buf().UndoLast();
    v->ComboJikyuType->setCurrentIndex(0);
    v->ComboJikyuTypeClick();
    EXPECT_EQ(buf().UndoLast(), before);
    EXPECT_FALSE(v->ComboJikyuType->isVisible());
    clickHito(*v, wagePart(*v, row));
    v->ComboJikyuType->setCurrentIndex(2);
    v->ComboJikyuTypeClick();
    // Index 2 is stored as the day flag and takes exactly one snapshot.
    EXPECT_EQ(FloatingWindowManager2->GetDayFlag(1, 10), 2);
    EXPECT_EQ(buf().UndoLast(), before + 1);
    EXPECT_TRUE(ConfigBuffer->PlanModified);
}

TEST_F(DailyPlan, OneWorkTypeModeWithoutStaffShowsNobodyAndIgnoresTheAutomaticSetting)
{
    addSagyo(7, QStringLiteral("清掃"), 3);
    loadMonth();
    auto v = view(6);
    auto *ui = v->Form();
    const int cleanRow = int(ConfigBuffer->SagyoList.indexOf(7)) + 1;
    // The current work-type row picks which work type the one-work-type mode shows.
    ui->MSSagyoMain->SetRow(cleanRow);
    v->ToggleSagyoMode();
    EXPECT_EQ(v->SelSagyo, 7);
    EXPECT_TRUE(v->NoStaff);
    // Nobody has work type 7, so the staff grid keeps its ruler and one empty row, and no staff
    // member is current.
    EXPECT_EQ(ui->MSHitoMain->RowCount(), 2);
    EXPECT_EQ(v->GetCurrentHito(), 0);
    // Rows of other work types are collapsed to height 0, while the chosen one keeps 30.
    EXPECT_EQ(ui->MSSagyoMain->RowHeights(1), 0);
    EXPECT_EQ(ui->MSSagyoMain->RowHeights(cleanRow), 30);
    messages.clear();
    // Copying is skipped without a message, so the plan is not marked modified.
    ui->SpbCopyFrom->click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(ConfigBuffer->PlanModified);
    int seen = 0;
    Scshift::SetStaffInfoHook([&seen](QWidget *, int, int) { ++seen; });
    v->ShowHitoInfo();
    EXPECT_EQ(seen, 0);
    v->ToggleSagyoMode(); // back to all work types
    EXPECT_EQ(v->SelSagyo, 0);
    EXPECT_FALSE(v->NoStaff);
    // Switching back restores one row per staff member plus the ruler.
    EXPECT_EQ(ui->MSHitoMain->RowCount(), int(ConfigBuffer->HitoList.size()) + 1);
}

TEST_F(DailyPlan, OneWorkTypeModeShowsItsStaffFirst)
{
    loadMonth();
    place(2, 6, Day, Regi);
    auto v = view(6);
    v->Form()->MSSagyoMain->SetRow(int(ConfigBuffer->SagyoList.indexOf(Regi)) + 1);
    v->ToggleSagyoMode();
    ASSERT_FALSE(v->NoStaff);
    QList<int> shown;
    for (int r = 1; r < v->Form()->MSHitoMain->RowCount(); ++r)
        shown << v->StaffOfRow(r);
    // Staff 2 is planned on it; 1 and 3 have it as their own work type.
    EXPECT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.first(), 2);
    // Cells of other work-type rows cannot become current.
    EXPECT_FALSE(v->MSSagyoMainSelectCell(3, int(ConfigBuffer->SagyoList.indexOf(Shina)) + 1));
}

TEST_F(DailyPlan, SelectingAStaffMemberWhoIsNotShownKeepsTheRow)
{
    loadMonth();
    auto v = view(6);
    TMoreStringGrid *grid = v->Form()->MSHitoMain;
    grid->SetRow(2);
    // An unknown staff number leaves the current row where it was.
    v->SelectHito(99);
    EXPECT_EQ(grid->Row(), 2);
    // In the one-work-type mode staff 2 (own work type 品出し) is not among
    // the rows of レジ: its list position lies beyond the rows shown.
    v->Form()->MSSagyoMain->SetRow(int(ConfigBuffer->SagyoList.indexOf(Regi)) + 1);
    v->ToggleSagyoMode();
    const int rows = grid->RowCount();
    grid->SetRow(1);
    v->SelectHito(2);
    // The chosen staff member is not listed here. The row must still stay inside the shown rows
    // and leave someone current.
    EXPECT_GE(grid->Row(), 1);
    EXPECT_LT(grid->Row(), rows);
    EXPECT_NE(v->GetCurrentHito(), 0);
}

TEST_F(DailyPlan, UndoStaysWithinTheShownDay)
{
    loadMonth();
    auto v = view(5);
    choosePattern(Day);
    TMoreStringGrid *grid = v->Form()->MSHitoMain;
    const int row = rowOf(*v, 1);
    grid->FocusCell(0, row, true);
    ASSERT_TRUE(FloatingWindowManager2->ApplyToCell());
    EXPECT_EQ(buf().GetHitoDayState(1, 5), Day);
    v->MoveToDay(6);
    // The only change belongs to the 5th, so undo on the 6th leaves it in place.
    v->Form()->SpbUndo->click();
    EXPECT_EQ(buf().GetHitoDayState(1, 5), Day);
    v->MoveToDay(5);
    grid->FocusCell(0, rowOf(*v, 2), true);
    ASSERT_TRUE(FloatingWindowManager2->ApplyToCell());
    // Undo on the 5th reverts only the latest change, staff 2's, and keeps staff 1's.
    v->Form()->SpbUndo->click();
    EXPECT_EQ(buf().GetHitoDayState(2, 5), 0);
    EXPECT_EQ(buf().GetHitoDayState(1, 5), Day);
    v->Form()->SpbRedo->click();
    EXPECT_EQ(buf().GetHitoDayState(2, 5), Day);
    // Redo also refreshes the side grid: eight hours read 480 minutes.
    EXPECT_EQ(v->Form()->MSHitoSide->Cells(0, rowOf(*v, 2)), QStringLiteral("480"));
}

TEST_F(DailyPlan, NameButtonOpensTheStaffInformationOnlyWhenReleasedOnIt)
{
    loadMonth();
    auto v = view(6);
    std::pair<int, int> seen;
    Scshift::SetStaffInfoHook([&seen](QWidget *, int hito, int day) { seen = {hito, day}; });
    TMoreStringGrid *grid = v->Form()->MSHitoMain;
    const int row = rowOf(*v, 2);
    const QRect cell = grid->CellRect(0, row);
    const QPoint name(cell.left() + 80, cell.center().y());
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, name);
    // Released 200 pixels away from where it was pressed, so nothing opens.
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, name + QPoint(0, 200));
    EXPECT_EQ(seen, std::pair(0, 0));
    clickHito(*v, name);
    EXPECT_EQ(seen, std::pair(2, 6));
}

TEST_F(DailyPlan, ZoomNarrowsAndWidensBothMainGridsOnce)
{
    loadMonth();
    auto v = view(6);
    auto *ui = v->Form();
    // Either main grid can be passed; both grids change together.
    v->SetZoom(ui->MSHitoMain, false);
    EXPECT_EQ(ui->MSSagyoMain->ColWidths(5), 8);
    EXPECT_EQ(ui->MSHitoMain->ColWidths(5), 8);
    // Narrow slots are 8 pixels wide with a first column of 252 and a ruler of 42. Wide slots are
    // 20 pixels with a ruler of 32.
    EXPECT_EQ(ui->MSHitoMain->ColWidths(0), 252);
    EXPECT_EQ(ui->MSSagyoMain->RowHeights(0), 42);
    v->SetZoom(ui->MSSagyoMain, true);
    EXPECT_EQ(ui->MSHitoMain->ColWidths(5), 20);
    EXPECT_EQ(ui->MSHitoMain->RowHeights(0), 32);
}

// A quarter hour's count stands over that quarter hour's staff cells: the
// two time axes give every shown slot the same x, zoomed in or out, scrolled
// from either grid and at both ends.
TEST_F(DailyPlan, CountsAndStaffAxesStandTimeUnderTime)
{
    loadMonth();
    auto v = view(6);
    auto *ui = v->Form();
    const auto x = [&v](TMoreStringGrid *grid, int col) {
        const QRect cell = grid->CellRect(col, 0);
        // Columns out of view have an empty rect and give -1, so they are compared as well and
        // must be hidden in both grids.
        return cell.isEmpty() ? -1 : grid->viewport()->mapTo(v.get(), cell.topLeft()).x();
    };
    for (const bool wide : {true, false}) {
        v->SetZoom(ui->MSHitoMain, wide);
        for (TMoreStringGrid *scrolled : {ui->MSHitoMain, ui->MSSagyoMain}) {
            for (const int left : {1, 29, 37, 61, 96}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                                 .arg(wide ? u"wide" : u"narrow", scrolled->objectName())
                                 .arg(left)
                                 .toStdString());
                scrolled->SetLeftCol(left);
                // Lets the scroll of one grid reach the other before the positions are compared.
                QApplication::processEvents();
                EXPECT_EQ(ui->MSSagyoMain->LeftCol(), ui->MSHitoMain->LeftCol());
                for (int col = 0; col <= 96; ++col)
                    EXPECT_EQ(x(ui->MSSagyoMain, col), x(ui->MSHitoMain, col)) << col;
            }
        }
    }
}

TEST_F(DailyPlan, HintPreviewsTheChosenWorkTypeInItsColour)
{
    // The stored colour has its bytes reversed relative to CSS: 0x0000FF is expected in the style
    // as #ff0000.
    exec(QStringLiteral("UPDATE M_SAGYO SET COLOR = ? WHERE SAGYO_NO = ?"), {0x0000FF, Shina});
    loadMonth();
    auto v = view(6);
    chooseSagyo(Shina);
    TMoreStringGrid *grid = v->Form()->MSHitoMain;
    const int row = rowOf(*v, 1);
    ASSERT_TRUE(v->ShowHint(grid, grid->CellRect(40, row).center()));
    EXPECT_EQ(PlanHint::Label()->text(), QStringLiteral("品"));
    EXPECT_TRUE(PlanHint::Label()->styleSheet().contains(QStringLiteral("#ff0000")));
    // The planned-shift part previews shift patterns only.
    const QRect cell = grid->CellRect(0, row);
    // The planned-shift part previews shift patterns only, so a work-type choice gives no hint
    // there.
    EXPECT_FALSE(v->ShowHint(grid, QPoint(cell.right() - 80, cell.center().y())));
    ASSERT_TRUE(v->ShowHint(grid, QPoint(cell.right() - 30, cell.center().y())));
    // The wage part shows its own fixed hint text.
    EXPECT_EQ(PlanHint::Label()->text(), GRIDHINT_JIKYUFLAG);
    // Nothing for a staff member who is not available that day.
    v->MoveToDay(20);
    // No hint appears for a staff member who is not available that day.
    EXPECT_FALSE(v->ShowHint(grid, grid->CellRect(40, rowOf(*v, 3)).center()));
    PlanHint::Free();
}

TEST_F(DailyPlan, PlanScreenTabCarriesTheDayAndStaffBothWays)
{
    loadMonth();
    TFrmKeikaku frame;
    frame.DayIndex = 12;
    frame.show();
    // View 1 of the frame is the daily view.
    auto *daily = dynamic_cast<TFrmHitoSagyoDay *>(frame.View(1));
    ASSERT_NE(daily, nullptr);
    TMoreStringGrid *grid = frame.ShiftView()->Form()->MSMain;
    grid->FocusCell(12, 2, true);
    const int staff = frame.ShiftView()->StaffOfRow(2);
    // Switching tabs carries the shift grid's day column and staff row into the daily view.
    frame.Form()->SbtnSchitosagyoday->click();
    EXPECT_EQ(daily->DayIndex, 12);
    EXPECT_EQ(daily->GetCurrentHito(), staff);
    EXPECT_TRUE(daily->isVisible());
    daily->Form()->SbDate01->click(); // Monday the 12th's week starts on the 12th
    daily->MoveToDay(14);
    // Coming back, the day moved to in the daily view becomes the shift grid's column, and the
    // staff row is kept.
    frame.Form()->SbtnScshift->click();
    EXPECT_EQ(grid->Col(), 14);
    EXPECT_EQ(frame.ShiftView()->StaffOfRow(grid->Row()), staff);
}

TEST_F(DailyPlan, PrintAsksForTheShownDayWithThePaletteHidden)
{
    loadMonth();
    auto v = view(9);
    struct Call {
        int mode = -1, value = -1;
        bool paletteShown = true;
    } call;
    Sckeikaku::SetPrintSelectHook([&call](QWidget *, int mode, const QString &, int value) {
        // Records whether the palette is visible at the moment the print selection is asked for.
        call = {mode, value, KHitoKeikakuForm->isVisible()};
    });
    v->Form()->SpbPrint->click();
    // Cleared at once, so the hook's reference to call cannot outlive this test.
    Sckeikaku::SetPrintSelectHook({});
    EXPECT_EQ(call.mode, 3);
    EXPECT_EQ(call.value, 9);
    EXPECT_FALSE(call.paletteShown);
    // Hidden for printing only; the palette is shown again afterwards.
    EXPECT_TRUE(KHitoKeikakuForm->isVisible());
}

TEST_F(DailyPlan, DisplaySettingScrollsBothMainGridsToTheStartHour)
{
    loadMonth();
    auto v = view(9);
    // Both main grids scroll together, and the column becomes current in each as well.
    v->ScrollToColumn(37);
    for (const TMoreStringGrid *grid : {v->Form()->MSSagyoMain, v->Form()->MSHitoMain}) {
        EXPECT_EQ(grid->LeftCol(), 37);
        EXPECT_EQ(grid->Col(), 37);
    }
}
