/*
 * Shows a month's shift plan for a list of staff. MSMain holds one row per staff member and one
 * column per day. MSRight counts each staff member's days per shift pattern, and MSBottom counts
 * each day's staff per pattern; scroll links keep the three grids aligned. Rebuild sizes the grids
 * from ConfigBuffer's lists and the filter's staff count, caches looks and widths, and calls
 * RecountAll, which reads each day's state from QelDataBuffer into m_dayCells and tallies every
 * count. Edits from the palette arrive through MSMainKickByOther, and RecountRows then retallies
 * only the affected rows. Drawing is fully custom and reads the DayCell cache and the merged
 * counts.
 */
#include "planning/Scshift.h"

#include "ui_Scshift.h"

#include "foundation/Confbuf.h"
#include "foundation/Captions.h"
#include "foundation/Formhelp.h"
#include "foundation/Monthchoice.h"
#include "foundation/Confcomm.h"
#include "foundation/Databuf.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Gridutil.h"
#include "foundation/Masters.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "planning/Khitokeikaku.h"
#include "planning/Kkeikakucomm.h"
#include "planning/Planview.h"
#include "planning/Scmonthdlg.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Set by SetStaffInfoHook; while it is empty, asking for staff info does nothing.
std::function<void(QWidget *, int, int)> StaffInfoHook;

// Colours of the grid (0x00BBGGRR as the settings keep them).
constexpr int Highlight = 0xFF8000;
constexpr int HeaderBack = 0xFFFFF0;
constexpr int Unavailable = 0xE3E3E3;
constexpr int CornerBack = 0xF0F0F0;
constexpr int CurrentCountBack = 0xF0FFE6;
constexpr int MainLines = 0xDCDCDC;
constexpr int CountLines = 0xE6E6E6;
// Least day column widths, narrow and wide, that fitWidths starts from. NameWidth includes two
// RowHeight squares, which fitWidths replaces by measured widths.
constexpr int NarrowWidth = 18;
constexpr int WideWidth = 40;
constexpr int NameWidth = 198;
// Height of the header row of all three grids.
constexpr int HeaderHeight = 40;
constexpr int RowHeight = 20;
// Width of each shown count column of MSRight; a hidden pattern's column gets width 0.
constexpr int CountWidth = 30;
// Patterns with fixed roles: 2 counts as 1; 4 is paid leave.
constexpr int PatternOne = 1;
constexpr int PatternTwo = 2;
constexpr int PaidLeave = 4;

// Turns a colour in the settings' byte order into a QColor.
QColor bgr(int color)
{
    return Fjutil::BgrToColor(color);
}

// The outline is pulled in by half the pen width. For example, width 2 adjusts r by (1, 1, -2,
// -2).
void frame(QPainter *p, const QRect &r, int width, const QColor &color)
{
    p->save();
    p->setPen(QPen(color, width));
    p->setBrush(Qt::NoBrush);
    const int inset = width / 2;
    p->drawRect(r.adjusted(inset, inset, -inset - 1 + width % 2, -inset - 1 + width % 2));
    p->restore();
}

void text(QPainter *p, const QRect &r, int flags, const QString &s, const QColor &color = Qt::black)
{
    p->setPen(color);
    p->drawText(r, flags, s);
}

// Texts of the grids go through the grid's painters, which lay each text out
// once and keep it: a repaint shows the same symbols and numbers thousands of
// times.
enum class Place { Left, Center, Right };
void text(TMoreStringGrid *grid, const QRect &r, Place place, const QString &s,
          const QColor &color = Qt::black)
{
    // An empty text draws nothing and leaves the pen unchanged.
    if (s.isEmpty())
        return;
    grid->UsingCanvas()->setPen(color);
    switch (place) {
    case Place::Left:
        grid->DrawLC(r, s);
        break;
    case Place::Center:
        grid->DrawCC(r, s);
        break;
    case Place::Right:
        grid->DrawRC(r, s);
        break;
    }
}

} // namespace

void Scshift::SetStaffInfoHook(std::function<void(QWidget *, int, int)> hook)
{
    StaffInfoHook = std::move(hook);
}

void Scshift::ShowStaffInfo(QWidget *owner, int hitoNo, int day)
{
    if (StaffInfoHook)
        StaffInfoHook(owner, hitoNo, day);
}

