/*
 * Tests the month view of one staff member over the September 2005 plan. It covers the side grid's
 * day minutes and week totals, the day-off, average and cost labels with their warnings, stepping
 * and choosing staff, and undo and redo. It also covers writing from the palette, the wage choice,
 * the ruler zoom and the plan frame's tabs. The StaffMonth fixture loads the month with a chosen
 * week-end day, then opens the view shown at a day and staff member with its palette open. Shifts
 * are placed through the rules on the shared plan buffer, which the view reads. Row d of the grids
 * is day d, under a heading row 0.
 */
#include "PlanFixture.h"

#include "foundation/Confcomm.h"
#include "foundation/Databuf.h"
#include "foundation/Fjutil.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "planning/Khitokeikaku.h"
#include "planning/Schitom.h"
#include "planning/Schitosagyoday.h"
#include "planning/Sckeikaku.h"
#include "planning/Scshift.h"
#include "ui_Khitokeikaku.h"
#include "ui_Schitom.h"
#include "ui_Schitosagyoday.h"
#include "ui_Sckeikaku.h"
#include "ui_Scshift.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>

// One staff member's month over the shop of PlanTest in September 2005
// (1 September a Thursday, 30 days).
class StaffMonth : public PaletteTest {
protected:
    void TearDown() override
    {
        // The selection test's hook captures that test's locals by reference, so it is cleared
        // before a later test could call it.
        Schitom::SetStaffSelectHook({});
        PaletteTest::TearDown();
    }
    void loadMonth(int weekEndDay = 1)
    {
        loadSeptember();
        // Set after loadSeptember; the week-total test changes it again before each view.
        ConfigBuffer->WeekEndDay = weekEndDay;
    }
    std::unique_ptr<TFrmHitoMonth> view(int day, int hito)
    {
        auto v = std::make_unique<TFrmHitoMonth>();
        // The view is sized and shown before it is entered, so the cell rectangles that the mouse
        // tests click are laid out.
        v->resize(1100, 700);
        v->show();
        v->EnterView(day, hito);
        // The palette form is opened here because the palette and print tests use it.
        v->OpenPalette();
        return v;
    }
    void place(int staff, int day, int shiftNo)
    {
        // A failed ASSERT here only leaves this helper; the calling test goes on.
        ASSERT_TRUE(rules().ApplyShiftToDay(staff, day, Regi, shiftNo)) << staff << " " << day;
    }
    // Eight hours on every day of the period but the days off.
    void workAllBut(int staff, std::initializer_list<int> daysOff)
    {
        for (int d = 1; d <= 30; ++d)
            if (std::find(daysOff.begin(), daysOff.end(), d) == daysOff.end())
                place(staff, d, Day);
    }
    static bool warns(const QLabel *label)
    {
        // The style sheet is searched for the warning colour's #rrggbb name, so any style carrying
        // that colour counts as a warning.
        return label->styleSheet().contains(Fjutil::BgrToColor(ColorSettings.WarningColor).name());
    }
    // The days of the side grid with a week total, as "day:minutes".
    static QStringList weekTotals(const TMoreStringGrid *side)
    {
        QStringList out;
        // Row 0 is skipped; column 2 is filled only on a week's last day, so empty cells are left
        // out.
        for (int d = 1; d < side->RowCount(); ++d)
            if (!side->Cells(2, d).isEmpty())
                out << QStringLiteral("%1:%2").arg(d).arg(side->Cells(2, d));
        return out;
    }
};

TEST(StaffMonthMoney, YenSignAndThousandsSeparators)
{
    const std::pair<double, const char16_t *> cases[] = {
        {0, u"¥0.00"}, {999.5, u"¥999.50"}, {8000, u"¥8,000.00"}, {1234567.25, u"¥1,234,567.25"}};
    for (const auto &[amount, text] : cases)
        EXPECT_EQ(Schitom::YenText(amount), QString::fromUtf16(text));
}

