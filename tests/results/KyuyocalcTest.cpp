/*
 * Checks the pay calculation for one staff member at four levels. AddDay folds a single results
 * row into a TSlipSums by day kind, wage type and quarter-hour slot. RoundFraction is compared
 * with the config cache's own rounding. CalcTotals sums a filled slip into taxable, non-taxable,
 * deduction and payment totals, and CalculateSlip runs a whole month or a single day from results
 * saved in the test database. The SlipMonth fixture sets which staff version applies on each day,
 * and addResults writes the rows that CalculateSlip reads back.
 */
#include "results/Kyuyocalc.h"

#include "results/Kyuyoclass.h"
#include "results/Prjissekim.h"
#include "tests/results/ResultsFixture.h"

namespace {

using namespace Kyuyocalc;

// A monthly payee: weekday rate 1,000 yen, holiday rate 1 1,200 (2,400 from
// 0:00 to 1:00), holiday rate 2 1,001; a day of paid leave is 7.5 hours and
// 6,000 yen; commuting 400 yen and allowance 2 500 yen per worked day,
// allowance 1 10,000 yen a month; holiday allowances 300 and 400; the
// commuting allowance is not taxable (非課税, the staff master's default).
THito monthlyVersion()
{
    THito v;
    v.HITO_NO = 1;
    v.HITO_NAME = QStringLiteral("山田 花子");
    v.KANRI_NO = QStringLiteral("A-7");
    v.SYOZOKU = QStringLiteral("売場");
    v.TSUKIBARAI = 1;
    // JikyuSlot holds one array per wage type 0 to 2, each indexed by quarter-hour slot. AddDay
    // adds the slot's entry once per worked quarter, as the 9,600 quarter-yen for four slots at
    // 2,400 in the first test shows.
    v.JikyuSlot[0].fill(1000);
    v.JikyuSlot[1].fill(1200);
    v.JikyuSlot[2].fill(1001);
    // Only the first four slots of holiday rate 1 are raised. So the hour after midnight is priced
    // at 2,400, while 25:00 onward falls back to 1,200, as the 4th in the hand-worked month shows.
    for (int s = 0; s < 4; ++s)
        v.JikyuSlot[1][size_t(s)] = 2400; // slots 96-99 must read these
    v.YUKYU_LEN = 7.5;
    v.YUKYU_KIN = 6000;
    v.TeateKindIsDay = {true, false, true};
    // Indexes 0 and 2 are paid per worked row and index 1 once a month, following TeateKindIsDay;
    // the tests read index 0 as commuting.
    v.TeateValue = {400, 10000, 500};
    v.HolidayTeate1 = 300;
    v.HolidayTeate2 = 400;
    // Read as the taxable flag: CalcTotals counts commuting in KAZEISIKYU when it is true and in
    // HIKAZEISIKYU when false.
    v.KotsuHiKazei = false;
    // With this set, CalcTotals puts the net pay in FURIKOMISIKYU and leaves GENKINSIKYU at 0.
    v.SikyuFurikomi = true;
    v.BankName = QStringLiteral("みどり銀行");
    v.BankMise = QStringLiteral("本店");
    return v;
}

// Builds a slot map of Fjutil::SlotCount characters with '1' from first to last inclusive, each
// slot a quarter hour; slotsOf(36, 67) is 9:00 to 17:00, 32 quarters. The after-midnight cases
// need slots 96-99 to lie inside the map.
QString slotsOf(int first, int last)
{
    QString map(Fjutil::SlotCount, u'0');
    for (int s = first; s <= last; ++s)
        map[s] = u'1';
    return map;
}

} // namespace

