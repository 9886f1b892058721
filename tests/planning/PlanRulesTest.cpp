#include "PlanFixture.h"

#include "foundation/Extgrids.h"

#include <array>

namespace {

std::array<int, Fjutil::SlotCount> workMap(int firstIndex, int lastIndex)
{
    std::array<int, Fjutil::SlotCount> map{};
    for (int i = firstIndex; i <= lastIndex; ++i)
        map[std::size_t(i)] = 1;
    return map;
}

} // namespace

TEST_F(PlanTest, NightShiftCarriesIntoTheNextDayAndBlocksAnEarlierStartThere)
{
    loadSeptember();
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 5, -1, Night));
    EXPECT_EQ(kinmuRuns(1, 5, 1), QStringLiteral("89-96"));
    EXPECT_EQ(sagyoRuns(1, 5, Regi), QStringLiteral("89-96"));
    EXPECT_EQ(kinmuRuns(1, 6, -1), QStringLiteral("1-8"));
    EXPECT_EQ(sagyoRuns(1, 6, -Regi), QStringLiteral("1-8"));
    EXPECT_EQ(buf().GetHitoSagyoCount(1, 5),
              16); // the carried slots count on the day the shift began
    EXPECT_EQ(buf().GetHitoDayState(1, 5), Night);
    EXPECT_EQ(buf().GetHitoDayState(1, 6), 0);

    EXPECT_FALSE(rules().ApplyShiftToDay(1, 6, -1, Early)); // 01:00 is still the night shift
    EXPECT_EQ(buf().GetHitoDayState(1, 6), 0);
    EXPECT_TRUE(rules().ApplyShiftToDay(1, 6, Shina, Day));
    EXPECT_EQ(sagyoRuns(1, 6, Shina), QStringLiteral("37-68"));
    EXPECT_EQ(sagyoRuns(1, 6, -Regi), QStringLiteral("1-8"));
}

TEST_F(PlanTest, AShiftFitsOnlyBetweenThePreviousCarryOverAndTheNextDaysOwnStart)
{
    loadSeptember();
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 5, -1, Night)); // day 6 carries slots 1-8
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 8, -1, Day));   // day 8 starts at slot 37
    struct Case {
        int day;
        int first, last; // indexes of the 192-slot map
        bool fits;
    };
    const Case cases[] = {
        {6, 7, 20, false},   // starts at slot 8, the carry-over's last slot
        {6, 8, 20, true},    // starts at slot 9
        {7, 88, 131, true},  // ends in slot 36 of day 8
        {7, 88, 132, false}, // ends in slot 37, day 8's own first slot
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first * 1000 + c.last);
        EXPECT_EQ(rules().CanPlaceShift(1, c.day, workMap(c.first, c.last)), c.fits);
    }
    EXPECT_FALSE(rules().ApplyShiftToDay(1, 7, -1, Long)); // 22:00-09:15 runs into day 8's 09:00
}

TEST_F(PlanTest, PaintedSlotsChainOntoThePreviousDayAcrossGapsShorterThanTheCarryOverGap)
{
    struct Case {
        int firstPaint;  // 0: none
        int secondPaint; // the slot checked
        int expected;
    };
    // Day 9 works until midnight (its shift ends at slot 0 of day 10); the gap is 7.
    const Case cases[] = {
        {0, 5, -Shina}, {0, 6, -Shina}, {0, 7, Shina}, {5, 11, -Shina}, {5, 12, Shina},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.firstPaint * 100 + c.secondPaint);
        loadSeptember();
        ASSERT_TRUE(rules().ApplyShiftToDay(1, 9, -1, Late));
        if (c.firstPaint) {
            ASSERT_TRUE(rules().ApplySagyoToDay(1, 10, Shina, c.firstPaint, c.firstPaint));
        }
        ASSERT_TRUE(rules().ApplySagyoToDay(1, 10, Shina, c.secondPaint, c.secondPaint));
        EXPECT_EQ(buf().GetHitoSagyo(1, 10, c.secondPaint), c.expected);
        // A day with own painted slots and no pattern is a painted day.
        EXPECT_EQ(buf().GetHitoDayState(1, 10), c.expected > 0 ? 2 : 0);
    }
}