TEST_F(StaffMonth, WeekTotalsStandOnEachWeeksLastDayAndTheLastWeekIsCut)
{
    struct Case {
        int weekEndDay; // 1 Sunday ... 7 Saturday
        const char *totals;
    };
    // Staff 1 works 8 hours on every day but the 2nd.
    const Case cases[] = {
        {1, "4:1440,11:3360,18:3360,25:3360,30:2400"},
        {5, "1:480,8:2880,15:3360,22:3360,29:3360,30:480"},
        {6, "2:480,9:3360,16:3360,23:3360,30:3360"},
    };
    // With Sunday as the week end (1), the first Sunday is the 4th: days 1, 3 and 4 give 1440,
    // full weeks give 7 × 480 = 3360, and the cut week 26-30 gives 2400. With Thursday (5), day 1
    // closes a week by itself at 480, and day 30 opens a week that gives only 480.
    loadMonth();
    workAllBut(1, {2});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.weekEndDay);
        ConfigBuffer->WeekEndDay = c.weekEndDay;
        auto v = view(1, 1);
        EXPECT_EQ(weekTotals(v->Form()->MSSide).join(u','), QString::fromLatin1(c.totals));
        // Column 0 holds each day's minutes: the day off shows 0, a worked day 480.
        EXPECT_EQ(v->Form()->MSSide->Cells(0, 2), QStringLiteral("0"));
        EXPECT_EQ(v->Form()->MSSide->Cells(0, 3), QStringLiteral("480"));
    }
}

TEST_F(StaffMonth, DaysOffWarnBelowTheWarningCount)
{
    struct Case {
        int warnCount, daysOff;
        bool warns;
    };
    const Case cases[] = {{5, 4, true}, {5, 5, false}, {5, 6, false}, {0, 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.warnCount * 100 + c.daysOff);
        loadMonth();
        ConfigBuffer->HolidayWarnCount = c.warnCount;
        // The first daysOff days stay empty and count as days off. A count below the warning count
        // warns, an equal count does not, and a warning count of 0 does not warn here.
        for (int d = c.daysOff + 1; d <= 30; ++d)
            place(1, d, Day);
        auto v = view(1, 1);
        EXPECT_EQ(v->Form()->LblHoliday->text(), QStringLiteral("休日　　　：%1日").arg(c.daysOff));
        EXPECT_EQ(warns(v->Form()->LblHoliday), c.warns);
    }
}

TEST_F(StaffMonth, AverageWeekWarnsOnceItReachesTheWeeklyLimit)
{
    // 30 days of 8 hours: 240 hours over 30/7 weeks, 56 hours a week.
    addHito(4, QStringLiteral("高橋"), QStringLiteral("タカハシ"));
    addRireki({.hitoNo = 4,
               .ymd = QStringLiteral("20050101"),
               .weekWorkHour = 56,
               .syozoku = QStringLiteral("本店"),
               .mySagyo = Regi});
    addHito(5, QStringLiteral("伊藤"), QStringLiteral("イトウ"));
    addRireki(
        {.hitoNo = 5, .ymd = QStringLiteral("20050101"), .weekWorkHour = 57, .mySagyo = Regi});
    loadMonth();
    // Staff 4's limit of 56 equals the 56-hour average, so it warns; staff 5's 57 is above it and
    // does not.
    workAllBut(4, {});
    workAllBut(5, {});
    auto v = view(1, 4);
    ASSERT_EQ(v->HitoNo, 4);
    EXPECT_EQ(v->Form()->LblSum->text(),
              QStringLiteral("月時間合計：%1(4.29週)").arg(Mkcommc::MinutesToText(240 * 60)));
    EXPECT_EQ(v->Form()->LblAvg->text(),
              QStringLiteral("週平均時間：%1").arg(Mkcommc::MinutesToText(56 * 60)));
    EXPECT_TRUE(warns(v->Form()->LblAvg));
    EXPECT_EQ(v->Form()->LblSyozoku->text(), QStringLiteral("所属部署は、本店"));
    // EnterView switches the same view to staff 5, whose revision has no department.
    v->EnterView(1, 5);
    ASSERT_EQ(v->HitoNo, 5);
    EXPECT_FALSE(warns(v->Form()->LblAvg));
    EXPECT_EQ(v->Form()->LblSyozoku->text(), QStringLiteral("所属部署は、"));
}