TEST(KyuyoCalc, EachResultsRowAddsByKindWageTypeAndSlot)
{
    // quarters counts worked quarters per wage type. kihonQuarterYen sums the hourly rate over
    // each worked slot, so it is four times the yen, and yukyu is paid-leave hours in hundredths.
    struct Case {
        const char *what;
        int kubun, type;
        QString slotText;
        std::array<qint64, 3> quarters;
        qint64 kihonQuarterYen, yukyu, commute, teate2, holiday1, holiday2;
    };
    // Traced: after midnight 4 x 2,400 = 9,600 quarter-yen, or 2,400 yen, and before midnight 4 x
    // 1,200 = 4,800. A holiday row earns its holiday allowance even without time. An unknown wage
    // type still earns the per-day allowances but no pay and no holiday allowance. Paid leave
    // gives 6,000 x 4 quarter-yen and 7.50 h with no allowance, and kubun 3 and 4 add nothing.
    const Case cases[] = {
        {"weekday 9-17", 1, 0, slotsOf(36, 67), {32, 0, 0}, 32000, 0, 400, 500, 0, 0},
        {"after midnight", 1, 1, slotsOf(96, 99), {0, 4, 0}, 9600, 0, 400, 500, 300, 0},
        {"before midnight", 1, 1, slotsOf(92, 95), {0, 4, 0}, 4800, 0, 400, 500, 300, 0},
        {"holiday 2 without time", 1, 2, QString(), {0, 0, 0}, 0, 0, 400, 500, 0, 400},
        {"unknown wage type", 1, 7, slotsOf(36, 39), {0, 0, 0}, 0, 0, 400, 500, 0, 0},
        {"paid leave", 2, 1, slotsOf(36, 67), {0, 0, 0}, 24000, 750, 0, 0, 0, 0},
        {"day off", 3, 0, slotsOf(36, 67), {0, 0, 0}, 0, 0, 0, 0, 0, 0},
        {"absent", 4, 2, slotsOf(36, 67), {0, 0, 0}, 0, 0, 0, 0, 0, 0},
    };
    const THito v = monthlyVersion();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh TSlipSums for each case, so every expectation is what one row adds to zero.
        TSlipSums sums;
        AddDay({QDate(2025, 3, 3), c.kubun, c.type, c.slotText}, v, sums);
        EXPECT_EQ(sums.Quarters, c.quarters);
        EXPECT_EQ(sums.KihonQuarterYen, c.kihonQuarterYen);
        EXPECT_EQ(sums.YukyuHundredths, c.yukyu);
        EXPECT_EQ(sums.Teate[0], c.commute);
        EXPECT_EQ(sums.Teate[1], 0); // monthly: never per row
        EXPECT_EQ(sums.Teate[2], c.teate2);
        EXPECT_EQ(sums.HolidayTeate1, c.holiday1);
        EXPECT_EQ(sums.HolidayTeate2, c.holiday2);
    }
}

TEST(KyuyoCalc, IntegerRoundingMatchesTheCacheRuleForEveryFractionAndThreshold)
{
    TConfigBuffer cache;
    // Every threshold from 0 to 100 is tried with the fractions .00, .25, .50 and .75, above 750
    // and above -750. The integer hundredths version must agree with the cache's double version in
    // every case.
    for (int threshold = 0; threshold <= 100; ++threshold) {
        cache.PayRoundThreshold = threshold;
        for (int fraction : {0, 25, 50, 75}) {
            // One number for both loops, e.g. 50050 for threshold 50 and fraction 50.
            SCOPED_TRACE(threshold * 1000 + fraction);
            for (const qint64 hundredths : {75000 + fraction, -75000 + fraction}) {
                EXPECT_EQ(RoundFraction(hundredths, threshold),
                          cache.RoundFraction(double(hundredths) / 100));
            }
        }
    }
    // 750.75 at threshold 50 rounds up, because .75 is past .50.
    EXPECT_EQ(RoundFraction(75075, 50), 751);
    // At threshold 100 no fraction is large enough to round up.
    EXPECT_EQ(RoundFraction(75075, 100), 750);
    // At threshold 0 the .75 fraction rounds up.
    EXPECT_EQ(RoundFraction(75075, 0), 751);
    // 500.50 at threshold 50 rounds down: the fraction must pass the threshold, not just reach it.
    EXPECT_EQ(RoundFraction(50050, 50), 500);
    EXPECT_EQ(RoundFraction(-25, 50), 0); // -0.25 lies between -1 and 0
}