TFrmShift::TFrmShift(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TFrmShift>())
{
    ui->setupUi(this);
    // Every grid is drawn only by this class. A click on any grid goes to MSMainClick, and the
    // viewport filters feed the hints.
    for (TMoreStringGrid *grid : {ui->MSMain, ui->MSRight, ui->MSBottom}) {
        grid->FullCustomDrawing = true;
        grid->SetDefaultDrawing(false);
        grid->SetDefaultRowHeight(RowHeight);
        grid->CrossDrawH = grid->CrossDrawV = false;
        connect(grid, &TStringGrid::OnClick, this, &TFrmShift::MSMainClick);
        grid->viewport()->installEventFilter(this);
    }
    // Names and days in MSMain, each staff member's counts at its right, each
    // day's below it.
    auto *links = new TGridScrollLink(this);
    // Row scrolling moves MSMain and MSRight together, and column scrolling moves MSMain and
    // MSBottom. For that reason Rebuild and SetWideColumns give them equal row heights and day
    // widths.
    links->LinkRows(ui->MSMain, ui->MSRight);
    links->LinkCols(ui->MSMain, ui->MSBottom);
    ui->MSMain->SetOptions(TStringGrid::RangeSelect);
    ui->MSMain->SetGridLineColor(bgr(MainLines));
    ui->MSRight->SetGridLineColor(bgr(CountLines));
    ui->MSBottom->SetGridLineColor(bgr(CountLines));
    // Tracking lets MSMainMouseMove set the cursor and hide hints with no button pressed.
    ui->MSMain->setMouseTracking(true);
    ui->MSMain->viewport()->setMouseTracking(true);
    connect(ui->MSMain, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *s, QPainter *p, int c, int r, const QRect &rect,
                   TStringGrid::DrawState st) {
                MSMainDrawCell(s, p, c, r, rect);
                // After the custom drawing, a selected or focused day cell gets a 2-pixel frame;
                // headers, the name column and the empty view get none.
                if (c >= 1 && r >= 1 && !m_empty &&
                    (st & (TStringGrid::StateSelected | TStringGrid::StateFocused)))
                    frame(p, rect, 2, bgr(Highlight));
            });
    connect(ui->MSRight, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *s, QPainter *p, int c, int r, const QRect &rect,
                   TStringGrid::DrawState) { MSRightDrawCell(s, p, c, r, rect); });
    connect(ui->MSBottom, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *s, QPainter *p, int c, int r, const QRect &rect,
                   TStringGrid::DrawState) { MSBottomDrawCell(s, p, c, r, rect); });
    connect(ui->MSMain, &TStringGrid::OnMouseDown, this, &TFrmShift::MSMainMouseDown);
    connect(ui->MSMain, &TStringGrid::OnMouseMove, this, &TFrmShift::MSMainMouseMove);
    connect(ui->MSMain, &TStringGrid::OnMouseUp, this, &TFrmShift::MSMainMouseUp);
    connect(ui->MSMain, &TMoreStringGrid::OnKickByOther, this, &TFrmShift::MSMainKickByOther);
    connect(ui->MSBottom, &TStringGrid::OnMouseDown, this, &TFrmShift::MSBottomMouseDown);
    connect(ui->CmbSelect, &QComboBox::activated, this, [this] { CmbSelectChange(); });
    // The plan screen's toolbar reaches these hidden buttons by name; through
    // ConnectClick a handler's error is shown and the screen stays open.
    Sckeikaku::ConnectClick(ui->SpbShiftEdit, [this] { SpbShiftEditClick(ui->SpbShiftEdit); });
    Planview::ConnectCommonButtons(this, ui.get());
    connect(ui->SpbSort, &QToolButton::clicked, this, [this] { SpbSortClick(); });
    // The count panes at the right stay as wide as each other.
    connect(ui->SplRight, &QSplitter::splitterMoved, this,
            [this] { ui->SplBottomRight->setSizes(ui->SplRight->sizes()); });
    connect(ui->SplBottomRight, &QSplitter::splitterMoved, this,
            [this] { ui->SplRight->setSizes(ui->SplBottomRight->sizes()); });
    // The name column's menu and the day cells' menu both lead to MnuKojinClick.
    PPMKojin = new QMenu(this);
    PPMKojin->setObjectName(QStringLiteral("PPMKojin"));
    QAction *kojin = PPMKojin->addAction(QStringLiteral("個人情報表示(&P)"));
    kojin->setObjectName(QStringLiteral("MnuKojin"));
    PPMMain = new QMenu(this);
    PPMMain->setObjectName(QStringLiteral("PPMMain"));
    QAction *kojin2 = PPMMain->addAction(QStringLiteral("個人情報表示(&P)"));
    kojin2->setObjectName(QStringLiteral("MnuKojin2"));
    connect(kojin, &QAction::triggered, this, [this] { MnuKojinClick(); });
    connect(kojin2, &QAction::triggered, this, [this] { MnuKojinClick(); });
    FormCreate();
}

TFrmShift::~TFrmShift()
{
    if (FloatingWindowManager2)
        FloatingWindowManager2->Close();
}

void TFrmShift::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitleAndDate(this);
    for (TMoreStringGrid *grid : {ui->MSMain, ui->MSRight, ui->MSBottom})
        grid->AssignFont(ui->LblDummy->font());
    ui->SpbPrint->setIcon(Resbitmap::GlyphIcon(QStringLiteral("PRINT")));
    ui->SpbDaySelect->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CHANGE")));
    ui->SpbSort->setIcon(Resbitmap::GlyphIcon(QStringLiteral("SORT00")));
    ui->SbtnChangeDisp->setIcon(Resbitmap::GlyphIcon(QStringLiteral("SHIFT_KIRIKAE")));
    ui->ImgDummy->setPixmap(Resbitmap::GlyphIcon(QStringLiteral("WIZARD")).pixmap(32, 32));
    ui->CmbSelect->setItemDelegate(new TOwnerDrawDelegate(
        ui->CmbSelect, 20,
        [this](QPainter *p, const auto &o, const auto &i) { CmbSelectDrawItem(p, o, i); }));
    ui->SplRight->setStretchFactor(0, 1);
    ui->SplBottomRight->setStretchFactor(0, 1);
    ui->SplBottom->setStretchFactor(0, 1);
    // Filled at creation; FormShow fills the filter again for the month shown.
    FillSagyoFilter();
}

// --- the view of the plan screen -------------------------------------------------

void TFrmShift::EnterView(int day, int hito)
{
    // Rebuild moves the cursor to this day and staff member when it can.
    DayIndex = day;
    HitoNo = hito;
    FormShow();
}

void TFrmShift::OpenPalette()
{
    FloatingWindowManager2->Open(ui->MSMain, 3, 0);
}

void TFrmShift::FormShow()
{
    // The month may have changed on another tab: the filter lists the work
    // types of the month shown.
    FillSagyoFilter();
    CmbSelectChange();
}

// --- building -----------------------------------------------------------------------

void TFrmShift::FillSagyoFilter()
{
    // The chosen work type is kept by number. If the month no longer lists it, the choice falls
    // back to entry 0, which shows everyone.
    const int chosen = ui->CmbSelect->currentData().toInt();
    ui->CmbSelect->clear();
    ui->CmbSelect->addItem(ui->LblCaption05->text(), 0);
    for (int no : ConfigBuffer->SagyoList) {
        TMSagyo sagyo;
        // A work type that cannot be read is listed under LblGrid05's text.
        const QString label =
            ConfigBuffer->GetSagyo(no, sagyo)
                ? sagyo.SAGYO_KIGO + QStringLiteral(" (") + sagyo.SAGYO_NAME + u')'
                : ui->LblGrid05->text();
        ui->CmbSelect->addItem(label, no);
    }
    const int index = ui->CmbSelect->findData(chosen);
    ui->CmbSelect->setCurrentIndex(index < 0 ? 0 : index);
}

void TFrmShift::CmbSelectChange()
{
    // With 0 the whole HitoList is sorted for the current day (day 1 at least) and all of it is
    // shown.
    const int sagyo = ui->CmbSelect->currentData().toInt();
    if (sagyo == 0) {
        ConfigBuffer->SortHitoList(std::max(DayIndex, 1));
        Rebuild(int(ConfigBuffer->HitoList.size()));
    } else {
        // The return value is taken as the number of leading HitoList entries to show, since
        // StaffOfRow maps row r to HitoList[r - 1].
        Rebuild(ConfigBuffer->SortHitoListBySagyo(sagyo, 1));
    }
}

