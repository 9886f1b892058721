/*
 * Checks how a month's staff versions are built. MapRirekiToDays and CalcTeateTotals are called
 * directly. The fixture tests store master and history rows, load a month, and read the per-day
 * THito records through version, GetHito, FindHito and IsHitoValid. Each history text is an
 * eight-digit date followed by a flag digit, where 0 ends employment. A loaded month keeps 32 day
 * entries per staff member even when its period is shorter. Allowances from history rows and
 * payment settings from the master row reach every version, including the blank ones before hiring
 * and after leaving.
 */
#include "foundation/Confbuf.h"
#include "tests/foundation/MonthCacheFixture.h"

#include <gtest/gtest.h>

// ---------------------------------------------------------------------------
// Which history row is in effect on each day
// ---------------------------------------------------------------------------

TEST(MapRirekiToDays, EachDayTakesTheLatestRowInEffectByThen)
{
    // Runs of equal day texts: from index, text.
    using Runs = std::vector<std::pair<int, QString>>;
    // Each case lists the expected day texts as runs, and first is the index MapRirekiToDays must
    // return; the last case shows -1 when no row falls within the 32 days.
    struct Case {
        const char *what;
        QDate start;
        QStringList history;
        Runs runs;
        int first;
    };
    // May has 31 days, so with may as the start, the invalid 20240531 row changes only index 31,
    // the one day entry past that period.
    const QDate april(2024, 4, 1), may(2024, 5, 1);
    // With April as the start, index i is April i+1. A valid row dated 20240410 applies from index
    // 9, its own day. An invalid row dated 20240420 applies from index 20, the day after it. A
    // hire on day 5 leaves indices 0-3 at "0" and makes 4 the returned first. In the scan case,
    // 20240503 lies 32 days past 1 April, so reading stops there and the 20240501 row listed after
    // it is never used.
    const Case cases[] = {
        {"one row before the period", april, {"202403011"}, {{0, "20240301"}}, 0},
        {"a revision on day 10",
         april,
         {"202403011", "202404101"},
         {{0, "20240301"}, {9, "20240410"}},
         0},
        {"hired on day 5", april, {"202404051"}, {{0, "0"}, {4, "20240405"}}, 4},
        {"not employed after day 20",
         april,
         {"202403011", "202404200"},
         {{0, "20240301"}, {20, "20240420"}},
         0},
        {"not employed after the day before the period",
         april,
         {"202403011", "202403310"},
         {{0, "20240331"}},
         0},
        {"not employed after the last day of a 31-day period",
         may,
         {"202403011", "202405310"},
         {{0, "20240301"}, {31, "20240531"}},
         0},
        {"three rows before the period",
         april,
         {"202401011", "202402011", "202403011"},
         {{0, "20240301"}},
         0},
        {"an invalid and a valid row on the same day: the later wins",
         april,
         {"202403011", "202404040", "202404051"},
         {{0, "20240301"}, {4, "20240405"}},
         0},
        {"a row 32 days on ends the scan",
         april,
         {"202403011", "202405031", "202405011"},
         {{0, "20240301"}},
         0},
        {"nothing within 32 days", april, {"202406011"}, {{0, "0"}}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Filling with "stale" makes any day entry that MapRirekiToDays leaves unwritten fail the
        // run comparison.
        std::array<QString, 32> days;
        days.fill(QStringLiteral("stale"));
        EXPECT_EQ(Confbuf::MapRirekiToDays(c.history, days, c.start), c.first);
        for (size_t r = 0; r < c.runs.size(); ++r) {
            // A run ends where the next one starts and the last one ends at 32, so every index
            // 0-31 is checked.
            const int end = r + 1 < c.runs.size() ? c.runs[r + 1].first : 32;
            for (int d = c.runs[r].first; d < end; ++d)
                EXPECT_EQ(days[size_t(d)], c.runs[r].second) << "day index " << d;
        }
    }
}

TEST(HitoAllowances, SumsFollowTheKindOfEachAllowance)
{
    THito h;
    h.TeateKindIsDay = {true, true, false, true, false, false, false, false};
    h.TeateValue = {300, 500, 10000, 0, 2000, 0, 0, 7};
    h.HolidayTeate1 = 200;
    h.HolidayTeate2 = 400;
    // Index 0 is the commuting allowance and goes to KotsuDay or KotsuMonth by its kind. Of the
    // rest, the day kinds 500 and 0 give TeateDaySum 500. Adding HolidayTeate1 200 or
    // HolidayTeate2 400 gives the holiday sums 700 and 900. The month kinds 10000 + 2000 + 0 + 0 +
    // 7 give 12007.
    TConfigBuffer::CalcTeateTotals(h);
    EXPECT_EQ(h.KotsuMonth, 0);
    EXPECT_EQ(h.KotsuDay, 300);
    EXPECT_EQ(h.TeateDaySum, 500);
    EXPECT_EQ(h.TeateDaySum1, 700);
    EXPECT_EQ(h.TeateDaySum2, 900);
    EXPECT_EQ(h.TeateMonthSum, 12007);

    // Turning the commuting allowance to a per-month kind moves its 300 to KotsuMonth, and
    // KotsuDay drops back to 0, so each call recomputes rather than adds.
    h.TeateKindIsDay[0] = false;
    TConfigBuffer::CalcTeateTotals(h);
    EXPECT_EQ(h.KotsuMonth, 300);
    EXPECT_EQ(h.KotsuDay, 0);
}

// ---------------------------------------------------------------------------
// Staff versions of a loaded month (closing day 20: April 2024 is 21 April
// to 20 May, 30 days)
// ---------------------------------------------------------------------------

class StaffVersions : public MonthCache {
protected:
    void SetUp() override
    {
        MonthCache::SetUp();
        // Closing day 20 with the default month base makes day 1 of April 2024 fall on 21 April,
        // so 25 April is day 5 and 10 May is day 20.
        setSystem(10001, 20);
    }
};

TEST_F(StaffVersions, HiredOnDayFiveIsABlankVersionBefore)
{
    addHito(1, QStringLiteral("山田"), QStringLiteral("やまだ"));
    addRireki({.hitoNo = 1,
               .ymd = QStringLiteral("20240425"),
               .kubun = 3,
               .weekWorkHour = 20,
               .mySagyo = 2});
    load(2024, 4);
    ASSERT_EQ(ConfigBuffer->HitoList, QList<int>{1});
    // Before the hiring row each day gets a blank version: the master's name, no valid flag,
    // WEEKWORKHOUR 999, type 0, own work type 1 and zero wages.
    for (int day = 1; day <= 4; ++day) {
        const THito h = version(day, 1);
        EXPECT_FALSE(h.VALID);
        EXPECT_EQ(h.HITO_NAME, QStringLiteral("山田"));
        EXPECT_EQ(h.WEEKWORKHOUR, 999);
        EXPECT_EQ(h.KUBUN_NO, 0);
        EXPECT_EQ(h.MYSAGYO_NO, 1);
        EXPECT_EQ(h.JikyuSlot[0][40], 0);
    }
    // The period has 30 days, yet days 31 and 32 still carry the last version.
    for (int day = 5; day <= 32; ++day)
        EXPECT_TRUE(ConfigBuffer->IsHitoValid(day, 1)) << day;
    // Two versions, each one record shared by the days it covers.
    EXPECT_EQ(ConfigBuffer->FindHito(1, 1), ConfigBuffer->FindHito(4, 1));
    EXPECT_NE(ConfigBuffer->FindHito(4, 1), ConfigBuffer->FindHito(5, 1));
    EXPECT_EQ(ConfigBuffer->FindHito(5, 1), ConfigBuffer->FindHito(32, 1));
    // With 20 weekly hours stored, WeekWorkHourExceeds is true for 19.5 and false for 20, so only
    // a value strictly below the row's hours counts as exceeded.
    EXPECT_TRUE(ConfigBuffer->WeekWorkHourExceeds(5, 1, 19.5));
    EXPECT_FALSE(ConfigBuffer->WeekWorkHourExceeds(5, 1, 20));
}

TEST_F(StaffVersions, ARevisionTakesTheLastAllowancesAndPaymentIntoEveryVersion)
{
    // The master's payment text names a bank account, and every version carries that bank name.
    addHito(2, QStringLiteral("佐藤"), QStringLiteral("さとう"),
            QStringLiteral("1,,,,0,みずほ,新宿,0,123,,,1,1,1,1,1,1"));
    // First-row allowances as kind and value pairs: commuting 300 per day, allowance 1 at 500 per
    // day, then holiday allowances 200 and 400.
    addRireki({.hitoNo = 2,
               .ymd = QStringLiteral("20240101"),
               .teate = QStringLiteral("1,300,1,500,0,0,0,0,0,0,0,0,0,0,0,0,200,400")});
    // This row raises the first band's weekday wage to 1100, where the earlier version has 1000.
    addRireki({.hitoNo = 2,
               .ymd = QStringLiteral("20240501"), // day 11
               .jikyu = QStringLiteral("1100,0,0,0,0,0,1300,0,0,0,0,0,1600,0,0,0,0,0"),
               .teate = QStringLiteral("0,8000,1,600,0,10000,0,0,0,0,0,0,0,0,0,0,0,0")});
    load(2024, 4);
    const THito before = version(10, 2);
    const THito after = version(11, 2);
    EXPECT_EQ(before.JikyuSlot[0][0], 1000);
    EXPECT_EQ(after.JikyuSlot[0][0], 1100);
    // The allowances of the period's last row replace those of the earlier version too: commuting
    // 8000 per month, 600 per day and 10000 per month.
    for (const THito &h : {before, after}) {
        EXPECT_EQ(h.KotsuMonth, 8000);
        EXPECT_EQ(h.KotsuDay, 0);
        EXPECT_EQ(h.TeateDaySum, 600);
        EXPECT_EQ(h.TeateMonthSum, 10000);
        EXPECT_EQ(h.BankName, QStringLiteral("みずほ"));
    }
    // The holiday allowances stay those of each row.
    EXPECT_EQ(before.HolidayTeate1, 200);
    // TeateDaySum1 adds each version's own holiday allowance to the shared 600: 600 + 200 = 800
    // before the revision, 600 + 0 after it.
    EXPECT_EQ(before.TeateDaySum1, 800);
    EXPECT_EQ(after.HolidayTeate1, 0);
    EXPECT_EQ(after.TeateDaySum1, 600);
}

TEST_F(StaffVersions, TheContractEndStopsEmploymentTheDayAfter)
{
    // The fifth payment field 1 marks a post-office account, so the blank version shows the
    // post-office name with no branch instead of the stored bank.
    addHito(3, QStringLiteral("鈴木"), QStringLiteral("すずき"),
            QStringLiteral("1,,,,1,みずほ,新宿,0,123,,,0,0,0,0,0,0"));
    addRireki({.hitoNo = 3,
               .ymd = QStringLiteral("20240101"),
               .yukyuLen = 750,
               .teate = QStringLiteral("1,300,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0")});
    // An invalid row on 10 May: day 20 stays employed, and day 21 onwards gets the blank version.
    addRireki({.hitoNo = 3,
               .ymd = QStringLiteral("20240510"),
               .valid = 0, // day 20
               .kubun = 4,
               .yukyuLen = 750,
               .syozoku = QStringLiteral("本店"),
               .tsukibarai = 1});
    load(2024, 4);
    EXPECT_TRUE(ConfigBuffer->IsHitoValid(20, 3));
    // The stored 750 reads as 7.5.
    EXPECT_DOUBLE_EQ(version(20, 3).YUKYU_LEN, 7.5);
    const THito gone = version(21, 3);
    // The blank version takes its date, SYOZOKU and TSUKIBARAI from the ending row, but zeroes the
    // type, paid leave and wages.
    EXPECT_FALSE(gone.VALID);
    EXPECT_EQ(gone.YYYYMMDD, QDate(2024, 5, 10));
    EXPECT_EQ(gone.HITO_NAME, QStringLiteral("鈴木"));
    EXPECT_EQ(gone.KUBUN_NO, 0);
    EXPECT_EQ(gone.YUKYU_LEN, 0);
    EXPECT_EQ(gone.JikyuSlot[1][5], 0);
    EXPECT_EQ(gone.SYOZOKU, QStringLiteral("本店"));
    EXPECT_EQ(gone.TSUKIBARAI, 1);
    EXPECT_TRUE(gone.SikyuFurikomi);
    EXPECT_EQ(gone.BankName, QStringLiteral("郵便局"));
    EXPECT_TRUE(gone.BankMise.isEmpty());
    // The last employed version's allowances reach the blank one too.
    EXPECT_EQ(gone.KotsuDay, 300);
    EXPECT_FALSE(ConfigBuffer->IsHitoValid(32, 3));
}

TEST_F(StaffVersions, RowsAroundThePeriodStart)
{
    // 4: not employed after the day before the period; 5: not employed after
    // its first day, so still employed on it.
    for (int no : {4, 5}) {
        addHito(no, QStringLiteral("人"), QStringLiteral("ひと"));
        addRireki({.hitoNo = no, .ymd = QStringLiteral("20240101")});
    }
    // With the period starting 21 April, 20240420 is day 0 and 20240421 is day 1.
    addRireki({.hitoNo = 4, .ymd = QStringLiteral("20240420"), .valid = 0});
    addRireki({.hitoNo = 5, .ymd = QStringLiteral("20240421"), .valid = 0});
    load(2024, 4);
    EXPECT_FALSE(ConfigBuffer->IsHitoValid(1, 4));
    EXPECT_TRUE(ConfigBuffer->IsHitoValid(1, 5));
    EXPECT_FALSE(ConfigBuffer->IsHitoValid(2, 5));
}

TEST_F(StaffVersions, EveryStaffMemberHas32DaysAndNothingBeyond)
{
    // Closing day 29 gives calendar months, so the February 2023 period is short while day 32 is
    // still a valid slot.
    setSystem(10001, 29);
    addHito(1, QStringLiteral("人"), QStringLiteral("ひと"));
    addRireki({.hitoNo = 1, .ymd = QStringLiteral("20230101")});
    load(2023, 2); // 28 days
    EXPECT_TRUE(ConfigBuffer->IsHitoValid(32, 1));
    THito h;
    h.HITO_NAME = QStringLiteral("untouched");
    // Day 0, day 33 and an unlisted staff number all fail, and a failing GetHito leaves its output
    // record as it was.
    EXPECT_FALSE(ConfigBuffer->GetHito(0, 1, h));
    EXPECT_FALSE(ConfigBuffer->GetHito(33, 1, h));
    EXPECT_FALSE(ConfigBuffer->GetHito(1, 2, h));
    EXPECT_EQ(h.HITO_NAME, QStringLiteral("untouched"));
    for (const auto &[day, hitoNo] : {std::pair(0, 1), std::pair(33, 1), std::pair(1, 2)})
        EXPECT_EQ(ConfigBuffer->FindHito(day, hitoNo), nullptr) << day << " " << hitoNo;
}

TEST_F(StaffVersions, ADamagedRowFailsTheLoadAndDropsTheStaffFromThere)
{
    for (int no : {1, 2, 3}) {
        addHito(no, QStringLiteral("人"), QStringLiteral("ひと"));
        addRireki({.hitoNo = no, .ymd = QStringLiteral("20240101")});
    }
    // Text in the numeric WEEKWORKHOUR column of staff 2 makes reading that row fail.
    exec(QStringLiteral("UPDATE M_HITO_RIREKI SET WEEKWORKHOUR = 'x' WHERE HITO_NO = 2"));
    QString error;
    // SetMonth returns false with an error text, and neither staff 2 nor the later staff 3 ends up
    // in HitoList.
    EXPECT_FALSE(ConfigBuffer->SetMonth(2024, 4, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ConfigBuffer->HitoList.contains(2));
    EXPECT_FALSE(ConfigBuffer->HitoList.contains(3));
}

// ---------------------------------------------------------------------------
// Reading one staff row
// ---------------------------------------------------------------------------

TEST_F(MonthCache, WageBandsAreSpreadOverThePlanningDay)
{
    // bounds holds six band start times. wages holds six band wages each for weekday, holiday 1
    // and holiday 2, in that order, so items 6 and 12 start the two holiday groups.
    struct Case {
        const char *what;
        int dateChangeHour;
        QString bounds;
        QString wages;
        // Slots of the first planning day with the wage of weekday band 1
        // (1250); every other slot has 1000.
        int from, to;
        int holidayRate2;      // JikyuSlot[2][0]
        const char *shortList; // the list column completed and reported, if any
    };
    // Slots are 15 minutes from the day's start. With the day starting at 5, the 2200-2400 band is
    // slots 68-75, and slot 0 lies in band 0, whose holiday-2 wage is 1500. With the -300 bound,
    // band 0 is empty, so slot 0 falls in band 1, whose holiday-2 wage is 0.
    const Case cases[] = {
        {"one band, wages of the weekday only", 0, "0000,2400,2400,2400,2400,2400", "1000,1250", -1,
         -1, 0, "JIKYU"},
        {"a night band with the day starting at five", 5, "0000,2200,2400,2400,2400,2400",
         "1000,1250,0,0,0,0,1200,0,0,0,0,0,1500,0,0,0,0,0", 68, 75, 1500, nullptr},
        {"a bound past the day's end and too few bounds", 0, "0000,1200,9999",
         "1000,1250,0,0,0,0,1200,0,0,0,0,0,1500,0,0,0,0,0", 48, 95, 1500, "JIKYU_TIME"},
        {"a bound before the day's start", 0, "0000,-300,1200,2400,2400,2400",
         "1000,1000,1250,0,0,0,1200,0,0,0,0,0,1500,0,0,0,0,0", 48, 95, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from empty staff tables, so only its own row is loaded.
        exec(QStringLiteral("DELETE FROM M_HITO_RIREKI"));
        exec(QStringLiteral("DELETE FROM M_HITO"));
        setSystem(10006, c.dateChangeHour);
        addHito(1, QStringLiteral("人"), QStringLiteral("ひと"));
        addRireki({.hitoNo = 1,
                   .ymd = QStringLiteral("20240101"),
                   .jikyuTime = c.bounds,
                   .jikyu = c.wages});
        // Clearing here makes the check below count only this case's report.
        ConfigBuffer->PendingMessage.clear();
        load(2024, 4);
        const THito h = version(1, 1);
        // The first 96 slots cover the first planning day, and slots 96-191 must repeat the same
        // wages.
        for (int s = 0; s < 96; ++s) {
            const int expected = s >= c.from && s <= c.to ? 1250 : 1000;
            EXPECT_EQ(h.JikyuSlot[0][s], expected) << "slot " << s;
            EXPECT_EQ(h.JikyuSlot[0][96 + s], expected) << "slot " << 96 + s;
        }
        EXPECT_EQ(h.JikyuSlot[2][0], c.holidayRate2);

        messages.clear();
        // Two calls yield one message, so showing the pending text also empties it.
        ConfigBuffer->ShowPendingMessage();
        ConfigBuffer->ShowPendingMessage();
        // The message names the list column that was too short and was completed.
        if (c.shortList) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(
                messages[0].contains(QStringLiteral(" %1 の項目").arg(QLatin1String(c.shortList))))
                << messages[0].toStdString();
        } else {
            EXPECT_TRUE(messages.isEmpty());
        }
    }
}

TEST_F(MonthCache, ListColumnsReadAsCommaTextWhateverTheirSpelling)
{
    struct Case {
        const char *what;
        QString wages;
        std::array<int, 3> rates; // weekday, holiday 1, holiday 2
        bool reported;            // completed as too short
    };
    // Items are trimmed of blanks, and a leading plus sign is accepted. A quoted item keeps its
    // comma and counts as one item. An item that does not read as a whole number, such as "12,00"
    // or "1e3", counts as 0.
    const Case cases[] = {
        {"plain", "1000,0,0,0,0,0,1200,0,0,0,0,0,1500,0,0,0,0,0", {1000, 1200, 1500}, false},
        {"blanks around the items",
         " 1000 , 0,0,0,0,0,\t1200,0,0,0,0,0,1500,0,0,0,0,0 ",
         {1000, 1200, 1500},
         false},
        {"quoted items",
         "\"1000\",0,0,0,0,0,\"12,00\",0,0,0,0,0,\"+1500\",0,0,0,0,0",
         {1000, 0, 1500},
         false},
        {"empty and bad items count as 0", "-5,,,,,,x,,,,,,1e3,,,,,", {-5, 0, 0}, false},
        {"a trailing comma is one more item",
         "7,0,0,0,0,0,8,0,0,0,0,0,9,0,0,0,0,",
         {7, 8, 9},
         false},
        {"too few", "+7,0,0,0,0,0,8", {7, 8, 0}, true},
        {"nothing", "", {0, 0, 0}, true},
    };
    // Each case gets its own staff member, numbered in case order, so one load covers all cases.
    int no = 0;
    for (const Case &c : cases) {
        addHito(++no, QStringLiteral("人"), QStringLiteral("ひと"));
        addRireki({.hitoNo = no, .ymd = QStringLiteral("20240101"), .jikyu = c.wages});
    }
    load(2024, 4);
    no = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const THito h = version(1, ++no);
        // Slot 50 shows items 0, 6 and 12 of the list: the first band's wage for each day kind.
        EXPECT_EQ((std::array<int, 3>{h.JikyuSlot[0][50], h.JikyuSlot[1][50], h.JikyuSlot[2][50]}),
                  c.rates);
        // A list shorter than 18 items is completed and reported with the staff number. A trailing
        // comma supplies the 18th item, so that case is not reported.
        EXPECT_EQ(
            ConfigBuffer->PendingMessage.contains(QStringLiteral("スタッフ番号 %1 の").arg(no)),
            c.reported);
    }
}

TEST_F(MonthCache, EachRowKeepsItsOwnWorkingTimeAndPaymentMethod)
{
    const QString early = QStringLiteral("0600,1000,,,,,,,");
    const QString late = QStringLiteral("1800,2200,,,,,,,");
    // row sets Sunday to own time, shift number 1, using the given times.
    const auto row = [](int hitoNo, const char *ymd, const QString &sunday) {
        RirekiRow r{.hitoNo = hitoNo, .ymd = QString::fromLatin1(ymd)};
        r.shiftNo[0] = 1;
        r.userTime[0] = sunday;
        return r;
    };
    // Staff 1 has two rows; staff 2 has one row and a different bank.
    addHito(1, QStringLiteral("人"), QStringLiteral("ひと"), QStringLiteral("1,,,,0,みずほ,新宿"));
    addRireki(row(1, "20240101", early));
    addRireki(row(1, "20240410", late));
    addHito(2, QStringLiteral("人"), QStringLiteral("ひと"), QStringLiteral("1,,,,0,りそな,上野"));
    addRireki(row(2, "20240101", early));
    load(2024, 4);
    // firstSlot finds the first marked slot of Sunday's belt: at 15 minutes a slot, 0600 is slot
    // 24 and 1800 is slot 72.
    const auto firstSlot = [](const THito &h) {
        const auto &belt = h.WeekTimeBelt[0];
        return int(std::find(belt.begin(), belt.end(), 1) - belt.begin());
    };
    EXPECT_EQ(firstSlot(version(1, 1)), 24);
    EXPECT_EQ(firstSlot(version(10, 1)), 72);
    EXPECT_EQ(firstSlot(version(1, 2)), 24);
    EXPECT_EQ(version(1, 1).BankName, QStringLiteral("みずほ"));
    EXPECT_EQ(version(1, 2).BankName, QStringLiteral("りそな"));
}

TEST_F(MonthCache, WeekdayPatternsComeFromOwnTimesOrShiftPatterns)
{
    // Shift pattern 7 works 06:00 to 10:00 with 15 minutes of rest.
    exec(QStringLiteral(
        "INSERT INTO M_SHIFT (SHIFT_NO, SHIFT_NAME, SHIFT_KIGO, TIMEBELT, RESTTIME, "
        "DISP_SEQ, COLOR, BUNRUI) VALUES (7, '早番', '早', '0600,1000,,,,,,,', 15, 7, 0, 0)"));
    addHito(1, QStringLiteral("人"), QStringLiteral("ひと"));
    RirekiRow r{.hitoNo = 1, .ymd = QStringLiteral("20240101")};
    // Sunday and Monday use own times, Tuesday uses pattern 7, and Wednesday uses a number with no
    // pattern.
    r.shiftNo = {1, 1, 7, 99, 0, 0, 0};
    r.userTime[0] = QStringLiteral("0900,1800,1200,1300,,,,,");
    // Only two rest values are given, for Sunday and Monday, so the short list is reported.
    r.userRest = QStringLiteral("60,45");
    addRireki(r);
    load(2024, 4);
    const THito h = version(1, 1);
    EXPECT_EQ(h.SUN_SHIFT_NO, 1);
    EXPECT_EQ(h.WeekShiftNo(2), 7);
    const auto worked = [](const std::array<int, Fjutil::SlotCount> &belt) {
        QList<int> marks;
        for (int s = 0; s < Fjutil::SlotCount; ++s)
            if (belt[s])
                marks << s;
        return marks;
    };
    // Own Sunday time 09:00-18:00 with a 12:00-13:00 break marks slots 36-71 except 48-51.
    QList<int> sunday;
    for (int s = 36; s < 72; ++s)
        if (s < 48 || s >= 52)
            sunday << s;
    EXPECT_EQ(worked(h.WeekTimeBelt[0]), sunday);
    EXPECT_EQ(h.WeekRestTime[0], 60);
    EXPECT_TRUE(worked(h.WeekTimeBelt[1]).isEmpty()); // own time, none typed
    EXPECT_EQ(h.WeekRestTime[1], 45);
    // Pattern 7 marks slots 24-39 and brings its 15 minutes of rest.
    EXPECT_EQ(worked(h.WeekTimeBelt[2]),
              (QList<int>{24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}));
    EXPECT_EQ(h.WeekRestTime[2], 15);
    EXPECT_TRUE(worked(h.WeekTimeBelt[3]).isEmpty()); // no such pattern
    EXPECT_EQ(h.WeekRestTime[3], 0);
    EXPECT_TRUE(ConfigBuffer->PendingMessage.contains(QStringLiteral("USER_RESTTIME")));
}

TEST_F(MonthCache, PaymentMethodAndDeductions)
{
    struct Case {
        const char *what;
        QString sikyuHoho;
        bool furikomi;
        QString bank, branch;
        bool deductions;
    };
    // The payment text's first field chooses transfer (1) or cash (0), and its fifth marks a
    // post-office account. The sixth and seventh fields hold bank and branch, and the last six
    // hold the deduction flags. A null text reads as cash with no deductions.
    const Case cases[] = {
        {"nothing stored: cash", QString(), false, "", "", false},
        {"cash keeps no bank", "0,,,,0,みずほ,新宿,0,1,,,1,1,1,1,1,1", false, "", "", true},
        {"a post-office account", "1,,,,1,みずほ,新宿,0,1,,,1,1,1,1,1,1", true, "郵便局", "", true},
        {"a bank account", "1,,,,0,みずほ,新宿,0,1,,,0,0,0,0,0,0", true, "みずほ", "新宿", false},
    };
    int no = 0;
    for (const Case &c : cases) {
        addHito(++no, QStringLiteral("人"), QStringLiteral("ひと"), c.sikyuHoho);
        // A null teate text stores no allowances.
        addRireki({.hitoNo = no, .ymd = QStringLiteral("20240101"), .teate = QString()});
    }
    load(2024, 4);
    no = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const THito h = version(1, ++no);
        EXPECT_EQ(h.SikyuFurikomi, c.furikomi);
        EXPECT_EQ(h.BankName, c.bank);
        EXPECT_EQ(h.BankMise, c.branch);
        for (bool flag :
             {h.KenkoHoken, h.KoseiNenkin, h.KoyoHoken, h.SyotokuZei, h.JuminZei, h.KotsuHiKazei})
            EXPECT_EQ(flag, c.deductions);
        // No allowances stored: all per month, all 0.
        EXPECT_EQ(h.TeateKindIsDay, (std::array<bool, 8>{}));
        EXPECT_EQ(h.TeateMonthSum + h.KotsuMonth + h.TeateDaySum2, 0);
    }
}