TEST_F(PlanTest, OwnWorkStartingInTheAfternoonLetsOnlyTheMorningChain)
{
    loadSeptember();
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 9, -1, Late));
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 10, -1, Late)); // own work from slot 65
    ASSERT_TRUE(rules().ApplySagyoToDay(1, 10, Shina, 60, 1));
    EXPECT_EQ(sagyoRuns(1, 10, -Shina), QStringLiteral("1-48"));
    EXPECT_EQ(sagyoRuns(1, 10, Shina), QStringLiteral("49-60"));
    EXPECT_EQ(sagyoRuns(1, 10, Regi), QStringLiteral("65-96"));
}

TEST_F(PlanTest, RestPatternsAndClearingRemoveTheDayAndItsCarryOver)
{
    loadSeptember();
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 5, -1, Night));
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 5, -1, Rest));
    EXPECT_EQ(buf().GetHitoDayState(1, 5), Rest);
    EXPECT_EQ(kinmuRuns(1, 5, 1), QString());
    EXPECT_EQ(kinmuRuns(1, 6, -1), QString());
    EXPECT_EQ(buf().GetHitoSagyoCount(1, 5), 0);
    EXPECT_EQ(buf().GetSagyoNinzuTotal(Regi, 6), 0);

    EXPECT_FALSE(rules().ApplyShiftToDay(1, 7, -1, 0)); // nothing to clear

    // Clearing needs no pattern 0 among the month's patterns.
    exec(QStringLiteral("DELETE FROM M_SHIFT WHERE SHIFT_NO = 0"));
    loadSeptember();
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 5, -1, Night));
    EXPECT_TRUE(rules().ApplyShiftToDay(1, 5, -1, 0));
    EXPECT_EQ(buf().GetHitoDayState(1, 5), 0);
    EXPECT_EQ(sagyoRuns(1, 6, -Regi), QString());
    EXPECT_EQ(sagyoRuns(1, 5, Regi), QString());
}

TEST_F(PlanTest, PaintingALockedDayOrForAnUnavailableStaffMemberIsCutAtTheMorning)
{
    struct Case {
        int staff, day;
        int first, last;
        bool applied;
        QString painted; // runs of the carried-over work type
    };
    // Day 10 lies before the first editable date; staff 3 is unavailable from
    // day 16. The day before each worked until midnight.
    const Case cases[] = {
        {1, 10, 3, 60, true, QStringLiteral("3-48")},
        {1, 10, 6, 49, true, QStringLiteral("6-48")},
        {1, 10, 7, 20, false, QString()},
        {3, 16, 3, 60, true, QStringLiteral("3-48")},
        {3, 16, 7, 8, false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.staff * 10000 + c.first * 100 + c.last);
        loadSeptember();
        ASSERT_TRUE(rules().ApplyShiftToDay(c.staff, c.day - 1, -1, Late));
        ConfigBuffer->FirstEditDate = ConfigBuffer->DayToDate(11);
        EXPECT_EQ(rules().ApplySagyoToDay(c.staff, c.day, Shina, c.last, c.first), c.applied);
        EXPECT_EQ(sagyoRuns(c.staff, c.day, -Shina), c.painted);
        EXPECT_EQ(sagyoRuns(c.staff, c.day, Shina), QString());
    }
}

