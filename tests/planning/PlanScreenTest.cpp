/*
 * Drives the plan screens as a user would and checks what they show and store: the month dialog,
 * the palette, painting and recounting on the monthly grid TFrmShift, the plan frame TFrmKeikaku
 * with its tabs and forwarded buttons, where the palette stands, and the display setting dialog.
 * The PlanScreen fixture builds on PlanTest's shop data, whose shown messages arrive in `messages`
 * and `kinds` and whose scripted answers come from `answers`. Its helpers chain: shiftView loads
 * September and opens a grid with the palette attached, choosePattern sets the palette, paint
 * applies it to a run of days, and gridTexts snapshots grids so a partial recount can be compared
 * with a full one. The palette is created after each base set-up and freed before each base
 * tear-down.
 */
#include "PlanFixture.h"

#include "foundation/Confcomm.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "foundation/Monthchoice.h"
#include "foundation/Databuf.h"
#include "planning/Khitokeikaku.h"
#include "planning/Sckeikaku.h"
#include "planning/Scmonthdlg.h"
#include "planning/Scsettingdlg.h"
#include "planning/Scshift.h"
#include "platform/Exception.h"
#include "ui_Khitokeikaku.h"
#include "ui_Sckeikaku.h"
#include "ui_Scmonthdlg.h"
#include "ui_Scsettingdlg.h"
#include "ui_Scshift.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <QScreen>

#include <functional>
#include <initializer_list>
#include <optional>
#include <random>
#include <vector>

// The plan screens over the small shop of PlanTest, with the palette made as
// the start-up makes it.
class PlanScreen : public PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        // Created after the base set-up, so even tests that load no month, such as the one that
        // clicks sagyo write before shiftView, can reach KHitoKeikakuForm through palette().
        Khitokeikaku::CreatePalette();
    }
    void TearDown() override
    {
        // Tear-down reverses SetUp: the floating window manager is closed, then the palette is
        // freed, and only then does the base fixture tear down.
        FloatingWindowManager2->Close();
        Khitokeikaku::FreePalette();
        PlanTest::TearDown();
    }
    // The generated form of the palette; valid only between SetUp and TearDown, while
    // KHitoKeikakuForm exists.
    Ui::TKHitoKeikakuForm *palette() { return KHitoKeikakuForm->Form(); }
    // Collects the row texts top to bottom, so a palette list compares with a literal QStringList;
    // an empty list gives an empty result.
    static QStringList items(const QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // A monthly grid of September on all staff, with the palette attached.
    std::unique_ptr<TFrmShift> shiftView()
    {
        loadSeptember();
        auto view = std::make_unique<TFrmShift>();
        view->resize(900, 500);
        view->show();
        // EnterView takes a day and a staff number, as FakeView below records them; here day 1 and
        // staff 0. OpenPalette then attaches the palette to this grid, which later paints go
        // through.
        view->EnterView(1, 0);
        view->OpenPalette();
        return view;
    }
    void choosePattern(int shiftNo)
    {
        // Write mode comes first, so a palette left in clear or sagyo mode still paints a shift.
        // The work radio is checked only for a visible palette and a pattern other than Rest or
        // PaidLeave; those two check the rest radio, which fills the list with the built-in rest
        // patterns.
        palette()->SbtnShiftWrite->click();
        palette()->RbtnSyukkin->setChecked(KHitoKeikakuForm->isVisible() && shiftNo != Rest &&
                                           shiftNo != PaidLeave);
        palette()->RbtnYasumi->setChecked(shiftNo == Rest || shiftNo == PaidLeave);
        const auto found =
            palette()->LboxShift->findItems(QString::number(shiftNo), Qt::MatchExactly);
        // The pattern number must match exactly one item of the list now shown. On failure this
        // ASSERT returns from the helper only and the calling test goes on.
        ASSERT_EQ(found.size(), 1) << shiftNo;
        palette()->LboxShift->setCurrentItem(found.first());
    }
    // Paints the days first to last of the row with what the palette holds,
    // as a drag over the row and a release do.
    void paint(TFrmShift &view, int row, int first, int last)
    {
        // The day is the column and the grid row the row, as Cells(6, row) holding day 6 shows.
        // FocusCell is called with true on the first day and false on the last, then ApplyToCell
        // writes the whole run with what the palette holds.
        TMoreStringGrid *grid = view.Form()->MSMain;
        grid->FocusCell(first, row, true);
        grid->FocusCell(last, row, false);
        FloatingWindowManager2->ApplyToCell();
    }
    // Paints `count` runs of up to `longest` days on random rows with random
    // patterns of the list (0: the palette's clear mode), calling `after`
    // after each run.
    void paintAtRandom(TFrmShift &view, unsigned seed, std::initializer_list<int> patterns,
                       int count, int longest, const std::function<void()> &after = {})
    {
        // A fixed seed gives the same runs every time. Draws are taken in a fixed order (pattern,
        // row, first day, length), so reordering them changes every run of a given seed.
        std::mt19937 random(seed);
        const std::vector<int> list(patterns);
        for (int i = 0; i < count; ++i) {
            const int shift = list[random() % list.size()];
            if (shift == 0)
                palette()->SbtnShiftClear->click();
            else
                choosePattern(shift);
            // Needs at least one shown row, since a ShownCount of zero would make the modulo
            // divide by zero.
            const int row = 1 + int(random() % unsigned(view.ShownCount()));
            const int first = 1 + int(random() % 30);
            // The run has 1 to `longest` days and is clipped at day 30. With first 29, longest 4
            // and a draw of 3, the run is days 29 to 30. `longest` must be at least 1.
            paint(view, row, first, std::min(30, first + int(random() % unsigned(longest))));
            if (after)
                after();
        }
    }
    // One string per row, cells joined by commas, starting at row 0. Comparisons therefore cover
    // the header rows as well as the counts.
    static QStringList gridTexts(const TStringGrid *grid)
    {
        QStringList out;
        for (int r = 0; r < grid->RowCount(); ++r)
            out << grid->RowTexts(r).join(u',');
        return out;
    }
};

// --- month dialog ----------------------------------------------------------------

