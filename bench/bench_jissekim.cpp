// The monthly results entry for 300 staff over 31 days: going on to the next
// staff member (saving nothing, loading the month's results rows and the day
// plans, repainting both grids) against a plain read of the same rows and the
// two grids drawing only their cell texts.

#include "bench/GridBench.h"
#include "bench/PlanBench.h"
#include "foundation/Extgrids.h"
#include "results/Prjissekim.h"
#include "results/Scjissekim.h"

#include <QApplication>
#include <QToolButton>

namespace {

constexpr int StaffCount = 300;
constexpr int Year = 2024;
constexpr int Month = 3; // 31 days with the default closing day
constexpr int DayShift = 10;
constexpr int NightShift = 11;

QStringList periodDates()
{
    QStringList dates;
    const QString format = QStringLiteral("yyyyMMdd");
    dates << ConfigBuffer->DayToDate(1).addDays(-1).toString(format);
    for (int d = 1; d <= ConfigBuffer->DayCount; ++d)
        dates << ConfigBuffer->DayToDate(d).toString(format);
    dates << ConfigBuffer->DayToDate(ConfigBuffer->DayCount).addDays(1).toString(format);
    return dates;
}

// A worked day with a break on every day of the period and the days around it.
void fillResults()
{
    TSqlStatements list;
    QString error;
    for (int s : ConfigBuffer->HitoList) {
        THitoJissekiBuf buf;
        Bench::Must(buf.Load(s, periodDates(), error), "reading the results");
        for (int i = 0; i < buf.Count(); ++i) {
            THitoJisseki &row = *buf.GetItem(i);
            row.SetKubun(i % 7 ? 1 : 3);
            if (row.IsShukkin()) {
                row.SetStart(QStringLiteral("0900"));
                row.SetEnd(QStringLiteral("1800"));
                row.SetKyukeiStart(0, QStringLiteral("1200"));
                row.SetKyukeiEnd(0, QStringLiteral("1300"));
            }
            if (auto statement = row.GetSaveSql())
                list << *statement;
        }
    }
    Bench::Must(Fjutil::ExecuteSQLListTrans(list, error), "storing the results");
}

} // namespace

int main(int argc, char **argv)
{
    Bench::PlanningRun run(argc, argv);
    Bench::FillCashierShop(StaffCount, DayShift, NightShift);
    Bench::LoadPlannedMonth(Year, Month, DayShift, NightShift);
    const int days = ConfigBuffer->DayCount;
    fillResults();
    std::printf("month: %lld staff, %d days\n", qlonglong(ConfigBuffer->HitoList.size()), days);

    TFrmJissekiMonth form;
    form.resize(1300, 1200); // every day on screen
    form.show();
    form.FormShow();
    QApplication::processEvents();
    auto *main = form.findChild<TMoreStringGrid *>(QStringLiteral("GridMain"));
    auto *side = form.findChild<TMoreStringGrid *>(QStringLiteral("GridSide"));
    auto *fore = form.findChild<QToolButton *>(QStringLiteral("SpbFore"));
    Bench::GridSet set({main, side}, false);
    QApplication::processEvents();

    const double foreMs = Bench::BestMs(9, [&] {
        fore->click();
        set.PaintGrids();
    });
    Bench::Must(form.HitoNo() != ConfigBuffer->HitoList.first(), "going on to the next staff");
    const QStringList dates = periodDates();
    int at = 0;
    const double plainMs = Bench::BestMs(9, [&] {
        TRecordSet rs(Database);
        QString e;
        const int hito = ConfigBuffer->HitoList.at(++at);
        Bench::Must(
            rs.Open(TSqlStatement("JSK_SEL_JISSEKI", {hito, dates.first(), dates.last()}), e),
            "reading the rows");
        int rows = 0;
        for (; !rs.IsEOF(); rs.MoveNext())
            rows += rs.NVLAsInt(QStringLiteral("JKUBUN"), 0) >= 0;
        Bench::Must(rows == dates.size(), "reading every row");
        set.PaintPlain();
    });
    Bench::Report("SpbFore (load + repaint)", foreMs, "plain read + texts", plainMs, 3.0);
    std::printf("%-28s %9.2f ms   (goal 100 ms)\n", "", foreMs);
    return 0;
}