TEST_F(PlanTest, WeeklySettingKeepsOrReplacesPlannedDaysButNeverLockedOrUnavailableOnes)
{
    // Staff 1: Mondays own time 09:00-17:00, Tuesdays the night shift,
    // Sundays a day off. Staff 3 (unavailable from day 16): Mondays own time.
    TKinmuTime nine;
    nine.Start = QStringLiteral("0900");
    nine.End = QStringLiteral("1700");
    const QString own = Fjutil::KinmuTimeToText(nine);
    exec(QStringLiteral("DELETE FROM M_HITO_RIREKI WHERE HITO_NO IN (1, 3)"));
    addRireki({.hitoNo = 1,
               .ymd = QStringLiteral("20050101"),
               .shiftNo = {Rest, 1, Night, 0, 0, 0, 0},
               .userTime = {QString(), own},
               .mySagyo = Regi});
    addRireki({.hitoNo = 3,
               .ymd = QStringLiteral("20050101"),
               .shiftNo = {0, 1},
               .userTime = {QString(), own}});
    addRireki({.hitoNo = 3,
               .ymd = QStringLiteral("20050915"),
               .valid = 0,
               .shiftNo = {0, 1},
               .userTime = {QString(), own}});

    struct Case {
        int answer;
        int monday12; // staff 1, planned with the night shift before
        int monday19;
        int staff3Monday19; // a day off planned before staff 3 left: his weekly pattern is empty
                            // then
        bool modified;
    };
    const Case cases[] = {
        {Seams::IdYes, Night, 1, Rest, true},
        {Seams::IdNo, 1, 1, 0, true},
        {Seams::IdCancel, Night, 0, Rest, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        loadSeptember();
        ASSERT_TRUE(rules().ApplyShiftToDay(1, 12, -1, Night));
        ASSERT_TRUE(rules().ApplyShiftToDay(1, 5, -1, Night));
        buf().SetHitoDayState(3, 19, Rest);
        ConfigBuffer->FirstEditDate = ConfigBuffer->DayToDate(6); // Monday the 5th is locked
        ConfigBuffer->PlanModified = false;
        TMoreStringGrid grid;
        grid.SetColCount(1 + 30);
        grid.SetRowCount(1 + int(ConfigBuffer->HitoList.size()));
        int kicked = 0;
        QObject::connect(&grid, &TMoreStringGrid::OnKickByOther,
                         [&kicked](TMoreStringGrid *) { ++kicked; });
        answers = {c.answer};
        messages.clear();

        rules().ApplyWeeklyPatternAll(&grid);

        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(
            QStringLiteral("スタッフの登録で設定した週間勤務体系を展開します。")));
        EXPECT_EQ(buf().GetHitoDayState(1, 12), c.monday12);
        EXPECT_EQ(buf().GetHitoDayState(1, 19), c.monday19);
        EXPECT_EQ(buf().GetHitoDayState(3, 19), c.staff3Monday19);
        EXPECT_EQ(buf().GetHitoDayState(1, 5), Night); // locked: never replaced
        EXPECT_EQ(ConfigBuffer->PlanModified, c.modified);
        EXPECT_EQ(kicked, c.modified ? 1 : 0);
        if (c.answer == Seams::IdCancel)
            continue;
        EXPECT_EQ(sagyoRuns(1, 19, Regi), QStringLiteral("37-68"));
        EXPECT_EQ(buf().GetHitoDayState(1, 11), Rest);
        EXPECT_EQ(buf().GetHitoDayState(1, 13), Night); // after Monday's night shift ends at 02:00
        EXPECT_EQ(buf().GetHitoDayState(3, 12), 1);
        EXPECT_EQ(buf().GetHitoDayState(3, 26), 0);
    }
}

TEST_F(PlanTest, WeeklySettingOverOneStaffMembersDaysOrOneDaysStaff)
{
    exec(QStringLiteral("DELETE FROM M_HITO_RIREKI WHERE HITO_NO IN (1, 2)"));
    for (int h : {1, 2})
        addRireki({.hitoNo = h,
                   .ymd = QStringLiteral("20050101"),
                   .shiftNo = {Rest, Day},
                   .mySagyo = Regi});
    loadSeptember();
    TMoreStringGrid days; // row r is day r
    days.SetRowCount(1 + 30);
    rules().ApplyWeeklyPatternStaff(&days, 2);
    EXPECT_EQ(buf().GetHitoDayState(2, 5), Day);
    EXPECT_EQ(buf().GetHitoDayState(2, 26), Day);
    EXPECT_EQ(buf().GetHitoDayState(2, 25), Rest);
    EXPECT_EQ(buf().GetHitoDayState(1, 5), 0);

    TMoreStringGrid staff; // row r is the r-th staff member of the month
    staff.SetRowCount(1 + int(ConfigBuffer->HitoList.size()));
    rules().ApplyWeeklyPatternDayColumn(&staff, 12);
    EXPECT_EQ(buf().GetHitoDayState(1, 12), Day);
    EXPECT_EQ(buf().GetHitoDayState(1, 19), 0);
    EXPECT_EQ(sagyoRuns(1, 12, Regi), QStringLiteral("37-68"));
}

