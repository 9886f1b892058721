// The plan shop with a year of figures for the annual labour-cost view.
#pragma once

// The shop of PlanTest with a year of figures for the annual labour-cost
// view: budgets for March, June, September and December 2005, a saved plan
// in September (staff 1 and 2 on day shifts), one result row in March, and
// September loaded again with an unsaved change on top.

#include "PlanFixture.h"

#include "foundation/Laborcost.h"
#include "planning/Confyosan.h"
#include "planning/Scmonthdlg.h"
#include "planning/Scnenkan.h"

class NenkanYear : public PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        Scnenkan::InitNenkanCounter();
        for (const auto &[yyyymm, yosan] :
             {std::pair{200503, 300000}, {200506, 999999}, {200509, 500000}, {200512, 734000}})
            exec(QStringLiteral("INSERT INTO W_GATSUDO (YYYYMM, YOSAN) VALUES (?, ?)"),
                 {yyyymm, yosan});
        exec(QStringLiteral(
            "INSERT INTO M_HITO_JISSEKI (HITO_NO, YYYYMMDD, JFLAG, JJIKYUTYPE, JKUBUN, "
            "JKINMUSUM, JKYUKEISUM, JJITSUDOSUM, JFLAG_DATE, JISSEKI_DATE, NEED_SAIKEISAN, "
            "KINTAI_HEI, KINTAI_KYU1, KINTAI_KYU2, KINTAI_YUKYU, SASIHIKISIKYU) "
            "VALUES (1, '20050310', 1, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, NULL, 8000)"));
        ASSERT_TRUE(LoadPlanMonth(2005, 9));
        ASSERT_TRUE(rules().ApplyShiftToDay(1, 3, -1, Day));
        ASSERT_TRUE(rules().ApplyShiftToDay(2, 4, -1, Day));
        rules().SetModified(true);
        ASSERT_TRUE(SavePlanMonth(true));
        int minutes = 0;
        Mkcommc::CalcPlanCost(-1, septemberCost, minutes);
        ASSERT_GT(septemberCost, 0);
        ASSERT_TRUE(LoadPlanMonth(2005, 9));
        ASSERT_TRUE(rules().ApplyShiftToDay(1, 7, -1, Late));
        rules().SetModified(true);
        messages.clear();
        kinds.clear();
    }
    void TearDown() override
    {
        Scnenkan::SetBranchNameHook({});
        Scnenkan::SetPrintNenkanGraphHook({});
        Scnenkan::FreeNenkanCounter();
        Confyosan::FreeConfigGatsudoBuffer();
        PlanTest::TearDown();
    }

    static int key(int month) { return Scnenkan::MonthKey(2005, month); }

    double septemberCost = 0;
};
