// A month's plan for 300 staff and 50 work types over 30 days: loading and
// saving it (day files and TR_CAL_YOTEI) against zlib inflate and deflate of
// the same day-file bytes, and the placing rules (a shift on every day of
// every staff member, the weekly automatic setting over the month) against
// writing the same slots straight through the schedule buffer's setters.

#include "bench/PlanBench.h"
#include "foundation/Extgrids.h"
#include "foundation/Usezlib.h"
#include "planning/Scmonthdlg.h"

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <zlib.h>

#include <vector>

namespace {

constexpr int StaffCount = 300;
constexpr int SagyoCount = 50;
constexpr int Year = 2024;
constexpr int Month = 3; // 1 to 31 March with the default closing day
constexpr int DayShift = 10;
constexpr int NightShift = 11;

// Weekdays the day shift, Saturdays a night shift into Sunday, Sundays off.
void fillShop()
{
    const QString error = Bench::FillPlanShop(StaffCount, SagyoCount, DayShift, NightShift, 21);
    // The first failure of the shop's statements, reported once the shop is made.
    if (!error.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(error));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void loadMonth()
{
    QString error;
    if (!ConfigBuffer->SetMonth(Year, Month, error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
}

// The rules' edits as plain setter calls: marks, work types and the state.
void writeStraight(int staff, int day, int sagyo, std::span<const int, Fjutil::SlotCount> map,
                   int state)
{
    QelDataBuffer->SetHitoDayState(staff, day, state);
    for (int s = 1; s <= 96; ++s) {
        if (map[s - 1] >= 1) {
            QelDataBuffer->SetHitoKinmu(staff, day, s, 1);
            QelDataBuffer->SetHitoSagyo(staff, day, s, sagyo);
        }
        if (map[95 + s] >= 1) {
            QelDataBuffer->SetHitoKinmu(staff, day + 1, s, -1);
            QelDataBuffer->SetHitoSagyo(staff, day + 1, s, -sagyo);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The weekly setting's question is answered "keep planned days".
    Bench::PlanningRun run(argc, argv);
    QString error;
    fillShop();
    loadMonth();
    const int days = ConfigBuffer->DayCount;
    std::printf("month: %lld staff, %lld work types, %d days\n",
                qlonglong(ConfigBuffer->HitoList.size()), qlonglong(ConfigBuffer->SagyoList.size()),
                days);

    // --- the rules --------------------------------------------------------
    TMShift day, night;
    ConfigBuffer->GetShift(DayShift, day);
    ConfigBuffer->GetShift(NightShift, night);
    const QList<int> staff = ConfigBuffer->HitoList;
    const auto shiftOf = [](int s, int d) { return (s + d) % 7 == 0 ? NightShift : DayShift; };
    const double straightMs = Bench::BestMs(
        5,
        [&] {
            for (const int s : staff)
                for (int d = 1; d <= days; ++d)
                    writeStraight(s, d, 1 + s % SagyoCount,
                                  shiftOf(s, d) == NightShift ? night.TIMEBELT : day.TIMEBELT,
                                  shiftOf(s, d));
        },
        loadMonth);
    const double applyMs = Bench::BestMs(
        5,
        [&] {
            for (const int s : staff)
                for (int d = 1; d <= days; ++d)
                    FloatingWindowManager2->ApplyShiftToDay(s, d, 1 + s % SagyoCount,
                                                            shiftOf(s, d));
        },
        loadMonth);
    Bench::Report("ApplyShiftToDay (month)", applyMs, "the same slots written", straightMs, 3.0);

    TMoreStringGrid grid;
    grid.SetRowCount(1 + int(staff.size()));
    grid.SetColCount(1 + days);
    THito hito;
    const double weeklyStraightMs = Bench::BestMs(
        5,
        [&] {
            for (const int s : staff)
                for (int d = 1; d <= days; ++d) {
                    ConfigBuffer->GetHito(d, s, hito);
                    const int w = ConfigBuffer->DayToDate(d).dayOfWeek() % 7;
                    writeStraight(s, d, hito.MYSAGYO_NO, hito.WeekTimeBelt[std::size_t(w)],
                                  hito.WeekShiftNo(w));
                }
        },
        loadMonth);
    // The rules of the weekly setting, and the whole user action with its
    // question, the grid's recount and the undo snapshot of the buffer.
    const double weeklyMs = Bench::BestMs(
        5,
        [&] {
            for (const int s : staff)
                for (int d = 1; d <= days; ++d)
                    FloatingWindowManager2->ApplyWeeklyPatternDay(s, d, false);
        },
        loadMonth);
    const double weeklyActionMs = Bench::BestMs(
        5, [&] { FloatingWindowManager2->ApplyWeeklyPatternAll(&grid); }, loadMonth);
    const double snapshotMs = Bench::BestMs(5, [&] { QelDataBuffer->SaveUndo(); });
    Bench::Report("weekly setting (month)", weeklyMs, "the same slots written", weeklyStraightMs,
                  3.0);
    std::printf("%-28s %9.2f ms   (of which the undo snapshot %.2f ms)\n", "ApplyWeeklyPatternAll",
                weeklyActionMs, snapshotMs);

    // --- saving and loading the month ---------------------------------------
    FloatingWindowManager2->ApplyWeeklyPatternAll(&grid);
    std::vector<QByteArray> dayBytes;
    SavePlanMonth(true);
    for (int i = 0; i <= days; ++i)
        dayBytes.push_back(Usezlib::DeCompressBytes(
            readFile(Scmonthdlg::DayFilePath(ConfigBuffer->PeriodStart.addDays(i)))));
    std::vector<QByteArray> packed(dayBytes.size());
    const double deflateMs = Bench::BestMs(5, [&] {
        for (std::size_t i = 0; i < dayBytes.size(); ++i) {
            uLongf n = compressBound(uLong(dayBytes[i].size()));
            packed[i].resize(qsizetype(n));
            compress2(reinterpret_cast<Bytef *>(packed[i].data()), &n,
                      reinterpret_cast<const Bytef *>(dayBytes[i].constData()),
                      uLong(dayBytes[i].size()), Z_DEFAULT_COMPRESSION);
            packed[i].resize(qsizetype(n));
            QFile f(run.Dir.path() + QStringLiteral("/z%1").arg(i));
            f.open(QIODevice::WriteOnly);
            f.write(packed[i]);
        }
    });
    const double inflateMs = Bench::BestMs(5, [&] {
        for (std::size_t i = 0; i < dayBytes.size(); ++i) {
            const QByteArray stored = readFile(run.Dir.path() + QStringLiteral("/z%1").arg(i));
            QByteArray out(dayBytes[i].size(), Qt::Uninitialized);
            uLongf n = uLongf(out.size());
            uncompress(reinterpret_cast<Bytef *>(out.data()), &n,
                       reinterpret_cast<const Bytef *>(stored.constData()), uLong(stored.size()));
        }
    });
    const double saveMs = Bench::BestMs(5, [&] { SavePlanMonth(true); });
    QStringList work, lines;
    const double yoteiMs = Bench::BestMs(5, [&] {
        for (int d = 1; d <= days; ++d)
            BuildDayYoteiText(d, work, lines);
    });
    Bench::Report("SavePlanMonth", saveMs, "zlib deflate+write", deflateMs, 2.0);
    std::printf(
        "%-28s (the day summaries built %.2f ms, the day files and the transaction %.2f ms)\n", "",
        yoteiMs, saveMs - yoteiMs);

    const double loadMs = Bench::BestMs(5, [&] { LoadPlanMonth(Year, Month); });
    const double setMonthMs = Bench::BestMs(5, loadMonth);
    const double dayFilesMs = Bench::BestMs(
        5,
        [&] {
            for (int i = 0; i <= days; ++i)
                Bench::Must(
                    QelDataBuffer->LoadDay(
                        i + 1, Scmonthdlg::DayFilePath(ConfigBuffer->PeriodStart.addDays(i))),
                    "LoadDay");
        },
        loadMonth);
    std::printf("%-28s %9.2f ms   (SetMonth %.2f ms, day files %.2f ms, the rest %.2f ms)\n",
                "LoadPlanMonth", loadMs, setMonthMs, dayFilesMs, loadMs - setMonthMs - dayFilesMs);
    Bench::Report("day files of a load", dayFilesMs, "read+zlib inflate", inflateMs, 1.5);

    Bench::StopPlanning();
    return 0;
}
