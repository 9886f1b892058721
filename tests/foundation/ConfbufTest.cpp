/*
 * Tests TConfigBuffer, the month cache. On a bare buffer it checks period and pay-date arithmetic,
 * week ranges, day-date conversion, pay rounding and the start-hour offset, plus the screen colour
 * table built from the global colour settings. With the MonthCache fixture it checks that SetMonth
 * loads settings, masters, budget and closed days, refuses bad months and reports failed queries.
 * The sorts, report name lookups and era month text then read that loaded month. Tests that change
 * ColorSettings or ScreenColors restore them, since those globals outlive a test.
 */
#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Formhelp.h"
#include "foundation/Prcomm.h"
#include "tests/foundation/MonthCacheFixture.h"

#include <gtest/gtest.h>

// ---------------------------------------------------------------------------
// The period and the days, computed without a database
// ---------------------------------------------------------------------------

TEST(ConfigBufferPeriod, ClosingDayMonthBaseAndPayDate)
{
    // closingDay 29 gives calendar months. With closing 20, monthBase 0 ends the period in the
    // month after and -1 starts it in the month before. Pay falls payOffset months after Month on
    // payDay, where 29 gives the last day (31 May, 28 February 2023).
    struct Case {
        int closingDay, monthBase, year, month, payOffset, payDay;
        QDate start, end, pay;
    };
    // Example: closing 20, base -1, January 2024 gives 21 December 2023 to 20 January, and offset
    // 0 pays on 10 January, inside the period.
    const Case cases[] = {
        {29, 0, 2024, 4, 1, 29, {2024, 4, 1}, {2024, 4, 30}, {2024, 5, 31}},
        {29, -1, 2024, 4, 1, 29, {2024, 4, 1}, {2024, 4, 30}, {2024, 5, 31}},
        {20, 0, 2024, 4, 1, 25, {2024, 4, 21}, {2024, 5, 20}, {2024, 5, 25}},
        {20, -1, 2024, 4, 1, 25, {2024, 3, 21}, {2024, 4, 20}, {2024, 5, 25}},
        {20, -1, 2024, 1, 0, 10, {2023, 12, 21}, {2024, 1, 20}, {2024, 1, 10}},
        {29, 0, 2024, 1, 1, 29, {2024, 1, 1}, {2024, 1, 31}, {2024, 2, 29}},
        {29, 0, 2023, 2, 0, 29, {2023, 2, 1}, {2023, 2, 28}, {2023, 2, 28}},
        {29, 0, 2024, 11, 2, 29, {2024, 11, 1}, {2024, 11, 30}, {2025, 1, 31}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 closing %3 base %4")
                         .arg(c.year)
                         .arg(c.month)
                         .arg(c.closingDay)
                         .arg(c.monthBase)
                         .toStdString());
        TConfigBuffer b;
        b.ClosingDay = c.closingDay;
        b.MonthBase = c.monthBase;
        b.PayMonthOffset = c.payOffset;
        b.PayDay = c.payDay;
        b.Year = quint16(c.year);
        b.Month = quint16(c.month);
        b.CalcPeriod();
        EXPECT_EQ(b.PeriodStart, c.start);
        EXPECT_EQ(b.PeriodEnd, c.end);
        // DayCount counts both ends, WeekCount is DayCount / 7, and editing starts at the period
        // start.
        EXPECT_EQ(b.DayCount, c.start.daysTo(c.end) + 1);
        EXPECT_DOUBLE_EQ(b.WeekCount, b.DayCount / 7.0);
        EXPECT_EQ(b.FirstEditDate, c.start);
        EXPECT_EQ(b.PayDate, c.pay);
    }
}

TEST(ConfigBufferPeriod, ANewBufferHoldsJanuary1900WithTheDefaultSettings)
{
    TConfigBuffer b;
    EXPECT_EQ(b.PeriodStart, QDate(1900, 1, 1));
    EXPECT_EQ(b.PeriodEnd, QDate(1900, 1, 31));
    EXPECT_EQ(b.ClosingDay, 29);
    EXPECT_EQ(b.PayRoundThreshold, 50);
    EXPECT_FALSE(b.PlanModified);
}

