#include "foundation/Confbuf.h"
#include "foundation/Databuf.h"
#include "foundation/Laborcost.h"
#include "tests/foundation/MonthCacheFixture.h"

#include <gtest/gtest.h>

namespace {

// April 2024 with the closing day at month end: 30 days, the day after the
// period is row 31 of the schedule buffer.
class LabourCost : public MonthCache {
protected:
    void SetUp() override
    {
        MonthCache::SetUp();
        // 1: paid by the hour from before the period; wages 1000 on weekdays,
        // 1200 and 1500 at the holiday rates; commuting 300 and allowance 1
        // 500 per day, allowance 2 10000 a month, holiday allowances 200 and
        // 400; a day of paid leave is 7.5 hours and 6000 yen.
        addHito(1, QStringLiteral("山田"), QStringLiteral("やまだ"));
        addRireki({.hitoNo = 1,
                   .ymd = QStringLiteral("20240101"),
                   .yukyuLen = 750,
                   .yukyuKin = 6000,
                   .teate = QStringLiteral("1,300,1,500,0,10000,0,0,0,0,0,0,0,0,0,0,200,400")});
        // 2: joins on day 5, with monthly allowances.
        addHito(2, QStringLiteral("佐藤"), QStringLiteral("さとう"));
        addRireki({.hitoNo = 2,
                   .ymd = QStringLiteral("20240405"),
                   .teate = QStringLiteral("0,5000,0,0,0,8000,0,0,0,0,0,0,0,0,0,0,0,0")});
        // 3: planned on working days without a single quarter hour.
        addHito(3, QStringLiteral("鈴木"), QStringLiteral("すずき"));
        addRireki({.hitoNo = 3,
                   .ymd = QStringLiteral("20240101"),
                   .teate = QStringLiteral("0,5000,0,0,0,9999,0,0,0,0,0,0,0,0,0,0,0,0")});
        // 4: paid by the month.
        addHito(4, QStringLiteral("高橋"), QStringLiteral("たかはし"));
        addRireki({.hitoNo = 4, .ymd = QStringLiteral("20240101"), .tsukibarai = 1});
        load(2024, 4);
    }

    // A day of the plan: the pattern, the wage type and a work type on the
    // quarter hours from..to (1-based); negative work types continue a shift
    // of the day before.
    void plan(int hito, int day, int pattern, int wageType, int from = 0, int to = -1,
              int sagyo = 1)
    {
        QelDataBuffer->SetHitoDayState(hito, day, pattern);
        QelDataBuffer->SetHitoDayFlag(hito, day, wageType);
        for (int s = from; s <= to; ++s)
            QelDataBuffer->SetHitoSagyo(hito, day, s, sagyo);
    }

    void result(int hito, const char *ymd, int jflag, double quarters, int pay)
    {
        exec(
            QStringLiteral(
                "INSERT INTO M_HITO_JISSEKI (HITO_NO, YYYYMMDD, JFLAG, JJIKYUTYPE, JKUBUN, "
                "JKINMUSUM, JKYUKEISUM, JJITSUDOSUM, JFLAG_DATE, JISSEKI_DATE, "
                "NEED_SAIKEISAN, KINTAI_HEI, KINTAI_KYU1, KINTAI_KYU2, KINTAI_YUKYU, "
                "SASIHIKISIKYU) VALUES (?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, ?, ?, ?, NULL, ?)"),
            {hito, QString::fromLatin1(ymd), jflag, quarters / 2, quarters / 4, quarters / 4, pay});
    }
};

} // namespace

TEST_F(LabourCost, PlannedCostByHandOverWagesLeaveAndAllowances)
{
    plan(1, 1, 2, 0, 37, 44);    // 8 quarters at 1000: 2000; 300 + 500
    plan(1, 2, 2, 1, 1, 4);      // 4 at 1200: 1200; 300 + 500 + 200
    plan(1, 3, 4, 0);            // paid leave: 6000 and 30 quarters, no allowances
    plan(1, 4, 3, 0, 1, 8);      // a day off: its quarter hours count nothing
    plan(1, 5, 2, 7, 10, 11);    // an unknown wage type is paid as a weekday: 500; 300 + 500
    plan(1, 30, 2, 2, 95, 96);   // the last day at rate 2, on past midnight:
    plan(1, 31, 0, 0, 1, 3, -1); // 5 quarters at 1500: 1875; 300 + 500 + 400
    // Monthly: allowance 2 once, 10000.
    const double staff1 = 2000 + 800 + 1200 + 1000 + 6000 + 500 + 800 + 1875 + 1200 + 10000;
    const int staff1Minutes = (8 + 4 + 30 + 2 + 5) * 15;

    plan(2, 2, 2, 0, 1, 4);   // before joining: the blank version counts nothing
    plan(2, 6, 2, 0, 41, 44); // 4 quarters at 1000; no monthly allowances without day 1
    plan(3, 1, 2, 0);
    plan(3, 2, 1, 0);

    struct Case {
        int hito;
        double cost;
        int minutes;
    };
    const Case cases[] = {
        {-1, staff1 + 1000, staff1Minutes + 60},
        {1, staff1, staff1Minutes},
        {2, 1000, 60},
        {3, 0, 0},
        {99, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hito);
        double cost = -1;
        int minutes = -1;
        Mkcommc::CalcPlanCost(c.hito, cost, minutes);
        EXPECT_DOUBLE_EQ(cost, c.cost);
        EXPECT_EQ(minutes, c.minutes);
    }
}

