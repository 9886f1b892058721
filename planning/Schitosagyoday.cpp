/*
 * Shows one day of the plan as two stacked pairs of grids. The upper pair holds work types against
 * the 96 quarter-hour slots, beside their day totals and their surplus and shortage. The lower
 * pair holds staff against the same slots, beside their day and week minutes. The free functions
 * in Schitosagyoday do the date strip, week stepping, balance, minutes, cursor and preview
 * arithmetic, and the form calls them. EnterView, FormShow, LoadDay, SetDay, RebuildRows and
 * RefreshDateStrip set up a day in that order. Recount, triggered when a grid is kicked, writes
 * the side cells that the draw handlers read back. Mouse presses are tracked in m_wander.state,
 * and slot edits go through the palette on FloatingWindowManager2. SelSagyo, when non-zero,
 * narrows the view to one work type and the staff who do it.
 */
#include "planning/Schitosagyoday.h"

#include "ui_Schitosagyoday.h"

#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Databuf.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "foundation/Jikyutype.h"
#include "foundation/Masters.h"
#include "foundation/Mkcomm.h"
#include "foundation/Monthchoice.h"
#include "foundation/Progini.h"
#include "foundation/Resbitmap.h"
#include "planning/Khitokeikaku.h"
#include "planning/Kkeikakucomm.h"
#include "planning/Planview.h"
#include "planning/Scmonthdlg.h"
#include "planning/Scshift.h"
#include "planning/Slotpaint.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace Planview;

namespace {

// Fixed colours of the view (0x00BBGGRR).
constexpr int SurplusTitle = 0xFF8000;
constexpr int ShortageTitle = 0xFF00FF;
// The day state that HitoDayQuarters treats as paid leave: its quarters come from the staff
// version's paid-leave hours, not from the counted slots.
constexpr int PaidLeave = 4;
// Width of column 0 in both main grids, the same value setupGrid gives them; SetZoom keeps it
// while it changes the slot widths.
constexpr int TitleWidth = 252;
// Height of a visible work or staff row; RebuildRows hides the other work rows by giving them
// height 0 rather than removing them.
constexpr int SagyoRowHeight = 30;

// Mouse states of the two main grids.
enum : int {
    // The work-grid and staff-grid states never share a value, so m_wander.state also tells which
    // grid the current press belongs to.
    SagyoIdle = 0,
    SagyoSlotPressed = 1,
    SagyoTitlePressed = 2,
    HitoIdle = 8,
    HitoSlotPressed = 16,
    HitoNamePressed = 128
};

bool findSagyo(int no, TMSagyo &sagyo)
{
    // Work number 0 means "no work type" and is reported as not found without asking ConfigBuffer.
    return no != 0 && ConfigBuffer->GetSagyo(no, sagyo);
}

} // namespace

// --- shared logic -----------------------------------------------------------------

std::array<int, 7> Schitosagyoday::StripDays(int first, int last, int weekNo, int dayCount)
{
    // Fills the seven date buttons from left to right with day numbers, 0 marking an empty button.
    // The first week is right-aligned: with first 1 and last 3, c is 3, so positions 0 to 3 get 0
    // and positions 4, 5 and 6 get 1, 2 and 3.
    std::array<int, 7> days{};
    const int c = last - first + 1;
    for (int p = 0; p < 7; ++p) {
        int d = 0;
        if (weekNo == 1)
            d = p < 7 - c ? 0 : first + p - (7 - c);
        else
            d = first + p <= dayCount ? first + p : 0;
        days[std::size_t(p)] = d;
    }
    return days;
}

int Schitosagyoday::WeekButtonTarget(int day, int step)
{
    // The day after the step is clamped into the loaded period; the max with 1 keeps the clamp's
    // low bound not above its high bound when DayCount is 0. A forward step lands on the first day
    // of the week it reaches and a backward step on the last day. For example, 10 with -7 gives 3,
    // and if day 3's week is 1 to 5, the result is 5.
    const int d = std::clamp(day + step, 1, std::max(ConfigBuffer->DayCount, 1));
    // Defaults that stand if GetWeekRange leaves them unchanged: a week of just that day.
    int first = d, last = d, weekNo = 0;
    ConfigBuffer->GetWeekRange(d, first, last, weekNo);
    return step > 0 ? first : last;
}

void Schitosagyoday::SagyoBalance(int sagyo, int day, int &surplus, int &shortage)
{
    surplus = shortage = 0;
    // Walks all 96 quarter-hour slots of the day. A slot with 2 assigned and 3 needed adds 1 to
    // shortage, and one with 4 assigned and 3 needed adds 1 to surplus. Both totals are in
    // person-quarters, and no slot adds to both.
    for (int slot = 1; slot <= 96; ++slot) {
        const int a = QelDataBuffer->GetSagyoNinzu(sagyo, day, slot);
        const int b = QelDataBuffer->GetSagyoNeedNinzu(sagyo, day, slot);
        if (a < b)
            shortage += b - a;
        else if (b < a)
            surplus += a - b;
    }
}

int Schitosagyoday::HitoDayQuarters(int staff, int day)
{
    // Any other state counts the quarters assigned to the staff member that day; callers multiply
    // by 15 to get minutes.
    if (QelDataBuffer->GetHitoDayState(staff, day) != PaidLeave)
        return QelDataBuffer->GetHitoSagyoCount(staff, day);
    // The paid-leave hours of the version valid on that very day.
    const THito *version = ConfigBuffer->FindHito(day, staff);
    // Hours are turned into quarters: a paid-leave length of 7.5 gives 30 quarters, or 450
    // minutes. The result is -1 when no staff version covers the day.
    return version ? int(version->YUKYU_LEN * 4) : -1;
}

bool Schitosagyoday::WeekWarns(int day, int staff, int minutes)
{
    // True for a negative minute count or when WeekWorkHourExceeds answers false for the hours;
    // 2400 minutes is passed as 40.0 hours.
    return minutes < 0 || !ConfigBuffer->WeekWorkHourExceeds(day, staff, minutes / 60.0);
}

QComboBox *Schitosagyoday::NewJikyuCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("ComboJikyuType"));
    // The item order is the day-flag value: ShowJikyuCombo sets the current index straight from
    // GetDayFlag, and ComboJikyuTypeClick stores the index back as the flag.
    combo->addItems(
        {QStringLiteral("平日単価"), QStringLiteral("休日単価1"), QStringLiteral("休日単価2")});
    combo->setItemDelegate(new TOwnerDrawDelegate(
        combo, 18, [](QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) {
            // The item's text 2 pixels in, vertically centred.
            p->save();
            // Uses the highlight colours for the selected item and the base colours otherwise;
            // save and restore keep the painter as the combo left it.
            const bool selected = o.state & QStyle::State_Selected;
            p->fillRect(o.rect, selected ? o.palette.highlight() : o.palette.base());
            p->setPen(selected ? o.palette.highlightedText().color() : o.palette.text().color());
            p->drawText(o.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        i.data().toString());
            p->restore();
        }));
    return combo;
}

QCursor Schitosagyoday::SlotCursor(int staff, int day, bool shiftPart, bool slot)
{
    const THito *v = ConfigBuffer->FindHito(day, staff);
    // A special cursor only appears for a valid staff version whose day is not locked; anything
    // else gets the pointing hand.
    if (v && v->VALID && !ConfigBuffer->IsDayLocked(staff, day)) {
        int shift = -1, sagyo = -1;
        // The palette's shift 0 is checked first, so over a slot it wins over a palette work type
        // of 0.
        if ((shiftPart || slot) && FloatingWindowManager2->GetPaletteShift(shift) && shift == 0)
            return Sckeikaku::PlanCursor(5);
        if (slot && FloatingWindowManager2->GetPaletteSagyo(sagyo) && sagyo == 0)
            return Sckeikaku::PlanCursor(6);
    }
    return QCursor(Qt::PointingHandCursor);
}