TEST(ConfigBufferDays, WeekRangesFollowTheWeekEndDayAndStopAtThePeriod)
{
    // April 2024 begins on a Monday.
    struct Case {
        int weekEnd, day, first, last, week;
    };
    // With WeekEndDay 7 the weeks run Monday to Saturday, so Sunday 7 April opens week 2; with 1
    // they run Monday to Sunday. The last week is cut at day 30.
    const Case cases[] = {
        {7, 1, 1, 6, 1}, {7, 6, 1, 6, 1}, {7, 7, 7, 13, 2}, {7, 29, 28, 30, 5},
        {1, 1, 1, 7, 1}, {1, 7, 1, 7, 1}, {1, 8, 8, 14, 2}, {1, 30, 29, 30, 5},
    };
    // A new buffer has closing day 29, so the period is the calendar month, days 1-30.
    TConfigBuffer b;
    b.Year = 2024;
    b.Month = 4;
    b.CalcPeriod();
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("week end %1 day %2").arg(c.weekEnd).arg(c.day).toStdString());
        b.WeekEndDay = c.weekEnd;
        int first = 0, last = 0, week = 0;
        ASSERT_TRUE(b.GetWeekRange(c.day, first, last, week));
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(week, c.week);
    }
    // Days 0 and 31 lie outside the 30-day period: GetWeekRange returns false and leaves its
    // outputs at -5.
    int first = -5, last = -5, week = -5;
    EXPECT_FALSE(b.GetWeekRange(0, first, last, week));
    EXPECT_FALSE(b.GetWeekRange(31, first, last, week));
    EXPECT_EQ(first, -5);
    EXPECT_EQ(last, -5);
    EXPECT_EQ(week, -5);
}

TEST(ConfigBufferDays, DatesOutsideThePeriodAreDayOne)
{
    TConfigBuffer b;
    b.ClosingDay = 20;
    b.Year = 2024;
    b.Month = 4;
    b.CalcPeriod(); // 2024-04-21 .. 2024-05-20
    // A date before or after the period, or an invalid one, maps to day 1 rather than failing.
    EXPECT_EQ(b.DateToDay(QDate(2024, 4, 20)), 1);
    EXPECT_EQ(b.DateToDay(QDate(2024, 5, 21)), 1);
    EXPECT_EQ(b.DateToDay(QDate()), 1);
    EXPECT_EQ(b.DateToDay(QDate(2024, 5, 20)), 30);
    // Day 0 is the day before the period.
    EXPECT_EQ(b.DayToDate(0), QDate(2024, 4, 20));
    EXPECT_EQ(b.DayToDate(30), QDate(2024, 5, 20));
    // Day 0 lies before FirstEditDate, the period start.
    EXPECT_TRUE(b.IsBeforeEditStart(0));
    EXPECT_FALSE(b.IsDayLocked(7, 1));
}

TEST(ConfigBufferPay, RoundFractionDropsUpToTheThresholdAndRoundsAbove)
{
    struct Case {
        int threshold;
        double amount;
        int rounded;
    };
    // The threshold is in hundredths. With 50, fractions of .25 and .50 drop and .75 rounds up. 0
    // rounds any fraction up, and 100 drops every fraction. -1.25 becomes -1.
    const Case cases[] = {
        {50, 1234.25, 1234}, {50, 1234.50, 1234}, {50, 1234.75, 1235}, {50, 1234.0, 1234},
        {50, -1.25, -1},     {0, 1234.25, 1235},  {0, 1234.0, 1234},   {100, 1234.75, 1234},
    };
    TConfigBuffer b;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(c.amount).arg(c.threshold).toStdString());
        b.PayRoundThreshold = c.threshold;
        EXPECT_EQ(b.RoundFraction(c.amount), c.rounded);
    }
}