TEST_F(PlanTest, ThePeriodsLastDayNeverNormalisesOrClearsTheFollowingDay)
{
    loadSeptember();
    ASSERT_EQ(ConfigBuffer->DayCount, 30);
    // Row 31 is 1 October as its day file holds it: staff 1 works 09:00-17:00,
    // staff 2 has a working pattern whose slots the painting views removed,
    // staff 3 (no longer available) a day off.
    for (int s = 37; s <= 68; ++s) {
        buf().SetHitoKinmu(1, 31, s, 1);
        buf().SetHitoSagyo(1, 31, s, Shina);
    }
    buf().SetHitoDayState(1, 31, Day);
    buf().SetHitoDayState(2, 31, Day);
    buf().SetHitoDayState(3, 31, Rest);

    ASSERT_TRUE(rules().ApplyShiftToDay(1, 30, -1, Night));
    ASSERT_TRUE(rules().ApplyShiftToDay(2, 30, -1, Night));
    EXPECT_EQ(sagyoRuns(1, 31, -Regi), QStringLiteral("1-8"));
    EXPECT_EQ(sagyoRuns(1, 31, Shina), QStringLiteral("37-68"));
    EXPECT_EQ(buf().GetHitoDayState(2, 31), Day);

    ASSERT_TRUE(rules().ApplyShiftToDay(1, 30, -1, Rest));
    EXPECT_EQ(sagyoRuns(1, 31, -Regi), QString());
    EXPECT_EQ(sagyoRuns(1, 31, Shina), QStringLiteral("37-68"));
    EXPECT_EQ(buf().GetHitoDayState(1, 31), Day);

    EXPECT_FALSE(rules().ApplyShiftToDay(1, 31, -1, Day));
    EXPECT_FALSE(rules().ClearIfUnavailable(3, 31));
    EXPECT_EQ(buf().GetHitoDayState(3, 31), Rest);
}

TEST_F(PlanTest, UnavailableDaysAreClearedFromTheFirstEditableDayOn)
{
    // Staff 2 is unavailable from the period's first day.
    addRireki({.hitoNo = 2, .ymd = QStringLiteral("20050831"), .valid = 0, .mySagyo = Shina});
    loadSeptember();
    buf().SetHitoDayState(2, 1, Rest);
    buf().SetHitoDayFlag(2, 1, 2);
    buf().SetHitoDayState(3, 20, Rest);
    buf().SetHitoDayState(3, 10, Rest); // still available then
    EXPECT_TRUE(rules().ClearIfUnavailable(2, 1));
    EXPECT_EQ(buf().GetHitoDayState(2, 1), 0);
    EXPECT_EQ(buf().GetHitoDayFlag(2, 1), 0);
    EXPECT_TRUE(rules().ClearIfUnavailable(3, 20));
    EXPECT_FALSE(rules().ClearIfUnavailable(3, 10));
    EXPECT_FALSE(rules().ClearIfUnavailable(3, 21)); // nothing planned

    ConfigBuffer->FirstEditDate = ConfigBuffer->DayToDate(2);
    buf().SetHitoDayState(2, 1, Rest);
    EXPECT_FALSE(rules().ClearIfUnavailable(2, 1));
}

TEST_F(PlanTest, WageTypeAndPaidLeaveFollowTheDayAndTheStaffMembersVersion)
{
    loadSeptember();
    ConfigBuffer->FirstEditDate = ConfigBuffer->DayToDate(6);
    rules().SetDayFlag(1, 8, 2);
    rules().SetDayFlag(1, 5, 1);  // locked
    rules().SetDayFlag(3, 20, 1); // unavailable
    EXPECT_EQ(rules().GetDayFlag(1, 8), 2);
    EXPECT_EQ(rules().GetDayFlag(1, 5), -1);
    EXPECT_EQ(buf().GetHitoDayFlag(1, 5), 0);
    EXPECT_EQ(rules().GetDayFlag(3, 20), -1);
    EXPECT_EQ(buf().GetHitoDayFlag(3, 20), 0);
    EXPECT_TRUE(ConfigBuffer->PlanModified);

    messages.clear();
    EXPECT_TRUE(rules().CheckPaidLeave(1, 8, PaidLeave)); // has paid-leave hours
    EXPECT_TRUE(rules().CheckPaidLeave(2, 8, Rest));
    EXPECT_TRUE(
        rules().CheckPaidLeave(3, 20, PaidLeave)); // not available: the edit refuses it anyway
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(rules().CheckPaidLeave(2, 8, PaidLeave));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(
        messages[0],
        QStringLiteral("佐藤 には有給休暇の時間数および金額が設定されていないため\n予定として有休"
                       "を設定することはできません。\n(有給休暇の時間数および金額はスタッフの登録"
                       "で設定します)"));
}