void TFrmShift::cacheLooks()
{
    m_shiftLook.clear();
    m_sagyoLook.clear();
    m_kubunLook.clear();
    m_position.clear();
    // m_position maps a pattern number to its ShiftList index, which is its MSRight column and its
    // MSBottom row minus 1. A pattern that cannot be read keeps a position but gets no look.
    for (qsizetype i = 0; i < ConfigBuffer->ShiftList.size(); ++i) {
        const int no = ConfigBuffer->ShiftList[i];
        m_position.insert(no, int(i));
        TMShift shift;
        if (ConfigBuffer->GetShift(no, shift))
            m_shiftLook.insert(no, {bgr(shift.COLOR), shift.SHIFT_KIGO, shift.SHIFT_NAME,
                                    ConfigBuffer->IsWorkShift(no)});
    }
    for (int no : ConfigBuffer->SagyoList) {
        TMSagyo sagyo;
        if (ConfigBuffer->GetSagyo(no, sagyo))
            m_sagyoLook.insert(no, {bgr(sagyo.COLOR), sagyo.SAGYO_KIGO, sagyo.SAGYO_NAME, true});
    }
}

QString TFrmShift::categoryCaption() const
{
    return Mkcommc::ReplaceCategoryWords(QStringLiteral("<SHO>"));
}

// The widths the screen was laid out with hold one or two half-width
// characters; the Japanese font needs more for a kanji symbol with a letter,
// a head count of a hundred staff or more, and the header words, which must
// not break in the middle.
void TFrmShift::fitWidths()
{
    const QFontMetrics fm(ui->MSMain->font());
    const auto need = [&fm](int least, const QStringList &texts, int margin) {
        int width = least;
        for (const QString &t : texts)
            width = std::max(width, fm.horizontalAdvance(t) + margin);
        return width;
    };
    // Square 0 holds the work type symbol and square 1 the category symbol. Each is at least
    // RowHeight wide and fits its header word plus 4 pixels.
    m_squares[0] = need(RowHeight, {categoryCaption()}, 4);
    m_squares[1] = need(RowHeight, {ui->LblGrid03->text() + ui->LblGrid04->text()}, 4);
    // The name button keeps its share whatever the squares need: with two 20-pixel squares the
    // column is 198 wide, and 158 of it is left for the name.
    m_nameWidth = NameWidth - 2 * RowHeight + m_squares[0] + m_squares[1];
    // A plan cell shows "*" or a blank before the symbol; head counts reach
    // the number of staff shown.
    QStringList narrow{QString::asprintf("%2d", std::max(m_shownCount, 31))};
    // At least 31, so small staff counts do not shrink the columns; with 120 staff, "120人" is
    // measured.
    QStringList wide{QString::asprintf("%2d人", std::max(m_shownCount, 31)),
                     QStringLiteral("23:45~")};
    for (const Look &look : std::as_const(m_shiftLook))
        narrow << u'*' + look.kigo;
    // Wide headers show the day followed by its weekday, so every weekday is measured after the
    // widest day, "31".
    for (int w = 1; w <= 7; ++w)
        wide << QStringLiteral("31") + Mkcommc::GetWeekdayText(w);
    m_narrowWidth = need(NarrowWidth, narrow, 2);
    m_wideWidth = need(WideWidth, wide, 2);
}

void TFrmShift::Rebuild(int n)
{
    QelDataBuffer->ClearUndo();
    QelDataBuffer->SaveUndo();
    const int days = Kkeikakucomm::LastDay();
    const int patterns = int(ConfigBuffer->ShiftList.size());
    for (TMoreStringGrid *grid : {ui->MSMain, ui->MSRight, ui->MSBottom})
        grid->BeginUpdate();
    // While set, MSMainClick ignores the clicks that SetCol and SetRow cause, so HitoNo and
    // DayIndex stay as given.
    m_building = true;
    m_empty = n <= 0;
    m_shownCount = std::max(n, 0);
    cacheLooks();
    fitWidths();
    // A header row plus at least one row: n = 0 gives 2 rows (one placeholder), n = 12 gives 13.
    const int rows = std::max(m_shownCount, 1) + 1;
    // The day cells are a rows × (days + 1) block indexed row * stride + day; column 0 is left
    // unused. With 30 days and 13 rows that is 403 cells.
    m_dayStride = days + 1;
    m_dayCells.assign(std::size_t(rows) * std::size_t(m_dayStride), DayCell());
    m_dayHeads.assign(std::size_t(m_dayStride), 0);

    TMoreStringGrid *main = ui->MSMain;
    main->SetColCount(days + 1);
    main->SetRowCount(rows);
    main->SetFixedCols(1);
    main->SetFixedRows(1);
    main->SetDefaultColWidth(DayColumnWidth(m_wide));
    main->SetDefaultRowHeight(RowHeight);
    main->SetColWidths(0, m_nameWidth);
    main->SetRowHeights(0, HeaderHeight);
    main->SetCells(0, 0, ui->LblCaption01->text());
    for (int d = 1; d <= days; ++d)
        main->SetCells(d, 0, QString::number(ConfigBuffer->DayToDate(d).day()));
    // Column 0 holds staff numbers as text; the drawing reads names from ConfigBuffer.
    for (int r = 1; r < rows; ++r)
        main->SetCells(0, r, m_empty ? QString() : QString::number(StaffOfRow(r)));
    ui->LblComboComment->setText(Mkcommc::ReplaceCategoryWords(QStringLiteral("<SHO>")) +
                                 QStringLiteral("で絞込みが行えます(") +
                                 ConfigBuffer->PeriodStart.toString(QStringLiteral("M/d")) +
                                 QStringLiteral("時点)"));

    TMoreStringGrid *right = ui->MSRight;
    // One column per pattern at its ShiftList index, plus a last column, number patterns, for paid
    // leave.
    right->SetColCount(patterns + 1);
    right->SetRowCount(rows);
    right->SetFixedCols(0);
    right->SetFixedRows(1);
    right->SetDefaultColWidth(CountWidth);
    right->SetDefaultRowHeight(RowHeight);
    right->SetRowHeights(0, HeaderHeight);

    TMoreStringGrid *bottom = ui->MSBottom;
    bottom->SetColCount(days + 1);
    // Header row, one row per pattern at index + 1, and a last row, patterns + 1, for paid leave.
    bottom->SetRowCount(patterns + 2);
    bottom->SetFixedCols(1);
    bottom->SetFixedRows(1);
    bottom->SetDefaultColWidth(DayColumnWidth(m_wide));
    bottom->SetDefaultRowHeight(RowHeight);
    bottom->SetColWidths(0, m_nameWidth);
    bottom->SetRowHeights(0, HeaderHeight);
    bottom->SetCells(0, 0, ui->LblCaption03->text());
    bottom->SetCells(0, patterns + 1, ui->LblCaption04->text());
    for (int d = 1; d <= days; ++d)
        bottom->SetCells(d, 0, main->Cells(d, 0));
    for (int i = 0; i < patterns; ++i) {
        const int no = ConfigBuffer->ShiftList[i];
        const auto it = m_shiftLook.constFind(no);
        // Rest patterns and pattern 2 (counted with 1) have no line of their own.
        const bool shown = it != m_shiftLook.constEnd() && it->working && no != PatternTwo;
        // The header cells keep the pattern number, which the draw handlers read back to find its
        // look.
        right->SetCells(i, 0, QString::number(no));
        // A hidden pattern gets zero size rather than being removed, so positions stay equal to
        // ShiftList indices.
        right->SetColWidths(i, shown ? CountWidth : 0);
        bottom->SetCells(0, i + 1, QString::number(no));
        bottom->SetRowHeights(i + 1, shown ? RowHeight : 0);
    }

    // Runs after the sizing because it writes the count cells of the rows just set.
    RecountAll();

    if (DayIndex > 0 && DayIndex <= days)
        main->SetCol(DayIndex);
    m_building = false;
    // A staff member outside the shown part of the list puts the cursor on row 1; one not in the
    // list leaves the row as it is.
    if (HitoNo > 0) {
        const qsizetype c = ConfigBuffer->HitoList.indexOf(HitoNo);
        if (c >= 0)
            main->SetRow(c < m_shownCount ? int(c) + 1 : 1);
    }
    // Read back from the current row, so in the empty view HitoNo becomes 0.
    HitoNo = StaffOfRow(main->Row());
    for (TMoreStringGrid *grid : {ui->MSMain, ui->MSRight, ui->MSBottom}) {
        grid->EndUpdate();
        grid->InvalidateGrid();
    }
}

