// The monthly shift grid of the plan screen as a planner meets it: 300 staff
// with kanji and kana names over 31 days, a shift symbol in every cell, the
// form at 1920 x 1050. The form's own painting of its three grids, a full
// repaint and a one-row scroll, against the same grids drawing only their
// cell texts (median of runs, goals 12 ms and 4 ms); then the full recount,
// and a row's whole-month assignment from the palette (the placing rules,
// the undo step, the recount and the repaint) against the same slots written
// through the schedule buffer's setters and the same grids drawing only
// their cell texts.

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

#include <array>

namespace {

constexpr int StaffCount = 300;
constexpr int Year = 2024;
constexpr int Month = 3; // 31 days with the default closing day
constexpr int DayShift = 10;
constexpr int NightShift = 11;
constexpr int Runs = 9;
constexpr double FullGoalMs = 12.0;
constexpr double ScrollGoalMs = 4.0;

const std::array<const char *, 12> FamilyNames = {"山田", "佐藤", "鈴木", "高橋", "田中", "伊藤",
                                                  "渡辺", "中村", "小林", "加藤", "吉田", "松本"};
const std::array<const char *, 10> GivenNames = {"はなこ", "ゆうき", "さくら", "ケンタ", "みどり",
                                                 "ヒロシ", "あおい", "リョウ", "まゆみ", "タクヤ"};

// Names as a shop's staff list holds them, kanji and kana.
void nameStaff()
{
    Bench::ShopFill fill;
    Database->BeginTrans();
    for (int h = 1; h <= StaffCount; ++h)
        fill.Exec(QStringLiteral("UPDATE M_HITO SET HITO_NAME = ? WHERE HITO_NO = ?"),
                  {QString::fromUtf8(FamilyNames[std::size_t(h) % FamilyNames.size()]) + u' ' +
                       QString::fromUtf8(GivenNames[std::size_t(h / 3) % GivenNames.size()]),
                   h});
    Database->CommitTrans();
    Bench::Must(fill.Error, "naming the staff");
}

} // namespace

int main(int argc, char **argv)
{
    Bench::PlanningRun run(argc, argv);
    Bench::FillCashierShop(StaffCount, DayShift, NightShift);
    nameStaff();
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
        view.resize(1920, 1050);
        view.show();
        view.EnterView(1, 0);
        QApplication::processEvents();
        // A resize once the splitters stand gives the day counts their width.
        view.resize(1919, 1050);
        QApplication::processEvents();
        view.resize(1920, 1050);
        QApplication::processEvents();
        Bench::GridSet set({main, grid("MSRight"), grid("MSBottom")}, true);
        QApplication::processEvents();
        std::printf("MSMain viewport %dx%d, %d x %d cells visible\n", main->viewport()->width(),
                    main->viewport()->height(), main->VisibleColCount() + 1,
                    main->VisibleRowCount() + 1);
        TMoreStringGrid *bottomGrid = grid("MSBottom");
        std::printf("MSBottom at %d,%d %dx%d\n", bottomGrid->mapTo(&view, QPoint()).x(),
                    bottomGrid->mapTo(&view, QPoint()).y(), bottomGrid->width(),
                    bottomGrid->height());

        // With KELMORA_GRID_SHOT set, the form is saved there to be looked at.
        if (qEnvironmentVariableIsSet("KELMORA_GRID_SHOT"))
            view.grab().save(qEnvironmentVariable("KELMORA_GRID_SHOT") +
                             QStringLiteral("/planscreen.png"));
        const double textMs = Bench::MedianMs(Runs, [&] { set.PaintPlain(); });
        const double fullMs = Bench::MedianMs(Runs, [&] { Bench::RepaintGrids(set.Grids); });
        // One row at a time, as the wheel or the arrow keys scroll; the
        // counts at the right follow.
        int top = main->TopRow();
        const double scrollMs = Bench::MedianMs(Runs, [&] {
            main->SetTopRow(++top);
            QApplication::processEvents();
        });
        Bench::Report("repaint of the three grids", fullMs, "cell texts only", textMs, 3.0);
        Bench::Goal("full repaint", fullMs, FullGoalMs);
        Bench::Goal("one-row scroll", scrollMs, ScrollGoalMs);

        const double recountMs = Bench::MedianMs(5, [&] { view.RecountAll(); });
        std::printf("%-28s %9.2f ms\n", "RecountAll", recountMs);

        // The assignment on a window of an ordinary screen's size.
        view.resize(1280, 900);
        QApplication::processEvents();
        Bench::GridSet shown({main, grid("MSRight"), grid("MSBottom")}, true);
        view.OpenPalette();
        KHitoKeikakuForm->findChild<QToolButton *>(QStringLiteral("SbtnShiftWrite"))->click();
        auto *syukkin = KHitoKeikakuForm->findChild<QRadioButton *>(QStringLiteral("RbtnSyukkin"));
        auto *list = KHitoKeikakuForm->findChild<QListWidget *>(QStringLiteral("LboxShift"));
        const int row = 150;
        int shift = DayShift;
        // The shift and the row are chosen, and the screen has settled,
        // before the assignment is timed.
        const double applyMs = Bench::MedianMs(
            5,
            [&] {
                FloatingWindowManager2->ApplyToCell();
                Bench::RepaintGrids(shown.Grids);
            },
            [&] {
                shift = shift == DayShift ? NightShift : DayShift;
                syukkin->setChecked(true);
                list->setCurrentItem(
                    list->findItems(QString::number(shift), Qt::MatchExactly).first());
                main->FocusCell(1, row, true);
                main->FocusCell(days, row, false);
                QApplication::processEvents();
            });
        // The same month row written straight, shift for shift, and drawn as texts.
        const int staff = ConfigBuffer->HitoList.at(row - 1);
        TMShift day, night;
        ConfigBuffer->GetShift(DayShift, day);
        ConfigBuffer->GetShift(NightShift, night);
        const double straightMs = Bench::MedianMs(5, [&] {
            shift = shift == DayShift ? NightShift : DayShift;
            const TMShift &written = shift == DayShift ? day : night;
            for (int d = 1; d <= days; ++d) {
                const THito *hito = ConfigBuffer->FindHito(d, staff);
                Bench::WriteStraight(staff, d, hito ? hito->MYSAGYO_NO : 0, written.TIMEBELT,
                                     shift);
            }
            shown.PaintPlain();
        });
        Bench::Report("row assignment (month)", applyMs, "setters + cell texts", straightMs, 3.0);
    }
    Khitokeikaku::FreePalette();
    return 0;
}