bool Schitosagyoday::ShowPreview(int staff, int day, const QRect &area, const QPoint &mouse,
                                 bool shiftOnly)
{
    const THito *v = ConfigBuffer->FindHito(day, staff);
    // A locked day or a missing or invalid version shows no preview, so the caller returns false
    // and no hint appears.
    if (ConfigBuffer->IsDayLocked(staff, day) || !v || !v->VALID)
        return false;
    int shift = 0, sagyo = 0;
    // A chosen palette shift decides the preview on its own; shift 0 or an unknown shift gives no
    // hint, and work types are not consulted.
    if (FloatingWindowManager2->GetPaletteShift(shift)) {
        TMShift pattern;
        if (shift == 0 || !ConfigBuffer->GetShift(shift, pattern))
            return false;
        PlanHint::Show(u'[' + pattern.SHIFT_KIGO + u']', bgr(pattern.COLOR), area, mouse);
        return true;
    }
    // shiftOnly is set for the shift part of the name column, where a work type has no meaning.
    if (shiftOnly || !FloatingWindowManager2->GetPaletteSagyo(sagyo))
        return false;
    // A negative palette work type stands for the staff member's own work type, MYSAGYO_NO.
    if (sagyo < 0)
        sagyo = v->MYSAGYO_NO;
    TMSagyo work;
    if (sagyo == 0 || !ConfigBuffer->GetSagyo(sagyo, work))
        return false;
    PlanHint::Show(work.SAGYO_KIGO, bgr(work.COLOR), area, mouse);
    return true;
}

// --- the form -----------------------------------------------------------------------

TFrmHitoSagyoDay::TFrmHitoSagyoDay(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TFrmHitoSagyoDay>())
{
    // setupUi must come first, because everything below reaches the grids through ui.
    ui->setupUi(this);
    for (TMoreStringGrid *grid :
         {ui->MSSagyoMain, ui->MSSagyoSide, ui->MSHitoMain, ui->MSHitoSide}) {
        // All four grids draw every cell through the OnDrawCell handlers connected below, with no
        // default drawing.
        grid->FullCustomDrawing = true;
        grid->SetDefaultDrawing(false);
        grid->SetDoubleBuffered(true);
        grid->CrossDrawH = grid->CrossDrawV = false;
        // The cells draw their own borders. A grid line in the staff grid
        // alone would put its quarter hours a pixel further apart each than
        // the counts above them, an hour adrift across the screen.
        grid->SetGridLineWidth(0);
        // Filtering each viewport lets eventFilter pass the grid events to
        // PlanHint::FilterGridEvent, which shows the hints.
        grid->viewport()->installEventFilter(this);
    }
    // Work types and their day totals scroll together, staff and their
    // minutes, and the two time axes.
    auto *links = new TGridScrollLink(this);
    links->LinkRows(ui->MSSagyoMain, ui->MSSagyoSide);
    links->LinkRows(ui->MSHitoMain, ui->MSHitoSide);
    // Column scrolling is shared between the two main grids, so their slot columns stay under each
    // other.
    links->LinkCols(ui->MSSagyoMain, ui->MSHitoMain);
    for (TMoreStringGrid *grid : {ui->MSSagyoMain, ui->MSHitoMain}) {
        // The main grids allow range selection. The side grids below select whole rows and have
        // only a horizontal scroll bar, because their vertical position follows the linked main
        // grid.
        grid->SetOptions(TStringGrid::RangeSelect);
        grid->viewport()->setCursor(Qt::PointingHandCursor);
        // Both time axes keep the same width, so that they scroll as far as
        // each other whichever list is longer.
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    for (TMoreStringGrid *grid : {ui->MSSagyoSide, ui->MSHitoSide}) {
        grid->SetOptions(TStringGrid::RowSelect);
        grid->SetScrollBars(TStringGrid::ScrollHorizontal);
    }
    // Tracking is enabled on both the grid and its viewport, so MSHitoMainMouseMove runs with no
    // button held and keeps the cursor up to date.
    ui->MSHitoMain->setMouseTracking(true);
    ui->MSHitoMain->viewport()->setMouseTracking(true);
    // The draw state is passed on as an int, the type the handlers compare against the
    // StateSelected and StateFocused bits.
    connect(ui->MSSagyoMain, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *s, QPainter *p, int c, int r, const QRect &rect,
                   TStringGrid::DrawState st) { MSSagyoMainDrawCell(s, p, c, r, rect, int(st)); });
    connect(ui->MSSagyoSide, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *s, QPainter *p, int c, int r, const QRect &rect,
                   TStringGrid::DrawState) { MSSagyoSideDrawCell(s, p, c, r, rect); });
    connect(ui->MSHitoMain, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *s, QPainter *p, int c, int r, const QRect &rect,
                   TStringGrid::DrawState st) { MSHitoMainDrawCell(s, p, c, r, rect, int(st)); });
    connect(ui->MSHitoSide, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *s, QPainter *p, int c, int r, const QRect &rect,
                   TStringGrid::DrawState) { MSHitoSideDrawCell(s, p, c, r, rect); });
    // A kick on any of these three grids recounts both side grids; MSSagyoSide is not connected.
    for (TMoreStringGrid *grid : {ui->MSSagyoMain, ui->MSHitoMain, ui->MSHitoSide})
        connect(grid, &TMoreStringGrid::OnKickByOther, this, &TFrmHitoSagyoDay::Recount);
    connect(ui->MSSagyoMain, &TStringGrid::OnMouseDown, this,
            &TFrmHitoSagyoDay::MSSagyoMainMouseDown);
    connect(ui->MSSagyoMain, &TStringGrid::OnMouseUp, this, &TFrmHitoSagyoDay::MSSagyoMainMouseUp);
    // Refusing the cell keeps the current cell off hidden rows while a single work type is shown.
    connect(ui->MSSagyoMain, &TStringGrid::OnSelectCell, this,
            [this](TStringGrid *, int c, int r, TCanSelect &answer) {
                if (!MSSagyoMainSelectCell(c, r))
                    answer.Refuse();
            });
    connect(ui->MSHitoMain, &TStringGrid::OnMouseDown, this,
            &TFrmHitoSagyoDay::MSHitoMainMouseDown);
    connect(ui->MSHitoMain, &TStringGrid::OnMouseMove, this,
            &TFrmHitoSagyoDay::MSHitoMainMouseMove);
    connect(ui->MSHitoMain, &TStringGrid::OnMouseUp, this, &TFrmHitoSagyoDay::MSHitoMainMouseUp);
    // Each splitter's move is copied to the other, so the two time axes keep the same width.
    connect(ui->SplSagyoMain, &QSplitter::splitterMoved, this,
            [this] { SplitterMoved(ui->SplSagyoMain); });
    connect(ui->SplHitoMain, &QSplitter::splitterMoved, this,
            [this] { SplitterMoved(ui->SplHitoMain); });

    Sckeikaku::ConnectClick(ui->SpbShiftEdit, [this] { SpbSagyoEditClick(ui->SpbShiftEdit); });
    ConnectCommonButtons(this, ui.get());
    // Both arrow buttons share one handler; the direction comes from the Tag of -7 or 7 set in
    // FormCreate.
    connect(ui->SbDatePrev, &QToolButton::clicked, this,
            [this] { SbDatePrevClick(ui->SbDatePrev); });
    connect(ui->SbDateNext, &QToolButton::clicked, this,
            [this] { SbDatePrevClick(ui->SbDateNext); });

    PPMSagyoMain = new QMenu(this);
    PPMSagyoMain->setObjectName(QStringLiteral("PPMSagyoMain"));
    QAction *mode = PPMSagyoMain->addAction(QStringLiteral("表示切替(&M)"));
    mode->setObjectName(QStringLiteral("MnuSagyoMode"));
    connect(mode, &QAction::triggered, this, [this] { ToggleSagyoMode(); });
    // The staff menu opens the current staff member's information, as a click on the name does.
    PPMHitoMain = NewStaffMenu(this, QStringLiteral("PPMHitoMain"), [this] { ShowHitoInfo(); });

    // The combo is a child of the staff grid's viewport, so CellRect coordinates place it
    // directly. eventFilter treats it as a watched object and closes it when it is left.
    ComboJikyuType =
        NewWatchedJikyuCombo(ui->MSHitoMain->viewport(), this, [this] { ComboJikyuTypeClick(); });
    // FormCreate runs after every connection and the combo exist; it sets captions, icons, sizes
    // and grid layout.
    FormCreate();
}

TFrmHitoSagyoDay::~TFrmHitoSagyoDay()
{
    // The palette is shared. It is closed only when it is still attached to this form's staff
    // grid, so a palette serving another grid is left open.
    if (FloatingWindowManager2 && FloatingWindowManager2->Grid() == ui->MSHitoMain)
        FloatingWindowManager2->Close();
}

