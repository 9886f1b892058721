// The daily plan of the plan screen for 300 staff and 50 work types: one
// kick after a change (the staff and work-type recounts and the repaint of
// the four grids on a window of an ordinary screen's size) against the same
// grids drawing only their cell texts.

#include "bench/GridBench.h"
#include "bench/PlanBench.h"
#include "foundation/Extgrids.h"
#include "planning/Khitokeikaku.h"
#include "planning/Schitosagyoday.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

constexpr int StaffCount = 300;
constexpr int SagyoCount = 50;
constexpr int FirstSagyo = 2;
constexpr int Year = 2024;
constexpr int Month = 3;
constexpr int DayShift = 10;
constexpr int NightShift = 11;
constexpr int ShownDay = 13;

void fillShop()
{
    Bench::ShopFill fill;
    Database->BeginTrans();
    for (int w = 0; w < SagyoCount; ++w)
        fill.Sagyo(FirstSagyo + w, QStringLiteral("作業%1").arg(w), QString(QChar(0x30A2 + w)),
                   0x40C0FF + w * 0x010203);
    fill.DayShift(DayShift, 12648384);
    fill.NightShift(NightShift, 16769216);
    for (int h = 1; h <= StaffCount; ++h)
        fill.Staff(h, DayShift, NightShift, FirstSagyo + h % SagyoCount);
    Database->CommitTrans();
    Bench::Must(fill.Error.isEmpty(), "filling the shop");
}

} // namespace

int main(int argc, char **argv)
{
    Bench::PlanningRun run(argc, argv);
    fillShop();
    // The week around the shown day planned.
    Bench::LoadPlannedMonth(Year, Month, DayShift, NightShift, ShownDay - 7, ShownDay + 7);
    std::printf("day %d: %lld staff, %lld work types\n", ShownDay,
                qlonglong(ConfigBuffer->HitoList.size()),
                qlonglong(ConfigBuffer->SagyoList.size()));

    Khitokeikaku::CreatePalette();
    {
        TFrmHitoSagyoDay view;
        const auto grid = [&view](const char *name) {
            return view.findChild<TMoreStringGrid *>(QString::fromLatin1(name));
        };
        view.resize(1280, 900);
        view.show();
        view.EnterView(ShownDay, 0);
        QApplication::processEvents();
        Bench::GridSet set(
            {grid("MSSagyoMain"), grid("MSSagyoSide"), grid("MSHitoMain"), grid("MSHitoSide")},
            true);
        const auto &grids = set.Grids;
        // With KELMORA_GRID_SHOT set, the form and each grid after a kick are
        // saved there, to be looked at and compared pixel for pixel.
        if (qEnvironmentVariableIsSet("KELMORA_GRID_SHOT")) {
            const QString folder = qEnvironmentVariable("KELMORA_GRID_SHOT");
            view.grab().save(folder + QStringLiteral("/dailyplan.png"));
            grids[0]->Kick();
            set.PaintGrids();
            for (std::size_t i = 0; i < grids.size(); ++i)
                set.Images[i].save(folder + u'/' + grids[i]->objectName() + QStringLiteral(".png"));
        }
        QApplication::processEvents();
        const double kickMs = Bench::MedianMs(5, [&] {
            grids[0]->Kick();
            set.PaintGrids();
        });
        const double textMs = Bench::MedianMs(5, [&] { set.PaintPlain(); });
        Bench::Report("kick: recount + repaint", kickMs, "cell texts only", textMs, 3.0);
        std::printf("%-28s %9.2f ms   (one 60 Hz frame: 16.67 ms)\n", "", kickMs);
        for (std::size_t i = 0; i < 4; ++i) {
            const double one =
                Bench::MedianMs(5, [&] { Bench::PaintWhole(grids[i], set.Images[i]); });
            const double base =
                Bench::MedianMs(5, [&] { Bench::PaintWhole(set.Plain[i].get(), set.Images[i]); });
            std::printf("  %-26s %9.2f ms   texts only %9.2f ms\n",
                        qPrintable(grids[i]->objectName()), one, base);
        }
        const double kickOnlyMs = Bench::MedianMs(5, [&] { grids[0]->Kick(); });
        std::printf("%-28s %9.2f ms\n", "Kick alone", kickOnlyMs);
        const double recountMs = Bench::MedianMs(5, [&] {
            view.RecountHito();
            view.RecountSagyo();
        });
        std::printf("%-28s %9.2f ms\n", "RecountHito + RecountSagyo", recountMs);
    }
    Khitokeikaku::FreePalette();
    return 0;
}
