/*
 * Tests the results-entry rules in Jissekiinput on the EntryTest shop. The rules covered are typed
 * times checked against their bounds and rounding, the monthly lock and rewrite, month totals,
 * paid leave in minutes, copying the plan into empty days, and reading plans from text and from
 * the schedule. Buffers hold the period plus one outer day at each end. Item 0 is 31 August, item
 * n is September n, and item 31 is 1 October. Rows are usually stored through storeRows first, and
 * a fresh buffer is then loaded so that the rules see saved data.
 */
#include "EntryFixture.h"

#include "results/Jissekiinput.h"
#include "results/Kinmuyotei.h"

using namespace Jissekiinput;

using ResultsEntryRules = EntryTest;

// A typed time is read between the bounds that the day's own times and the
// neighbouring days' times set, then rounded by the settings.
TEST_F(ResultsEntryRules, TypedTimesKeepTheirBoundsAndRounding)
{
    // prevEnd is set on the day before, start, end and breakStart on the day itself, and nextStart
    // on the day after. The flags and unit are the rounding settings.
    struct Case {
        const char *name;
        const char *prevEnd, *start, *end, *nextStart, *breakStart;
        int col;
        const char *typed;
        bool startUp, endUp;
        int unit;
        const char *kept;
    };
    // Worked examples: a previous end of 2600 pushes a typed start of 0100 up to 0200. Against a
    // start of 2200, an end of 0500 becomes 2900. With the next day starting at 0400, the end is
    // held at 0400 + 2400 = 2800. Times are four digits with minutes under 60.
    const Case cases[] = {
        {"start at the end of a night before", "2600", "", "", "", "", 3, "0100", false, false, 30,
         "0200"},
        {"start after a night before", "2600", "", "", "", "", 3, "0300", false, false, 30, "0300"},
        {"start rounds up", "", "", "", "", "", 3, "0901", true, false, 15, "0915"},
        {"start rounds down", "", "", "", "", "", 3, "0929", false, false, 30, "0900"},
        {"three digits", "", "", "", "", "", 3, "930", false, false, 30, "0930"},
        {"two digits are no time", "", "", "", "", "", 3, "93", false, false, 30, ""},
        {"sixty minutes are no time", "", "", "", "", "", 3, "0960", false, false, 30, ""},
        {"end before the start is the next day", "", "2200", "", "", "", 5, "0500", false, false,
         30, "2900"},
        {"end within the next day's start", "", "2200", "", "0400", "", 5, "0300", false, false, 30,
         "2700"},
        {"end past the next day's start", "", "2200", "", "0400", "", 5, "0500", false, false, 30,
         "2800"},
        {"end typed past the limit", "", "2200", "", "0400", "", 5, "3000", false, false, 30,
         "2800"},
        {"end at most 3600", "", "0900", "", "", "", 5, "3700", false, false, 30, "3600"},
        {"end rounds down", "", "0900", "", "", "", 5, "1759", false, false, 15, "1745"},
        {"end rounds up", "", "0900", "", "", "", 5, "1701", false, true, 30, "1730"},
        {"end rounded onto the start stays there", "", "0900", "", "", "", 5, "0910", false, false,
         30, "0900"},
        {"break without an end", "", "0900", "", "", "", 6, "1200", false, false, 30, ""},
        {"break inside the day", "", "0900", "1800", "", "", 9, "1200", false, false, 30, "1200"},
        {"break end after its start", "", "0900", "1800", "", "1200", 8, "1300", false, false, 30,
         "1300"},
        {"break end before its start runs to the end", "", "0900", "1800", "", "1200", 8, "1100",
         false, false, 30, "1800"},
        {"break end past the end", "", "0900", "1800", "", "1200", 14, "1900", false, false, 30,
         "1800"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        THitoJissekiBuf buf;
        loadRows(buf, 1);
        // Items 9, 10 and 11 are the day before, the day under test and the day after, which are
        // September 9 to 11.
        buf.GetItem(9)->SetEnd(QString::fromLatin1(c.prevEnd));
        THitoJisseki &row = *buf.GetItem(10);
        row.SetKubun(1);
        row.SetStart(QString::fromLatin1(c.start));
        row.SetEnd(QString::fromLatin1(c.end));
        // The same break start is placed in slots 0 and 2, so the cases in different break columns
        // each find a start.
        row.SetKyukeiStart(0, QString::fromLatin1(c.breakStart));
        row.SetKyukeiStart(2, QString::fromLatin1(c.breakStart));
        buf.GetItem(11)->SetStart(QString::fromLatin1(c.nextStart));
        const QString kept = StoreTypedTime(buf, 10, c.col, QString::fromLatin1(c.typed),
                                            {c.startUp, c.endUp, c.unit});
        EXPECT_EQ(kept, QString::fromLatin1(c.kept));
        // The returned text must be exactly what the row now holds in that column.
        EXPECT_EQ(ColumnTime(row, c.col), kept);
    }
}

// The first and the last day are bounded by the days outside the period.
TEST_F(ResultsEntryRules, OuterDaysBoundTheFirstAndLastDay)
{
    storeRows(1, [](THitoJissekiBuf &buf) {
        // 31 August runs until 03:00 on 1 September, and 1 October starts at 05:00.
        worked(*buf.GetItem(0), "2200", "2700");
        worked(*buf.GetItem(31), "0500", "0900");
    });
    THitoJissekiBuf buf;
    loadRows(buf, 1);
    buf.GetItem(1)->SetKubun(1);
    // A typed start of 0200 is lifted to the previous night's end of 0300.
    EXPECT_EQ(StoreTypedTime(buf, 1, ColStart, QStringLiteral("0200"), {}), QStringLiteral("0300"));
    buf.GetItem(30)->SetKubun(1);
    StoreTypedTime(buf, 30, ColStart, QStringLiteral("2000"), {});
    // A typed end of 0600 becomes 3000, and is then held to 0500 + 2400 = 2900 by the next day's
    // start.
    EXPECT_EQ(StoreTypedTime(buf, 30, ColEnd, QStringLiteral("0600"), {}), QStringLiteral("2900"));
}

// One committed day of a monthly-paid member holds the whole period; a change
// of one day has the whole stored month written again.
TEST_F(ResultsEntryRules, MonthlyPaymentLocksAndRewritesTheWholeMonth)
{
    // Member 1 is paid daily and member 4 monthly. Each stores a committed day 5 and an
    // uncommitted day 6.
    for (int hito : {1, Monthly}) {
        SCOPED_TRACE(hito);
        storeRows(hito, [](THitoJissekiBuf &buf) {
            worked(*buf.GetItem(5), "0900", "1700");
            buf.GetItem(5)->JFLAG = JissekiFlag::Committed;
            worked(*buf.GetItem(6), "0900", "1700");
        });
        THitoJissekiBuf buf;
        loadRows(buf, hito);
        ApplyMonthlyLock(*ConfigBuffer, buf, hito);
        const bool monthly = hito == Monthly;
        // Day 5 is committed and locked for both members. Days 6 and 20 are locked only for the
        // monthly member.
        EXPECT_FALSE(buf.GetItem(5)->IsEditable());
        EXPECT_EQ(buf.GetItem(6)->IsEditable(), !monthly);
        EXPECT_EQ(buf.GetItem(20)->IsEditable(), !monthly);

        THitoJissekiBuf changed;
        loadRows(changed, hito);
        // A change on day 20 marks every stored day of the monthly member as modified, so the
        // whole month is saved again.
        MarkMonthlyChange(*ConfigBuffer, changed, hito, 20);
        EXPECT_EQ(changed.GetItem(6)->Modified, monthly);
        EXPECT_FALSE(changed.GetItem(7)->Modified) << "a day never stored stays as it is";
    }
}

TEST_F(ResultsEntryRules, TotalsLeaveOutTheOuterDaysAndCountPaidLeaveInWholeMinutes)
{
    storeRows(Monthly, [](THitoJissekiBuf &buf) {
        // Items 0 and 31 are outer days whose hours must not count.
        worked(*buf.GetItem(0), "0900", "1700");
        worked(*buf.GetItem(1), "0900", "1000");
        worked(*buf.GetItem(30), "0900", "0930");
        buf.GetItem(2)->SetKubun(2);
        buf.GetItem(3)->SetKubun(2);
        buf.GetItem(4)->SetKubun(3);
        worked(*buf.GetItem(31), "0900", "1700");
    });
    THitoJissekiBuf buf;
    loadRows(buf, Monthly);
    const TMonthTotals totals = CalcMonthTotals(*ConfigBuffer, buf, Monthly);
    // 60 minutes on 1 September + 30 on the 30th = 90.
    EXPECT_EQ(totals.Jitsudo, 90);
    // Two days of kind 2, each worth the member's 750 hundredths of an hour, which is 450 minutes.
    // Kind 3 on the 4th adds nothing.
    EXPECT_EQ(totals.Yukyu, 2 * 450);
}

TEST(PaidLeaveMinutes, HundredthsOfAnHourGiveWholeMinutes)
{
    // Minutes drop the fraction: 8.33 hours is 499.8 minutes and gives 499. Cases like 115 (69)
    // also check that the inexact binary value of 1.15 loses no minute.
    const std::pair<int, int> cases[] = {{800, 480}, {750, 450}, {29, 17},
                                         {115, 69},  {833, 499}, {0, 0}};
    for (const auto &[hundredths, minutes] : cases) {
        SCOPED_TRACE(hundredths);
        THito version;
        version.YUKYU_LEN = hundredths / 100.0;
        EXPECT_EQ(Kinmuyotei::YukyuMinutes(version), minutes);
    }
}

// The copy fills only the rows the preview shows: editable days with nothing
// entered, up to today, planned as worked or as paid leave that the member
// has hours for.
TEST_F(ResultsEntryRules, PlanCopyFillsOnlyEmptyDaysUpToToday)
{
    // Working 0900 to 1730 with an hour's break gives 450 minutes worked.
    TKinmuYotei work;
    work.Kubun = 1;
    work.JikyuType = 2;
    work.Time.Start = QStringLiteral("0900");
    work.Time.End = QStringLiteral("1730");
    work.Time.RestStart[0] = QStringLiteral("1200");
    work.Time.RestEnd[0] = QStringLiteral("1300");
    TKinmuYotei leave;
    leave.Kubun = 2;
    TKinmuYotei absent;
    absent.Kubun = 4;

    struct Case {
        const char *name;
        int hito;
        const TKinmuYotei &plan;
        int entered; // kind stored before, -1 for a committed worked day
        int day;
        int kind; // after the copy
    };
    // Today is day 20, so day 20 is copied but day 21 is not. Any entered kind, and any committed
    // day, is left as it is. Staff 2 has no paid-leave hours, and a planned absence is never
    // copied.
    const Case cases[] = {
        {"worked before today", 1, work, 0, 5, 1}, {"worked today", 1, work, 0, 20, 1},
        {"worked tomorrow", 1, work, 0, 21, 0},    {"committed", 1, work, -1, 5, 1},
        {"already worked", 1, work, 1, 5, 1},      {"paid leave entered", 1, work, 2, 5, 2},
        {"day off entered", 1, work, 3, 5, 3},     {"absence entered", 1, work, 4, 5, 4},
        {"paid leave planned", 1, leave, 0, 5, 2}, {"paid leave without hours", 2, leave, 0, 5, 0},
        {"absence planned", 1, absent, 0, 5, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty slip table.
        exec(QStringLiteral("DELETE FROM M_HITO_JISSEKI"));
        if (c.entered != 0)
            storeRows(c.hito, [&c](THitoJissekiBuf &buf) {
                THitoJisseki &row = *buf.GetItem(c.day);
                if (c.entered == 1 || c.entered < 0)
                    worked(row, "1000", "1100");
                else
                    row.SetKubun(c.entered);
                if (c.entered < 0)
                    row.JFLAG = JissekiFlag::Committed;
            });
        THitoJissekiBuf buf;
        loadRows(buf, c.hito);
        QList<TKinmuYotei> plans;
        for (int d = 1; d <= 30; ++d)
            plans << (d == c.day ? c.plan : absent);
        // The one-day preview must agree with the copy: one copy and one reported day exactly when
        // the preview offers it.
        const bool previewed = PlanCopies(*ConfigBuffer, buf, c.hito, c.day, c.plan, today);
        QList<int> changed;
        const int copied = CopyPlan(*ConfigBuffer, buf, c.hito, plans, today, {},
                                    [&changed](int d) { changed << d; });
        EXPECT_EQ(copied, previewed ? 1 : 0);
        EXPECT_EQ(changed, previewed ? QList<int>{c.day} : QList<int>{});
        const THitoJisseki &row = *buf.GetItem(c.day);
        EXPECT_EQ(row.JKUBUN, c.kind);
        if (previewed && c.plan.Kubun == 1) {
            EXPECT_EQ(row.JJIKYUTYPE, 2);
            EXPECT_EQ(row.GetStart(), QStringLiteral("0900"));
            EXPECT_EQ(row.GetEnd(), QStringLiteral("1730"));
            EXPECT_EQ(row.JitsudoMinutes(), 450);
        } else if (c.entered == 1 || c.entered < 0) {
            EXPECT_EQ(row.GetStart(), QStringLiteral("1000"));
        }
    }
}

// A planned shift past midnight is copied as a typed end would be: rounded
// and held before the next day's start.
TEST_F(ResultsEntryRules, PlanCopyLimitsAShiftPastMidnightLikeTyping)
{
    // Day 11 starts at 0800, which bounds the end of the shift on day 10.
    storeRows(1, [](THitoJissekiBuf &buf) { worked(*buf.GetItem(11), "0800", "1200"); });
    THitoJissekiBuf buf;
    loadRows(buf, 1);
    TKinmuYotei night;
    night.Kubun = 1;
    night.Time.Start = QStringLiteral("2200");
    night.Time.End = QStringLiteral("3315");
    TKinmuYotei late = night;
    late.Time.End = QStringLiteral("2945");
    QList<TKinmuYotei> plans(30);
    plans[9] = night;
    plans[2] = late;
    // Night ends 3315, is held at 0800 + 2400 = 3200, and is rounded down to the 30-minute unit
    // where needed. Late's 2945 rounds down to 2930. Only these two days are copied.
    EXPECT_EQ(CopyPlan(*ConfigBuffer, buf, 1, plans, today, {false, false, 30}, {}), 2);
    EXPECT_EQ(buf.GetItem(10)->GetEnd(), QStringLiteral("3200"));
    EXPECT_EQ(buf.GetItem(3)->GetEnd(), QStringLiteral("2930"));
}

TEST(PlanText, TimesAreReadBackWithFourDigits)
{
    const TKinmuYotei plan =
        TKinmuYotei::FromText(QStringLiteral("1,x,930,1800,1200,1300,,,,,DUMMY"));
    EXPECT_EQ(plan.Kubun, 1);
    EXPECT_EQ(plan.JikyuType, 0);
    EXPECT_EQ(plan.Time.Start, QStringLiteral("0930"));
    EXPECT_EQ(plan.Time.RestEnd[0], QStringLiteral("1300"));
    EXPECT_TRUE(plan.Time.RestStart[1].isEmpty());
    EXPECT_EQ(plan.ToText(), QStringLiteral("1,0,0930,1800,1200,1300,,,,,DUMMY"));
    EXPECT_EQ(TKinmuYotei::FromText(plan.ToText()), plan);
    // Empty text gives the default plan.
    EXPECT_EQ(TKinmuYotei::FromText(QString()), TKinmuYotei());
}

// The day's plan from the schedule: a working pattern with its wage type and
// times (a night shift running into the next day), the paid-leave pattern,
// and every other day as absence.
TEST_F(ResultsEntryRules, PlanOfADayFromTheSchedule)
{
    // Day 3 gets the night pattern, day 4 the day pattern, day 5 paid leave and day 6 rest. Day 7
    // gets nothing.
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 3, Regi, Night));
    rules().SetDayFlag(1, 3, 1);
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 4, Regi, Day));
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 5, Regi, PaidLeave));
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 6, Regi, Rest));

    const TKinmuYotei night = TKinmuYotei::LoadFromPlan(1, 3);
    EXPECT_EQ(night.Kubun, 1);
    EXPECT_EQ(night.JikyuType, 1);
    EXPECT_EQ(night.Time.Start, QStringLiteral("2200"));
    // The night pattern ends past 2400, which is written as 2600.
    EXPECT_EQ(night.Time.End, QStringLiteral("2600"));
    // The plan list holds the text, read back with four-digit times.
    const TKinmuYotei day = TKinmuYotei::FromText(TKinmuYotei::LoadFromPlan(1, 4).ToText());
    EXPECT_EQ(day.Time.Start, QStringLiteral("0900"));
    EXPECT_EQ(day.Time.End, QStringLiteral("1700"));
    EXPECT_EQ(TKinmuYotei::LoadFromPlan(1, 5).Kubun, 2);
    // The rest day and day 7, which has no pattern at all, both read as kind 4 (absence).
    EXPECT_EQ(TKinmuYotei::LoadFromPlan(1, 6).Kubun, 4);
    EXPECT_EQ(TKinmuYotei::LoadFromPlan(1, 7).Kubun, 4);
}