TEST_F(StaffMonth, VersionStartingAfterTheFirstDayShowsNoDepartmentAndWarns)
{
    addHito(4, QStringLiteral("高橋"), QStringLiteral("タカハシ"));
    addRireki({.hitoNo = 4,
               .ymd = QStringLiteral("20050910"),
               .yukyuLen = 800,
               .syozoku = QStringLiteral("本店"),
               .mySagyo = Regi});
    // Staff 4's only revision starts on the 10th, so on day 1 there is no department to show.
    loadMonth();
    place(4, 12, Day);
    buf().SetHitoDayState(4, 7, PaidLeave); // not employed yet: no hours
    buf().SetHitoDayState(4, 8, PaidLeave);
    // DayVersion is indexed from 0, so day 8 is at 7.
    ConfigBuffer->HitoVersions.at(4).DayVersion[8 - 1] = -1; // no version at all
    auto v = view(1, 4);
    const TMoreStringGrid *side = v->Form()->MSSide;
    EXPECT_EQ(v->Form()->LblSyozoku->text(), QString());
    EXPECT_TRUE(warns(v->Form()->LblAvg)); // no weekly limit on day 1
    EXPECT_EQ(side->Cells(0, 7), QStringLiteral("0"));
    EXPECT_EQ(side->Cells(0, 8), QStringLiteral("-15")); // warning colour
    EXPECT_EQ(side->Cells(0, 12), QStringLiteral("480"));
    // The day without hours is a day off and takes nothing off the totals.
    EXPECT_EQ(v->Form()->LblHoliday->text(), QStringLiteral("休日　　　：29日"));
    // Day 11 closes the Sunday week of days 5-11, whose only planned days are the paid leave
    // before employment, so it shows 0; day 18 holds day 12's 480.
    EXPECT_EQ(side->Cells(2, 11), QStringLiteral("0"));
    EXPECT_EQ(side->Cells(2, 18), QStringLiteral("480"));
}

TEST_F(StaffMonth, DayMinutesAgreeWithTheDailyPlanOnPaidLeaveOfEachDaysVersion)
{
    // From the 8th staff 1 has four paid-leave hours a day instead of eight.
    addRireki({.hitoNo = 1, .ymd = QStringLiteral("20050908"), .yukyuLen = 400, .mySagyo = Regi});
    loadMonth();
    place(1, 6, PaidLeave);
    place(1, 8, PaidLeave);
    place(1, 9, Day);
    auto month = view(1, 1);
    // Day 6 uses the 1 January revision's eight hours and day 8 the new four; the week ending
    // Sunday the 11th sums days 6, 8 and 9.
    EXPECT_EQ(month->Form()->MSSide->Cells(0, 6), QStringLiteral("480"));
    EXPECT_EQ(month->Form()->MSSide->Cells(0, 8), QStringLiteral("240"));
    EXPECT_EQ(month->Form()->MSSide->Cells(2, 11), QString::number(480 + 240 + 480));
    month.reset();
    TFrmHitoSagyoDay daily;
    daily.resize(1100, 600);
    daily.show();
    daily.EnterView(1, 0);
    auto again = view(1, 1);
    // Day 10 has nothing planned and must agree too.
    for (int d : {6, 8, 9, 10}) {
        SCOPED_TRACE(d);
        daily.MoveToDay(d);
        daily.SelectHito(1);
        // The daily side grid is read at the row the daily view selected for staff 1.
        EXPECT_EQ(again->Form()->MSSide->Cells(0, d),
                  daily.Form()->MSHitoSide->Cells(0, daily.Form()->MSHitoMain->Row()));
    }
}

TEST_F(StaffMonth, PlannedCostIsTheShownStaffMembersInYen)
{
    loadMonth();
    place(1, 5, Day); // a Monday at the weekday rate of 1000 yen
    place(2, 5, Day);
    place(2, 6, Day);
    auto v = view(1, 1);
    // Only staff 1 counts: one 8-hour day at 1000 yen is 8,000 yen and 480 minutes; staff 2's days
    // are left out.
    EXPECT_EQ(v->Form()->LblYoteiSum->text(),
              QStringLiteral("月予定金額：¥8,000.00(%1)").arg(Mkcommc::MinutesToText(480)));
}