TEST(KyuyoCalc, TotalsFollowTheTaxOfCommutingAndTheWayOfPayment)
{
    struct Case {
        bool taxable, transfer;
        qint64 kazei, hikazei, furikomi, genkin;
    };
    // Pay is 1,000 basic + 5,000 commuting + 100 + 10 = 6,110, and deductions are 300 insurance +
    // 200 + 50 = 550, so the net is 5,560. When commuting is not taxable, its 5,000 moves from
    // KAZEISIKYU, which drops to 1,110, to HIKAZEISIKYU.
    const Case cases[] = {{true, true, 6110, 0, 5560, 0},
                          {true, false, 6110, 0, 0, 5560},
                          {false, true, 1110, 5000, 5560, 0},
                          {false, false, 1110, 5000, 0, 5560}};
    for (const auto &c : cases) {
        // Traced as 11, 10, 1 or 0 for taxable and transfer.
        SCOPED_TRACE(c.taxable * 10 + c.transfer);
        TKyuyoClass slip;
        Kyuyoclass::BuildSlipSet(slip);
        // A slip loaded after the staff record changed: stale amounts stand
        // where this version pays nothing.
        slip.SetText(QStringLiteral("SIKYU_KIHON"), QStringLiteral("0"));
        // 1000.50 leaves SIKYU_KIHON holding decimals. CalcTotals at threshold 50 makes it 1,000,
        // since .50 does not pass .50.
        slip.Find(QStringLiteral("SIKYU_KIHON"))->SetFloat(1000.50);
        // HIKAZEISIKYU, FURIKOMISIKYU and GENKINSIKYU start with stale numbers, so the
        // expectations show that CalcTotals overwrites them rather than adding to them.
        for (auto [name, value] : {std::pair{"SIKYU_TEATEVALUE0", 5000},
                                   {"SIKYU_TEATEVALUE1", 100},
                                   {"SIKYUVALUE1", 10},
                                   {"KOJO_KENKOHOKEN", 300},
                                   {"KOJO_SYOTOKUZEI", 200},
                                   {"KOJOVALUE1", 50},
                                   {"HIKAZEISIKYU", 999},
                                   {"FURIKOMISIKYU", 777},
                                   {"GENKINSIKYU", 777}})
            slip.SetInt(QLatin1StringView(name), value);
        THito v = monthlyVersion();
        v.KotsuHiKazei = c.taxable; // set: 課税
        v.SikyuFurikomi = c.transfer;
        // The last argument is the rounding threshold applied to SIKYU_KIHON.
        CalcTotals(slip, v, 50);
        const auto get = [&](const char *n) {
            return slip.Find(QLatin1StringView(n))->Value.toLongLong();
        };
        EXPECT_EQ(get("SIKYU_KIHON"), 1000);
        EXPECT_EQ(get("HOKENGOKEI"), 300);
        EXPECT_EQ(get("KOJOGOKEI"), 550);
        EXPECT_EQ(get("KAZEISIKYU"), c.kazei);
        EXPECT_EQ(get("HIKAZEISIKYU"), c.hikazei);
        EXPECT_EQ(get("SIKYUGOKEI"), 6110);
        EXPECT_EQ(get("SASIHIKISIKYU"), 5560);
        EXPECT_EQ(get("FURIKOMISIKYU"), c.furikomi);
        EXPECT_EQ(get("GENKINSIKYU"), c.genkin);
        // Taxable pay minus the insurance total: 6,110 - 300 = 5,810, or 1,110 - 300 = 810.
        EXPECT_EQ(get("KAZEITAISYO"), c.kazei - 300);
    }
    // Deductions larger than pay: 1,000 - 4,000 gives a negative net. It is stored without
    // grouping and shown grouped in the transfer column, since this version pays by transfer.
    TKyuyoClass slip;
    Kyuyoclass::BuildSlipSet(slip);
    slip.SetInt(QStringLiteral("SIKYU_KIHON"), 1000);
    slip.SetInt(QStringLiteral("KOJO_JUMINZEI"), 4000);
    CalcTotals(slip, monthlyVersion(), 50);
    EXPECT_EQ(slip.Find(QStringLiteral("SASIHIKISIKYU"))->Value, QStringLiteral("-3000"));
    EXPECT_EQ(slip.Find(QStringLiteral("FURIKOMISIKYU"))->DisplayText(), QStringLiteral("-3,000"));
}