void TFrmHitoSagyoDay::setupGrid(TMoreStringGrid *grid, int cols, int fixedCols, int titleHeight,
                                 const QString &widths)
{
    // Each grid starts with a title row and one body row; the day loaders then set the real row
    // counts. The widths string sets the leading columns, and the rest keep the default slot
    // width.
    grid->BeginUpdate();
    grid->AssignFont(ui->LblDummy->font());
    grid->SetColCount(cols);
    grid->SetRowCount(2);
    grid->SetFixedCols(fixedCols);
    grid->SetFixedRows(1);
    grid->SetDefaultColWidth(WideSlot);
    grid->SetDefaultRowHeight(SagyoRowHeight);
    grid->SetRowHeights(0, titleHeight);
    grid->SetCellWidths(widths);
    grid->EndUpdate();
}

void TFrmHitoSagyoDay::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitleAndDate(this);
    ui->SpbPrint->setIcon(Resbitmap::GlyphIcon(QStringLiteral("PRINT")));
    ui->SbDatePrev->setIcon(Resbitmap::GlyphIcon(QStringLiteral("LEFT")));
    ui->SbDateNext->setIcon(Resbitmap::GlyphIcon(QStringLiteral("RIGHT")));
    ui->SbtnChangeDisp->setIcon(Resbitmap::GlyphIcon(QStringLiteral("SHIFT_KIRIKAE")));
    setStyleSheet(QStringLiteral("TFrmHitoSagyoDay { background: white; }"));
    ui->ShpDaySelect->setStyleSheet(
        QStringLiteral("QFrame#ShpDaySelect { border: 3px solid #a0a0a0; border-radius: 8px; }"));
    ui->PnlSagyoRight->setFixedWidth(138);
    ui->PnlHitoRight->setMinimumWidth(0);
    ui->PnlHitoRight->setMaximumWidth(QWIDGETSIZE_MAX);
    ui->PnlSagyoRight->setMinimumWidth(0);
    ui->PnlSagyoRight->setMaximumWidth(QWIDGETSIZE_MAX);
    // The grid side of each splitter takes any extra space, and the right-hand panels keep their
    // sizes.
    ui->SplSagyoMain->setStretchFactor(0, 1);
    ui->SplHitoMain->setStretchFactor(0, 1);
    ui->SplMain->setStretchFactor(1, 1);
    ui->SplMain->setSizes({241, 400});
    ui->SplSagyoMain->setSizes({800, 138});
    ui->SplHitoMain->setSizes({800, 138});

    // 97 columns are the title column plus the 96 quarter-hour slots of a day. The work grids have
    // a taller title row (42) than the staff grids (32).
    setupGrid(ui->MSSagyoMain, 97, 1, 42, QStringLiteral("252"));
    setupGrid(ui->MSSagyoSide, 2, 0, 42, QStringLiteral("136,0"));
    setupGrid(ui->MSHitoMain, 97, 1, 32, QStringLiteral("252"));
    setupGrid(ui->MSHitoSide, 3, 0, 32, QStringLiteral("68,0,68"));
    // The slots always count from midnight, so the ruler does too.
    Mkcommc::SetTimeRulerTitles(ui->MSSagyoMain, 0);
    Mkcommc::SetTimeRulerTitles(ui->MSHitoMain, 0);
    ui->MSSagyoMain->SetCells(0, 0, ui->LblSagyoTitle->text());
    ui->MSHitoMain->SetCells(0, 0, ui->LblHitoGridTitle->text());
    ui->MSSagyoSide->SetCells(0, 0, ui->LblSagyoSideTitle2->text());
    // The staff side titles come as one comma-separated label, and at most three are used.
    const QStringList side = ui->LblHitoSideTitle->text().split(u',');
    for (int c = 0; c < 3 && c < side.size(); ++c)
        ui->MSHitoSide->SetCells(c, 0, side[c]);
    // Steps of a week backwards and forwards, which WeekButtonTarget adds to the shown day.
    ui->SbDatePrev->setProperty("Tag", -7);
    ui->SbDateNext->setProperty("Tag", 7);
    // The three arrays are indexed by strip position 0 to 6, the same positions StripDays fills.
    m_dayButtons = {ui->SbDate01, ui->SbDate02, ui->SbDate03, ui->SbDate04,
                    ui->SbDate05, ui->SbDate06, ui->SbDate07};
    m_dayPanels = {ui->PnlDay01, ui->PnlDay02, ui->PnlDay03, ui->PnlDay04,
                   ui->PnlDay05, ui->PnlDay06, ui->PnlDay07};
    m_dayShapes = {ui->ShpSelected01, ui->ShpSelected02, ui->ShpSelected03, ui->ShpSelected04,
                   ui->ShpSelected05, ui->ShpSelected06, ui->ShpSelected07};
    // Each lambda captures its own button, so SbDateClick reads that button's Tag day.
    for (QToolButton *b : m_dayButtons)
        connect(b, &QToolButton::clicked, this, [this, b] { SbDateClick(b); });
}

// --- the plan screen's view -------------------------------------------------------

void TFrmHitoSagyoDay::EnterView(int day, int hito)
{
    // The day is set before FormShow loads it, and the staff member is picked afterwards, once the
    // rows for that day exist.
    DayIndex = day;
    FormShow();
    if (hito > 0)
        SelectHito(hito);
}

void TFrmHitoSagyoDay::OpenPalette()
{
    // Attaches the palette to the staff grid for the shown day, so its edits land on MSHitoMain.
    FloatingWindowManager2->Open(ui->MSHitoMain, 1, DayIndex);
}

void TFrmHitoSagyoDay::ScrollToColumn(int column)
{
    for (TMoreStringGrid *grid : {ui->MSSagyoMain, ui->MSHitoMain}) {
        // The column is clamped to the slots 1 to 96, so the title column never becomes the scroll
        // or current column.
        grid->SetLeftCol(std::clamp(column, 1, 96));
        grid->SetCol(std::clamp(column, 1, 96));
    }
}

void TFrmHitoSagyoDay::FormShow()
{
    LoadDay(DayIndex);
}

// --- rows and days ----------------------------------------------------------------

int TFrmHitoSagyoDay::StaffOfRow(int row) const
{
    // Row r shows HitoList[r - 1], in the order RebuildRows sorted it. The title row, rows past
    // the list and the placeholder row shown when NoStaff is set all map to staff 0.
    const QList<int> &list = ConfigBuffer->HitoList;
    if (NoStaff || row < 1 || row >= ui->MSHitoMain->RowCount() || row > list.size())
        return 0;
    return list[row - 1];
}

int TFrmHitoSagyoDay::SagyoOfRow(int row) const
{
    const QList<int> &list = ConfigBuffer->SagyoList;
    // Rows map straight onto SagyoList even in single-work mode, because hidden rows keep their
    // index at height 0.
    return row >= 1 && row <= list.size() ? list[row - 1] : 0;
}

int TFrmHitoSagyoDay::GetCurrentHito() const
{
    return StaffOfRow(ui->MSHitoMain->Row());
}

void TFrmHitoSagyoDay::SelectHito(int hitoNo)
{
    // The index check also leaves the selection alone for a staff member listed past the rows
    // shown in single-work mode.
    const qsizetype pos = ConfigBuffer->HitoList.indexOf(hitoNo);
    // A staff member missing from the list never makes the title row current.
    if (pos >= 0 && pos < ui->MSHitoMain->RowCount() - 1) {
        ui->MSHitoMain->SetRow(int(pos) + 1);
        ui->MSHitoSide->SetRow(int(pos) + 1);
    }
}

void TFrmHitoSagyoDay::beginUpdate()
{
    // Paired with endUpdate around LoadDay and MoveToDay, so all four grids change row counts and
    // rows without repainting in between.
    for (TMoreStringGrid *grid : {ui->MSSagyoMain, ui->MSSagyoSide, ui->MSHitoMain, ui->MSHitoSide})
        grid->BeginUpdate();
}

void TFrmHitoSagyoDay::endUpdate()
{
    for (TMoreStringGrid *grid :
         {ui->MSSagyoMain, ui->MSSagyoSide, ui->MSHitoMain, ui->MSHitoSide}) {
        // EndUpdate is followed by a full invalidate so that every cell is drawn again for the new
        // day.
        grid->EndUpdate();
        grid->InvalidateGrid();
    }
}