TEST(ConfigBufferDays, StartHourOffsetWrapsPastMidnight)
{
    TConfigBuffer b;
    b.StartHour = 8;
    b.DateChangeHour = 5;
    // The offset is StartHour - DateChangeHour modulo 24: 8 - 5 = 3, while 3 - 5 = -2 wraps to 22.
    EXPECT_EQ(b.GetStartHourOffset(), 3);
    b.StartHour = 3;
    EXPECT_EQ(b.GetStartHourOffset(), 22);
}

TEST(ScreenColors, TakeEachColourSettingAtItsPlace)
{
    // ColorSettings is global, so it is saved here and restored, and ScreenColors cleared, at the
    // end.
    const TColorSettings saved = ColorSettings;
    // Every setting a different value, so that any mix-up shows.
    int *fields[] = {&ColorSettings.EvenRowColor,      &ColorSettings.FixedColor,
                     &ColorSettings.FocusedColor,      &ColorSettings.InputColor,
                     &ColorSettings.DisabledColor,     &ColorSettings.OddRowColor,
                     &ColorSettings.SelectedColor,     &ColorSettings.ClosedDayColor,
                     &ColorSettings.Color20009,        &ColorSettings.PlanColor1,
                     &ColorSettings.PlanColor2,        &ColorSettings.Color20012,
                     &ColorSettings.WarningColor,      &ColorSettings.MarkColor1,
                     &ColorSettings.MarkColor2,        &ColorSettings.Color20016,
                     &ColorSettings.DayColor0,         &ColorSettings.DayColor1,
                     &ColorSettings.DayColor2,         &ColorSettings.WeekdayHeadColor,
                     &ColorSettings.SaturdayHeadColor, &ColorSettings.SundayHeadColor};
    for (int i = 0; i < int(std::size(fields)); ++i)
        *fields[i] = 100 + i;
    Confbuf::ApplyColorSettings();
    // Entry 0 takes EvenRowColor (100), entries 2 and 6 both take SelectedColor (106), 3 takes
    // InputColor (103) and 5 takes OddRowColor (105). Entries 7-18 take ClosedDayColor through
    // DayColor2 (107-118). Entries 1, 4 and 19-24 hold fixed values whatever the settings.
    const std::array<int, 25> expected = {
        100, 0xFFFFF0, 106,      103,      0xE3E3E3, 105,      106,     107, 108,
        109, 110,      111,      112,      113,      114,      115,     116, 117,
        118, 0xF0F0F0, 0xFF8000, 0xDCDCDC, 0xE6E6E6, 0xF0FFE6, 0xF5F5F5};
    EXPECT_EQ(ScreenColors, expected);
    ColorSettings = saved;
    ScreenColors = {};
}

// ---------------------------------------------------------------------------
// Loading a month from the database
// ---------------------------------------------------------------------------

