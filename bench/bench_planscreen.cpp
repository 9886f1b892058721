// The monthly shift grid of the plan screen for 300 staff over 31 days: a
// full repaint of its three grids against the same grids drawing only their
// cell texts, the full recount, and a row's whole-month assignment from the
// palette (snapshot, partial recount, repaint) against one undo snapshot of
// the same buffer.

#include "bench/GridBench.h"
#include "bench/PlanBench.h"
#include "foundation/Extgrids.h"
#include "planning/Khitokeikaku.h"
#include "planning/Scshift.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

constexpr int StaffCount = 300;
constexpr int Year = 2024;
constexpr int Month = 3; // 31 days with the default closing day
constexpr int DayShift = 10;
constexpr int NightShift = 11;

} // namespace

int main(int argc, char **argv)
{
    Bench::PlanningRun run(argc, argv);
    Bench::FillCashierShop(StaffCount, DayShift, NightShift);
    Bench::LoadPlannedMonth(Year, Month, DayShift, NightShift);
    const int days = ConfigBuffer->DayCount;
    std::printf("month: %lld staff, %d days\n", qlonglong(ConfigBuffer->HitoList.size()), days);

    Khitokeikaku::CreatePalette();
    {
        TFrmShift view;
        const auto grid = [&view](const char *name) {
            return view.findChild<TMoreStringGrid *>(QString::fromLatin1(name));
        };
        TMoreStringGrid *main = grid("MSMain");
        view.resize(1400, 6800); // every row and column on screen
        view.show();
        view.EnterView(1, 0);
        QApplication::processEvents();
        Bench::GridSet set({main, grid("MSRight"), grid("MSBottom")}, false);
        QApplication::processEvents();
        const double fullMs = Bench::BestMs(5, [&] { set.PaintGrids(); });
        const double textMs = Bench::BestMs(5, [&] { set.PaintPlain(); });
        Bench::Report("repaint of the three grids", fullMs, "cell texts only", textMs, 3.0);
        std::printf("%-28s %9.2f ms   (one 60 Hz frame: 16.67 ms)\n", "", fullMs);

        const double recountMs = Bench::BestMs(5, [&] { view.RecountAll(); });
        std::printf("%-28s %9.2f ms\n", "RecountAll", recountMs);

        // The assignment on a window of an ordinary screen's size.
        view.resize(1280, 900);
        QApplication::processEvents();
        view.OpenPalette();
        KHitoKeikakuForm->findChild<QToolButton *>(QStringLiteral("SbtnShiftWrite"))->click();
        auto *syukkin = KHitoKeikakuForm->findChild<QRadioButton *>(QStringLiteral("RbtnSyukkin"));
        auto *list = KHitoKeikakuForm->findChild<QListWidget *>(QStringLiteral("LboxShift"));
        const int row = 150;
        int shift = DayShift;
        const double applyMs = Bench::BestMs(5, [&] {
            shift = shift == DayShift ? NightShift : DayShift;
            syukkin->setChecked(true);
            list->setCurrentItem(list->findItems(QString::number(shift), Qt::MatchExactly).first());
            main->FocusCell(1, row, true);
            main->FocusCell(days, row, false);
            FloatingWindowManager2->ApplyToCell();
            for (TMoreStringGrid *g : set.Grids)
                g->viewport()->repaint();
        });
        const double snapshotMs = Bench::BestMs(5, [&] { QelDataBuffer->SaveUndo(); });
        Bench::Report("row assignment (month)", applyMs, "one SaveUndo", snapshotMs, 1.3);
    }
    Khitokeikaku::FreePalette();
    return 0;
}