void TFrmHitoSagyoDay::SetDay(int day)
{
    // The day is clamped into the period. The week range falls back to the day alone, as week 1,
    // if GetWeekRange leaves it unchanged.
    DayIndex = std::clamp(day, 1, std::max(ConfigBuffer->DayCount, 1));
    WeekFirst = WeekLast = DayIndex;
    WeekNo = 1;
    ConfigBuffer->GetWeekRange(DayIndex, WeekFirst, WeekLast, WeekNo);
    // Rows are rebuilt before the strip is refreshed, and the palette is told the new day before
    // the strip is drawn.
    RebuildRows();
    FloatingWindowManager2->SetDayIndex(DayIndex);
    FloatingWindowManager2->SetTargetIndex(DayIndex);
    RefreshDateStrip();
    // Scrolls to the configured start hour, counting from midnight: an offset of 8 gives column
    // 33, the slot from 08:00 to 08:15.
    const int c = std::clamp(ConfigBuffer->GetStartHourOffset() * 4 + 1, 1, 96);
    for (TMoreStringGrid *grid : {ui->MSSagyoMain, ui->MSHitoMain}) {
        grid->SetLeftCol(c);
        grid->SetCol(c);
    }
}

void TFrmHitoSagyoDay::RebuildRows()
{
    const QList<int> &sagyoList = ConfigBuffer->SagyoList;
    // i is -1 when no work type is chosen or the chosen one has left SagyoList; the view then
    // shows all work types.
    const qsizetype i = SelSagyo == 0 ? -1 : sagyoList.indexOf(SelSagyo);
    const int sagyoRows = int(sagyoList.size()) + 1;
    if (i < 0) {
        for (int r = 1; r < sagyoRows; ++r) {
            ui->MSSagyoMain->SetRowHeights(r, SagyoRowHeight);
            ui->MSSagyoSide->SetRowHeights(r, SagyoRowHeight);
        }
        // All-works mode lists every staff member, sorted for the day. There are always at least
        // two rows so that row 1 exists even with an empty list; StaffOfRow then gives 0 for it.
        ConfigBuffer->SortHitoList(DayIndex);
        NoStaff = false;
        const int rows = int(ConfigBuffer->HitoList.size()) + 1;
        ui->MSHitoMain->SetRowCount(std::max(rows, 2));
        ui->MSHitoSide->SetRowCount(std::max(rows, 2));
    } else {
        // Single-work mode hides every work row, then shows and selects only the chosen one.
        for (int r = 1; r < sagyoRows; ++r) {
            ui->MSSagyoMain->SetRowHeights(r, 0);
            ui->MSSagyoSide->SetRowHeights(r, 0);
        }
        ui->MSSagyoMain->SetRowHeights(int(i) + 1, SagyoRowHeight);
        ui->MSSagyoSide->SetRowHeights(int(i) + 1, SagyoRowHeight);
        ui->MSSagyoMain->SetRow(int(i) + 1);
        ui->MSSagyoSide->SetRow(int(i) + 1);
        RestartUndo();
        // n is the number of staff sorted to the front for that work type. With none, NoStaff
        // makes row 1 a placeholder.
        const int n = ConfigBuffer->SortHitoListBySagyo(SelSagyo, DayIndex);
        NoStaff = n <= 0;
        ui->MSHitoMain->SetRowCount(NoStaff ? 2 : n + 1);
        ui->MSHitoSide->SetRowCount(NoStaff ? 2 : n + 1);
    }
    ui->MSSagyoMain->Kick();
    // The row order has just changed, so both staff grids go back to the first row and scroll to
    // the top.
    ui->MSHitoMain->SetRow(1);
    ui->MSHitoMain->SetTopRow(1);
    ui->MSHitoSide->SetRow(1);
    ui->MSHitoSide->SetTopRow(1);
}

void TFrmHitoSagyoDay::LoadDay(int day)
{
    beginUpdate();
    // The current staff member is read before any row changes so that SelectHito can find them
    // again in the new order.
    const int h = GetCurrentHito();
    // Row counts start from the full lists, at least two rows each; RebuildRows, called by SetDay,
    // may then shrink the staff grids.
    const int sagyoRows = std::max(int(ConfigBuffer->SagyoList.size()) + 1, 2);
    const int hitoRows = std::max(int(ConfigBuffer->HitoList.size()) + 1, 2);
    ui->MSSagyoMain->SetRowCount(sagyoRows);
    ui->MSSagyoSide->SetRowCount(sagyoRows);
    ui->MSHitoMain->SetRowCount(hitoRows);
    ui->MSHitoSide->SetRowCount(hitoRows);
    TMSagyo sagyo;
    // A chosen work type that the configuration no longer knows switches the view back to all work
    // types.
    if (SelSagyo != 0 && !ConfigBuffer->GetSagyo(SelSagyo, sagyo))
        SelSagyo = 0;
    SetDay(day);
    SelectHito(h);
    endUpdate();
    // Undo history starts afresh for the loaded day.
    RestartUndo();
}

void TFrmHitoSagyoDay::MoveToDay(int day)
{
    beginUpdate();
    // Like LoadDay, but the row counts are kept and SelSagyo is not checked; the kick after
    // endUpdate refreshes the counts for the new day.
    const int h = GetCurrentHito();
    SetDay(day);
    SelectHito(h);
    endUpdate();
    ui->MSSagyoMain->Kick();
    RestartUndo();
}

void TFrmHitoSagyoDay::SbDateClick(QToolButton *sender)
{
    // Focus moves to the top panel before the day changes.
    ui->PnlTop->setFocus();
    // The Tag holds the day number RefreshDateStrip put on this button.
    MoveToDay(sender->property("Tag").toInt());
}

void TFrmHitoSagyoDay::SbDatePrevClick(QToolButton *sender)
{
    ui->PnlTop->setFocus();
    MoveToDay(Schitosagyoday::WeekButtonTarget(DayIndex, sender->property("Tag").toInt()));
}

void TFrmHitoSagyoDay::RefreshDateStrip()
{
    const int count = ConfigBuffer->DayCount;
    // The back arrow is hidden on the first week and the forward arrow on the week that ends the
    // period.
    ui->SbDatePrev->setVisible(WeekFirst != 1);
    ui->SbDateNext->setVisible(WeekLast != count);
    const auto days = Schitosagyoday::StripDays(WeekFirst, WeekLast, WeekNo, count);
    for (std::size_t p = 0; p < 7; ++p) {
        const int d = days[p];
        QToolButton *button = m_dayButtons[p];
        button->setProperty("Tag", d);
        // A position with day 0 hides its whole panel; the rest of the loop styles only the real
        // days.
        m_dayPanels[p]->setVisible(d > 0);
        if (d <= 0)
            continue;
        const QDate date = ConfigBuffer->DayToDate(d);
        // In single-work mode the panel shows that work type's closed days instead of the general
        // holidays.
        const bool closed =
            SelSagyo != 0 ? ConfigBuffer->IsSagyoHoliday(d, SelSagyo) : ConfigBuffer->IsHoliday(d);
        const QColor panel = closed ? bgr(ColorSettings.ClosedDayColor) : QColor(Qt::white);
        const bool shown = d == DayIndex;
        // The style sheets name each frame's object, so the rule does not spread to its child
        // widgets.
        m_dayPanels[p]->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; }")
                                          .arg(m_dayPanels[p]->objectName(), panel.name()));
        m_dayShapes[p]->setStyleSheet(
            QStringLiteral("QFrame#%1 { border: 2px solid %2; }")
                .arg(m_dayShapes[p]->objectName(), shown ? bgr(Accent).name() : panel.name()));
        button->setChecked(shown);
        button->setStyleSheet(QStringLiteral("color: %1; font-weight: %2;")
                                  .arg(bgr(ConfigBuffer->GetDayColor(d)).name(),
                                       shown ? QStringLiteral("bold") : QStringLiteral("normal")));
        // The caption template holds two "%s" markers, replaced in order: first by the date in the
        // pattern from LblDateChanger1, then by the weekday.
        QString caption = ui->LblDateChanger0->text();
        caption.replace(caption.indexOf(QStringLiteral("%s")), 2,
                        date.toString(ui->LblDateChanger1->text()));
        caption.replace(caption.indexOf(QStringLiteral("%s")), 2,
                        Mkcommc::GetWeekdayText(date.dayOfWeek() % 7 + 1));
        button->setText(caption);
    }
}