int TFrmShift::StaffOfRow(int row) const
{
    // 0 for the header, for rows past the shown count and for rows past the list.
    return row >= 1 && row <= m_shownCount && row <= ConfigBuffer->HitoList.size()
               ? ConfigBuffer->HitoList[row - 1]
               : 0;
}

int TFrmShift::PatternPosition(int shiftNo) const
{
    // -1 for a pattern not in ShiftList; the pattern 2 merge and the paid-leave counts check for
    // it.
    return m_position.value(shiftNo, -1);
}

// --- counting -----------------------------------------------------------------------

int TFrmShift::countAt(const TMoreStringGrid *grid, int col, int row) const
{
    // An empty cell reads as 0.
    return grid->Cells(col, row).toInt();
}

void TFrmShift::addCount(TMoreStringGrid *grid, int col, int row, int delta)
{
    // A count back at nothing is an empty cell, as a full recount leaves it.
    const int n = grid->Cells(col, row).toInt() + delta;
    // For example, a cell holding "1" with delta -1 becomes empty.
    grid->SetCells(col, row, n == 0 ? QString() : QString::number(n));
}

TFrmShift::DayCell &TFrmShift::dayCell(int row, int day)
{
    // No bounds check: row must be below the grid's row count and day below m_dayStride.
    return m_dayCells[std::size_t(row) * std::size_t(m_dayStride) + std::size_t(day)];
}

void TFrmShift::refreshCell(int day, int row)
{
    const int staff = StaffOfRow(row);
    DayCell &cell = dayCell(row, day);
    // The grid cell also gets the state number, but drawing reads the DayCell. Clearing textKnown
    // has the text made again on the next paint.
    cell.state = QelDataBuffer->GetHitoDayState(staff, day);
    cell.valid = ConfigBuffer->IsHitoValid(day, staff);
    cell.textKnown = false;
    ui->MSMain->SetCells(day, row, QString::number(cell.state));
}

// The text of a day reads that day's and the next day's slots, so it is made
// once when first painted after a recount, not on every repaint.
const QString &TFrmShift::dayCellText(int row, int day)
{
    DayCell &cell = dayCell(row, day);
    if (!cell.textKnown) {
        int sagyo = 0;
        // The third argument follows SbtnChangeDisp; the work type given back is not used.
        Kkeikakucomm::GetShiftCellText(StaffOfRow(row), day, !ui->SbtnChangeDisp->isChecked(),
                                       cell.text, sagyo);
        cell.textKnown = true;
    }
    return cell.text;
}

// Every count of the screen is the sum of what each shown day cell adds: its
// pattern's line at the right and below (only on days the staff member is
// available, only for listed patterns) and the day's head count (any working
// pattern). A full recount adds every cell; a changed row takes back what its
// cells added before and adds what they add now, so both agree.
void TFrmShift::tally(int row, int day, int sign)
{
    const DayCell &cell = dayCell(row, day);
    const auto look = m_shiftLook.constFind(cell.state);
    // The head count takes any working pattern, even on days the staff member is unavailable.
    if (look != m_shiftLook.constEnd() && look->working)
        m_dayHeads[std::size_t(day)] += sign;
    const int pos = m_position.value(cell.state, -1);
    if (pos < 0 || !cell.valid)
        return;
    // The staff member's row in MSRight at the pattern's column, and the day's column in MSBottom
    // at the pattern's row.
    addCount(ui->MSRight, pos, row, sign);
    addCount(ui->MSBottom, day, pos + 1, sign);
}

void TFrmShift::RecountAll()
{
    const int days = Kkeikakucomm::LastDay();
    const int kept = std::min(days, m_dayStride - 1); // days the cells were made for
    TMoreStringGrid *bottom = ui->MSBottom;
    // Counts are cleared to empty, not "0", to match what addCount leaves at zero.
    for (int r = 1; r < bottom->RowCount(); ++r)
        for (int d = 1; d <= days; ++d)
            bottom->SetCells(d, r, QString());
    std::fill(m_dayHeads.begin(), m_dayHeads.end(), 0);
    for (int r = 1; r <= m_shownCount; ++r) {
        for (int c = 0; c < ui->MSRight->ColCount(); ++c)
            ui->MSRight->SetCells(c, r, QString());
        for (int d = 1; d <= kept; ++d) {
            refreshCell(d, r);
            tally(r, d, 1);
        }
    }
    // With no staff, the placeholder row is not refreshed, so its day cells are emptied here.
    if (m_empty)
        for (int d = 1; d <= days; ++d)
            ui->MSMain->SetCells(d, 1, QString());
    repaintCounts();
}