TEST_F(LabourCost, ActualCostCountsAMonthlyPaidStaffMemberOnce)
{
    // Stored in turns, so that only reading them by staff member keeps each
    // staff member's rows together.
    for (int i = 0; i < 20; ++i) {
        result(4, qPrintable(QDate(2024, 4, 1 + i).toString(QStringLiteral("yyyyMMdd"))), 1, 30,
               250000);
        result(1, qPrintable(QDate(2024, 4, 11 + i).toString(QStringLiteral("yyyyMMdd"))), 1, 7.5,
               8000);
    }
    result(1, "20240501", 1, 30, 99999); // after the period
    result(2, "20240410", 0, 30, 99999); // not entered
    double cost = -1;
    int minutes = -1;
    QString error;
    ASSERT_TRUE(Mkcommc::CalcJissekiCost(-1, cost, minutes, error)) << error.toStdString();
    // Each row's quarter hours are cut to whole ones as they are added: 7 for
    // a row of 7.5; the monthly-paid staff member counts his first row only.
    EXPECT_DOUBLE_EQ(cost, 20 * 8000 + 250000);
    EXPECT_EQ(minutes, (20 * 7 + 30) * 15);
}

TEST_F(LabourCost, OneReadOfTwoMonthsCountsEachMonthAsItsOwnReadWould)
{
    // In turns again; the monthly-paid member has a slip in each month.
    for (int i = 0; i < 40; ++i) {
        const QDate day = QDate(2024, 4, 11).addDays(i);
        result(4, qPrintable(day.toString(QStringLiteral("yyyyMMdd"))), 1, 30,
               day.month() == 4 ? 250000 : 260000);
        result(1, qPrintable(day.toString(QStringLiteral("yyyyMMdd"))), 1, 7.5, 8000);
    }
    result(1, "20240601", 1, 30, 99999); // after both periods
    TConfigBuffer may;
    TQelDataBuffer mayPlan(home.Path(QStringLiteral("tmp/may")));
    QString error;
    ASSERT_TRUE(may.SetMonth(2024, 5, error, &mayPlan)) << error.toStdString();

    std::vector<Mkcommc::TJissekiCostRow> rows;
    ASSERT_TRUE(Mkcommc::ReadJissekiCostRows(ConfigBuffer->PeriodStart, may.PeriodEnd, rows, error))
        << error.toStdString();
    EXPECT_EQ(rows.size(), 80u);
    struct Case {
        const TConfigBuffer *month;
        double cost;
        int quarters;
    };
    for (const Case &c : {Case{ConfigBuffer, 20 * 8000 + 250000, 20 * 7 + 30},
                          Case{&may, 20 * 8000 + 260000, 20 * 7 + 30}}) {
        SCOPED_TRACE(c.month->Month);
        double cost = -1, alone = -1;
        int minutes = -1, aloneMinutes = -1;
        Mkcommc::CountJissekiCost(*c.month, rows, cost, minutes);
        EXPECT_DOUBLE_EQ(cost, c.cost);
        EXPECT_EQ(minutes, c.quarters * 15);
        ASSERT_TRUE(Mkcommc::CalcJissekiCost(*c.month, -1, alone, aloneMinutes, error));
        EXPECT_DOUBLE_EQ(alone, cost);
        EXPECT_EQ(aloneMinutes, minutes);
    }
}

TEST_F(LabourCost, ActualCostReportsResultsThatCannotBeRead)
{
    exec(QStringLiteral("ALTER TABLE M_HITO_JISSEKI RENAME TO M_HITO_JISSEKI_GONE"));
    double cost = -1;
    int minutes = -1;
    QString error;
    EXPECT_FALSE(Mkcommc::CalcJissekiCost(-1, cost, minutes, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(cost, 0);
    EXPECT_EQ(minutes, 0);
}