// --- counting -----------------------------------------------------------------------

void TFrmHitoSagyoDay::Recount(TMoreStringGrid *)
{
    // Staff are recounted before work types, and each side grid is repainted right after its own
    // cells change.
    RecountHito();
    ui->MSHitoMain->InvalidateGrid();
    ui->MSHitoSide->InvalidateGrid();
    RecountSagyo();
    ui->MSSagyoMain->InvalidateGrid();
    ui->MSSagyoSide->InvalidateGrid();
}

void TFrmHitoSagyoDay::RecountHito()
{
    TMoreStringGrid *side = ui->MSHitoSide;
    side->BeginUpdate();
    // Column 0 gets the day's minutes and column 2 the minutes from WeekFirst to WeekLast; 32
    // quarters give 480 minutes. Empty rows clear both cells.
    for (int r = 1; r < side->RowCount(); ++r) {
        const int s = StaffOfRow(r);
        if (s == 0) {
            side->SetCells(0, r, QString());
            side->SetCells(2, r, QString());
            continue;
        }
        int week = 0;
        for (int d = WeekFirst; d <= WeekLast; ++d)
            // Paid leave without hours adds nothing to the week.
            week += std::max(Schitosagyoday::HitoDayQuarters(s, d), 0) * 15;
        side->SetCells(0, r, QString::number(Schitosagyoday::HitoDayQuarters(s, DayIndex) * 15));
        side->SetCells(2, r, QString::number(week));
    }
    side->EndUpdate();
}

void TFrmHitoSagyoDay::RecountSagyo()
{
    TMoreStringGrid *side = ui->MSSagyoSide;
    side->BeginUpdate();
    for (int r = 1; r < side->RowCount(); ++r) {
        const int w = SagyoOfRow(r);
        // Both counts go into column 1 as one 16-digit string, each zero-padded to 8. Surplus 12
        // and shortage 3 give "0000001200000003", which MSSagyoSideDrawCell splits with left(8)
        // and mid(8, 8).
        int surplus = 0, shortage = 0;
        if (w != 0)
            Schitosagyoday::SagyoBalance(w, DayIndex, surplus, shortage);
        side->SetCells(1, r,
                       QStringLiteral("%1%2")
                           .arg(surplus, 8, 10, QChar(u'0'))
                           .arg(shortage, 8, 10, QChar(u'0')));
    }
    side->EndUpdate();
}

// --- drawing ------------------------------------------------------------------------

QRect TFrmHitoSagyoDay::hitoPart(const QRect &cell, int part)
{
    // Splits a staff title cell into five parts from the left: work type 26 px, category 26 px,
    // the name up to 107 px from the right, the shift 42 px, and the wage type 65 px. In a 252 px
    // cell the name runs 52 to 145, the shift 145 to 187 and the wage 187 to 252. The mouse and
    // hint code test the same offsets, so both must change together.
    const int l = cell.left();
    const int r = cell.right() + 1;
    switch (part) {
    case 0:
        return span(cell, l, l + 26);
    case 1:
        return span(cell, l + 26, l + 52);
    case 2:
        return span(cell, l + 52, r - 107);
    case 3:
        return span(cell, r - 107, r - 65);
    default:
        return span(cell, r - 65, r);
    }
}

void TFrmHitoSagyoDay::MSSagyoMainDrawCell(TStringGrid *sender, QPainter *canvas, int col, int row,
                                           const QRect &rect, int state)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    // The number column of a body row is highlighted when this is the current row or column.
    const bool current = row == grid->Row() || col == grid->Col();
    if (row == 0) {
        if (col == 0) {
            canvas->fillRect(rect, bgr(TitleGrey));
            pen(grid, Qt::black);
            grid->DrawCC(rect, ui->LblSagyoTitle->text());
            borderRB(grid, rect);
        } else {
            Slotpaint::DrawRulerCell(grid, col, rect);
        }
        // Every branch of this handler ends with Blt after drawing.
        grid->Blt();
        return;
    }
    const int w = SagyoOfRow(row);
    TMSagyo sagyo;
    const bool known = findSagyo(w, sagyo);
    if (col == 0) {
        const int l = rect.left(), t = rect.top(), r = rect.right() + 1, b = rect.bottom() + 1;
        // The name button looks pressed while a title press on this row is in progress, set by
        // MSSagyoMainMouseDown.
        const bool pressed = m_wander.state == SagyoTitlePressed && m_wander.mouseCol == 0 &&
                             m_wander.mouseRow == row;
        // The button covers the cell except the 42 px number column on the right; the mouse
        // handlers use the same boundary.
        DrawButton(grid, span(rect, l, r - 42), pressed, bgr(Ivory));
        canvas->fillRect(QRect(QPoint(l + 2, t + 2), QPoint(r - 46, b - 4)), bgr(Ivory));
        // Insets the 14 px colour swatch vertically: a 30 px row gives e = 8, so the swatch runs
        // from t+8 to b-9, 14 rows tall.
        const int e = (b - t - 14) / 2;
        canvas->save();
        canvas->setRenderHint(QPainter::Antialiasing);
        canvas->setPen(Qt::black);
        canvas->setBrush(known ? bgr(sagyo.COLOR) : QColor(Qt::white));
        canvas->drawRoundedRect(QRect(QPoint(l + 4, t + e), QPoint(l + 17, b - e - 1)), 3, 3);
        canvas->restore();
        pen(grid, Qt::black);
        if (known) {
            grid->DrawRC(span(rect, l, l + 32), sagyo.SAGYO_KIGO);
            // The label is a template whose "%s" takes the work type's name.
            QString name = ui->LblSagyoName->text();
            name.replace(QStringLiteral("%s"), sagyo.SAGYO_NAME);
            grid->DrawLCE(span(rect, l + 34, r - 44), name);
        }
        const QRect num = span(rect, r - 42, r);
        canvas->fillRect(num, current ? currentLine() : bgr(TitleGrey));
        QFont small = canvas->font();
        // The number column uses a font 2 points smaller, never below 5 points.
        small.setPointSizeF(std::max(small.pointSizeF() - 2, 5.0));
        canvas->save();
        canvas->setFont(small);
        canvas->setPen(Qt::black);
        canvas->drawText(num, Qt::AlignCenter, ui->LblMainNumTitle2->text());
        canvas->restore();
        borderRB(grid, rect);
        grid->Blt();
        return;
    }
    // The count is left blank when it is zero or the slot is too narrow, at most NarrowSlot.
    const int n = QelDataBuffer->GetSagyoNinzu(w, DayIndex, col);
    const bool lit = state & (TStringGrid::StateSelected | TStringGrid::StateFocused);
    DrawTextCell(canvas, rect, lit ? currentLine() : gridColor(), rect, Qt::AlignCenter, Qt::black,
                 rect.width() > NarrowSlot && n > 0 ? QString::number(n) : QString());
    Slotpaint::DrawSlotBorders(grid, rect, col);
    grid->Blt();
}