namespace {

// March 2025 as the month cache holds it. Member 1 is paid monthly on days
// 1-14, has no version on day 15 and is paid daily from the 16th; member 2 is
// hired on the 5th and paid monthly.
class SlipMonth : public ResultsDatabase {
protected:
    void SetUp() override
    {
        // The month cache is built the way CalculateSlip reads it. DayVersion has one 0-based
        // entry per day naming the index in Versions that applies, and -1 means no version.
        ResultsDatabase::SetUp();
        cache.PeriodStart = QDate(2025, 3, 1);
        cache.PeriodEnd = QDate(2025, 3, 31);
        cache.DayCount = 31;
        cache.PayDate = QDate(2025, 4, 25);
        cache.CompanyName = QStringLiteral("テスト商店");
        cache.TeateNames = {QStringLiteral("通勤手当"), QStringLiteral("役職手当"),
                            QStringLiteral("皆勤手当")};
        THito daily = monthlyVersion();
        daily.TSUKIBARAI = 0;
        THitoMonth one;
        one.Versions = {monthlyVersion(), daily};
        // Every day first takes version 1, the daily one; the loop then sets days 1-14 to the
        // monthly version 0, and day 15 is set to none.
        one.DayVersion.fill(1);
        for (int d = 0; d < 14; ++d)
            one.DayVersion[size_t(d)] = 0;
        one.DayVersion[14] = -1;
        cache.HitoVersions[1] = one;
        THitoMonth two;
        THito hired = monthlyVersion();
        hired.HITO_NO = 2;
        two.Versions = {hired};
        two.DayVersion.fill(0);
        // Days 1-4 have no version, so member 2 is covered from the 5th.
        for (int d = 0; d < 4; ++d)
            two.DayVersion[size_t(d)] = -1;
        cache.HitoVersions[2] = two;
        // keys and slip get their field sets here, before any test fills them.
        Kyuyoclass::BuildResultKeySet(keys);
        Kyuyoclass::BuildSlipSet(slip);
    }

    struct Row {
        int day, kubun, type;
        const char *start, *end, *restStart, *restEnd;
    };
    // Loads member hito's rows for the given dates, fills each with the Row at the same position,
    // then saves. The pairing needs GetItem to follow the order of the dates given to Load. Times
    // are HHmm text, only the first break is set, and an end such as 2600 runs into the next day's
    // early slots.
    void addResults(int hito, std::initializer_list<Row> rows)
    {
        QStringList dates;
        for (const Row &r : rows)
            dates << QDate(2025, 3, r.day).toString(QStringLiteral("yyyyMMdd"));
        THitoJissekiBuf buf;
        QString error;
        ASSERT_TRUE(buf.Load(hito, dates, error));
        int i = 0;
        for (const Row &r : rows) {
            THitoJisseki *row = buf.GetItem(i++);
            row->SetKubun(r.kubun);
            row->SetJikyuType(r.type);
            row->SetStart(QString::fromLatin1(r.start));
            row->SetEnd(QString::fromLatin1(r.end));
            row->SetKyukeiStart(0, QString::fromLatin1(r.restStart));
            row->SetKyukeiEnd(0, QString::fromLatin1(r.restEnd));
        }
        // A fatal assertion here only leaves addResults; the calling test goes on with whatever
        // was saved.
        ASSERT_TRUE(buf.Save(error)) << error.toStdString();
    }

    // Returns a slip field's stored text; it dereferences Find, so the name must be in the slip
    // set.
    QString value(const char *name) { return slip.Find(QLatin1StringView(name))->Value; }

    TConfigBuffer cache;
    TKyuyoClass keys;
    TKyuyoClass slip;
};

} // namespace

