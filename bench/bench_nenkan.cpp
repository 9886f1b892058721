// The annual labour-cost view for a year of 300 staff: every month planned
// and saved, a result row for every staff member and day, a budget for every
// month. Computing and drawing the year against the plain reads of the data
// it counts: the twelve month loads (the month cache and the day files of
// each month, as the view reads them into a cache and buffer of their own,
// without the undo history a month load for the plan screens starts) and the
// results rows of the year.

#include "bench/PlanBench.h"
#include "foundation/Extgrids.h"
#include "planning/Scmonthdlg.h"
#include "planning/Scnenkan.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

constexpr int StaffCount = 300;
constexpr int SagyoCount = 20;
constexpr int Year = 2024;
constexpr int DayShift = 10;

void fillShop()
{
    Bench::ShopFill fill;
    Database->BeginTrans();
    for (int w = 2; w <= SagyoCount; ++w)
        fill.Sagyo(w, QStringLiteral("作業%1").arg(w), QStringLiteral("作%1").arg(w), 0);
    fill.DayShift(DayShift, 0);
    for (int h = 1; h <= StaffCount; ++h)
        fill.Staff(h, DayShift, 3, 1 + h % SagyoCount);
    for (QDate d(Year, 1, 1); d.year() == Year; d = d.addDays(1))
        for (int h = 1; h <= StaffCount; ++h)
            fill.Exec(
                QStringLiteral(
                    "INSERT INTO M_HITO_JISSEKI (HITO_NO, YYYYMMDD, JFLAG, JJIKYUTYPE, JKUBUN, "
                    "JKINMUSUM, JKYUKEISUM, JJITSUDOSUM, JFLAG_DATE, JISSEKI_DATE, "
                    "NEED_SAIKEISAN, KINTAI_HEI, KINTAI_KYU1, KINTAI_KYU2, KINTAI_YUKYU, "
                    "SASIHIKISIKYU) VALUES (?, ?, 1, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, NULL, "
                    "8000)"),
                {h, d.toString(QStringLiteral("yyyyMMdd"))});
    for (int m = 1; m <= 12; ++m)
        fill.Exec(QStringLiteral("INSERT INTO W_GATSUDO (YYYYMM, YOSAN) VALUES (?, ?)"),
                  {Year * 100 + m, 40000000 + m * 100000});
    Database->CommitTrans();
    Bench::Must(fill.Error.isEmpty(), qPrintable(fill.Error));
}

// Every month planned by the weekly patterns and saved.
void planYear()
{
    TMoreStringGrid grid;
    for (int m = 1; m <= 12; ++m) {
        Bench::Must(LoadPlanMonth(Year, m), "LoadPlanMonth");
        grid.SetRowCount(1 + int(ConfigBuffer->HitoList.size()));
        grid.SetColCount(1 + ConfigBuffer->DayCount);
        FloatingWindowManager2->ApplyWeeklyPatternAll(&grid);
        Bench::Must(SavePlanMonth(true), "SavePlanMonth");
    }
}

} // namespace

int main(int argc, char **argv)
{
    Bench::PlanningRun run(argc, argv);
    fillShop();
    planYear();
    Bench::Must(LoadPlanMonth(Year, 6), "LoadPlanMonth");

    // A month cache and schedule buffer of their own for each year, as the
    // view makes them for each computation.
    QDate yearFirst, yearLast;
    const double loadsMs = Bench::BestMs(3, [&] {
        TConfigBuffer cache;
        const auto plan = Databuf::NewMonthBuffer();
        for (int m = 1; m <= 12; ++m) {
            QString error;
            Bench::Must(cache.SetMonth(quint16(Year), quint16(m), error, plan.get()), "SetMonth");
            if (m == 1)
                yearFirst = cache.PeriodStart;
            for (int i = 0; i <= cache.DayCount; ++i) {
                const QDate date = cache.PeriodStart.addDays(i);
                if (date >= cache.FirstEditDate)
                    Bench::Must(plan->LoadDay(i + 1, Scmonthdlg::DayFilePath(date)), "LoadDay");
            }
        }
        yearLast = cache.PeriodEnd;
    });
    // The results rows of the twelve periods in one plain query, every
    // value read: the actual cost of each month is counted from them.
    const double resultsMs = Bench::BestMs(3, [&] {
        QSqlQuery q(Database->Connection());
        q.setForwardOnly(true);
        Bench::Must(q.prepare(TSqlStatement("QR_SEL_JISSEKI_PERIOD").Sql()), "prepare");
        q.addBindValue(yearFirst.toString(u"yyyyMMdd"));
        q.addBindValue(yearLast.toString(u"yyyyMMdd"));
        Bench::Must(q.exec(), "results");
        const int columns = q.record().count();
        qsizetype cells = 0;
        while (q.next())
            for (int c = 0; c < columns; ++c)
                cells += q.value(c).isValid();
        Bench::Must(cells > 0, "results rows");
    });
    TFrmNenkan view;
    view.resize(1200, 760);
    view.show();
    auto *show = view.findChild<QAbstractButton *>(QStringLiteral("SpbShow"));
    const double viewMs = Bench::BestMs(3, [&] {
        show->click();
        view.grab();
    });
    std::printf("year: %d staff, budget %.0f, planned %.0f, actual %.0f\n", StaffCount,
                NenkanCounter->SumYosan, NenkanCounter->SumYotei, NenkanCounter->SumJisseki);
    Bench::Report("SpbShowClick (year)", viewMs, "12 month loads + results", loadsMs + resultsMs,
                  1.2);
    std::printf("  of which the 12 month loads %.2f ms, the results rows %.2f ms\n", loadsMs,
                resultsMs);

    Scnenkan::FreeNenkanCounter();
    Bench::StopPlanning();
    return 0;
}