void TFrmHitoSagyoDay::MSSagyoSideDrawCell(TStringGrid *sender, QPainter *canvas, int col, int row,
                                           const QRect &rect)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    if (row == 0) {
        canvas->fillRect(rect, bgr(TitleGrey));
        if (col == 0) {
            pen(grid, Qt::black);
            grid->DrawCC(rect, ui->LblSagyoSideTitle2->text());
        } else {
            // The title over column 1 stacks the surplus title in the upper half and the shortage
            // title in the lower half, each in its own colour.
            const QRect upper(rect.left(), rect.top(), rect.width(), rect.height() / 2);
            const QRect lower(rect.left(), upper.bottom() + 1, rect.width(),
                              rect.height() - upper.height());
            pen(grid, bgr(SurplusTitle));
            grid->DrawCC(upper, ui->LblSagyoSideTitle3->text());
            pen(grid, bgr(ShortageTitle));
            grid->DrawCC(lower, ui->LblSagyoSideTitle4->text());
        }
        grid->LineH(rect, -3, 1, Qt::black);
        borderRB(grid, rect);
        grid->Blt();
        return;
    }
    const int w = SagyoOfRow(row);
    if (col == 0) {
        // The total is in quarters and is shown as minutes; 0 shows nothing.
        const int t = QelDataBuffer->GetSagyoNinzuTotal(w, DayIndex);
        DrawTextCell(canvas, rect, gridColor(), rect.adjusted(0, 0, -3, 0),
                     Qt::AlignRight | Qt::AlignVCenter, Qt::black,
                     t > 0 ? Mkcommc::MinutesToText(t * 15) : QString());
    } else {
        canvas->fillRect(rect, gridColor());
        // Reads back the packed string RecountSagyo wrote, and draws each count that is non-zero
        // as a 30 px band centred in its half of the row.
        const QString cell = grid->Cells(1, row);
        const int surplus = cell.left(8).toInt();
        const int shortage = cell.mid(8, 8).toInt();
        const int half = rect.height() / 2;
        const auto band = [&](int center, int value, int color) {
            const QRect b(rect.left(), center - 15, rect.width(), 30);
            canvas->fillRect(b, bgr(color));
            pen(grid, Qt::black);
            grid->DrawRC(b.adjusted(0, 0, -3, 0), Mkcommc::MinutesToText(value * 15));
        };
        if (surplus > 0)
            band(rect.top() + half / 2, surplus, ColorSettings.MarkColor1);
        if (shortage > 0)
            band(rect.top() + half + half / 2, shortage, ColorSettings.MarkColor2);
    }
    borderRB(grid, rect);
    grid->Blt();
}

void TFrmHitoSagyoDay::MSHitoMainDrawCell(TStringGrid *sender, QPainter *canvas, int col, int row,
                                          const QRect &rect, int state)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    const bool currentRow = row == grid->Row();
    if (row == 0) {
        if (col > 0) {
            Slotpaint::DrawRulerCell(grid, col, rect);
            grid->Blt();
            return;
        }
        canvas->fillRect(rect, bgr(TitleGrey));
        const auto twoLines = [&](const QRect &part, const QString &upper, const QString &lower,
                                  bool smaller) {
            canvas->save();
            if (smaller) {
                QFont f = canvas->font();
                f.setPointSizeF(std::max(f.pointSizeF() - 1, 5.0));
                canvas->setFont(f);
            }
            canvas->setPen(Qt::black);
            const QRect up(part.left(), part.top(), part.width(), part.height() / 2);
            const QRect down(part.left(), up.bottom() + 1, part.width(),
                             part.height() - up.height());
            canvas->drawText(up, Qt::AlignCenter, upper);
            canvas->drawText(down, Qt::AlignCenter, lower);
            canvas->restore();
        };
        // The category text is drawn on two lines. The first line comes from CutString, or its
        // first two characters when MKCommon is absent, and the second is the remainder.
        const QString category = IniFileControl ? IniFileControl->ShoBunrui : QString();
        const QString head = MKCommon ? MKCommon->CutString(category, 4) : category.left(2);
        twoLines(hitoPart(rect, 0), head, category.mid(head.size()), true);
        twoLines(hitoPart(rect, 1), ui->LblHito11->text(), ui->LblHito12->text(), true);
        pen(grid, Qt::black);
        grid->DrawCC(hitoPart(rect, 2), ui->LblHito2->text());
        twoLines(hitoPart(rect, 3), ui->LblHito41->text(), ui->LblHito42->text(), false);
        grid->DrawCC(hitoPart(rect, 4), ui->LblHito31->text());
        for (int p = 0; p < 5; ++p)
            borderRB(grid, hitoPart(rect, p));
        grid->Blt();
        return;
    }
    // A slot is lit when selected, or when it is focused and on the current row.
    const bool lit =
        (state & TStringGrid::StateSelected) || ((state & TStringGrid::StateFocused) && currentRow);
    // The placeholder row for a work type with nobody: grey, with the name button showing
    // LblNobody.
    if (NoStaff) {
        if (col == 0) {
            canvas->fillRect(rect, bgr(Grey));
            const QRect button = hitoPart(rect, 2);
            DrawButton(grid, button, false, bgr(Grey));
            const QRect inner = button.adjusted(2, 2, -3, -3);
            canvas->fillRect(inner, bgr(Accent));
            pen(grid, Qt::white);
            grid->DrawLCE(inner.adjusted(2, 0, 0, 0), ui->LblNobody->text());
            borderRB(grid, rect);
        } else {
            canvas->fillRect(rect, lit ? currentLine() : bgr(Grey));
            Slotpaint::DrawSlotBorders(grid, rect, col);
        }
        grid->Blt();
        return;
    }
    const int s = StaffOfRow(row);
    if (col > 0) {
        Slotpaint::DrawSlotCell(grid, rect, s, DayIndex, col, lit);
        grid->Blt();
        return;
    }
    // The version for the shown day may be missing, so each part that needs it is drawn only when
    // it exists.
    const THito *v = ConfigBuffer->FindHito(DayIndex, s);
    const QColor rowBack = currentRow ? currentLine() : bgr(Ivory);
    canvas->fillRect(rect, rowBack);
    // Each part is a picture of its colour and text (see DrawTextCell).
    const auto part = [&](int p, const QColor &back, const QString &text) {
        const QRect at = hitoPart(rect, p);
        DrawTextCell(canvas, at, back, at, Qt::AlignCenter, Qt::black, text);
    };
    TMSagyo sagyo;
    if (v && findSagyo(v->MYSAGYO_NO, sagyo))
        part(0, bgr(sagyo.COLOR), sagyo.SAGYO_KIGO);
    TMKubun kubun;
    if (v && ConfigBuffer->GetKubun(v->KUBUN_NO, kubun))
        part(1, bgr(kubun.COLOR), kubun.KUBUN_KIGO);
    const QRect button = hitoPart(rect, 2);
    const bool pressed =
        m_wander.state == HitoNamePressed && m_wander.mouseCol == 0 && m_wander.mouseRow == row;
    DrawButton(grid, button, pressed, rowBack);
    const QRect inner = button.adjusted(2, 2, -3, -3);
    DrawTextCell(canvas, inner, currentRow ? bgr(Accent) : bgr(Ivory), inner.adjusted(2, 0, 0, 0),
                 Qt::AlignLeft | Qt::AlignVCenter,
                 currentRow ? QColor(Qt::white) : QColor(Qt::black), v ? v->HITO_NAME : QString(),
                 true);

    // The day state is used as a shift number. 0 leaves the cell empty, an unknown non-zero shift
    // shows LblHatena, and a known one takes its text from GetShiftCellText with the display
    // toggle's state.
    const int p = QelDataBuffer->GetHitoDayState(s, DayIndex);
    TMShift shift;
    const bool knownShift = ConfigBuffer->GetShift(p, shift);
    QString text;
    if (p != 0 && !knownShift) {
        text = ui->LblHatena->text();
    } else if (p != 0) {
        int first = 0;
        GetShiftCellText(s, DayIndex, !ui->SbtnChangeDisp->isChecked(), text, first);
    }
    // The shift's colour is dropped on the current row, which keeps the highlight.
    part(3, knownShift && !currentRow ? bgr(shift.COLOR) : rowBack, text);

    // -1 marks a non-work shift, which has no wage type. The cell is drawn as open while the combo
    // shows over the current row.
    const int k =
        ConfigBuffer->IsWorkShift(p) ? FloatingWindowManager2->GetDayFlag(s, DayIndex) : -1;
    DrawWageCell(canvas, hitoPart(rect, 4), k, ComboJikyuType->isVisible() && currentRow,
                 currentRow);
    for (int part = 0; part < 5; ++part)
        borderRB(grid, hitoPart(rect, part));
    grid->LineV(rect, rect.width() - 3, 1, Qt::black);
    grid->Blt();
}

void TFrmHitoSagyoDay::MSHitoSideDrawCell(TStringGrid *sender, QPainter *canvas, int col, int row,
                                          const QRect &rect)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    if (row == 0) {
        Slotpaint::DrawMinutesCell(grid, rect, col, 0, 0, 0);
        return;
    }
    const int s = StaffOfRow(row);
    // The placeholder row and rows with no staff member are filled plain grey.
    if (NoStaff || s == 0) {
        canvas->fillRect(rect, bgr(Grey));
        borderRB(grid, rect);
        grid->Blt();
        return;
    }
    Slotpaint::DrawMinutesCell(grid, rect, col, row, s, DayIndex);
}