TEST_F(PlanScreen, MonthListNamesPeriodsThatStraddleTheYear)
{
    // Each case's setSystem below only changes the month base. The expected texts show what the
    // base decides: with base 1 the January item ends on the 20th of January, so its period starts
    // in the year before; with base 0 it starts on the 21st of January. Item 11 under base 0 shows
    // the December period running into the next year.
    setSystem(10001, 20);
    struct Case {
        int monthBase;
        int item;
        const char *text;
    };
    const Case cases[] = {
        {1, 0, "平成17年 1月分 (16/12/21～17/ 1/20)"},
        {0, 11, "平成17年12月分 (17/12/21～18/ 1/20)"},
        {0, 0, "平成17年 1月分 (17/ 1/21～17/ 2/20)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        setSystem(10024, c.monthBase);
        TFrmMonthDialog dialog;
        dialog.Date = QDateTime(QDate(2005, 6, 10), QTime(9, 0));
        dialog.show();
        // The trace is the expected text, so a failing case names itself.
        EXPECT_EQ(dialog.MonthItemText(c.item), QString::fromUtf8(c.text));
    }
}

TEST_F(PlanScreen, ChangingTheYearSelectsJanuary)
{
    TFrmMonthDialog dialog;
    dialog.Date = QDateTime(QDate(2005, 9, 10), QTime(9, 0));
    dialog.show();
    // Rows 0 to 11 are January to December, so a Date in September selects row 8 when the dialog
    // is shown.
    EXPECT_EQ(dialog.Form()->LbMonth->currentRow(), 8);
    // Moving to the next year resets the selection to January; the year label follows the shown
    // year.
    dialog.Form()->SpbFore->click();
    EXPECT_EQ(dialog.ShownYear(), 2006);
    EXPECT_EQ(dialog.Form()->LbMonth->currentRow(), 0);
    EXPECT_EQ(dialog.Form()->LblYMD->text(), QStringLiteral("平成18年"));
}

TEST_F(PlanScreen, MonthWithoutAvailableStaffIsRefusedAndNothingLoads)
{
    TFrmMonthDialog dialog;
    dialog.Date = QDateTime(QDate(2004, 6, 10), QTime(9, 0));
    dialog.show();
    // The shop data has no staff available in June 2004, so the dialog refuses: nothing loads, the
    // result is Rejected, and a single message names the month and its range.
    dialog.BtnGoClick();
    EXPECT_FALSE(dialog.Loaded());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(),
              QStringLiteral(
                  "2004年6月(2004/6/1～2004/6/30)に勤務可能なスタッフが登録されていません。\r\n"
                  "選択した月を操作するには、事前に勤務可能なスタッフを登録してください。"));
}

TEST_F(PlanScreen, DatabaseErrorInTheStaffCountIsShownAndNeverLoads)
{
    // Without this table the staff count query fails. The test requires an Error message and not
    // the no-staff text, so a failed count is never reported as a month without staff.
    exec(QStringLiteral("DROP TABLE M_HITO_RIREKI"));
    TFrmMonthDialog dialog;
    dialog.Date = QDateTime(QDate(2005, 9, 10), QTime(9, 0));
    dialog.show();
    dialog.BtnGoClick();
    EXPECT_FALSE(dialog.Loaded());
    ASSERT_EQ(kinds.size(), 1);
    EXPECT_EQ(kinds.first(), Seams::MessageKind::Error);
    EXPECT_FALSE(messages.first().contains(QStringLiteral("登録されていません")));
}

TEST_F(PlanScreen, MonthThatDoesNotLoadKeepsTheDialogOpen)
{
    // Here the staff count succeeds but the load fails; the dialog stays visible with a Rejected
    // result and one Error message.
    exec(QStringLiteral("DROP TABLE M_SHIFT"));
    TFrmMonthDialog dialog;
    dialog.Date = QDateTime(QDate(2005, 9, 10), QTime(9, 0));
    dialog.show();
    dialog.BtnGoClick();
    EXPECT_FALSE(dialog.Loaded());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(kinds.size(), 1);
    EXPECT_EQ(kinds.first(), Seams::MessageKind::Error);
}

TEST_F(PlanScreen, FirstChoiceLoadsTheChosenMonth)
{
    QDateTime date(QDate(2005, 9, 10), QTime(9, 30));
    TFrmMonthDialog dialog;
    dialog.Date = date;
    dialog.show();
    dialog.BtnGoClick();
    EXPECT_TRUE(dialog.Loaded());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ConfigBuffer->Month, 9);
    // The chosen month loads and the dialog accepts. Date keeps its day but its time is cut to
    // midnight.
    EXPECT_EQ(dialog.Date, QDateTime(QDate(2005, 9, 10), QTime(0, 0)));
}

TEST_F(PlanScreen, ChangeModeOnTheLoadedMonthClosesWithoutLoading)
{
    loadSeptember();
    rules().ApplyShiftToDay(1, 3, -1, Day);
    ConfigBuffer->PlanModified = true;
    TFrmMonthDialog dialog;
    // FirstChoice false is the month change from an open plan. Going on to the month already
    // loaded only closes the dialog: no save question is asked even with PlanModified set, nothing
    // reloads, and the edit made just before survives.
    dialog.FirstChoice = false;
    dialog.show();
    dialog.BtnGoClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.Loaded());
    EXPECT_TRUE(messages.isEmpty()); // no save question
    EXPECT_EQ(buf().GetHitoDayState(1, 3), Day);
}

TEST_F(PlanScreen, CancelInTheSaveQuestionKeepsTheDialogAndTheMonth)
{
    loadSeptember();
    rules().ApplyShiftToDay(1, 3, -1, Day);
    ConfigBuffer->PlanModified = true;
    TFrmMonthDialog dialog;
    dialog.FirstChoice = false;
    dialog.show();
    // Row 7 is August, a month other than the loaded one, so the unsaved edit raises the save
    // question that answers Cancel. Cancelling keeps everything: result Rejected, month 9, the
    // modified flag and the edited day.
    dialog.Form()->LbMonth->setCurrentRow(7);
    answers = {Seams::IdCancel};
    dialog.BtnGoClick();
    EXPECT_FALSE(dialog.Loaded());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(ConfigBuffer->Month, 9);
    EXPECT_TRUE(ConfigBuffer->PlanModified);
    EXPECT_EQ(buf().GetHitoDayState(1, 3), Day);
}