TEST_F(MonthCache, SetMonthLoadsSettingsMastersBudgetAndClosedDays)
{
    // These keys set closing day 20, month base -1 and rounding threshold 30, as the asserted
    // period and threshold show.
    setSystem(10001, 20);
    setSystem(10024, -1);
    setSystem(10023, 30);
    exec(QStringLiteral("INSERT INTO W_GATSUDO (YYYYMM, YOSAN) VALUES (202404, 1500000)"));
    // Deleting types 1, 2 and 4 leaves 0, 3 and 5.
    exec(QStringLiteral("DELETE FROM M_KUBUN WHERE KUBUN_NO IN (1, 2, 4)"));
    addSagyo(7, QStringLiteral("レジ"), 2);
    addSagyo(3, QStringLiteral("品出し"), 1);
    exec(QStringLiteral("INSERT INTO M_HOLIDAY (YYYYMMDD, HOLIDAY) VALUES ('20240325', 1), "
                        "('20240401', 1), ('20240402', 0), ('20240421', 1)"));
    exec(QStringLiteral("INSERT INTO M_HOLIDAY2 (YYYYMMDD, SAGYO_NO, HOLIDAY) VALUES "
                        "('20240325', 7, 0), ('20240326', 3, 1)"));
    load(2024, 4);

    const TConfigBuffer &cb = *ConfigBuffer;
    // Base -1 with closing 20 makes April's period run 21 March to 20 April.
    EXPECT_EQ(cb.PeriodStart, QDate(2024, 3, 21));
    EXPECT_EQ(cb.PeriodEnd, QDate(2024, 4, 20));
    EXPECT_EQ(cb.PayRoundThreshold, 30);
    EXPECT_EQ(cb.TeateNames[0], QStringLiteral("通勤手当"));
    EXPECT_EQ(cb.Yosan, 1500000);

    // The types come as 0, 3, 5: type 0 always lists last.
    TMKubun k;
    ASSERT_TRUE(cb.GetKubun(0, k));
    EXPECT_EQ(k.DispOrder, 1001);
    ASSERT_TRUE(cb.GetKubun(3, k));
    EXPECT_EQ(k.DispOrder, 0);
    ASSERT_TRUE(cb.GetKubun(5, k));
    EXPECT_EQ(k.DispOrder, 1);
    EXPECT_FALSE(cb.GetKubun(1, k));

    // Work type 1 is there without being added here, and 3 and 7 follow it in their display orders
    // 1 and 2.
    EXPECT_EQ(cb.SagyoList, (QList<int>{1, 3, 7}));
    // Shifts 0-6 are loaded: 2 is a work shift, 0 and 4 are not, and the unknown 99 is not.
    EXPECT_EQ(cb.ShiftList, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(cb.IsWorkShift(0));
    EXPECT_TRUE(cb.IsWorkShift(2));
    EXPECT_FALSE(cb.IsWorkShift(4));
    EXPECT_FALSE(cb.IsWorkShift(99));

    // 2024-03-25 is day 5: the shop is closed, work type 7 works all the same.
    EXPECT_TRUE(cb.IsHoliday(5));
    EXPECT_FALSE(cb.IsSagyoHoliday(5, 7));
    EXPECT_TRUE(cb.IsSagyoHoliday(5, 3));
    // Day 6 is open, and closed for work type 3 alone.
    EXPECT_FALSE(cb.IsHoliday(6));
    EXPECT_TRUE(cb.IsSagyoHoliday(6, 3));
    EXPECT_FALSE(cb.IsSagyoHoliday(6, 7));
    // HOLIDAY 0 is no closed day; a date after the period is not loaded.
    EXPECT_TRUE(cb.IsHoliday(12));
    EXPECT_FALSE(cb.IsHoliday(13));
    EXPECT_FALSE(cb.IsHoliday(32));
}

TEST_F(MonthCache, SetMonthRefusesAMonthOutsideTheYearAndKeepsTheLoadedOne)
{
    // The default setup loads April 2024 as a calendar month, and PlanModified is set to show that
    // a refused month leaves it alone.
    load(2024, 4);
    ConfigBuffer->PlanModified = true;
    for (int month : {0, 13}) {
        QString error;
        EXPECT_FALSE(ConfigBuffer->SetMonth(2024, quint16(month), error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(ConfigBuffer->Month, 4);
    EXPECT_EQ(ConfigBuffer->PeriodStart, QDate(2024, 4, 1));
    EXPECT_TRUE(ConfigBuffer->PlanModified);
}

TEST_F(MonthCache, SetMonthReportsAFailedQueryInsteadOfAPartialCache)
{
    addHito(1, QStringLiteral("山田"), QStringLiteral("やまだ"));
    addRireki({.hitoNo = 1, .ymd = QStringLiteral("20240101")});
    // Renaming M_SAGYO makes its query fail partway through the load.
    exec(QStringLiteral("ALTER TABLE M_SAGYO RENAME TO M_SAGYO_GONE"));
    QString error;
    EXPECT_FALSE(ConfigBuffer->SetMonth(2024, 4, error));
    EXPECT_TRUE(error.contains(QStringLiteral("M_SAGYO"))) << error.toStdString();
    // What could be read is there; the caller knows the month is not whole.
    EXPECT_TRUE(ConfigBuffer->SagyoList.isEmpty());
    EXPECT_EQ(ConfigBuffer->HitoList, QList<int>{1});
    // No message is shown; the failure reaches the caller only through error.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MonthCache, FindMonthOfDateNamesTheMonthWhosePeriodHoldsTheDate)
{
    setSystem(10001, 20);
    quint16 year = 0, month = 0;
    // With closing day 20, 10 April lies in March's period, 21 March to 20 April, as its day 21;
    // the return value is that day number.
    EXPECT_EQ(ConfigBuffer->FindMonthOfDate(year, month, QDate(2024, 4, 10)), 21);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(ConfigBuffer->FindMonthOfDate(year, month, QDate(2024, 4, 25)), 5);
    EXPECT_EQ(month, 4);
    EXPECT_EQ(ConfigBuffer->FindMonthOfDate(year, month, QDate(2024, 12, 25)), 5);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(month, 12);
    // 5 January 2025 lies in December 2024's period, as day 16.
    EXPECT_EQ(ConfigBuffer->FindMonthOfDate(year, month, QDate(2025, 1, 5)), 16);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(month, 12);
}

TEST_F(MonthCache, DayColoursComeFromTheCalendarOfTheLoadedMonth)
{
    const TColorSettings saved = ColorSettings;
    ColorSettings.DayColor0 = 11;
    ColorSettings.DayColor1 = 22;
    ColorSettings.DayColor2 = 33;
    // The calendar is reopened while the test colours are set, and ColorSettings is restored right
    // after.
    Koyomi->Close();
    Koyomi->Open();
    ColorSettings = saved;
    load(2024, 4); // 2024-04-29 is a national holiday, 2024-04-06 a Saturday
    // In the default calendar-month period day n is n April: the holiday gets DayColor2, the
    // Saturday DayColor1 and the weekday DayColor0.
    EXPECT_EQ(ConfigBuffer->GetDayColor(29), 33);
    EXPECT_EQ(ConfigBuffer->GetDayColor(6), 22);
    EXPECT_EQ(ConfigBuffer->GetDayColor(2), 11);
}

// ---------------------------------------------------------------------------
// Sorts
// ---------------------------------------------------------------------------

TEST_F(MonthCache, StaffSortByOwnWorkTypeTypeReadingThenNumber)
{
    addSagyo(2, QStringLiteral("レジ"), 1); // after the built-in work type 1
    struct Staff {
        int no;
        const char16_t *furigana;
        int kubun;
        int sagyo;
    };
    const Staff staff[] = {
        {1, u"たなか", 2, 1}, {2, u"さとう", 2, 2},
        {3, u"あべ", 3, 2},   {4, u"さとう", 2, 2},  // as 2 in every respect: by number
        {5, u"いとう", 1, 2}, {6, u"うえだ", 2, 99}, // a work type not in the cache: last
    };
    for (const Staff &s : staff) {
        addHito(s.no, QStringLiteral("人"), QString::fromUtf16(s.furigana));
        addRireki({.hitoNo = s.no,
                   .ymd = QStringLiteral("20240101"),
                   .kubun = s.kubun,
                   .mySagyo = s.sagyo});
    }
    load(2024, 4);
    // The order is own work type, with the unknown 99 last, then type, then reading, then number.
    // So staff 5 of type 1 leads work type 2, staff 2 and 4 share type and reading and go by
    // number, and staff 3 of type 3 follows.
    EXPECT_EQ(ConfigBuffer->HitoList, (QList<int>{1, 5, 2, 4, 3, 6}));

    // Sorting for a day of which a staff member has no version puts him last.
    ConfigBuffer->HitoList.prepend(42);
    ConfigBuffer->SortHitoList(1);
    EXPECT_EQ(ConfigBuffer->HitoList, (QList<int>{1, 5, 2, 4, 3, 6, 42}));
}

TEST_F(MonthCache, StaffSortForAWorkTypePutsThePlannedFirstThenItsOwnStaff)
{
    addSagyo(2, QStringLiteral("レジ"), 1);
    // A planned from slot 10, B from slot 4 (carried over from the day
    // before), C not planned but of the work type, D neither.
    const int a = 1, b = 2, c = 3, d = 4;
    for (int no : {a, b, c, d}) {
        addHito(no, QStringLiteral("人"), QStringLiteral("あ"));
        addRireki({.hitoNo = no, .ymd = QStringLiteral("20240101"), .mySagyo = no == c ? 2 : 1});
    }
    load(2024, 4);
    QelDataBuffer->SetHitoSagyo(a, 3, 11, 2);
    QelDataBuffer->SetHitoSagyo(b, 3, 5, -2);
    QelDataBuffer->SetHitoSagyo(d, 3, 1, 1);
    // Planned staff come first by starting slot, b (4) before a (10), then c of the work type,
    // then d; the returned 3 matches the staff placed ahead of d.
    EXPECT_EQ(ConfigBuffer->SortHitoListBySagyo(2, 3), 3);
    EXPECT_EQ(ConfigBuffer->HitoList, (QList<int>{b, a, c, d}));
}

TEST_F(MonthCache, WorkTypeSortByDisplayOrderThenNumber)
{
    addSagyo(9, QStringLiteral("a"), 3);
    addSagyo(8, QStringLiteral("b"), 3);
    addSagyo(5, QStringLiteral("c"), 1);
    load(2024, 4);
    // 77 is not a loaded work type and sorts last.
    ConfigBuffer->SagyoList = {9, 77, 8, 1, 5};
    ConfigBuffer->SortSagyoList();
    // The load gave 1, 5, 8, 9 their display orders 0-3.
    EXPECT_EQ(ConfigBuffer->SagyoList, (QList<int>{1, 5, 8, 9, 77}));
}

TEST_F(MonthCache, ReportsGetStaffAndWorkTypeNamesFromTheLoadedMonth)
{
    addSagyo(2, QStringLiteral("レジ"), 1);
    addHito(3, QStringLiteral("山田花子"), QStringLiteral("やまだ"));
    addRireki({.hitoNo = 3, .ymd = QStringLiteral("20240101"), .mySagyo = 2});
    load(2024, 4);
    TPRComm pr;
    // GetSagyoName is given staff number 3 and returns the name of that staff member's own work
    // type 2.
    EXPECT_EQ(pr.GetHitoName(3), QStringLiteral("山田花子"));
    EXPECT_EQ(pr.GetSagyoName(3), QStringLiteral("レジ"));
    // BusinessMonth is the first of the loaded month, and freeing the cache clears the source that
    // reports read.
    EXPECT_EQ(Prcomm::Source()->BusinessMonth(), QDate(2024, 4, 1));
    Confbuf::FreeConfigBuffer();
    EXPECT_EQ(Prcomm::Source(), nullptr);
}

TEST(BusinessMonthText, NamesTheDisplayedMonthInEraYears)
{
    EXPECT_EQ(Mkcommc::GetBusinessMonthText(), QString()) << "no month cache yet";
    // Once the cache exists, the text follows its Year and Month directly, without a load.
    Confbuf::InitConfigBuffer();
    struct Case { int year, month; const char *text; };
    // April 2019 still counts as Heisei 31 and January 1989 as Showa 64, so the era is that of the
    // month's first day.
    const Case cases[] = {{2026, 12, "令和8年 12月分"}, {2019, 4, "平成31年 4月分"}, {1989, 1, "昭和64年 1月分"}};
    for (const auto &c : cases) {
        ConfigBuffer->Year = quint16(c.year);
        ConfigBuffer->Month = quint16(c.month);
        EXPECT_EQ(Mkcommc::GetBusinessMonthText(), QString::fromUtf8(c.text));
    }
    Confbuf::FreeConfigBuffer();
}