// Worked by hand, member 1 in March (paid monthly on days 1-14):
//   3rd  weekday 09:00-18:00, break 12-13: 32 quarters x 1,000/4 = 8,000.00 yen, 8.00 h
//   4th  holiday 1, 22:00-26:00: 8 quarters x 1,200/4 + 4 x 2,400/4 + 4 x 1,200/4
//        = 2,400 + 2,400 + 1,200 = 6,000.00 yen, 4.00 h; holiday allowance 1 300
//   5th  paid leave: 7.50 h, 6,000.00 yen, no allowance
//   6th, 7th  day off, absent: nothing
//   10th holiday 2, 09:00-09:45: 3 x 1,001/4 = 750.75 yen, 0.75 h; holiday allowance 2 400
//   11th worked without times: allowances only (commuting 400, allowance 2 500)
//   15th no version: left out; 20th paid daily: left out
//   basic pay 8,000 + 6,000 + 6,000 + 750.75 = 20,750.75 yen
//   worked rows 3rd, 4th, 10th, 11th: commuting 4 x 400 = 1,600 (not taxable),
//   allowance 2 4 x 500 = 2,000, allowance 1 once 10,000, holiday 300 + 400
//   taxable = basic + 10,000 + 2,000 + 700 = basic + 12,700
TEST_F(SlipMonth, AMonthWorkedByHandAtThreeThresholds)
{
    // Only the 15th is reported in DaysWithoutVersion; the 20th belongs to the daily version and
    // is skipped without being reported.
    addResults(1, {{3, 1, 0, "0900", "1800", "1200", "1300"},
                   {4, 1, 1, "2200", "2600", "", ""},
                   {5, 2, 0, "", "", "", ""},
                   {6, 3, 0, "", "", "", ""},
                   {7, 4, 0, "", "", "", ""},
                   {10, 1, 2, "0900", "0945", "", ""},
                   {11, 1, 0, "", "", "", ""},
                   {15, 1, 0, "0900", "1800", "", ""},
                   {20, 1, 0, "0900", "1800", "", ""}});
    struct Case {
        int threshold;
        qint64 kihon;
    };
    // Basic pay of 20,750.75 rounds up at thresholds 0 and 50 and down at 100.
    for (const Case c : {Case{0, 20751}, Case{50, 20751}, Case{100, 20750}}) {
        SCOPED_TRACE(c.threshold);
        cache.PayRoundThreshold = c.threshold;
        // Both sets are cleared, so each threshold starts from empty fields.
        keys.ClearValues();
        slip.ClearValues();
        QString error;
        const TSlipResult r =
            CalculateSlip(cache, keys, slip, QStringLiteral("202503"), 1, QDate(), error);
        ASSERT_TRUE(r.Calculated) << error.toStdString();
        ASSERT_TRUE(r.Version.has_value());
        EXPECT_EQ(r.Version->TSUKIBARAI, 1);
        EXPECT_EQ(r.DaysWithoutVersion, QList<QDate>{QDate(2025, 3, 15)});
        // The 11th has no times, so it is reported here while still earning its per-day
        // allowances.
        EXPECT_EQ(r.WorkedDaysWithoutTime, QList<QDate>{QDate(2025, 3, 11)});
        EXPECT_EQ(value("KINTAI_HEI"), QStringLiteral("8.00"));
        EXPECT_EQ(value("KINTAI_KYU1"), QStringLiteral("4.00"));
        EXPECT_EQ(value("KINTAI_KYU2"), QStringLiteral("0.75"));
        EXPECT_EQ(value("KINTAI_YUKYU"), QStringLiteral("7.50"));
        EXPECT_EQ(value("SIKYU_KIHON").toLongLong(), c.kihon);
        EXPECT_EQ(value("SIKYU_TEATEVALUE0"), QStringLiteral("1600"));
        EXPECT_EQ(value("SIKYU_TEATEVALUE1"), QStringLiteral("10000"));
        EXPECT_EQ(value("SIKYU_TEATEVALUE2"), QStringLiteral("2000"));
        EXPECT_EQ(value("SIKYU_HOLIDAYTEATE1"), QStringLiteral("300"));
        EXPECT_EQ(value("SIKYU_HOLIDAYTEATE2"), QStringLiteral("400"));
        // 12,700 is allowance 1 10,000 + allowance 2 2,000 + holiday allowances 700. 14,300 adds
        // the 1,600 of commuting, which is not taxable.
        EXPECT_EQ(value("KAZEISIKYU").toLongLong(), c.kihon + 12700);
        EXPECT_EQ(value("HIKAZEISIKYU"), QStringLiteral("1600"));
        EXPECT_EQ(value("SIKYUGOKEI").toLongLong(), c.kihon + 14300);
        // No deductions are set, so net, transfer and gross are equal.
        EXPECT_EQ(value("SASIHIKISIKYU").toLongLong(), c.kihon + 14300);
        EXPECT_EQ(value("FURIKOMISIKYU").toLongLong(), c.kihon + 14300);
        EXPECT_EQ(value("GENKINSIKYU"), QStringLiteral("0"));
        EXPECT_EQ(value("SIKYUBI_Y"), QStringLiteral("37"));
        EXPECT_EQ(value("SIKYUBI_M"), QStringLiteral("4"));
        EXPECT_EQ(value("SIKYUBI_D"), QStringLiteral("25"));
        EXPECT_EQ(value("SIMEI"), QStringLiteral("山田 花子"));
        EXPECT_EQ(value("COMPANYNAME"), QStringLiteral("テスト商店"));
        EXPECT_EQ(value("SIKYU_TEATENAME2"), QStringLiteral("皆勤手当"));
        EXPECT_EQ(value("FURIKOMISAKI1"), QStringLiteral("みどり銀行"));
        // The key set is filled as well, here with the member number.
        EXPECT_EQ(keys.Find(QStringLiteral("HITO_NO"))->Value, QStringLiteral("1"));
    }
}