void TFrmShift::RecountRows(int top, int bottom)
{
    // The palette writes the current row only, but a day it writes can change
    // the days around it (a shift past midnight reaches the next day; the day
    // before may lose what it carried over), so each changed row is taken
    // whole. Other rows keep their cells, texts and counts, and only what
    // changed is repainted.
    const int days = std::min(Kkeikakucomm::LastDay(), m_dayStride - 1);
    // Clamped to the shown rows, so the header and rows past the list are never retallied.
    top = std::max(top, 1);
    bottom = std::min(bottom, m_shownCount);
    // A copy from before, so the header row is repainted only if a head count changed.
    std::vector<int> heads(m_dayHeads);
    std::vector<bool> dayChanged(std::size_t(days) + 1, false);
    for (int r = top; r <= bottom; ++r) {
        for (int d = 1; d <= days; ++d) {
            // Kept to find the days whose state or availability changed; only those MSBottom
            // columns repaint.
            const DayCell before = dayCell(r, d);
            tally(r, d, -1);
            refreshCell(d, r);
            tally(r, d, 1);
            const DayCell &after = dayCell(r, d);
            if (after.state != before.state || after.valid != before.valid)
                dayChanged[std::size_t(d)] = true;
        }
        ui->MSMain->InvalidateRow(r);
        ui->MSRight->InvalidateRow(r);
    }
    if (heads != m_dayHeads)
        ui->MSMain->InvalidateRow(0);
    for (int d = 1; d <= days; ++d)
        if (dayChanged[std::size_t(d)])
            ui->MSBottom->InvalidateCol(d);
}

void TFrmShift::repaintCounts()
{
    ui->MSMain->InvalidateGrid();
    ui->MSRight->InvalidateGrid();
    ui->MSBottom->InvalidateGrid();
}

int TFrmShift::DisplayedRightCount(int col, int row) const
{
    const int patterns = int(ConfigBuffer->ShiftList.size());
    // The last column shows paid leave (pattern 4), or 0 when that pattern is not listed.
    if (col == patterns) {
        const int pos = PatternPosition(PaidLeave);
        return pos < 0 ? 0 : countAt(ui->MSRight, pos, row);
    }
    int n = countAt(ui->MSRight, col, row);
    // Pattern 2's column is hidden and its days show in pattern 1's column: 10 days of pattern 1
    // and 3 of pattern 2 show 13.
    if (col == PatternPosition(PatternOne) && PatternPosition(PatternTwo) >= 0)
        n += countAt(ui->MSRight, PatternPosition(PatternTwo), row);
    return n;
}

int TFrmShift::DisplayedBottomCount(int col, int row) const
{
    const int patterns = int(ConfigBuffer->ShiftList.size());
    // The last row shows paid leave; pattern 1's row also adds pattern 2's row, as in
    // DisplayedRightCount.
    if (row == patterns + 1) {
        const int pos = PatternPosition(PaidLeave);
        return pos < 0 ? 0 : countAt(ui->MSBottom, col, pos + 1);
    }
    int n = countAt(ui->MSBottom, col, row);
    if (row == PatternPosition(PatternOne) + 1 && PatternPosition(PatternTwo) >= 0)
        n += countAt(ui->MSBottom, col, PatternPosition(PatternTwo) + 1);
    return n;
}

int TFrmShift::DayHeadCount(int day) const
{
    // 0 for the name column and for days outside the month read.
    return day >= 1 && day < int(m_dayHeads.size()) ? m_dayHeads[std::size_t(day)] : 0;
}

// --- drawing ------------------------------------------------------------------------

void TFrmShift::MSMainDrawCell(TStringGrid *sender, QPainter *canvas, int col, int row,
                               const QRect &rect)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    // The two squares carry their header words. The rest shows LblCaption01 centred, with
    // LblGrid09 and LblGrid10 right-aligned in its upper and lower halves, 4 pixels short of the
    // edge.
    if (row == 0 && col == 0) {
        canvas->fillRect(rect, bgr(CornerBack));
        // Each header word stands whole over its square.
        const QRect sq1(rect.left(), rect.top(), m_squares[0], rect.height());
        const QRect sq2(sq1.right() + 1, rect.top(), m_squares[1], rect.height());
        text(grid, sq1, Place::Center, categoryCaption());
        text(grid, sq2, Place::Center, ui->LblGrid03->text() + ui->LblGrid04->text());
        const int squares = m_squares[0] + m_squares[1];
        const QRect rest(rect.left() + squares, rect.top(), rect.width() - squares - 4,
                         rect.height());
        text(grid, rest, Place::Center, grid->Cells(0, 0));
        text(grid, QRect(rest.left(), rest.top(), rest.width(), rest.height() / 2), Place::Right,
             ui->LblGrid09->text());
        text(grid,
             QRect(rest.left(), rest.top() + rest.height() / 2, rest.width(), rest.height() / 2),
             Place::Right, ui->LblGrid10->text());
        return;
    }
    if (row == 0) {
        const bool current = col == grid->Col();
        // Day header: the day in the upper half (on the closed-day colour on holidays), the head
        // count in the lower half, and the current column tinted and framed.
        canvas->fillRect(rect, bgr(current ? ColorSettings.InputColor : HeaderBack));
        const QRect upper(rect.left(), rect.top(), rect.width(), rect.height() / 2);
        const QRect lower(rect.left(), upper.bottom() + 1, rect.width(),
                          rect.height() - upper.height());
        if (ConfigBuffer->IsHoliday(col))
            canvas->fillRect(upper, bgr(ColorSettings.ClosedDayColor));
        QString day = grid->Cells(col, 0);
        if (m_wide) {
            const QDate date = ConfigBuffer->DayToDate(col);
            // dayOfWeek() runs Monday 1 to Sunday 7; % 7 + 1 turns that into Sunday 1 and Monday 2
            // to Saturday 7, the numbering fitWidths also measures.
            day += Mkcommc::GetWeekdayText(date.dayOfWeek() % 7 + 1);
        }
        text(grid, upper, Place::Center, day, bgr(ConfigBuffer->GetDayColor(col)));
        const int n = DayHeadCount(col);
        if (n > 0)
            text(grid, lower, Place::Center,
                 m_wide ? QString::asprintf("%2d人", n) : QString::asprintf("%2d", n));
        if (current)
            frame(canvas, rect, 2, bgr(Highlight));
        return;
    }
    // With no staff every cell is grey, and the name column shows LblNobody past the squares.
    if (m_empty) {
        canvas->fillRect(rect, bgr(Unavailable));
        if (col == 0) {
            const int squares = m_squares[0] + m_squares[1];
            const QRect name(rect.left() + squares, rect.top(), rect.width() - squares,
                             rect.height());
            canvas->fillRect(name, bgr(Highlight));
            text(grid, name, Place::Center, ui->LblNobody->text(), Qt::white);
        }
        return;
    }
    const int staff = StaffOfRow(row);
    // Name cell: work type square, category square, then a raised button with the name. The button
    // looks pressed while a left press (state 8) holds on this row.
    if (col == 0) {
        const bool current = row == grid->Row();
        const THito *hito = ConfigBuffer->FindHito(1, staff);
        const QColor unknown = current ? bgr(ColorSettings.SelectedColor) : bgr(HeaderBack);
        const QRect sq1(rect.left(), rect.top(), m_squares[0], rect.height());
        const QRect sq2(sq1.right() + 1, rect.top(), m_squares[1], rect.height());
        const auto square = [&](const QRect &r, const QHash<int, Look> &looks, int no, bool kubun) {
            QString kigo;
            QColor color = unknown;
            // Categories are read from ConfigBuffer, so the looks passed in are not used for them.
            if (kubun) {
                TMKubun k;
                if (ConfigBuffer->GetKubun(no, k)) {
                    kigo = k.KUBUN_KIGO;
                    color = bgr(k.COLOR);
                }
            } else if (const auto it = looks.constFind(no); it != looks.constEnd()) {
                kigo = it->kigo;
                color = it->color;
            }
            canvas->fillRect(r, color);
            text(grid, r, Place::Center, kigo);
            grid->LineV(r, -1, 1, bgr(MainLines));
        };
        square(sq1, m_sagyoLook, hito ? hito->MYSAGYO_NO : 0, false);
        square(sq2, m_kubunLook, hito ? hito->KUBUN_NO : 0, true);
        const QRect button(sq2.right() + 1, rect.top(), rect.right() - sq2.right(), rect.height());
        // A pressed button swaps its light and dark edges and moves the name one pixel.
        const bool pressed = m_wander.state == 8 && m_pressedRow == row;
        canvas->fillRect(button, current ? bgr(Highlight) : bgr(HeaderBack));
        const QColor light = pressed ? QColor(0x80, 0x80, 0x80) : QColor(Qt::white);
        const QColor dark = pressed ? QColor(Qt::white) : QColor(0x80, 0x80, 0x80);
        grid->LineH(button, 0, 1, light);
        grid->LineV(button, 0, 1, light);
        grid->LineH(button, -1, 1, dark);
        grid->LineV(button, -1, 1, dark);
        text(grid, button.adjusted(4 + (pressed ? 1 : 0), pressed ? 1 : 0, -2, 0), Place::Left,
             hito ? hito->HITO_NAME : QString(), current ? Qt::white : Qt::black);
        return;
    }
    const DayCell &cell = dayCell(row, col);
    // Unavailable days are grey; otherwise the pattern's colour, or the input colour for a state
    // without a look.
    QColor back = bgr(Unavailable);
    if (cell.valid) {
        const auto it = m_shiftLook.constFind(cell.state);
        back = it != m_shiftLook.constEnd() ? it->color : bgr(ColorSettings.InputColor);
    }
    canvas->fillRect(rect, back);
    text(grid, rect, Place::Center, dayCellText(row, col));
}