TEST_F(StaffMonth, StaffButtonsStepThroughTheListAndHideAtItsEnds)
{
    loadMonth();
    const QList<int> list = ConfigBuffer->HitoList;
    ASSERT_EQ(list.size(), 3);
    struct Case {
        int from; // positions in the month's staff list
        bool fore;
        int to;
        bool backShown, foreShown;
    };
    const Case cases[] = {
        {0, true, 1, true, true},   {1, true, 2, true, false},  {2, true, 2, true, false},
        {1, false, 0, false, true}, {0, false, 0, false, true},
    };
    // Forward at the last position and back at the first stay put; back is hidden at the first
    // position and forward at the last.
    auto v = view(9, list[0]);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from * 10 + c.to);
        v->EnterView(9, list[c.from]);
        (c.fore ? v->Form()->SpbFore : v->Form()->SpbBack)->click();
        EXPECT_EQ(v->HitoNo, list[c.to]);
        EXPECT_EQ(v->Form()->SpbBack->isVisible(), c.backShown);
        EXPECT_EQ(v->Form()->SpbFore->isVisible(), c.foreShown);
        EXPECT_EQ(v->Form()->MSMain->Row(), 9); // the day row stays
    }
    // With a one-member list that lacks the shown staff member 1, entering with staff 0 settles on
    // staff 2 and hides both buttons.
    ConfigBuffer->HitoList = {2};
    v->HitoNo = 1;
    v->EnterView(9, 0);
    EXPECT_EQ(v->HitoNo, 2);
    EXPECT_FALSE(v->Form()->SpbBack->isVisible());
    EXPECT_FALSE(v->Form()->SpbFore->isVisible());
}

TEST_F(StaffMonth, StaffMissingAfterAMonthChangeFallsBackToTheFirst)
{
    loadMonth();
    auto v = view(3, 2);
    v->HitoNo = 99;
    v->Reload();
    // Staff 99 is not in the month's list, so Reload falls back to its first member and keeps the
    // day row; the 31 rows are the heading and 30 days.
    EXPECT_EQ(v->HitoNo, ConfigBuffer->HitoList.first());
    EXPECT_EQ(v->Form()->MSMain->Row(), 3);
    EXPECT_EQ(v->Form()->MSMain->RowCount(), 31);
}

TEST_F(StaffMonth, SelectionDialogChangesTheStaffOnlyForAnotherMember)
{
    loadMonth();
    auto v = view(4, 1);
    int asked = 0;
    int answer = -1;
    // The hook stands in for the selection dialog: it gets the shown staff member and returns the
    // choice, and an answer of -1 leaves the staff unchanged.
    Schitom::SetStaffSelectHook([&](QWidget *, int hito) {
        asked = hito;
        return answer;
    });
    v->Form()->SpbSelect->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(v->HitoNo, 1);
    // Choosing the last member of the list hides forward and shows back.
    answer = ConfigBuffer->HitoList.last();
    v->Form()->SpbSelect->click();
    EXPECT_EQ(v->HitoNo, answer);
    EXPECT_FALSE(v->Form()->SpbFore->isVisible());
    EXPECT_TRUE(v->Form()->SpbBack->isVisible());
    const int shown = answer;
    // A member outside the list is ignored and the day row stays at 4.
    answer = 42; // not in the month's list
    v->Form()->SpbSelect->click();
    EXPECT_EQ(v->HitoNo, shown);
    EXPECT_EQ(v->Form()->MSMain->Row(), 4);
}