TEST_F(PlanScreen, MenuMonthChoiceGivesTheDayOfTheLoadedMonth)
{
    // The hook stands where the month dialog would open. SelectMonthFromMenu returns the day of
    // the loaded month's date (10) when the hook loads, and 0 when it returns false. The hook is
    // cleared at the end so later tests see no hook.
    Mkcommc::SetMonthDialogHook([](QWidget *, QDateTime &date, bool first) {
        EXPECT_TRUE(first);
        return LoadPlanMonthWithWaiter(2005, 9, date);
    });
    EXPECT_EQ(Mkcommc::SelectMonthFromMenu(QDateTime(QDate(2005, 9, 10), QTime(8, 0))), 10);
    Mkcommc::SetMonthDialogHook([](QWidget *, QDateTime &, bool) { return false; });
    EXPECT_EQ(Mkcommc::SelectMonthFromMenu(QDateTime(QDate(2005, 9, 10), QTime(8, 0))), 0);
    Mkcommc::SetMonthDialogHook({});
}

// --- palette -----------------------------------------------------------------------

TEST_F(PlanScreen, PaletteListsFollowTheShiftKindAndKeepTheChoice)
{
    loadSeptember();
    KHitoKeikakuForm->show();
    auto *ui = palette();
    // In the work kind the list holds the shop's own patterns; row 2 reads 12 and gives Late.
    EXPECT_EQ(items(ui->LboxShift), (QStringList{"10", "11", "12", "13", "14"}));
    EXPECT_EQ(items(ui->LboxSagyo), (QStringList{"1", "5", "6"}));
    ui->LboxShift->setCurrentRow(2);
    EXPECT_EQ(KHitoKeikakuForm->GetShiftNo(), Late);
    // Switching to the rest kind refills the list; the earlier choice is not in it, so the first
    // item, Rest, becomes current.
    ui->RbtnYasumi->setChecked(true);
    // Built-in rest patterns; the pattern chosen before is gone, so the first.
    EXPECT_EQ(items(ui->LboxShift), (QStringList{"3", "4", "5", "6"}));
    EXPECT_EQ(KHitoKeikakuForm->GetShiftNo(), Rest);
    ui->LboxShift->setCurrentRow(1);
    // Refilling the lists keeps the current choice; row 1 reads 4 and gives PaidLeave.
    KHitoKeikakuForm->FillLists();
    EXPECT_EQ(KHitoKeikakuForm->GetShiftNo(), PaidLeave);
}

TEST_F(PlanScreen, PaletteMethodsDecideWhatItGivesAndShows)
{
    loadSeptember();
    KHitoKeikakuForm->show();
    auto *ui = palette();
    ui->SbtnShiftWrite->click();
    // Write mode with the not-tanto radio shows the sagyo list; its row 2 reads 6 and gives Shina.
    // The tanto radio hides the list and GetSagyoNo returns -1.
    ui->RbtnNotTanto->setChecked(true);
    ui->LboxSagyo->setCurrentRow(2);
    EXPECT_TRUE(KHitoKeikakuForm->IsShiftMode());
    EXPECT_EQ(KHitoKeikakuForm->GetSagyoNo(), Shina);
    EXPECT_TRUE(ui->PnlShiftBack->isVisible());
    EXPECT_TRUE(ui->PnlSagyoBack->isVisible());
    EXPECT_TRUE(ui->LboxSagyo->isVisible());
    ui->RbtnTanto->setChecked(true);
    EXPECT_EQ(KHitoKeikakuForm->GetSagyoNo(), -1);
    EXPECT_FALSE(ui->LboxSagyo->isVisible());
    // Shift clear stays in shift mode with shift number 0 and hides the shift pattern panel.
    ui->SbtnShiftClear->click();
    EXPECT_TRUE(KHitoKeikakuForm->IsShiftMode());
    EXPECT_EQ(KHitoKeikakuForm->GetShiftNo(), 0);
    EXPECT_FALSE(ui->PnlShiftBack->isVisible());
    // Sagyo clear leaves shift mode, gives sagyo number 0 and unchecks the shift-clear radio.
    ui->SbtnSagyoClear->click();
    EXPECT_FALSE(KHitoKeikakuForm->IsShiftMode());
    EXPECT_EQ(KHitoKeikakuForm->GetSagyoNo(), 0);
    EXPECT_FALSE(ui->RbtnShiftClear->isChecked());
    ui->SbtnSagyoWrite->click();
    EXPECT_TRUE(ui->PnlSagyoBack->isVisible());
    // Only the chosen method's shape takes the chosen colour; the shift write shape, no longer
    // chosen, does not.
    EXPECT_EQ(ui->ShpSagyoWrite->palette().color(QPalette::Window), Fjutil::BgrToColor(0xFF8000));
    EXPECT_NE(ui->ShpShiftWrite->palette().color(QPalette::Window), Fjutil::BgrToColor(0xFF8000));
}

// The chosen palette method and the active plan tab show white text on their
// shape's colour, also while the mouse is over the button, whose raised panel
// would otherwise cover the colour.
TEST_F(PlanScreen, ChosenMethodAndActiveTabKeepTheirColourUnderTheMouse)
{
    loadSeptember();
    KHitoKeikakuForm->show();
    auto *ui = palette();
    // A frame named ShpTab holding an auto-raised tool button with 2-pixel margins, for
    // PaintTabLook to colour as the active tab.
    QFrame tabShape;
    auto *tab = new QToolButton(&tabShape);
    tab->setText(QStringLiteral("日々予定計画"));
    tab->setAutoRaise(true);
    auto *tabLayout = new QVBoxLayout(&tabShape);
    tabLayout->setContentsMargins(2, 2, 2, 2);
    tabLayout->addWidget(tab);
    tabShape.setObjectName(QStringLiteral("ShpTab"));
    tabShape.show();
    const struct {
        const char *what;
        QAbstractButton *button;
        QFrame *shape;
        std::function<void()> choose;
    } cases[] = {
        {"palette, shift assignment", ui->SbtnShiftWrite, ui->ShpShiftWrite,
         [&] { ui->SbtnShiftWrite->click(); }},
        {"palette, shift clearing", ui->SbtnShiftClear, ui->ShpShiftClear,
         [&] { ui->SbtnShiftClear->click(); }},
        {"plan tab", tab, &tabShape,
         [&] { Sckeikaku::PaintTabLook(&tabShape, tab, true, Qt::lightGray); }},
    };
    const QColor chosen = Fjutil::BgrToColor(0xFF8000);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.choose();
        // WA_UnderMouse makes the button draw as hovered without moving the real pointer. It is
        // reset before the pixel count, so the next case starts unhovered.
        c.button->setAttribute(Qt::WA_UnderMouse, true);
        const QImage seen = c.shape->grab().toImage();
        c.button->setAttribute(Qt::WA_UnderMouse, false);
        int coloured = 0;
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x)
                coloured += seen.pixelColor(x, y) == chosen;
        // More than half of the grabbed shape must be exactly the chosen colour; a 100 by 30 grab
        // would need over 1500 such pixels.
        EXPECT_GT(coloured, seen.width() * seen.height() / 2);
    }
}