void TFrmShift::MSRightDrawCell(TStringGrid *sender, QPainter *canvas, int col, int row,
                                const QRect &rect)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    const int patterns = int(ConfigBuffer->ShiftList.size());
    if (row == 0) {
        canvas->fillRect(rect, bgr(HeaderBack));
        QString label;
        // Column 0 shows LblGrid08, the last column the paid-leave symbol, and the rest the symbol
        // of the number stored in row 0. A missing look gives an empty symbol, which draws
        // nothing.
        if (col == 0)
            label = ui->LblGrid08->text();
        else if (col == patterns)
            label = m_shiftLook.value(PaidLeave).kigo;
        else
            label = m_shiftLook.value(sender->Cells(col, 0).toInt()).kigo;
        text(grid, rect, Place::Center, label);
        return;
    }
    // The current staff member's counts are tinted.
    const bool current = row == ui->MSMain->Row();
    canvas->fillRect(rect, bgr(current ? CurrentCountBack : ColorSettings.InputColor));
    if (m_empty || row > m_shownCount)
        return;
    const int n = DisplayedRightCount(col, row);
    // The paid-leave and pattern 1 columns hide zeros; other columns show "0".
    const bool onlyPositive = col == patterns || col == PatternPosition(PatternOne);
    if (n > 0 || !onlyPositive)
        text(grid, rect.adjusted(0, 0, -4, 0), Place::Right,
             QString::number(n));
}

void TFrmShift::MSBottomDrawCell(TStringGrid *sender, QPainter *canvas, int col, int row,
                                 const QRect &rect)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    const int patterns = int(ConfigBuffer->ShiftList.size());
    if (row == 0) {
        if (col == 0) {
            canvas->fillRect(rect, bgr(CornerBack));
            text(grid, rect.adjusted(4, 0, 0, 0), Place::Left,
                 sender->Cells(0, 0));
            return;
        }
        // A holiday's colour wins over the current column's.
        int back = HeaderBack;
        if (ConfigBuffer->IsHoliday(col))
            back = ColorSettings.ClosedDayColor;
        else if (col == ui->MSMain->Col())
            back = ColorSettings.InputColor;
        canvas->fillRect(rect, bgr(back));
        QString day = sender->Cells(col, 0);
        if (m_wide)
            day += Mkcommc::GetWeekdayText(ConfigBuffer->DayToDate(col).dayOfWeek() % 7 + 1);
        text(grid, rect, Place::Center, day, bgr(ConfigBuffer->GetDayColor(col)));
        return;
    }
    if (col == 0) {
        canvas->fillRect(rect, bgr(HeaderBack));
        // The last row is paid leave; other rows read their pattern number from column 0.
        const int no = row == patterns + 1 ? PaidLeave : sender->Cells(0, row).toInt();
        // The first pattern row shows LblGrid06 instead of a name and symbol.
        if (row == 1) {
            text(grid, rect.adjusted(4, 0, 0, 0), Place::Left,
                 ui->LblGrid06->text());
        } else if (const auto it = m_shiftLook.constFind(no); it != m_shiftLook.constEnd()) {
            text(grid, rect.adjusted(4, 0, 0, 0), Place::Left, it->name);
            text(grid, rect.adjusted(0, 0, -4, 0), Place::Right, it->kigo);
        } else {
            text(grid, rect.adjusted(4, 0, 0, 0), Place::Left,
                 sender->Cells(0, row));
        }
        return;
    }
    const bool current = col == ui->MSMain->Col();
    canvas->fillRect(rect, bgr(current ? CurrentCountBack : ColorSettings.InputColor));
    if (m_empty)
        return;
    const int n = DisplayedBottomCount(col, row);
    // Zeros are hidden in the paid-leave and pattern 1 rows only, as in MSRight.
    const bool onlyPositive = row == patterns + 1 || row == PatternPosition(PatternOne) + 1;
    if (n > 0 || !onlyPositive)
        text(grid, rect, Place::Center, QString::number(n));
}

