// A month's plan for 300 staff and 50 work types over 31 days: loading it
// against the month cache and the day files it reads; saving it (day files
// and TR_CAL_YOTEI) against zlib deflate of the same day-file bytes written
// durably; the placing rules (a shift on every day of every staff member, the
// weekly automatic setting over the month) against writing the same slots
// straight through the schedule buffer's setters; and the user actions that
// take an undo step (a palette click on one cell of the monthly grid, the
// weekly setting for everyone) with their undo and redo, against one 60 Hz
// frame.

#include "bench/PlanBench.h"
#include "foundation/Extgrids.h"
#include "foundation/Usezlib.h"
#include "planning/Khitokeikaku.h"
#include "planning/Scmonthdlg.h"
#include "planning/Scshift.h"
#include "platform/SafeFile.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolButton>

#include <zlib.h>

#include <chrono>
#include <vector>

namespace {

constexpr double FrameMs = 16.0;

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

// The month as a month load leaves it: its undo history starts.
void loadMonthWithHistory()
{
    loadMonth();
    QelDataBuffer->ClearUndo();
    QelDataBuffer->SaveUndo();
}

double msOf(const std::function<void()> &work)
{
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The user action, then its Undo and its Redo, each timed, five times over;
// the best of each. The action's goal is goalMs, its Undo's and Redo's a frame.
void reportWithUndo(const char *what, const char *goal, double goalMs,
                    const std::function<void()> &prepare, const std::function<void()> &action)
{
    double actionMs = 1e300, undoMs = 1e300, redoMs = 1e300;
    for (int i = 0; i < 5; ++i) {
        prepare();
        actionMs = std::min(actionMs, msOf(action));
        undoMs = std::min(undoMs, msOf([] { QelDataBuffer->Undo(); }));
        redoMs = std::min(redoMs, msOf([] { QelDataBuffer->Redo(); }));
    }
    Bench::Report(what, actionMs, goal, goalMs, 1.0);
    Bench::Report("  its Undo", undoMs, "one frame", FrameMs, 1.0);
    Bench::Report("  its Redo", redoMs, "one frame", FrameMs, 1.0);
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
                    Bench::WriteStraight(
                        s, d, 1 + s % SagyoCount,
                        shiftOf(s, d) == NightShift ? night.TIMEBELT : day.TIMEBELT, shiftOf(s, d));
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
                    Bench::WriteStraight(s, d, hito.MYSAGYO_NO, hito.WeekTimeBelt[std::size_t(w)],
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
    Bench::Report("weekly setting (month)", weeklyMs, "the same slots written", weeklyStraightMs,
                  3.0);
    reportWithUndo("ApplyWeeklyPatternAll", "50 ms", 50, loadMonthWithHistory,
                   [&] { FloatingWindowManager2->ApplyWeeklyPatternAll(&grid); });
    const double undoStepMs = Bench::BestMs(5, [&] { QelDataBuffer->SaveUndo(); });
    std::printf("%-28s %9.2f ms\n", "  an undo step of no change", undoStepMs);

    // A click of the palette on one cell of the monthly grid: the shift
    // written, its undo step and the grid's recount.
    Khitokeikaku::CreatePalette();
    {
        TFrmShift view;
        TMoreStringGrid *main = view.findChild<TMoreStringGrid *>(QStringLiteral("MSMain"));
        view.resize(1280, 900);
        view.show();
        view.EnterView(1, 0);
        QApplication::processEvents();
        view.OpenPalette();
        KHitoKeikakuForm->findChild<QToolButton *>(QStringLiteral("SbtnShiftWrite"))->click();
        KHitoKeikakuForm->findChild<QRadioButton *>(QStringLiteral("RbtnSyukkin"))
            ->setChecked(true);
        auto *list = KHitoKeikakuForm->findChild<QListWidget *>(QStringLiteral("LboxShift"));
        int click = 0;
        reportWithUndo(
            "palette click on one cell", "one frame", FrameMs,
            [&] {
                // Another shift on another cell each time, so that every click changes the plan.
                const int shift = click % 2 ? NightShift : DayShift;
                list->setCurrentItem(
                    list->findItems(QString::number(shift), Qt::MatchExactly).first());
                const int row = 1 + (click * 37) % StaffCount;
                const int day = 1 + (click * 5) % days;
                main->FocusCell(day, row, true);
                ++click;
            },
            [&] { Bench::Must(FloatingWindowManager2->ApplyToCell(), "ApplyToCell"); });
    }
    Khitokeikaku::FreePalette();

    // --- saving and loading the month ---------------------------------------
    FloatingWindowManager2->ApplyWeeklyPatternAll(&grid);
    std::vector<QByteArray> dayBytes;
    SavePlanMonth(true);
    for (int i = 0; i <= days; ++i)
        dayBytes.push_back(Usezlib::DeCompressBytes(
            readFile(Scmonthdlg::DayFilePath(ConfigBuffer->PeriodStart.addDays(i)))));
    std::vector<QByteArray> packed(dayBytes.size());
    // zlib at its default level, each file written durably as the day files
    // are: to a temporary name, flushed to the disk, renamed into place.
    const double deflateMs = Bench::BestMs(5, [&] {
        for (std::size_t i = 0; i < dayBytes.size(); ++i) {
            uLongf n = compressBound(uLong(dayBytes[i].size()));
            packed[i].resize(qsizetype(n));
            compress2(reinterpret_cast<Bytef *>(packed[i].data()), &n,
                      reinterpret_cast<const Bytef *>(dayBytes[i].constData()),
                      uLong(dayBytes[i].size()), Z_DEFAULT_COMPRESSION);
            packed[i].resize(qsizetype(n));
            QString error;
            Bench::Must(SafeFile::WriteAll(run.Dir.path() + QStringLiteral("/z%1").arg(i),
                                           packed[i], error),
                        "durable write");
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
    Bench::Report("SavePlanMonth", saveMs, "zlib deflate+durable write", deflateMs, 2.0);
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
    Bench::Report("LoadPlanMonth", loadMs, "SetMonth + day files", setMonthMs + dayFilesMs, 1.5);
    std::printf("%-28s (SetMonth %.2f ms, day files %.2f ms, the rest %.2f ms)\n", "", setMonthMs,
                dayFilesMs, loadMs - setMonthMs - dayFilesMs);
    Bench::Report("day files of a load", dayFilesMs, "read+zlib inflate", inflateMs, 1.5);

    Bench::StopPlanning();
    return 0;
}