TEST_F(PlanScreen, OpeningOnTheMonthlyGridSwitchesToShiftAssignment)
{
    auto *ui = palette();
    // The palette is left in sagyo write before the grid opens, so the assertions show that
    // opening the monthly grid switches it back to shift write with tanto, hides the sagyo
    // controls and sets the info text.
    ui->SbtnSagyoWrite->click();
    auto view = shiftView();
    EXPECT_TRUE(KHitoKeikakuForm->isVisible());
    EXPECT_TRUE(ui->RbtnShiftWrite->isChecked());
    EXPECT_TRUE(ui->RbtnTanto->isChecked());
    EXPECT_FALSE(ui->SbtnSagyoWrite->isVisible());
    EXPECT_FALSE(ui->ShpSagyo->isVisible());
    EXPECT_EQ(ui->StbInfo->text(), ui->LblInfoMultiShift->text());
    EXPECT_EQ(FloatingWindowManager2->Mode(), 3);
    EXPECT_TRUE(FloatingWindowManager2->IsShiftAssignActive());
}

// --- painting the monthly grid ------------------------------------------------------

TEST_F(PlanScreen, DragPaintsEachDayOfTheCurrentRowAndTheCountsFollow)
{
    auto view = shiftView();
    choosePattern(Day);
    // The row is whatever the grid has current after opening; the staff number is read back from
    // it.
    const int row = view->Form()->MSMain->Row();
    const int staff = view->StaffOfRow(row);
    paint(*view, row, 5, 8);
    for (int d = 1; d <= 30; ++d)
        EXPECT_EQ(buf().GetHitoDayState(staff, d), d >= 5 && d <= 8 ? Day : 0) << d;
    for (int r = 1; r <= view->ShownCount(); ++r) {
        if (r != row) {
            EXPECT_EQ(buf().GetHitoDayState(view->StaffOfRow(r), 6), 0);
        }
    }
    const int pos = view->PatternPosition(Day);
    // The right count for Day on the row is the four painted days. The bottom grid's row for a
    // pattern is one past its position. Day 6 has one staff at work.
    EXPECT_EQ(view->DisplayedRightCount(pos, row), 4);
    EXPECT_EQ(view->DisplayedBottomCount(6, pos + 1), 1);
    EXPECT_EQ(view->DayHeadCount(6), 1);
    EXPECT_EQ(view->Form()->MSMain->Cells(6, row), QString::number(Day));
    EXPECT_TRUE(ConfigBuffer->PlanModified);
}

// Every text of the monthly grid fits its cell in the grid's own font: the
// header words of the two squares whole on one line, a symbol with a letter
// behind its mark, and head counts of a hundred staff and more, narrow and
// wide; the name button keeps its width.
TEST_F(PlanScreen, MonthlyGridTextsFitTheirCells)
{
    // A new pattern with a two-character name is added, together with 100 staff (10 to 109)
    // working from the start of 2005, so day 6 has at least 100 staff and its count has three
    // digits.
    constexpr int DayA = 15;
    addShift(DayA, QStringLiteral("日A"), QStringLiteral("0900"), QStringLiteral("1700"));
    for (int h = 10; h < 110; ++h) {
        addHito(h, QStringLiteral("社員%1").arg(h), QStringLiteral("シャイン"));
        addRireki({.hitoNo = h, .ymd = QStringLiteral("20050101"), .mySagyo = Regi});
    }
    auto view = shiftView();
    for (int r = 1; r <= view->ShownCount(); ++r)
        buf().SetHitoDayState(view->StaffOfRow(r), 6, r == 1 ? DayA : Day);
    view->RecountAll();
    ASSERT_GE(view->DayHeadCount(6), 100);
    TMoreStringGrid *main = view->Form()->MSMain;
    TMoreStringGrid *bottom = view->Form()->MSBottom;
    const QFontMetrics fm(main->font());
    const auto width = [&fm](const QString &text) { return fm.horizontalAdvance(text); };
    EXPECT_LE(width(QStringLiteral("グループ")), view->SquareWidth(0));
    EXPECT_LE(width(QStringLiteral("雇用形態")), view->SquareWidth(1));
    // The name part of column 0, left after the two squares, keeps a fixed width, and the bottom
    // grid's column 0 matches.
    EXPECT_EQ(main->ColWidths(0) - view->SquareWidth(0) - view->SquareWidth(1), 198 - 2 * 20);
    EXPECT_EQ(bottom->ColWidths(0), main->ColWidths(0));
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide" : "narrow");
        view->SetWideColumns(wide);
        const int column = main->ColWidths(6);
        EXPECT_EQ(bottom->ColWidths(6), column);
        const int n = view->DayHeadCount(6);
        // With 100 or more staff, "%2d" prints three digits, so this checks the widest count in
        // both layouts.
        EXPECT_LE(width(wide ? QString::asprintf("%2d人", n) : QString::asprintf("%2d", n)),
                  column);
        QString text;
        int sagyo = 0;
        // Narrow columns show the pattern symbol, wide ones a time; the wide case measures the
        // longest time text instead of the cell's own.
        GetShiftCellText(view->StaffOfRow(1), 6, !wide, text, sagyo);
        EXPECT_LE(width(wide ? QStringLiteral("23:45~") : text), column) << text.toStdString();
        EXPECT_LE(width(QStringLiteral("30") + Mkcommc::GetWeekdayText(6)), column);
    }
}

TEST_F(PlanScreen, PaidLeaveWithoutHoursRefusesTheWholeDrag)
{
    auto view = shiftView();
    choosePattern(PaidLeave);
    // The grid row is the staff's place in HitoList plus one, because row 0 is the header. Staff 2
    // has no paid-leave hours.
    const qsizetype row = ConfigBuffer->HitoList.indexOf(2) + 1; // no paid-leave hours
    paint(*view, int(row), 3, 6);
    // One message for the whole drag and no day written, so the run is refused as a whole;
    // PlanModified stays false.
    EXPECT_EQ(messages.size(), 1);
    for (int d = 3; d <= 6; ++d)
        EXPECT_EQ(buf().GetHitoDayState(2, d), 0);
    EXPECT_FALSE(ConfigBuffer->PlanModified);
}