TEST_F(SlipMonth, DailySlipsAndTheMembersWithoutAVersionOnTheirFirstDays)
{
    addResults(1, {{3, 1, 0, "0900", "1000", "", ""}, {20, 1, 0, "0900", "1000", "", ""}});
    addResults(2, {{2, 1, 0, "0900", "1000", "", ""}, {6, 3, 0, "", "", "", ""}});
    QString error;
    // A day paid monthly has no daily slip.
    EXPECT_FALSE(
        CalculateSlip(cache, keys, slip, QStringLiteral("20250303"), 1, QDate(), error).Calculated);
    // The refused slip leaves the slip fields empty.
    EXPECT_EQ(value("SIMEI"), QString());
    // A new daily slip takes today; calculated again it keeps its pay date.
    ASSERT_TRUE(
        CalculateSlip(cache, keys, slip, QStringLiteral("20250320"), 1, QDate(), error).Calculated);
    // Eight-digit period text asks for a daily slip, and that date becomes its YYYYMMDD key.
    EXPECT_EQ(keys.Find(QStringLiteral("YYYYMMDD"))->Value, QStringLiteral("20250320"));
    // One hour at the weekday rate of 1,000.
    EXPECT_EQ(value("SIKYU_KIHON"), QStringLiteral("1000"));
    EXPECT_EQ(value("SIKYU_TEATEVALUE1"), QStringLiteral("0")); // no monthly allowance
    EXPECT_EQ(value("SIKYUBI_M") + u'/' + value("SIKYUBI_D"), QStringLiteral("3/10"));
    slip.ClearValues();
    ASSERT_TRUE(
        CalculateSlip(cache, keys, slip, QStringLiteral("20250320"), 1, QDate(2025, 3, 28), error)
            .Calculated);
    // The explicit pay date given on this call sets the day to 28.
    EXPECT_EQ(value("SIKYUBI_D"), QStringLiteral("28"));
    // A day without a version has no slip.
    EXPECT_FALSE(
        CalculateSlip(cache, keys, slip, QStringLiteral("20250315"), 1, QDate(), error).Calculated);

    // Hired on the 5th: the monthly slip is made with that version; the row
    // before the hire is left out and reported; no worked day, no allowance.
    slip.ClearValues();
    const TSlipResult r =
        CalculateSlip(cache, keys, slip, QStringLiteral("202503"), 2, QDate(), error);
    ASSERT_TRUE(r.Calculated);
    EXPECT_EQ(r.Version->HITO_NO, 2);
    // The 2nd is before the hire and is reported. The 6th is covered but is a day off, not a
    // worked day.
    EXPECT_EQ(r.DaysWithoutVersion, QList<QDate>{QDate(2025, 3, 2)});
    EXPECT_EQ(value("SIKYU_TEATEVALUE1"), QStringLiteral("0"));
    // With no worked row, neither the per-day allowances nor allowance 1 are paid, so gross pay is
    // 0.
    EXPECT_EQ(value("SIKYUGOKEI"), QStringLiteral("0"));
    EXPECT_EQ(value("SIMEI"), QStringLiteral("山田 花子"));
}