TEST_F(StaffMonth, UndoStaysWithTheShownStaffMember)
{
    loadMonth();
    auto v = view(5, 1);
    TMoreStringGrid *grid = v->Form()->MSMain;
    const auto paint = [&](int day) {
        grid->FocusCell(0, day, true);
        place(v->HitoNo, day, Day);
        // An empty result from SaveUndo is taken as success, so each placement is its own undo
        // step.
        ASSERT_TRUE(buf().SaveUndo().isEmpty());
    };
    paint(5);
    v->Form()->SpbFore->click();
    ASSERT_EQ(v->HitoNo, 2);
    // Undo here belongs to staff 2, who has no change yet, so staff 1's day 5 keeps its shift.
    v->Form()->SpbUndo->click();
    EXPECT_EQ(buf().GetHitoDayState(1, 5), Day);
    paint(6);
    v->Form()->SpbUndo->click();
    EXPECT_EQ(buf().GetHitoDayState(2, 6), 0);
    // The side grid follows undo and redo at once.
    EXPECT_EQ(v->Form()->MSSide->Cells(0, 6), QStringLiteral("0"));
    v->Form()->SpbRedo->click();
    EXPECT_EQ(buf().GetHitoDayState(2, 6), Day);
    EXPECT_EQ(v->Form()->MSSide->Cells(0, 6), QStringLiteral("480"));
}

TEST_F(StaffMonth, PaletteWritesThePatternToTheClickedDayOfTheShownStaff)
{
    loadMonth();
    auto v = view(1, 2);
    auto *palette = KHitoKeikakuForm->Form();
    // Switch the palette to writing, pick work days, and pick the Day pattern by its number in the
    // list.
    palette->SbtnShiftWrite->click();
    palette->RbtnSyukkin->setChecked(true);
    const auto found = palette->LboxShift->findItems(QString::number(Day), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    palette->LboxShift->setCurrentItem(found.first());
    TMoreStringGrid *grid = v->Form()->MSMain;
    const QRect cell = grid->CellRect(0, 7);
    // A click 85 pixels in from the right edge of day 7's first cell writes to staff 2 only, the
    // one shown.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      QPoint(cell.right() - 85, cell.center().y()));
    EXPECT_EQ(buf().GetHitoDayState(2, 7), Day);
    EXPECT_EQ(buf().GetHitoDayState(1, 7), 0);
    EXPECT_EQ(v->Form()->MSSide->Cells(0, 7), QStringLiteral("480"));
}

TEST_F(StaffMonth, NameButtonAndMenuOpenTheStaffInformationOnTheCurrentDay)
{
    loadMonth();
    auto v = view(6, 2);
    std::pair<int, int> seen;
    Scshift::SetStaffInfoHook([&seen](QWidget *, int hito, int day) { seen = {hito, day}; });
    TMoreStringGrid *grid = v->Form()->MSMain;
    const QRect cell = grid->CellRect(0, 0);
    const QPoint name(cell.left() + 40, cell.center().y());
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, name);
    // Releasing 200 pixels below the press leaves the name button, so nothing opens; only a full
    // click does.
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, name + QPoint(0, 200));
    EXPECT_EQ(seen, std::pair(0, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, name);
    EXPECT_EQ(seen, std::pair(2, 6));
    seen = {};
    // The context menu's MnuKojin action opens the same staff member and day.
    v->PPMMain->findChild<QAction *>(QStringLiteral("MnuKojin"))->trigger();
    EXPECT_EQ(seen, std::pair(2, 6));
}

TEST_F(StaffMonth, PrintAsksForTheShownStaffWithThePaletteHidden)
{
    loadMonth();
    auto v = view(9, 3);
    struct Call {
        int mode = -1, value = -1;
        QString key;
        bool paletteShown = true;
    } call;
    Sckeikaku::SetPrintSelectHook([&call](QWidget *, int mode, const QString &key, int value) {
        // The hook records whether the palette was visible while the print choice was asked.
        call = {mode, value, key, KHitoKeikakuForm->isVisible()};
    });
    v->Form()->SpbPrint->click();
    // Cleared at once, as the hook captures the local call.
    Sckeikaku::SetPrintSelectHook({});
    // Mode 0 is asked with the shown staff number as text for the key and a value of 1.
    EXPECT_EQ(call.mode, 0);
    EXPECT_EQ(call.key, QStringLiteral("3"));
    EXPECT_EQ(call.value, 1);
    EXPECT_FALSE(call.paletteShown);
    // The palette comes back after printing.
    EXPECT_TRUE(KHitoKeikakuForm->isVisible());
}