TEST_F(PlanScreen, NothingIsPaintedWhileThePaletteIsHiddenOrHasNothingChosen)
{
    auto view = shiftView();
    choosePattern(Day);
    KHitoKeikakuForm->hide();
    // While the palette is hidden a paint writes nothing; once it is shown again the same paint
    // writes Day.
    paint(*view, 1, 2, 3);
    EXPECT_EQ(buf().GetHitoDayState(view->StaffOfRow(1), 2), 0);
    KHitoKeikakuForm->show();
    paint(*view, 1, 2, 2);
    EXPECT_EQ(buf().GetHitoDayState(view->StaffOfRow(1), 2), Day);
    // A write whose list has nothing selected keeps the day.
    palette()->LboxShift->clearSelection();
    paint(*view, 1, 2, 2);
    EXPECT_EQ(buf().GetHitoDayState(view->StaffOfRow(1), 2), Day);
    palette()->SbtnShiftClear->click();
    paint(*view, 1, 2, 2);
    EXPECT_EQ(buf().GetHitoDayState(view->StaffOfRow(1), 2), 0);
}

TEST_F(PlanScreen, PartialRecountAfterPaintsEqualsAFullRecount)
{
    auto view = shiftView();
    // 40 runs of up to 4 days with seed 7, the clear mode included.
    paintAtRandom(*view, 7, {Night, Day, Late, Long, Rest, 0}, 40, 4);
    const QStringList main = gridTexts(view->Form()->MSMain);
    const QStringList right = gridTexts(view->Form()->MSRight);
    const QStringList bottom = gridTexts(view->Form()->MSBottom);
    // The counts left by the paints are snapshotted before the full recount, which must reproduce
    // them exactly.
    view->RecountAll();
    EXPECT_EQ(gridTexts(view->Form()->MSMain), main);
    EXPECT_EQ(gridTexts(view->Form()->MSRight), right);
    EXPECT_EQ(gridTexts(view->Form()->MSBottom), bottom);
}

