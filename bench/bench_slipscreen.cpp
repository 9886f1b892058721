// The staff list of the pay-slip screen for 300 monthly payees over a 31-day
// month: filling the list (the states of every member read and matched to
// their versions) against one plain query reading the same columns of the
// same rows in the same run.

#include "bench/PlanBench.h"
#include "results/Sckyuyo.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

constexpr int StaffCount = 300;
constexpr int Year = 2024;
constexpr int Month = 3; // 31 days with the default closing day

void fillShop()
{
    Bench::ShopFill fill;
    Database->BeginTrans();
    fill.DayShift(10, 12648384);
    for (int h = 1; h <= StaffCount; ++h)
        fill.Staff(h, 10, 10, 1);
    fill.Exec(QStringLiteral("UPDATE M_HITO_RIREKI SET TSUKIBARAI = 1"));
    Database->CommitTrans();
    Bench::Must(fill.Error, "filling the shop");
}

// A worked day in every row of the period; every tenth member's slip saved.
void fillResults()
{
    Bench::ShopFill fill;
    Database->BeginTrans();
    for (int h = 1; h <= StaffCount; ++h)
        for (QDate d = ConfigBuffer->PeriodStart; d <= ConfigBuffer->PeriodEnd; d = d.addDays(1))
            fill.Exec(QStringLiteral("INSERT INTO M_HITO_JISSEKI (HITO_NO, YYYYMMDD, JFLAG, "
                                     "JJIKYUTYPE, JKUBUN, JKINMUSUM, JKYUKEISUM, JJITSUDOSUM, "
                                     "JFLAG_DATE, JISSEKI_DATE, NEED_SAIKEISAN) VALUES (?, ?, ?, "
                                     "0, 1, 8, 1, 7, ?, 45000, ?)"),
                      {h, d.toString(QStringLiteral("yyyyMMdd")), h % 10 ? 0 : 1,
                       h % 10 ? 0 : 45001, h % 10 ? 1 : 0});
    Database->CommitTrans();
    Bench::Must(fill.Error, "filling the results");
}

} // namespace

int main(int argc, char **argv)
{
    Bench::PlanningRun run(argc, argv);
    fillShop();
    QString error;
    Bench::Must(ConfigBuffer->SetMonth(Year, Month, error), "loading the month");
    fillResults();
    std::printf("month: %lld staff, %d days\n", qlonglong(ConfigBuffer->HitoList.size()),
                ConfigBuffer->DayCount);

    TFrmKyuyo form;
    form.resize(1200, 800);
    form.show();
    form.FormShow();
    QApplication::processEvents();
    const double fillMs = Bench::BestMs(5, [&] { form.FillStaffGrid(); });
    Bench::Must(form.CellText(0, StaffCount) == QString::number(StaffCount), "listing everyone");

    const QString first = ConfigBuffer->PeriodStart.toString(QStringLiteral("yyyyMMdd"));
    const QString last = ConfigBuffer->PeriodEnd.toString(QStringLiteral("yyyyMMdd"));
    qsizetype cells = 0;
    const double queryMs = Bench::BestMs(5, [&] {
        QSqlQuery q(Database->Connection());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT HITO_NO, YYYYMMDD, JFLAG, JFLAG_DATE, JISSEKI_DATE, "
                                 "NEED_SAIKEISAN FROM M_HITO_JISSEKI WHERE ? <= YYYYMMDD AND "
                                 "YYYYMMDD <= ? ORDER BY HITO_NO, YYYYMMDD"));
        q.addBindValue(first);
        q.addBindValue(last);
        Bench::Must(q.exec(), "the plain query");
        cells = 0;
        while (q.next())
            for (int c = 0; c < 6; ++c)
                cells += q.value(c).isValid();
    });
    std::printf("rows read: %lld\n", qlonglong(cells / 6));
    Bench::Report("FillStaffGrid (300 staff)", fillMs, "one plain query", queryMs, 3.0);
    return 0;
}