// --- scrolling and sizes ----------------------------------------------------------

void TFrmHitoSagyoDay::SplitterMoved(QObject *sender)
{
    // The guard holds the splitter being copied, so a move reported while copying is not copied
    // back.
    if (m_wander.guard)
        return;
    m_wander.guard = sender;
    QSplitter *moved = sender == ui->SplSagyoMain ? ui->SplSagyoMain : ui->SplHitoMain;
    QSplitter *other = moved == ui->SplSagyoMain ? ui->SplHitoMain : ui->SplSagyoMain;
    other->setSizes(moved->sizes());
    m_wander.guard = nullptr;
}

void TFrmHitoSagyoDay::SetZoom(TMoreStringGrid *grid, bool wide)
{
    // The new width is worked out from the work grid's current width; 0 means no change. Both main
    // grids get the same width and the current column.
    const int target = ZoomTarget(ui->MSSagyoMain->DefaultColWidth(), wide);
    if (target == 0)
        return;
    const int col = grid->Col();
    for (TMoreStringGrid *g : {ui->MSSagyoMain, ui->MSHitoMain})
        SetSlotWidth(g, target, TitleWidth, col);
}

// --- mouse --------------------------------------------------------------------------

bool TFrmHitoSagyoDay::MSSagyoMainSelectCell(int, int row) const
{
    // With all work types shown any row may be selected; in single-work mode only that work type's
    // row and the title row.
    return SelSagyo == 0 || SagyoOfRow(row) == SelSagyo || row == 0;
}

bool TFrmHitoSagyoDay::pressGrid(TMoreStringGrid *grid, QMouseEvent *event, int idle, int slotState,
                                 QMenu *menu, bool menuAllowed)
{
    // The pressed cell is recorded and the state set back to idle before anything else, so stale
    // presses never survive.
    const QPoint pos = event->position().toPoint();
    int c = -1, r = -1;
    grid->MouseToCell(pos.x(), pos.y(), c, r);
    m_wander.mouseCol = c;
    m_wander.mouseRow = r;
    m_wander.state = idle;
    // A press with any other button is always consumed. On the title row it zooms out; on a body
    // cell it moves the current cell there and opens the menu, when menus are allowed.
    if (event->button() != Qt::LeftButton) {
        if (r == 0 && c >= 0) {
            SetZoom(grid, false);
        } else if (c >= 0 && r > 0 && menuAllowed) {
            grid->SetRow(r);
            // A right click on the title column keeps the current column.
            if (c > 0)
                grid->SetCol(c);
            menu->popup(event->globalPosition().toPoint());
        }
        return true;
    }
    // A left press on a slot only records the state; the release does the work.
    if (c > 0 && r > 0) {
        m_wander.state = slotState;
        return true;
    }
    if (r == 0 && c >= 0) {
        SetZoom(grid, true);
        return true;
    }
    // Column 0 body cells, and cells outside the grid, are left to the caller.
    return false;
}

void TFrmHitoSagyoDay::MSSagyoMainMouseDown(TStringGrid *, QMouseEvent *event)
{
    TMoreStringGrid *grid = ui->MSSagyoMain;
    if (pressGrid(grid, event, SagyoIdle, SagyoSlotPressed, PPMSagyoMain, true))
        return;
    const QPoint pos = event->position().toPoint();
    const int c = m_wander.mouseCol, r = m_wander.mouseRow;
    if (c == 0 && r > 0) {
        const QRect cell = grid->CellRect(0, r);
        // Only the button area counts as a press, not the 42 px number column.
        if (pos.x() > cell.left() && pos.x() < cell.right() + 1 - 42) {
            m_wander.state = SagyoTitlePressed;
            grid->InvalidateCell(0, r);
        }
    }
}

void TFrmHitoSagyoDay::MSSagyoMainMouseUp(TStringGrid *, QMouseEvent *event)
{
    TMoreStringGrid *grid = ui->MSSagyoMain;
    // The state is reset before anything else, so every release ends the press. The row is toggled
    // only if the release falls on the same row, in column 0 and left of the number column.
    const int state = m_wander.state;
    m_wander.state = SagyoIdle;
    if (state != SagyoTitlePressed)
        return;
    const int pressed = m_wander.mouseRow;
    grid->InvalidateCell(0, pressed);
    const QPoint pos = event->position().toPoint();
    int c = -1, r = -1;
    grid->MouseToCell(pos.x(), pos.y(), c, r);
    const QRect cell = grid->CellRect(0, pressed);
    if (c == 0 && r == pressed && pos.x() < cell.right() + 1 - 42) {
        grid->SetRow(r);
        ToggleSagyoMode();
    }
}

void TFrmHitoSagyoDay::MSHitoMainMouseDown(TStringGrid *, QMouseEvent *event)
{
    TMoreStringGrid *grid = ui->MSHitoMain;
    // Menus are refused while only the placeholder row is shown.
    if (pressGrid(grid, event, HitoIdle, HitoSlotPressed, PPMHitoMain, !NoStaff))
        return;
    const QPoint pos = event->position().toPoint();
    const int c = m_wander.mouseCol, r = m_wander.mouseRow;
    if (c != 0 || r <= 0 || NoStaff)
        return;
    const QRect cell = grid->CellRect(0, r);
    const int x = pos.x();
    const int right = cell.right() + 1;
    // The ranges follow hitoPart: the name part starts a name press, the shift part applies the
    // palette's shift when one is active, and the wage part opens the combo. The combo opens only
    // for a work shift with a day flag.
    if (x > cell.left() + 52 && x < right - 107) {
        m_wander.state = HitoNamePressed;
        grid->InvalidateCell(0, r);
    } else if (x > right - 107 && x < right - 65) {
        if (FloatingWindowManager2->IsShiftAssignActive()) {
            grid->FocusCell(0, r, true);
            FloatingWindowManager2->ApplyToCell();
        }
    } else if (x >= right - 65 && x < right) {
        grid->SetRow(r);
        const int s = StaffOfRow(r);
        if (ConfigBuffer->IsWorkShift(QelDataBuffer->GetHitoDayState(s, DayIndex)) &&
            FloatingWindowManager2->GetDayFlag(s, DayIndex) != -1)
            ShowJikyuCombo(r);
    }
}

void TFrmHitoSagyoDay::MSHitoMainMouseUp(TStringGrid *, QMouseEvent *event)
{
    TMoreStringGrid *grid = ui->MSHitoMain;
    const int state = m_wander.state;
    m_wander.state = HitoIdle;
    // A slot press applies the palette to the selected cells on release.
    if (state == HitoSlotPressed) {
        if (!NoStaff)
            FloatingWindowManager2->ApplyToCell();
    } else if (state == HitoNamePressed) {
        const int pressed = m_wander.mouseRow;
        grid->InvalidateCell(0, pressed);
        const QPoint pos = event->position().toPoint();
        int c = -1, r = -1;
        grid->MouseToCell(pos.x(), pos.y(), c, r);
        const QRect name = hitoPart(grid->CellRect(0, pressed), 2);
        // The information opens only when the release lies inside the same row's name part.
        if (c == 0 && r == pressed && name.contains(pos)) {
            grid->SetRow(r);
            ShowHitoInfo();
            grid->InvalidateGrid();
        }
    }
}

void TFrmHitoSagyoDay::MSHitoMainMouseMove(TStringGrid *, QMouseEvent *event)
{
    TMoreStringGrid *grid = ui->MSHitoMain;
    const QPoint pos = event->position().toPoint();
    // The pointer's global position is passed so that a hint shown elsewhere can be hidden.
    PlanHint::HideOutside(grid->viewport()->mapToGlobal(pos));
    int c = -1, r = -1;
    grid->MouseToCell(pos.x(), pos.y(), c, r);
    const QRect cell = grid->CellRect(c, r);
    // The shift-part test is only true in column 0, within the shift part's range.
    const bool shiftPart =
        c == 0 && pos.x() > cell.right() + 1 - 107 && pos.x() < cell.right() + 1 - 65;
    // The title row and empty cells pass staff 0.
    const int s = r > 0 ? StaffOfRow(r) : 0;
    grid->viewport()->setCursor(Schitosagyoday::SlotCursor(s, DayIndex, shiftPart, c > 0));
}

