#include "foundation/Confkoyomi.h"
#include "foundation/Laborcost.h"
#include "foundation/Prcomm.h"
#include "tests/foundation/MonthCacheFixture.h"

#include <gtest/gtest.h>

namespace {

// A second month loaded beside the program's one, as the year's view and the
// results screens load the months they show.
class ScratchMonth : public MonthCache {
protected:
    void SetUp() override
    {
        MonthCache::SetUp();
        addSagyo(2, QStringLiteral("レジ"), 1);
        // 1 works in April and June; 2 joins in June.
        addHito(1, QStringLiteral("山田"), QStringLiteral("やまだ"));
        addRireki({.hitoNo = 1, .ymd = QStringLiteral("20240101")});
        addHito(2, QStringLiteral("佐藤"), QStringLiteral("さとう"));
        addRireki({.hitoNo = 2, .ymd = QStringLiteral("20240601"), .mySagyo = 2});
        load(2024, 4);
    }

    // Work type 1 on the day's quarter hours from..to, a working pattern.
    static void plan(TQelDataBuffer &buffer, int hito, int day, int from, int to, int sagyo = 1)
    {
        buffer.SetHitoDayState(hito, day, 2);
        for (int s = from; s <= to; ++s)
            buffer.SetHitoSagyo(hito, day, s, sagyo);
    }
};

} // namespace

TEST_F(ScratchMonth, LoadingAnotherMonthLeavesThePlannedMonthAsItWas)
{
    plan(*QelDataBuffer, 1, 3, 37, 40);
    ASSERT_EQ(QelDataBuffer->SaveUndo(), QString());
    plan(*QelDataBuffer, 1, 4, 41, 48);
    ASSERT_EQ(QelDataBuffer->SaveUndo(), QString());
    ConfigBuffer->PlanModified = true;
    double plannedCost = 0;
    int plannedMinutes = 0;
    Mkcommc::CalcPlanCost(-1, plannedCost, plannedMinutes);
    ASSERT_EQ(plannedMinutes, 12 * 15);

    TConfigBuffer scratch;
    const auto scratchBuffer = Databuf::NewMonthBuffer();
    TQelDataBuffer &scratchPlan = *scratchBuffer;
    QString error;
    ASSERT_TRUE(scratch.SetMonth(2024, 6, error, &scratchPlan)) << error.toStdString();
    EXPECT_EQ(scratch.HitoList, (QList<int>{1, 2}));
    plan(scratchPlan, 2, 3, 1, 4, 2);
    EXPECT_EQ(scratchPlan.GetHitoSagyo(2, 3, 1), 2);

    // The planned month: its period, staff, plan, changed flag and history.
    EXPECT_EQ(std::pair(ConfigBuffer->Year, ConfigBuffer->Month),
              std::pair(quint16(2024), quint16(4)));
    EXPECT_EQ(ConfigBuffer->HitoList, QList<int>{1});
    EXPECT_TRUE(ConfigBuffer->PlanModified);
    EXPECT_EQ(QelDataBuffer->GetHitoSagyo(1, 4, 41), 1);
    EXPECT_EQ(QelDataBuffer->GetHitoSagyo(2, 3, 1), -1); // no rows for June's staff
    EXPECT_EQ(QelDataBuffer->UndoPosition(), 2);
    double cost = 0;
    int minutes = 0;
    Mkcommc::CalcPlanCost(-1, cost, minutes);
    EXPECT_EQ(cost, plannedCost);
    EXPECT_EQ(minutes, plannedMinutes);
    ASSERT_EQ(QelDataBuffer->Undo(), QString());
    EXPECT_EQ(QelDataBuffer->GetHitoSagyo(1, 3, 37), 1);
    EXPECT_EQ(QelDataBuffer->GetHitoSagyo(1, 4, 41), 0);

    // Neither the calendar of the menu window nor the reports moved to June.
    EXPECT_EQ(Koyomi->LoadedMonth(), 4);
    EXPECT_EQ(Prcomm::Source(), &ConfigBuffer->PrintSource());
    EXPECT_EQ(scratch.GetDayColor(1), 0);
}

TEST_F(ScratchMonth, CountsAndSortsReadTheMonthTheyAreGiven)
{
    TConfigBuffer scratch;
    TQelDataBuffer scratchPlan(home.Path(QStringLiteral("tmp/scratch")));
    QString error;
    ASSERT_TRUE(scratch.SetMonth(2024, 6, error, &scratchPlan)) << error.toStdString();
    plan(scratchPlan, 1, 5, 9, 16, 2); // 8 quarters at 1000
    plan(scratchPlan, 2, 5, 1, 4, 1);  // 4 quarters at 1000
    plan(*QelDataBuffer, 1, 5, 1, 2);  // April's plan: not June's

    double cost = 0;
    int minutes = 0;
    Mkcommc::CalcPlanCost(scratch, scratchPlan, -1, cost, minutes);
    EXPECT_DOUBLE_EQ(cost, 3000);
    EXPECT_EQ(minutes, 12 * 15);
    Mkcommc::CalcPlanCost(scratch, scratchPlan, 2, cost, minutes);
    EXPECT_DOUBLE_EQ(cost, 1000);

    // Staff 1 is planned on work type 2 in June only; staff 2 owns it.
    EXPECT_EQ(scratch.SortHitoListBySagyo(2, 5, &scratchPlan), 2);
    EXPECT_EQ(scratch.HitoList, (QList<int>{1, 2}));
    EXPECT_EQ(scratch.SortHitoListBySagyo(1, 5, &scratchPlan), 2);
    EXPECT_EQ(scratch.HitoList, (QList<int>{2, 1}));

    // The results of the scratch month's period, not of April's.
    exec(
        QStringLiteral("INSERT INTO M_HITO_JISSEKI (HITO_NO, YYYYMMDD, JFLAG, JJIKYUTYPE, JKUBUN, "
                       "JKINMUSUM, JKYUKEISUM, JJITSUDOSUM, JFLAG_DATE, JISSEKI_DATE, "
                       "NEED_SAIKEISAN, KINTAI_HEI, KINTAI_KYU1, KINTAI_KYU2, KINTAI_YUKYU, "
                       "SASIHIKISIKYU) VALUES (?, ?, 1, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, NULL, ?)"),
        {2, QStringLiteral("20240610"), 7000});
    ASSERT_TRUE(Mkcommc::CalcJissekiCost(scratch, -1, cost, minutes, error)) << error.toStdString();
    EXPECT_DOUBLE_EQ(cost, 7000);
    ASSERT_TRUE(Mkcommc::CalcJissekiCost(-1, cost, minutes, error)) << error.toStdString();
    EXPECT_DOUBLE_EQ(cost, 0);
}