TEST_F(StaffMonth, PlanScreenTabsCarryTheDayAndStaffMember)
{
    loadMonth();
    TFrmKeikaku frame;
    frame.DayIndex = 12;
    frame.show();
    auto *month = dynamic_cast<TFrmHitoMonth *>(frame.View(2));
    ASSERT_NE(month, nullptr);
    TMoreStringGrid *shiftGrid = frame.ShiftView()->Form()->MSMain;
    // In the shift grid the column is the day and the row a staff member; the month tab then opens
    // at that staff member and day 12.
    shiftGrid->FocusCell(12, 2, true);
    const int staff = frame.ShiftView()->StaffOfRow(2);
    frame.Form()->SbtnSchitom->click();
    EXPECT_TRUE(month->isVisible());
    EXPECT_EQ(month->HitoNo, staff);
    EXPECT_EQ(month->Form()->MSMain->Row(), 12);
    // Moving to day 15 in the month view carries over to the daily tab, back to the month tab, and
    // to the shift grid's column 15 with the same staff row.
    month->Form()->MSMain->FocusCell(40, 15, true);
    frame.Form()->SbtnSchitosagyoday->click();
    auto *daily = dynamic_cast<TFrmHitoSagyoDay *>(frame.View(1));
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->DayIndex, 15);
    EXPECT_EQ(daily->GetCurrentHito(), staff);
    frame.Form()->SbtnSchitom->click();
    EXPECT_EQ(month->Form()->MSMain->Row(), 15);
    frame.Form()->SbtnScshift->click();
    EXPECT_EQ(shiftGrid->Col(), 15);
    EXPECT_EQ(frame.ShiftView()->StaffOfRow(shiftGrid->Row()), staff);
}

TEST_F(StaffMonth, WageChoiceOfADayChangesThatDayAndThePlannedCost)
{
    loadMonth();
    place(2, 5, Day);
    place(2, 6, Rest);
    auto v = view(1, 2);
    TMoreStringGrid *grid = v->Form()->MSMain;
    const auto clickWage = [&](int day) {
        const QRect cell = grid->CellRect(0, day);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          QPoint(cell.right() - 30, cell.center().y()));
    };
    // Day 6 holds Rest, which has no wage type, so no choice appears. The click 30 pixels in from
    // the right edge of the day's first cell is the wage spot.
    clickWage(6); // a day off has no wage type
    EXPECT_FALSE(v->ComboJikyuType->isVisible());
    clickWage(5);
    ASSERT_TRUE(v->ComboJikyuType->isVisible());
    EXPECT_EQ(v->ComboJikyuType->currentIndex(), 0);
    v->ComboJikyuType->setCurrentIndex(1); // the first holiday rate, 1200 yen
    // Choosing index 1 and confirming sets day 5's flag for staff 2 only; 8 hours at 1200 yen
    // makes the cost 9,600 yen.
    v->ComboJikyuTypeClick();
    EXPECT_FALSE(v->ComboJikyuType->isVisible());
    EXPECT_EQ(FloatingWindowManager2->GetDayFlag(2, 5), 1);
    EXPECT_EQ(FloatingWindowManager2->GetDayFlag(1, 5), 0);
    EXPECT_TRUE(v->Form()->LblYoteiSum->text().contains(QStringLiteral("¥9,600.00")));
}

TEST_F(StaffMonth, RulerClicksNarrowAndWidenTheQuarterHours)
{
    loadMonth();
    auto v = view(1, 1);
    // A no-op staff information hook keeps the name-button click from opening the staff
    // information.
    Scshift::SetStaffInfoHook([](QWidget *, int, int) {});
    TMoreStringGrid *grid = v->Form()->MSMain;
    const QRect ruler = grid->CellRect(grid->LeftCol() + 1, 0);
    // A right click on the ruler narrows the quarter-hour columns to 8, while the name column and
    // ruler row keep 220 and 32.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, ruler.center());
    EXPECT_EQ(grid->ColWidths(5), 8);
    EXPECT_EQ(grid->ColWidths(0), 220);
    EXPECT_EQ(grid->RowHeights(0), 32);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(0, 0).center());
    EXPECT_EQ(grid->ColWidths(5), 8); // the name button does not zoom
    // A left click on the ruler widens them to 20.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->CellRect(grid->LeftCol() + 1, 0).center());
    EXPECT_EQ(grid->ColWidths(5), 20);
}