// A paint recounts only the row it changed; after every paint the screen
// shows what a full recount of the same plan shows: the cells, the pattern
// counts at the right and below, and the day head counts.
TEST_F(PlanScreen, CountsAfterEachPaintAgreeWithAFullRecount)
{
    // Staff 10 and 12 get Regi and 11 and 13 get Shina, so filtering on Regi shows fewer rows than
    // HitoList holds.
    for (int h = 10; h < 14; ++h) {
        addHito(h, QStringLiteral("社員%1").arg(h), QStringLiteral("シャイン"));
        addRireki({.hitoNo = h, .ymd = QStringLiteral("20050101"),
                   .mySagyo = h % 2 == 0 ? Regi : Shina});
    }
    struct Case {
        const char *what;
        unsigned seed;
        std::vector<int> patterns; // 0: the palette's clear mode
        int paints;
        bool wholeRows; // days 1 to 30, as the month row from the palette
        int filter;     // the work type shown; 0 all staff
    };
    const Case cases[] = {
        {"short runs of every kind", 3, {Night, Day, Late, Long, Rest, PaidLeave, 0}, 30, false, 0},
        {"whole rows", 5, {Day, Night, Rest, 0}, 12, true, 0},
        {"shifts past midnight and clearing", 9, {Long, Night, Early, 0}, 30, false, 0},
        {"the staff of one work type shown", 13, {Day, Long, Rest, 0}, 20, false, Regi},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto view = shiftView();
        // The reference grid is never painted on; it reads the same plan and is fully recounted
        // after each paint, so any difference comes from the painted view's partial recount.
        TFrmShift reference;
        reference.EnterView(1, 0);
        if (c.filter != 0) {
            for (TFrmShift *v : {view.get(), &reference}) {
                v->Form()->CmbSelect->setCurrentIndex(v->Form()->CmbSelect->findData(c.filter));
                v->CmbSelectChange();
            }
            // The filter must actually hide staff, or the case would test nothing beyond the
            // unfiltered ones.
            ASSERT_LT(view->ShownCount(), int(ConfigBuffer->HitoList.size()));
        }
        ASSERT_EQ(reference.ShownCount(), view->ShownCount());
        std::mt19937 random(c.seed);
        for (int i = 0; i < c.paints; ++i) {
            const int shift = c.patterns[random() % c.patterns.size()];
            if (shift == 0)
                palette()->SbtnShiftClear->click();
            else
                choosePattern(shift);
            const int row = 1 + int(random() % unsigned(view->ShownCount()));
            const int first = c.wholeRows ? 1 : 1 + int(random() % 30);
            const int last = c.wholeRows ? 30 : std::min(30, first + int(random() % 4));
            paint(*view, row, first, last);
            reference.RecountAll();
            SCOPED_TRACE(QStringLiteral("paint %1: pattern %2 on row %3, days %4-%5")
                             .arg(i)
                             .arg(shift)
                             .arg(row)
                             .arg(first)
                             .arg(last)
                             .toStdString());
            EXPECT_EQ(gridTexts(view->Form()->MSMain), gridTexts(reference.Form()->MSMain));
            EXPECT_EQ(gridTexts(view->Form()->MSRight), gridTexts(reference.Form()->MSRight));
            EXPECT_EQ(gridTexts(view->Form()->MSBottom), gridTexts(reference.Form()->MSBottom));
            for (int d = 1; d <= 30; ++d)
                EXPECT_EQ(view->DayHeadCount(d), reference.DayHeadCount(d)) << "day " << d;
            // HasFailure stops at the first paint that diverges, so the trace above names that
            // paint instead of a cascade of later ones.
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// The day texts are kept between repaints; after any paint, undo or switch
// of the display they are what the plan says now, including the mark of a
// day whose shift no longer matches what it carries into the next.
TEST_F(PlanScreen, DayTextsFollowEveryChangeOfThePlan)
{
    auto view = shiftView();
    const auto expectFresh = [&view](const char *when) {
        SCOPED_TRACE(when);
        // The display button unchecked means symbols; checked means times.
        const bool symbols = !view->Form()->SbtnChangeDisp->isChecked();
        for (int r = 1; r <= view->ShownCount(); ++r)
            for (int d = 1; d <= 30; ++d) {
                QString text;
                int sagyo = 0;
                GetShiftCellText(view->StaffOfRow(r), d, symbols, text, sagyo);
                EXPECT_EQ(view->DayText(r, d), text) << r << " " << d;
            }
    };
    expectFresh("loaded");
    // The texts are read as a repaint reads them, between the changes.
    paintAtRandom(*view, 11, {Night, Day, Long, Early, Rest, 0}, 25, 3, [&view] {
        for (int r = 1; r <= view->ShownCount(); ++r)
            for (int d = 1; d <= 30; ++d)
                view->DayText(r, d);
    });
    expectFresh("after painting");
    // Undo and the display switch must refresh the kept texts just as painting does.
    view->SpbUndoClick();
    expectFresh("after undo");
    view->Form()->SbtnChangeDisp->click();
    expectFresh("times shown");
}

TEST_F(PlanScreen, FilterWithoutStaffShowsOneEmptyRowAndIgnoresTheAutomaticSetting)
{
    // A work type with no staff.
    addSagyo(7, QStringLiteral("清掃"), 3);
    auto view = shiftView();
    auto *combo = view->Form()->CmbSelect;
    combo->setCurrentIndex(combo->findData(7));
    view->CmbSelectChange();
    EXPECT_TRUE(view->IsEmpty());
    // The filtered grid keeps one empty row under the header, and day 1 counts 0 staff.
    EXPECT_EQ(view->Form()->MSMain->RowCount(), 2);
    EXPECT_EQ(view->DayHeadCount(1), 0);
    // The automatic setting does nothing on an empty grid: no question, and PlanModified stays
    // false.
    view->Form()->SpbCopyFrom->click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(ConfigBuffer->PlanModified);
}

TEST_F(PlanScreen, FilterListsTheWorkTypesOfTheMonthShownAfterAnotherTabChangedIt)
{
    auto view = shiftView();
    auto *combo = view->Form()->CmbSelect;
    combo->setCurrentIndex(combo->findData(int(Regi)));
    view->CmbSelectChange();
    const int before = combo->count();
    addSagyo(7, QStringLiteral("清掃"), 3);
    // The daily or staff-month tab loads October; back on the monthly grid:
    load(2005, 10);
    view->EnterView(1, 0);
    EXPECT_EQ(combo->count(), before + 1);
    EXPECT_GE(combo->findData(7), 0);
    EXPECT_EQ(combo->currentData().toInt(), int(Regi)) << "the chosen work type stays chosen";
}

TEST_F(PlanScreen, RebuildStartsANewUndoHistory)
{
    auto view = shiftView();
    choosePattern(Day);
    paint(*view, 1, 4, 4);
    // Rebuilding the grid starts a new undo history, so this undo does not take back the day 4
    // paint.
    view->CmbSelectChange();
    view->Form()->SpbUndo->click();
    EXPECT_EQ(buf().GetHitoDayState(view->StaffOfRow(1), 4), Day);
    paint(*view, 1, 5, 5);
    // A paint after the rebuild can be undone; the Day count on the row is back to one, the day 4
    // paint.
    view->Form()->SpbUndo->click();
    EXPECT_EQ(buf().GetHitoDayState(view->StaffOfRow(1), 5), 0);
    EXPECT_EQ(view->DisplayedRightCount(view->PatternPosition(Day), 1), 1);
}

// --- plan screen ---------------------------------------------------------------------

TEST_F(PlanScreen, PaletteTakesClicksWhileThePlanScreenRunsModally)
{
    loadSeptember();
    bool clicked = false;
    // The single shot runs once ShowKeikaku's modal loop handles events. It closes FrmKeikaku at
    // its end, and that close ends the loop.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(KHitoKeikakuForm->isVisible());
        // Through the window system, where a modal window blocks the others.
        QToolButton *button = palette()->SbtnShiftClear;
        QWindow *window = KHitoKeikakuForm->windowHandle();
        ASSERT_NE(window, nullptr);
        const QPoint at = button->mapTo(KHitoKeikakuForm, button->rect().center());
        // Clicking through the QWindow lets modal blocking apply; the palette must still take the
        // click.
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        clicked = palette()->RbtnShiftClear->isChecked();
        FrmKeikaku->close();
    });
    QWidget owner;
    owner.show();
    ShowKeikaku(&owner, 1);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(owner.isVisible());
    // When the screen closes, FrmKeikaku is reset to null while the palette stays, hidden.
    EXPECT_EQ(FrmKeikaku, nullptr);
    // The palette outlives the screen.
    ASSERT_NE(KHitoKeikakuForm, nullptr);
    EXPECT_FALSE(KHitoKeikakuForm->isVisible());
}

TEST_F(PlanScreen, ForwardedButtonsHideThePaletteExceptUndoAndRedo)
{
    loadSeptember();
    TFrmKeikaku frame;
    frame.show();
    ASSERT_TRUE(KHitoKeikakuForm->isVisible());
    QList<bool> shownDuringQuestion;
    // Records whether the palette is shown while a question is asked, and answers Cancel.
    Seams::SetMessageResponder([&](const Seams::Message &) {
        shownDuringQuestion << KHitoKeikakuForm->isVisible();
        return int(Seams::IdCancel);
    });
    frame.Form()->SpbCopyFrom->click();
    // The forwarded automatic-setting button hides the palette during its question and shows it
    // again after; undo leaves it shown.
    EXPECT_EQ(shownDuringQuestion, (QList<bool>{false}));
    EXPECT_TRUE(KHitoKeikakuForm->isVisible());
    frame.Form()->SpbUndo->click();
    EXPECT_TRUE(KHitoKeikakuForm->isVisible());
    // The palette button hides a shown palette and brings it back.
    frame.Form()->SpbShiftEdit->click();
    EXPECT_FALSE(KHitoKeikakuForm->isVisible());
    frame.Form()->SpbShiftEdit->click();
    EXPECT_TRUE(KHitoKeikakuForm->isVisible());
}

// --- where the palette stands ---------------------------------------------------------

namespace {

QRect globalRect(const QWidget *w)
{
    // The widget's rectangle in screen coordinates, taken from its top-left corner and its size.
    return {w->mapToGlobal(QPoint(0, 0)), w->size()};
}

QRect workArea()
{
    // The primary screen's available geometry, the space left by the system's panels.
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

TEST(PalettePlace, UserPlaceThenRoomThenTopRightAlwaysOnTheWorkArea)
{
    const QRect area(0, 0, 1920, 1040);
    const QSize frame(260, 480);
    const QRect room(1650, 90, 268, 900);
    struct Case {
        const char *what;
        std::optional<QPoint> user;
        QRect room;
        QSize frame;
        QPoint at;
    };
    const Case cases[] = {
        {"the user's place", QPoint(300, 500), room, frame, QPoint(300, 500)},
        {"the user's place off the right and bottom", QPoint(1900, 1000), room, frame,
         QPoint(1660, 560)},
        {"the user's place off the left and top", QPoint(-90, -40), QRect(), frame, QPoint(0, 0)},
        {"the room's top", std::nullopt, room, frame, QPoint(1654, 94)},
        {"no room: the work area's top right", std::nullopt, QRect(), frame, QPoint(1660, 0)},
        {"taller than the work area", std::nullopt, QRect(), QSize(260, 1200), QPoint(1660, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Khitokeikaku::PalettePlace(area, c.frame, c.user, c.room), c.at);
    }
}

TEST_F(PlanScreen, PaletteCoversNeitherTheCloseButtonNorTheTotals)
{
    ASSERT_GE(workArea().width(), 1920) << "CTest runs this on a 1920 x 1080 screen";
    loadSeptember();
    TFrmKeikaku frame;
    frame.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(KHitoKeikakuForm->isVisible());
    // The grid width with the palette shown, compared at the end after the palette is closed.
    const int withPalette = frame.ShiftView()->width();
    const auto covers = [](const QWidget *w) {
        return KHitoKeikakuForm->frameGeometry().intersects(globalRect(w));
    };
    EXPECT_TRUE(workArea().contains(KHitoKeikakuForm->frameGeometry()));
    EXPECT_FALSE(covers(frame.Form()->SpbClose));
    EXPECT_FALSE(covers(frame.Form()->Panel2));
    EXPECT_FALSE(covers(frame.ShiftView()->Form()->MSRight));
    EXPECT_FALSE(covers(frame.ShiftView()->Form()->MSBottom));

    // On the staff month tab the palette must cover none of the named totals and not the close
    // button.
    frame.Form()->SbtnSchitom->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(KHitoKeikakuForm->isVisible());
    QWidget *staffMonth = frame.View(2)->ViewForm();
    for (const char *name : {"LblSum", "LblAvg", "LblYoteiSum", "LblHoliday", "MSSide"}) {
        SCOPED_TRACE(name);
        const QWidget *total = staffMonth->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(total, nullptr);
        EXPECT_FALSE(covers(total));
    }
    EXPECT_FALSE(covers(frame.Form()->SpbClose));

    // Closed by its own button, the palette gives the plan its strip back.
    palette()->SbtnClose->click();
    frame.Form()->SbtnScshift->click();
    QCoreApplication::processEvents();
    // After the palette is closed with its own button, the grid is wider by more than the
    // palette's width.
    EXPECT_GT(frame.ShiftView()->width(), withPalette + KHitoKeikakuForm->width());
}

TEST_F(PlanScreen, PaletteStaysWhereTheUserPutItForTheRunAndOnTheScreen)
{
    loadSeptember();
    const QPoint put(300, 600);
    {
        TFrmKeikaku frame;
        frame.show();
        QCoreApplication::processEvents();
        // The user's place holds when another view reopens the palette, and across a new frame in
        // the same run.
        KHitoKeikakuForm->move(put);
        QCoreApplication::processEvents();
        frame.Form()->SbtnSchitom->click(); // opens the palette on the other view
        QCoreApplication::processEvents();
        EXPECT_EQ(KHitoKeikakuForm->pos(), put);
    }
    {
        TFrmKeikaku frame;
        frame.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(KHitoKeikakuForm->isVisible());
        EXPECT_EQ(KHitoKeikakuForm->pos(), put);
        // Dragged half off the screen, it comes back whole at the next opening.
        KHitoKeikakuForm->move(workArea().right() - 40, workArea().bottom() - 40);
        QCoreApplication::processEvents();
        frame.Form()->SbtnSchitom->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(workArea().contains(KHitoKeikakuForm->frameGeometry()));
    }
}

TEST_F(PlanScreen, MinimisingThePlanScreenClosesThePalette)
{
    loadSeptember();
    // The hook closes the floating window manager when the palette is closed, so minimising also
    // detaches it; the hook is cleared at the end.
    Mkcommc::SetPaletteCloseHook([] { FloatingWindowManager2->Close(); });
    TFrmKeikaku frame;
    frame.show();
    ASSERT_TRUE(KHitoKeikakuForm->isVisible());
    frame.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_FALSE(KHitoKeikakuForm->isVisible());
    EXPECT_FALSE(FloatingWindowManager2->IsAttached());
    Mkcommc::SetPaletteCloseHook({});
}

TEST_F(PlanScreen, HandlerErrorsOfForwardedButtonsAreShown)
{
    QWidget view;
    auto *button = new QToolButton(&view);
    button->setObjectName(QStringLiteral("SpbCopyFrom"));
    // The handler throws. Forwarding finds the button in `view` by the sender's object name and
    // clicks it, and the exception is shown as one Error message.
    Sckeikaku::ConnectClick(button, [] { throw Exception(QStringLiteral("壊れています")); });
    QToolButton sender;
    sender.setObjectName(QStringLiteral("SpbCopyFrom"));
    ForwardClickByName(&view, &sender);
    EXPECT_EQ(messages, QStringList{QStringLiteral("壊れています")});
    EXPECT_EQ(kinds, QList<Seams::MessageKind>{Seams::MessageKind::Error});
    // A click of the user's on the button shows it the same way.
    button->click();
    EXPECT_EQ(messages.size(), 2);
}

TEST_F(PlanScreen, HandlerErrorsOfTheMonthlyGridsToolbarAreShownAndTheScreenStaysOpen)
{
    loadSeptember();
    TFrmKeikaku frame;
    frame.show();
    // The automatic setting's question fails as a handler's own work can.
    Seams::SetMessageResponder([this](const Seams::Message &m) -> int {
        if (m.kind != Seams::MessageKind::Error)
            throw Exception(QStringLiteral("自動設定できません"));
        messages << m.text;
        return int(Seams::IdOk);
    });
    frame.Form()->SpbCopyFrom->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("自動設定できません")});

    Sckeikaku::SetPrintSelectHook([](QWidget *, int, const QString &, int) {
        throw Exception(QStringLiteral("印刷できません"));
    });
    QToolButton print;
    print.setObjectName(QStringLiteral("SpbPrint"));
    // A print click forwarded by name to the grid reaches the throwing print hook; its message
    // follows the first one and the frame stays open.
    ForwardClickByName(frame.ShiftView(), &print);
    Sckeikaku::SetPrintSelectHook({});
    EXPECT_EQ(messages.value(1), QStringLiteral("印刷できません"));
    EXPECT_TRUE(frame.isVisible());
}

TEST_F(PlanScreen, MonthWithoutWorkTypesOpensNothing)
{
    // With every work type deleted, opening the plan screen shows nothing and asks nothing, and
    // leaves the palette hidden.
    exec(QStringLiteral("DELETE FROM M_SAGYO"));
    loadSeptember();
    QWidget owner;
    owner.show();
    ShowKeikaku(&owner, 1);
    EXPECT_TRUE(owner.isVisible());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(KHitoKeikakuForm->isVisible());
}

// --- display setting -------------------------------------------------------------------

TEST_F(PlanScreen, DisplaySettingWritesTheStartHourOnlyWhenChanged)
{
    // Reads StartHour from the database on each call, so it reflects what the dialog wrote.
    const auto startHour = [this] {
        TRecordSet rs(Database);
        TMSystem system;
        QString error;
        EXPECT_TRUE(Confcomm::ReadSystem(rs, system, error)) << error.toStdString();
        return system.StartHour;
    };
    const int before = startHour();
    {
        TFrmSettingDialog dialog;
        dialog.show();
        // The combo index is the hour. Go starts disabled, yet a direct BtnGoClick still reports
        // Saved and leaves the stored hour as it was.
        EXPECT_EQ(dialog.Form()->cmbFirstLeftHour->currentIndex(), before);
        EXPECT_FALSE(dialog.Form()->BtnGo->isEnabled());
        dialog.BtnGoClick();
        EXPECT_TRUE(dialog.Saved());
        EXPECT_EQ(startHour(), before);
    }
    TFrmSettingDialog dialog;
    dialog.show();
    dialog.Form()->cmbFirstLeftHour->setCurrentIndex(6);
    dialog.BtnGoClick();
    EXPECT_TRUE(dialog.Saved());
    // A changed index is written as the hour, here 6, with no message.
    EXPECT_EQ(startHour(), 6);
    EXPECT_TRUE(messages.isEmpty());
}

// A view of another tab, as the daily and staff-month views plug in.
class FakeView : public QWidget, public TPlanView {
public:
    // Records the day and staff of each EnterView and counts it and each OpenPalette call;
    // ViewForm is the widget itself.
    explicit FakeView(QWidget *parent) : QWidget(parent) {}
    QWidget *ViewForm() override { return this; }
    int CurrentDay() const override { return day; }
    int CurrentHito() const override { return hito; }
    void EnterView(int d, int h) override
    {
        day = d;
        hito = h;
        ++entered;
    }
    void OpenPalette() override { ++paletteOpened; }
    int day = 0;
    int hito = 0;
    int entered = 0;
    int paletteOpened = 0;
};

TEST_F(PlanScreen, TabSwitchCarriesTheDayAndStaffToTheOtherView)
{
    loadSeptember();
    FakeView *daily = nullptr;
    // Tab 1 builds a FakeView parented to the frame and keeps a pointer to it; the factory is
    // reset only after the frame's scope ends.
    Sckeikaku::SetViewFactory(1,
                              [&daily](TFrmKeikaku *frame) { return daily = new FakeView(frame); });
    {
        TFrmKeikaku frame;
        frame.DayIndex = 12;
        frame.show();
        EXPECT_TRUE(frame.Form()->SbtnSchitom->isEnabled()); // the staff month view
        TMoreStringGrid *grid = frame.ShiftView()->Form()->MSMain;
        // Column 12 and row 2 give the day and staff that the switch carries.
        grid->FocusCell(12, 2, true);
        const int staff = frame.ShiftView()->StaffOfRow(2);
        frame.Form()->SbtnSchitosagyoday->click();
        ASSERT_NE(daily, nullptr);
        EXPECT_EQ(daily->entered, 1);
        EXPECT_EQ(std::pair(daily->day, daily->hito), std::pair(12, staff));
        EXPECT_EQ(daily->paletteOpened, 1);
        EXPECT_TRUE(frame.Form()->PnlBackSchitosagyoday->isVisible());
        EXPECT_FALSE(frame.Form()->PnlBackScshift->isVisible());
        // Clicking the tab already shown does not enter the view again.
        frame.Form()->SbtnSchitosagyoday->click(); // the shown tab: nothing
        EXPECT_EQ(daily->entered, 1);
        daily->day = 20;
        // Back on the monthly grid, the daily view's day 20 and the same staff become the current
        // cell.
        frame.Form()->SbtnScshift->click();
        EXPECT_EQ(grid->Col(), 20);
        EXPECT_EQ(frame.ShiftView()->StaffOfRow(grid->Row()), staff);
    }
    Sckeikaku::SetViewFactory(1, {});
}

TEST_F(PlanScreen, HintOverAPlanCellShowsTheChosenPatternInItsColour)
{
    // Day's colour is set in M_SHIFT before the grid opens, and the hint's style sheet must carry
    // it.
    exec(QStringLiteral("UPDATE M_SHIFT SET COLOR = ? WHERE SHIFT_NO = ?"), {0x00FF00, Day});
    auto view = shiftView();
    choosePattern(Day);
    TMoreStringGrid *grid = view->Form()->MSMain;
    const QRect cell = grid->CellRect(3, 1);
    ASSERT_TRUE(view->ShowHint(grid, cell.center()));
    EXPECT_TRUE(PlanHint::Label()->isVisible());
    // Over a plan cell the hint shows the chosen pattern's name in brackets.
    EXPECT_EQ(PlanHint::Label()->text(), QStringLiteral("[日]"));
    EXPECT_TRUE(PlanHint::Label()->styleSheet().contains(QStringLiteral("#00ff00")));
    palette()->SbtnShiftClear->click();
    // In clear mode no hint is given for a plan cell, while a header cell still shows the time
    // hint.
    EXPECT_FALSE(view->ShowHint(grid, cell.center()));
    ASSERT_TRUE(view->ShowHint(grid, grid->CellRect(3, 0).center()));
    EXPECT_EQ(PlanHint::Label()->text(), GRIDHINT_TIME);
    PlanHint::Free();
}