void TFrmShift::CmbSelectDrawItem(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(r, selected ? bgr(ColorSettings.SelectedColor) : QColor(Qt::white));
    // The work type number given as item data by FillSagyoFilter; 0 is the entry for everyone.
    const int no = index.data(Qt::UserRole).toInt();
    if (no == 0) {
        text(painter, r.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
             ui->LblCaption05->text());
    } else {
        const auto it = m_sagyoLook.constFind(no);
        TMSagyo sagyo;
        const bool known = ConfigBuffer->GetSagyo(no, sagyo);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::black);
        painter->setBrush(known ? bgr(sagyo.COLOR) : QColor(Qt::white));
        // The swatch is height - 5 square at (2, 2) and the text starts at height + 4: a 20-pixel
        // item gives a 15-pixel swatch and text at 24.
        painter->drawRoundedRect(QRect(r.left() + 2, r.top() + 2, r.height() - 5, r.height() - 5),
                                 3, 3);
        painter->setRenderHint(QPainter::Antialiasing, false);
        Q_UNUSED(it);
        text(painter, r.adjusted(r.height() + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
             known ? sagyo.SAGYO_KIGO + QStringLiteral(" (") + sagyo.SAGYO_NAME + u')'
                   : ui->LblGrid05->text());
    }
    painter->restore();
}

// --- mouse, scrolling and hints -----------------------------------------------------

void TFrmShift::MSMainClick(TStringGrid *)
{
    // Ignored while the grids are built or the columns are switched.
    if (m_building)
        return;
    HitoNo = StaffOfRow(ui->MSMain->Row());
    DayIndex = ui->MSMain->Col();
    // The header row and the name column show the current day and staff, and the count grids tint
    // them, so all of these repaint.
    ui->MSMain->InvalidateRow(0);
    ui->MSMain->InvalidateCol(0);
    ui->MSRight->InvalidateGrid();
    ui->MSBottom->InvalidateGrid();
}

void TFrmShift::MSMainMouseDown(TStringGrid *, QMouseEvent *event)
{
    TMoreStringGrid *grid = ui->MSMain;
    int col = -1, row = -1;
    const QPoint pos = event->position().toPoint();
    grid->MouseToCell(pos.x(), pos.y(), col, row);
    m_wander.mouseCol = col;
    m_wander.mouseRow = row;
    if (event->button() == Qt::LeftButton) {
        // Left press: on a day cell the release applies the palette (state 1). Past the two
        // squares of a name cell it presses the name button (state 8). On the header it widens the
        // columns.
        if (row >= 1 && col >= 1) {
            m_wander.state = 1;
        } else if (row >= 1 && col == 0 && !m_empty &&
                   pos.x() - grid->CellRect(0, row).left() > m_squares[0] + m_squares[1]) {
            m_wander.state = 8;
            m_pressedRow = row;
            grid->InvalidateCell(0, row);
        } else if (row == 0) {
            SetWideColumns(true);
        }
        return;
    }
    if (event->button() != Qt::RightButton)
        return;
    // A right press on a staff row makes that row's staff member the one the menu acts on.
    if (row >= 1)
        HitoNo = StaffOfRow(row);
    if (row >= 1 && col == 0 && !m_empty) {
        grid->SetRow(row);
        PPMKojin->popup(event->globalPosition().toPoint());
    } else if (row >= 1 && col >= 1 && !m_empty) {
        grid->FocusCell(col, row, true);
        DayIndex = col;
        PPMMain->popup(event->globalPosition().toPoint());
    } else if (row == 0) {
        SetWideColumns(false);
    }
}

void TFrmShift::MSMainMouseMove(TStringGrid *, QMouseEvent *event)
{
    TMoreStringGrid *grid = ui->MSMain;
    const QPoint pos = event->position().toPoint();
    // The hint closes once the mouse leaves its area.
    PlanHint::HideOutside(grid->viewport()->mapToGlobal(pos));
    int col = -1, row = -1;
    grid->MouseToCell(pos.x(), pos.y(), col, row);
    QCursor cursor(Qt::PointingHandCursor);
    int shift = -1;
    if (col >= 1 && row >= 1 && !m_empty) {
        const int staff = StaffOfRow(row);
        // The special cursor appears only on an unlocked day the staff member is available for,
        // while the palette reports shift 0.
        if (!ConfigBuffer->IsDayLocked(staff, col) && ConfigBuffer->IsHitoValid(col, staff) &&
            FloatingWindowManager2->GetPaletteShift(shift) && shift == 0)
            cursor = Sckeikaku::PlanCursor(5);
    }
    grid->viewport()->setCursor(cursor);
}

void TFrmShift::MSMainMouseUp(TStringGrid *, QMouseEvent *event)
{
    TMoreStringGrid *grid = ui->MSMain;
    const int state = m_wander.state;
    // Cleared first, so every release ends the press whatever its button.
    m_wander.state = 0;
    if (event->button() != Qt::LeftButton)
        return;
    // Applies the palette to the clicked cell; the grid's kick then recounts the rows.
    if (state == 1 && !m_empty) {
        FloatingWindowManager2->ApplyToCell();
    } else if (state == 8) {
        const int pressed = m_pressedRow;
        m_pressedRow = -1;
        grid->InvalidateCell(0, pressed);
        int col = -1, row = -1;
        const QPoint pos = event->position().toPoint();
        grid->MouseToCell(pos.x(), pos.y(), col, row);
        // Staff info opens only when the release is on the pressed name cell; the pressed look is
        // cleared in any case.
        if (col == 0 && row == pressed) {
            HitoNo = StaffOfRow(row);
            showStaffInfo();
        }
    }
    grid->viewport()->update();
}

void TFrmShift::MSMainKickByOther(TMoreStringGrid *)
{
    const TGridRect sel = ui->MSMain->Selection();
    // The palette writes the current row, which a selection normally holds.
    const int row = ui->MSMain->Row();
    // Covers the selection and the current row in either order: selection rows 7 to 4 with the
    // current row 9 recounts rows 4 to 9.
    RecountRows(std::min({sel.Top, sel.Bottom, row}), std::max({sel.Top, sel.Bottom, row}));
}