// --- commands -----------------------------------------------------------------------

void TFrmHitoSagyoDay::ToggleSagyoMode()
{
    const int w = SagyoOfRow(ui->MSSagyoMain->Row());
    // Switches between all work types and the current row's work type. A row whose work type is 0
    // leaves the view showing all.
    SelSagyo = SelSagyo != 0 ? 0 : w;
    RebuildRows();
    RefreshDateStrip();
    // Undo restarts only on returning to all work types; entering single-work mode already
    // restarted it in RebuildRows.
    if (SelSagyo == 0)
        RestartUndo();
}

void TFrmHitoSagyoDay::ShowHitoInfo()
{
    if (NoStaff)
        return;
    Scshift::ShowStaffInfo(this, GetCurrentHito(), DayIndex);
}

void TFrmHitoSagyoDay::ShowJikyuCombo(int row)
{
    TMoreStringGrid *grid = ui->MSHitoMain;
    const QRect cell = grid->CellRect(0, row);
    QRect area = cell;
    // The combo covers the wage part, the right 65 px of the title cell.
    area.setLeft(cell.right() + 1 - 65);
    ComboJikyuType->setGeometry(GetCellComboRect(area));
    ComboJikyuType->setProperty("Tag", 0);
    {
        // Blocked, so setting the stored flag does not run ComboJikyuTypeClick and write it back.
        const QSignalBlocker block(ComboJikyuType);
        ComboJikyuType->setCurrentIndex(
            FloatingWindowManager2->GetDayFlag(StaffOfRow(row), DayIndex));
    }
    ComboJikyuType->show();
    ComboJikyuType->setFocus();
    ComboJikyuType->showPopup();
    // Repaints the cell so the wage part draws its open look; the draw handler checks whether the
    // combo is visible.
    grid->InvalidateCell(0, row);
}

void TFrmHitoSagyoDay::ComboJikyuTypeClick()
{
    // Blocked so that hiding the combo and moving focus cannot run this handler a second time.
    const QSignalBlocker block(ComboJikyuType);
    const int s = GetCurrentHito();
    const int index = ComboJikyuType->currentIndex();
    // The flag is written only for a real staff member, a chosen item, and a value that differs
    // from the stored one.
    if (s != 0 && index >= 0 && FloatingWindowManager2->GetDayFlag(s, DayIndex) != index)
        FloatingWindowManager2->SetDayFlag(s, DayIndex, index);
    ComboJikyuTypeExit();
}

void TFrmHitoSagyoDay::ComboJikyuTypeExit()
{
    ComboJikyuType->hide();
    ui->MSHitoMain->setFocus();
    ui->MSHitoMain->InvalidateGrid();
}

void TFrmHitoSagyoDay::SpbSagyoEditClick(QObject *sender)
{
    // Only the shift-edit button opens the palette.
    if (sender == ui->SpbShiftEdit)
        OpenPalette();
}

void TFrmHitoSagyoDay::SpbCopyFromClick()
{
    if (NoStaff)
        return;
    // Nothing is copied while only the placeholder row is shown.
    FloatingWindowManager2->ApplyWeeklyPatternDayColumn(ui->MSHitoMain, DayIndex);
}

void TFrmHitoSagyoDay::SpbUndoClick()
{
    // An empty string means the undo succeeded; the kick afterwards brings the grids up to date.
    const QString error = QelDataBuffer->Undo();
    if (!error.isEmpty())
        MKCommon->ErrorMsg(error);
    ui->MSSagyoMain->Kick();
}

void TFrmHitoSagyoDay::SpbRedoClick()
{
    const QString error = QelDataBuffer->Redo();
    if (!error.isEmpty())
        MKCommon->ErrorMsg(error);
    ui->MSSagyoMain->Kick();
}

void TFrmHitoSagyoDay::SpbDaySelectClick()
{
    // The work type and staff member are read before the dialog so they can be reselected after
    // any reload. This runs whether or not a new day was chosen.
    QDateTime date(ConfigBuffer->DayToDate(DayIndex), QTime(0, 0));
    const int w = SagyoOfRow(ui->MSSagyoMain->Row());
    const int h = GetCurrentHito();
    if (ShowMonthDialog(this, date, false)) {
        LoadDay(ConfigBuffer->DateToDay(date.date()));
        ConfigBuffer->ShowPendingMessage();
    }
    const qsizetype i = ConfigBuffer->SagyoList.indexOf(w);
    // The work row is reselected only if it still exists and can be selected in the current mode.
    if (w != 0 && i >= 0 && MSSagyoMainSelectCell(0, int(i) + 1))
        ui->MSSagyoMain->SetRow(int(i) + 1);
    SelectHito(h);
}

void TFrmHitoSagyoDay::SbtnChangeDispClick()
{
    ui->PnlTop->setFocus();
    // The toggle's state is read by MSHitoMainDrawCell, so a repaint is all that is needed.
    ui->MSHitoMain->InvalidateGrid();
}

void TFrmHitoSagyoDay::SpbPrintClick()
{
    // The palette is hidden while the print choice is open and restored after it closes.
    FloatingWindowManager2->HidePalette();
    ui->PnlTop->setFocus();
    ShowPrintSelect(this, 3, QString(), DayIndex);
    FloatingWindowManager2->RestorePalette();
}

// --- hints --------------------------------------------------------------------------

bool TFrmHitoSagyoDay::ShowHint(TStringGrid *grid, const QPoint &pos)
{
    if (grid != ui->MSSagyoMain && grid != ui->MSHitoMain)
        return false;
    HintPlace place;
    if (!HintPlaceAt(grid, pos, place))
        return false;
    const int c = place.col, r = place.row;
    const QRect &cell = place.cell;
    // Any title-row cell shows the time hint.
    if (r == 0) {
        PlanHint::Show(GRIDHINT_TIME, HintColor, place.toGlobal(cell), place.global);
        return true;
    }
    const int right = cell.right() + 1;
    if (grid == ui->MSSagyoMain) {
        // In the work grid only the button area of column 0 has a hint; its text depends on the
        // mode, matching what a click there would do.
        if (c != 0 || pos.x() >= right - 42)
            return false;
        PlanHint::Show(SelSagyo != 0 ? GRIDHINT_ALLSAGYO : GRIDHINT_ONESAGYO, HintColor,
                       place.toGlobal(cell.adjusted(0, 0, -42, 0)), place.global);
        return true;
    }
    if (NoStaff)
        return false;
    QRect area = cell;
    bool shiftOnly = false;
    // In the name column, the name part and the wage part have fixed hints, and the shift part
    // previews only a palette shift. Any other part, such as the work type or category, has no
    // hint.
    if (c == 0) {
        if (hitoPart(cell, 2).contains(pos)) {
            PlanHint::Show(GRIDHINT_DISPHITO, HintColor, place.toGlobal(hitoPart(cell, 2)),
                           place.global);
            return true;
        }
        if (pos.x() > right - 65 && pos.x() < right) {
            PlanHint::Show(GRIDHINT_JIKYUFLAG, HintColor, place.toGlobal(hitoPart(cell, 4)),
                           place.global);
            return true;
        }
        if (!hitoPart(cell, 3).contains(pos))
            return false;
        area = hitoPart(cell, 3);
        shiftOnly = true;
    }
    // For a slot, the preview shows the palette's shift or work type in its colour.
    return Schitosagyoday::ShowPreview(StaffOfRow(r), DayIndex, place.toGlobal(area), place.global,
                                       shiftOnly);
}

bool TFrmHitoSagyoDay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ComboJikyuType) {
        // Closes the combo when the event means it has been left; the event still goes on to the
        // base filter.
        if (ComboLeft(ComboJikyuType, event))
            ComboJikyuTypeExit();
        return QWidget::eventFilter(watched, event);
    }
    // Hint events on either main grid's viewport may be consumed here; everything else goes on to
    // the base filter.
    if (PlanHint::FilterGridEvent(
            watched, event, {ui->MSSagyoMain, ui->MSHitoMain},
            [this](TStringGrid *grid, const QPoint &pos) { return ShowHint(grid, pos); }))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TFrmHitoSagyoDay::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The shared palette is closed when this window is minimized.
    if (event->type() == QEvent::WindowStateChange)
        Mkcommc::ClosePaletteIfMinimized(this);
}