void TFrmShift::MSBottomMouseDown(TStringGrid *, QMouseEvent *event)
{
    int col = -1, row = -1;
    const QPoint pos = event->position().toPoint();
    ui->MSBottom->MouseToCell(pos.x(), pos.y(), col, row);
    if (row == 0)
        SetWideColumns(event->button() == Qt::LeftButton);
}

void TFrmShift::SetWideColumns(bool wide)
{
    // Nothing changes when the width is already the one asked for.
    if (wide == m_wide)
        return;
    m_wide = wide;
    for (TMoreStringGrid *grid : {ui->MSMain, ui->MSBottom}) {
        grid->SetDefaultColWidth(DayColumnWidth(wide));
        grid->SetColWidths(0, m_nameWidth);
        grid->SetRowHeights(0, HeaderHeight);
    }
    // Rows of patterns without a line stay hidden.
    for (int i = 0; i < ConfigBuffer->ShiftList.size(); ++i)
        ui->MSBottom->SetRowHeights(i + 1, ui->MSRight->ColWidths(i) > 0 ? RowHeight : 0);
    ui->MSMain->SetDefaultRowHeight(RowHeight);
    ui->MSMain->SetRowHeights(0, HeaderHeight);
    // Away and back, so that the current column scrolls into view.
    const int col = ui->MSMain->Col();
    const bool building = m_building;
    // Held so the move away and back does not run MSMainClick's updates; the earlier value is
    // restored.
    m_building = true;
    // With only one day column there is no other column to move to.
    if (ui->MSMain->ColCount() > 2)
        ui->MSMain->SetCol(col == 1 ? 2 : 1);
    ui->MSMain->SetCol(col);
    m_building = building;
    repaintCounts();
}

bool TFrmShift::ShowHint(TStringGrid *grid, const QPoint &pos)
{
    // Only MSMain and MSBottom give hints; the day headers of both show the time hint.
    if (grid != ui->MSMain && grid != ui->MSBottom)
        return false;
    int col = -1, row = -1;
    grid->MouseToCell(pos.x(), pos.y(), col, row);
    const QPoint global = grid->viewport()->mapToGlobal(pos);
    const QRect cell = grid->CellRect(col, row);
    const QRect area(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    const QColor hintColor(0xFF, 0xFF, 0xE1);
    if (row == 0 && col >= 1) {
        PlanHint::Show(GRIDHINT_TIME, hintColor, area, global);
        return true;
    }
    // The other hints are for MSMain's staff rows only.
    if (grid != ui->MSMain || m_empty || row < 1 || col < 0)
        return false;
    const int staff = StaffOfRow(row);
    if (col == 0) {
        const int squares = m_squares[0] + m_squares[1];
        // Over the two squares no hint shows; past them the hint shows the staff member.
        if (pos.x() - cell.left() <= squares)
            return false;
        PlanHint::Show(GRIDHINT_DISPHITO, hintColor, area.adjusted(squares, 0, 0, 0), global);
        return true;
    }
    int shift = 0;
    // The palette hint shows the pattern symbol in brackets on its colour, under the same
    // conditions as the cursor check, except that shift 0 gives no hint.
    if (ConfigBuffer->IsDayLocked(staff, col) || !ConfigBuffer->IsHitoValid(col, staff) ||
        !FloatingWindowManager2->GetPaletteShift(shift) || shift == 0)
        return false;
    const auto it = m_shiftLook.constFind(shift);
    if (it == m_shiftLook.constEnd())
        return false;
    PlanHint::Show(u'[' + it->kigo + u']', it->color, area, global);
    return true;
}

bool TFrmShift::eventFilter(QObject *watched, QEvent *event)
{
    // True when PlanHint used the event, so the grid does not also get it.
    if (PlanHint::FilterGridEvent(
            watched, event, {ui->MSMain, ui->MSRight, ui->MSBottom},
            [this](TStringGrid *grid, const QPoint &pos) { return ShowHint(grid, pos); }))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TFrmShift::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Minimizing closes the palette through Mkcommc.
    if (event->type() == QEvent::WindowStateChange)
        Mkcommc::ClosePaletteIfMinimized(this);
}

void TFrmShift::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the lower count pane the same width as the right one.
    ui->SplBottomRight->setSizes(ui->SplRight->sizes());
}

// --- buttons ------------------------------------------------------------------------

void TFrmShift::SpbShiftEditClick(QObject *sender)
{
    // Acts only when called for SpbShiftEdit.
    if (sender == ui->SpbShiftEdit)
        OpenPalette();
}

void TFrmShift::SpbCopyFromClick()
{
    if (m_empty)
        return;
    // Every row can change, so a full recount follows.
    FloatingWindowManager2->ApplyWeeklyPatternAll(ui->MSMain);
    RecountAll();
}

void TFrmShift::SpbUndoClick()
{
    // The counts are redone whether or not an error came back.
    const QString error = QelDataBuffer->Undo();
    if (!error.isEmpty())
        MKCommon->ErrorMsg(error);
    RecountAll();
}

void TFrmShift::SpbRedoClick()
{
    const QString error = QelDataBuffer->Redo();
    if (!error.isEmpty())
        MKCommon->ErrorMsg(error);
    RecountAll();
}

void TFrmShift::SpbDaySelectClick()
{
    // Column 0 is the name column, so at least day 1 is passed.
    QDateTime date(ConfigBuffer->DayToDate(std::max(ui->MSMain->Col(), 1)), QTime(0, 0));
    if (!ShowMonthDialog(this, date, false))
        return;
    // The new month's work types can differ, so the filter is refilled before the rebuild.
    DayIndex = ConfigBuffer->DateToDay(date.date());
    FillSagyoFilter();
    CmbSelectChange();
    ConfigBuffer->ShowPendingMessage();
}

void TFrmShift::SpbPrintClick()
{
    // The palette is hidden while the print dialog is open and shown again after it.
    FloatingWindowManager2->HidePalette();
    ShowPrintSelect(this, 1, QString(), ui->SbtnChangeDisp->isChecked() ? 1 : 0);
    FloatingWindowManager2->RestorePalette();
}

void TFrmShift::SbtnChangeDispClick()
{
    // The day texts change between symbols and start times.
    for (DayCell &cell : m_dayCells)
        cell.textKnown = false;
    ui->MSMain->InvalidateGrid();
}

void TFrmShift::MnuKojinClick()
{
    // In the empty view no staff member is selected.
    if (!m_empty)
        showStaffInfo();
}

void TFrmShift::showStaffInfo()
{
    // The current column is passed as the day and HitoNo as the staff member.
    if (StaffInfoHook)
        StaffInfoHook(this, HitoNo, ui->MSMain->Col());
}
