/*
 * Shows and edits one staff member's plan for the loaded month. The main grid has one row per day:
 * 96 quarter-hour slot columns, plus a column 0 split into a date part, a shift part and a
 * wage-type part. The side grid beside it holds each day's planned minutes and the week totals.
 * Reload rebuilds both grids for HitoNo, Recount refills the side grid and the summary labels, and
 * the mouse handlers keep a press state in m_wander from press to release. Staff are changed
 * through the back and fore buttons or the selection dialog. Shifts are applied through
 * FloatingWindowManager2, and the ConfigBuffer and QelDataBuffer globals hold the data.
 */
#include "planning/Schitom.h"

#include "ui_Schitom.h"

#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Databuf.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "foundation/Jikyutype.h"
#include "foundation/Laborcost.h"
#include "foundation/Masters.h"
#include "foundation/Mkcomm.h"
#include "foundation/Monthchoice.h"
#include "foundation/Resbitmap.h"
#include "planning/Kkeikakucomm.h"
#include "planning/Planview.h"
#include "planning/Schitodlg.h"
#include "planning/Schitosagyoday.h"
#include "planning/Scmonthdlg.h"
#include "planning/Scshift.h"
#include "planning/Slotpaint.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace Planview;

namespace {

// Width of the main grid's column 0. Since its parts are counted from the right edge, the date
// part is 220 - 107 = 113 pixels wide.
constexpr int DayWidth = 220;
constexpr int RowHeight = 24;
// Parts of a day row's column 0, counted from the cell's right edge.
constexpr int ShiftPart = 107;
// The wage-type part is the rightmost 65 pixels, so the shift part is the 42 pixels from right -
// 107 to right - 65.
constexpr int WagePart = 65;

// Mouse states of MSMain.
enum : int { Idle = 0, SlotPressed = 1, NamePressed = 4 };

// Empty unless SetStaffSelectHook sets it. While empty, SelectStaff shows the real dialog.
std::function<int(QWidget *, int)> StaffSelectHook;

// Replaces the first place holder of each pair in turn.
QString fill(QString format, std::initializer_list<std::pair<QString, QString>> values)
{
    // Each pair searches the text as already changed by the earlier pairs, so their order matters.
    // A mark that is not found leaves the text unchanged.
    for (const auto &[mark, value] : values) {
        // Only the first occurrence is replaced. With "%s of %s" and one "%s" pair, the second
        // "%s" stays as it is.
        const qsizetype at = format.indexOf(mark);
        if (at >= 0)
            format.replace(at, mark.size(), value);
    }
    return format;
}
void setBackground(QLabel *label, const QColor &color)
{
    // An invalid colour clears the style sheet, which brings back the default background.
    label->setStyleSheet(color.isValid()
                             ? QStringLiteral("QLabel { background: %1; }").arg(color.name())
                             : QString());
}

} // namespace

// Prefixes the yen sign to an English-locale number with two decimals and group separators. For
// example, 1234.5 becomes "¥1,234.50".
QString Schitom::YenText(double amount)
{
    return QString(QChar(0x00A5)) + QLocale(QLocale::English).toString(amount, 'f', 2);
}

int Schitom::SelectStaff(QWidget *owner, int hitoNo)
{
    // Tests answer the dialog through the hook; the program shows it.
    return StaffSelectHook ? StaffSelectHook(owner, hitoNo) : ShowStaffSelectDialog(owner, hitoNo);
}

// Passing an empty function brings back the real dialog.
void Schitom::SetStaffSelectHook(std::function<int(QWidget *, int)> hook)
{
    StaffSelectHook = std::move(hook);
}

// --- the form -----------------------------------------------------------------------

TFrmHitoMonth::TFrmHitoMonth(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TFrmHitoMonth>())
{
    // The grid connections below rely on the widgets that setupUi creates.
    ui->setupUi(this);
    // Both grids paint every cell themselves in the DrawCell handlers. A click on either grid
    // records the main grid's row, since the two grids' rows are linked.
    for (TMoreStringGrid *grid : {ui->MSMain, ui->MSSide}) {
        grid->FullCustomDrawing = true;
        grid->SetDefaultDrawing(false);
        grid->SetDoubleBuffered(true);
        grid->CrossDrawH = grid->CrossDrawV = false;
        grid->SetGridLineWidth(0);
        connect(grid, &TStringGrid::OnClick, this, [this] { MSMainClick(); });
    }
    // The day rows and their minutes scroll together.
    (new TGridScrollLink(this))->LinkRows(ui->MSMain, ui->MSSide);
    ui->MSMain->SetOptions(TStringGrid::RangeSelect);
    ui->MSMain->viewport()->setCursor(Qt::PointingHandCursor);
    // The filter passes hint events to eventFilter, and mouse tracking lets the hints and the slot
    // cursor follow the pointer without a button held.
    ui->MSMain->viewport()->installEventFilter(this);
    ui->MSMain->setMouseTracking(true);
    ui->MSMain->viewport()->setMouseTracking(true);
    ui->MSSide->SetOptions(TStringGrid::RowSelect);
    ui->MSSide->SetScrollBars(TStringGrid::ScrollHorizontal);
    connect(ui->MSMain, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *s, QPainter *p, int c, int r, const QRect &rect,
                   TStringGrid::DrawState st) { MSMainDrawCell(s, p, c, r, rect, int(st)); });
    connect(ui->MSSide, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *s, QPainter *p, int c, int r, const QRect &rect,
                   TStringGrid::DrawState) { MSSideDrawCell(s, p, c, r, rect); });
    connect(ui->MSMain, &TMoreStringGrid::OnKickByOther, this, [this] { kickMain(); });
    // A kick of the side grid only recounts and repaints the side grid, not the main grid.
    connect(ui->MSSide, &TMoreStringGrid::OnKickByOther, this, [this] {
        ui->MSSide->BeginUpdate();
        Recount();
        ui->MSSide->EndUpdate();
        ui->MSSide->InvalidateGrid();
    });
    connect(ui->MSMain, &TStringGrid::OnMouseDown, this, &TFrmHitoMonth::MSMainMouseDown);
    connect(ui->MSMain, &TStringGrid::OnMouseMove, this, &TFrmHitoMonth::MSMainMouseMove);
    connect(ui->MSMain, &TStringGrid::OnMouseUp, this, &TFrmHitoMonth::MSMainMouseUp);
    connect(ui->MSSide, &TStringGrid::OnMouseDown, this, &TFrmHitoMonth::MSSideMouseDown);

    Sckeikaku::ConnectClick(ui->SpbShiftEdit, [this] { SpbShiftEditClick(ui->SpbShiftEdit); });
    ConnectCommonButtons(this, ui.get());
    Sckeikaku::ConnectClick(ui->SpbBack, [this] { SpbBackClick(ui->SpbBack); });
    Sckeikaku::ConnectClick(ui->SpbFore, [this] { SpbBackClick(ui->SpbFore); });
    Sckeikaku::ConnectClick(ui->SpbSelect, [this] { SpbSelectClick(); });

    // The context menu that right-clicking a day row opens. Its only action shows the staff
    // information.
    PPMMain = NewStaffMenu(this, QStringLiteral("PPMMain"), [this] { MnuKojinClick(); });

    // The wage-type combo lives on the main grid's viewport. ShowJikyuCombo places it over the
    // wage-type part of a day row.
    ComboJikyuType =
        NewWatchedJikyuCombo(ui->MSMain->viewport(), this, [this] { ComboJikyuTypeClick(); });
    // Runs last, once every widget and connection exists.
    FormCreate();
}

// The floating window is shared by several screens, so it is closed only when it is attached to
// this form's grid.
TFrmHitoMonth::~TFrmHitoMonth()
{
    // FormDestroy
    if (FloatingWindowManager2 && FloatingWindowManager2->Grid() == ui->MSMain)
        FloatingWindowManager2->Close();
}

void TFrmHitoMonth::FormCreate()
{
    // Starting at 0 means no day row is chosen until EnterView or a click sets one.
    Mkcommc::ApplyCaptionsWithTitleAndDate(this);
    DayRow = 0;
    ui->SpbPrint->setIcon(Resbitmap::GlyphIcon(QStringLiteral("PRINT")));
    ui->SpbBack->setIcon(Resbitmap::GlyphIcon(QStringLiteral("LEFT")));
    ui->SpbFore->setIcon(Resbitmap::GlyphIcon(QStringLiteral("RIGHT")));
    ui->SpbDaySelect->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CHANGE")));
    ui->SbtnChangeDisp->setIcon(Resbitmap::GlyphIcon(QStringLiteral("SHIFT_KIRIKAE")));
    setStyleSheet(QStringLiteral("TFrmHitoMonth { background: white; }"));
    ui->SplMain->setStretchFactor(0, 1);
    // The first pane takes all extra width when the splitter is resized.
    ui->SplMain->setSizes({800, 138});
    for (TMoreStringGrid *grid : {ui->MSMain, ui->MSSide}) {
        // The update brackets keep the grids from repainting between settings.
        grid->BeginUpdate();
        grid->AssignFont(ui->LblDummy->font());
        grid->SetFixedRows(1);
        grid->SetDefaultColWidth(WideSlot);
        grid->SetDefaultRowHeight(RowHeight);
        grid->EndUpdate();
    }
}

// --- the plan screen's view -------------------------------------------------------

int TFrmHitoMonth::CurrentDay() const
{
    // Row 0 (the header) maps to day 1. A month with no days still gives day 1.
    const int r = ui->MSMain->Row();
    return std::clamp(r, 1, std::max(ConfigBuffer->DayCount, 1));
}

// A hito of 0 or below keeps the staff member shown now. Reload moves to the first staff member if
// the current one is not in the month's list.
void TFrmHitoMonth::EnterView(int day, int hito)
{
    DayRow = day;
    if (hito > 0)
        HitoNo = hito;
    Reload();
}

void TFrmHitoMonth::OpenPalette()
{
    FloatingWindowManager2->Open(ui->MSMain, 2, HitoNo);
}

void TFrmHitoMonth::ScrollToColumn(int column)
{
    // Columns 1 to 96 are the quarter-hour slots, so column 0 and anything beyond 96 are never
    // targeted.
    ui->MSMain->SetLeftCol(std::clamp(column, 1, 96));
    ui->MSMain->SetCol(std::clamp(column, 1, 96));
}

void TFrmHitoMonth::Reload()
{
    // DayRow is put back after the rebuild, so the row chosen before Reload is selected again.
    const int saved = DayRow;
    RestartUndo();
    ui->MSMain->BeginUpdate();
    ui->MSSide->BeginUpdate();
    const QList<int> &list = ConfigBuffer->HitoList;
    qsizetype i = list.indexOf(HitoNo);
    // A staff member who is not in the month's list falls back to the first one. An empty list
    // gives 0, and position 0 then hides both navigation buttons.
    if (i < 0) {
        HitoNo = list.isEmpty() ? 0 : list.first();
        i = 0;
    }
    ShowSyozoku();
    BuildMainGrid();
    BuildSideGrid();
    Recount();
    DayRow = saved;
    // Only a real day row is restored. 0 or a row past the new month's days keeps the grid's own
    // row.
    if (saved > 0 && saved < ui->MSMain->RowCount()) {
        ui->MSMain->SetRow(saved);
        ui->MSSide->SetRow(saved);
    }
    // Four slots per hour and column 1 at midnight. A start offset of 8 hours gives column 33,
    // clamped into 1 to 96.
    const int c = std::clamp(ConfigBuffer->GetStartHourOffset() * 4 + 1, 1, 96);
    ui->MSMain->SetLeftCol(c);
    ui->MSMain->SetCol(c);
    ui->MSMain->EndUpdate();
    ui->MSSide->EndUpdate();
    ui->MSMain->InvalidateGrid();
    ui->MSSide->InvalidateGrid();
    // The list position from the lookup above decides which staff arrows are visible.
    showStaffButtons(int(i));
}

void TFrmHitoMonth::showStaffButtons(int position)
{
    const int count = int(ConfigBuffer->HitoList.size());
    // Back hides on the first staff member and fore on the last. A position of -1 hides both.
    ui->SpbBack->setVisible(position > 0);
    ui->SpbFore->setVisible(position >= 0 && position < count - 1);
}

void TFrmHitoMonth::BuildMainGrid()
{
    TMoreStringGrid *grid = ui->MSMain;
    grid->GridClear();
    // Column 0 plus 24 hours × 4 quarter-hour slots gives 97 columns.
    grid->SetColCount(97);
    grid->SetFixedCols(1);
    // One row per day under the header, with at least one data row even for a month with no days.
    grid->SetRowCount(std::max(ConfigBuffer->DayCount, 1) + 1);
    grid->SetFixedRows(1);
    // The slots always count from midnight, so the ruler does too.
    Mkcommc::SetTimeRulerTitles(grid, 0);
    grid->SetRowHeights(0, 32);
    grid->SetCellWidths(QString::number(DayWidth));
    // Column 0 of each day row stores the date as its Julian day number. The visible date text
    // comes from dayText instead.
    for (int d = 1; d <= ConfigBuffer->DayCount; ++d)
        grid->SetCells(0, d, QString::number(ConfigBuffer->DayToDate(d).toJulianDay()));
}

void TFrmHitoMonth::BuildSideGrid()
{
    TMoreStringGrid *grid = ui->MSSide;
    grid->GridClear();
    grid->SetColCount(3);
    grid->SetFixedCols(0);
    grid->SetRowCount(std::max(ConfigBuffer->DayCount, 1) + 1);
    grid->SetFixedRows(1);
    // The titles come from a comma list in a hidden caption label. Extra entries are ignored and
    // missing ones leave the title empty.
    const QStringList titles = ui->LblCaption01->text().split(u',');
    for (int c = 0; c < 3 && c < titles.size(); ++c)
        grid->SetCells(c, 0, titles[c]);
    grid->SetRowHeights(0, 32);
    // The middle column has zero width, so only the day minutes (column 0) and the week totals
    // (column 2) show.
    grid->SetCellWidths(QStringLiteral("68,0,68"));
}

namespace {

// The staff member's version on day 1 when employed then; null otherwise
// (the blank version stands for the days before employment).
const THito *firstDayVersion(int hitoNo)
{
    // The blank version is the record FindHito returns with VALID unset.
    const THito *v = ConfigBuffer->FindHito(1, hitoNo);
    return v && v->VALID ? v : nullptr;
}

} // namespace

void TFrmHitoMonth::ShowSyozoku()
{
    const THito *v = firstDayVersion(HitoNo);
    // Without a day-1 version the department line is cleared, not left from the previous staff
    // member.
    ui->LblSyozoku->setText(v ? QStringLiteral("所属部署は、") + v->SYOZOKU : QString());
}

void TFrmHitoMonth::Recount()
{
    // Reads HitoNo once, so every total in this pass belongs to the same staff member.
    const int s = HitoNo;
    TMoreStringGrid *side = ui->MSSide;
    int holidays = 0, week = 0, month = 0;
    // Stops at the side grid's last row too, so a grid built for a shorter month is never written
    // past its end.
    for (int d = 1; d <= ConfigBuffer->DayCount && d < side->RowCount(); ++d) {
        // The same day minutes as the daily plan's: -15 when on paid leave
        // without a version that day.
        const int m = Schitosagyoday::HitoDayQuarters(s, d) * 15;
        // Zero and negative minutes both count as a day off. For example, 32 quarters give 480
        // minutes, while paid leave without a version gives -15 and counts.
        if (m <= 0)
            ++holidays;
        side->SetCells(0, d, QString::number(m));
        // A missing version adds nothing to the totals.
        week += std::max(m, 0);
        month += std::max(m, 0);
        // The defaults of d, d and 0 are kept if GetWeekRange leaves its out-parameters unchanged.
        int first = d, last = d, weekNo = 0;
        ConfigBuffer->GetWeekRange(d, first, last, weekNo);
        // The week total is written on the week's last day, or on the month's last day for a week
        // that runs past it. The other days get empty text, which MSSideDrawCell paints as one
        // block.
        if (d == last || d == ConfigBuffer->DayCount) {
            side->SetCells(2, d, QString::number(week));
            week = 0;
        } else {
            side->SetCells(2, d, QString());
        }
    }
    const QColor warning = bgr(ColorSettings.WarningColor);
    ui->LblHoliday->setText(
        fill(ui->LblFormat01->text(), {{QStringLiteral("%d"), QString::number(holidays)}}));
    setBackground(ui->LblHoliday,
                  ConfigBuffer->IsHolidayCountEnough(holidays) ? QColor() : warning);
    // For example, a 31-day month gives 4.43 weeks.
    const double weeks = ConfigBuffer->DayCount / 7.0;
    ui->LblSum->setText(
        fill(ui->LblFormat02->text(), {{QStringLiteral("%s"), Mkcommc::MinutesToText(month)},
                                       {QStringLiteral("%.2f"), QString::number(weeks, 'f', 2)}}));
    // For example, 9600 planned minutes over 31 days gives 9600 / 4.4286 ≈ 2167.7, which the label
    // shows truncated to 2167 minutes.
    const double average = weeks > 0 ? month / weeks : 0;
    ui->LblAvg->setText(fill(ui->LblFormat03->text(),
                             {{QStringLiteral("%s"), Mkcommc::MinutesToText(int(average))}}));
    // Without a version on day 1 there is no weekly limit to keep.
    const bool averageOk =
        firstDayVersion(s) && ConfigBuffer->WeekWorkHourExceeds(1, s, average / 60.0);
    setBackground(ui->LblAvg, averageOk ? QColor() : warning);
    double cost = 0;
    int minutes = 0;
    // Fills cost and minutes through its reference parameters.
    Mkcommc::CalcPlanCost(*ConfigBuffer, *QelDataBuffer, s, cost, minutes);
    // The "%.2n" mark gets the grouped amount without its yen sign. For example, 123456.7 gives
    // "123,456.70".
    ui->LblYoteiSum->setText(
        fill(ui->LblFormat04->text(), {{QStringLiteral("%.2n"), Schitom::YenText(cost).mid(1)},
                                       {QStringLiteral("%s"), Mkcommc::MinutesToText(minutes)}}));
}

// Called after the plan data changes. The main grid only needs a repaint, while the side grid's
// minutes and labels must be recomputed.
void TFrmHitoMonth::kickMain()
{
    ui->MSMain->InvalidateGrid();
    ui->MSSide->BeginUpdate();
    Recount();
    ui->MSSide->EndUpdate();
    ui->MSSide->InvalidateGrid();
}

// --- drawing ------------------------------------------------------------------------

QString TFrmHitoMonth::dayText(int day) const
{
    // The row format: m month, d day, aaa weekday letter, quoted text as is.
    const QDate date = ConfigBuffer->DayToDate(day);
    // Characters between single quotes are copied as they are, and the quotes themselves are
    // dropped. "m" and "d" are single letters printed without zero padding, so "mm" prints the
    // month twice.
    const QString format = ui->LblFormat06->text();
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format[i];
        if (ch == u'\'') {
            quoted = !quoted;
        } else if (quoted) {
            out += ch;
        } else if (format.mid(i, 3) == QStringLiteral("aaa")) {
            // Qt counts Monday as 1 and Sunday as 7. The modulo turns that into Sunday 1 through
            // Saturday 7, so a Sunday gets index 1.
            out += Mkcommc::GetWeekdayText(date.dayOfWeek() % 7 + 1);
            // Skips the other two letters of "aaa".
            i += 2;
        } else if (ch == u'm') {
            out += QString::number(date.month());
        } else if (ch == u'd') {
            out += QString::number(date.day());
        } else {
            out += ch;
        }
    }
    return out;
}

void TFrmHitoMonth::MSMainDrawCell(TStringGrid *sender, QPainter *canvas, int col, int row,
                                   const QRect &rect, int state)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    const int s = HitoNo;
    const bool currentRow = row == grid->Row();
    // r and b are one past the last pixel, so a part like r - ShiftPart to r is exactly ShiftPart
    // pixels wide.
    const int l = rect.left(), t = rect.top(), r = rect.right() + 1, b = rect.bottom() + 1;
    if (row == 0) {
        // The slot columns of the header show the time ruler.
        if (col > 0) {
            Slotpaint::DrawRulerCell(grid, col, rect);
            grid->Blt();
            return;
        }
        canvas->fillRect(rect, bgr(TitleGrey));
        // The date part of the header is drawn as a button that looks pressed while a press on it
        // is pending in m_wander.
        DrawButton(grid, span(rect, l, r - ShiftPart), m_wander.state == NamePressed,
                   bgr(TitleGrey));
        // The name box ends 4 pixels inside the date part, because r - 111 is 4 pixels left of r -
        // 107.
        const QRect inner(QPoint(l + 2, t + 2), QPoint(r - 111, b - 4));
        canvas->fillRect(inner, bgr(Accent));
        const THito *v = firstDayVersion(s);
        canvas->save();
        QFont f = canvas->font();
        f.setPointSizeF(f.pointSizeF() + 1);
        canvas->setFont(f);
        canvas->setPen(Qt::white);
        // The name comes from the day-1 version and is cut with an ellipsis to fit the box. Staff
        // with no day-1 version get an empty box.
        canvas->drawText(inner, Qt::AlignCenter,
                         canvas->fontMetrics().elidedText(v ? v->HITO_NAME : QString(),
                                                          Qt::ElideRight, inner.width()));
        canvas->restore();
        const QRect shift = span(rect, r - ShiftPart, r - WagePart);
        // The header's shift part is split into two halves, each with its own caption.
        const QRect up(shift.left(), t, shift.width(), rect.height() / 2);
        const QRect down(shift.left(), up.bottom() + 1, shift.width(), rect.height() - up.height());
        pen(grid, Qt::black);
        grid->DrawCC(up, ui->LblGrid01->text());
        grid->DrawCC(down, ui->LblGrid02->text());
        grid->DrawCC(span(rect, r - WagePart, r), ui->LblGrid03->text());
        borderRB(grid, shift);
        borderRB(grid, rect);
        grid->Blt();
        return;
    }
    if (col > 0) {
        // A slot is highlighted when it is in the selection, or when it is the focused cell on the
        // current row.
        const bool lit = (state & TStringGrid::StateSelected) ||
                         ((state & TStringGrid::StateFocused) && currentRow);
        Slotpaint::DrawSlotCell(grid, rect, s, row, col, lit);
        grid->Blt();
        return;
    }
    const int d = row;
    // The date.
    const QRect date = span(rect, l, r - ShiftPart);
    canvas->fillRect(date, currentRow ? gridColor() : bgr(Ivory));
    if (ConfigBuffer->IsHoliday(d))
        canvas->fillRect(QRect(QPoint(l + 3, t + 3), QPoint(r - 112, b - 5)),
                         bgr(ColorSettings.ClosedDayColor));
    pen(grid, bgr(ConfigBuffer->GetDayColor(d)));
    grid->DrawCC(date, dayText(d));
    grid->LineRB(date, 1, Qt::black, Qt::SolidLine, Qt::NoPen);
    // The planned shift.
    const int p = QelDataBuffer->GetHitoDayState(s, d);
    const int flag = FloatingWindowManager2->GetDayFlag(s, d);
    const QRect shiftRect = span(rect, r - ShiftPart, r - WagePart);
    TMShift shift;
    const bool knownShift = ConfigBuffer->GetShift(p, shift);
    // The first matching rule wins: current row, then a flag of -1 (grey), then the colour of a
    // known shift, then ivory.
    QColor back = bgr(Ivory);
    if (currentRow)
        back = currentLine();
    else if (flag == -1)
        back = bgr(Grey);
    else if (knownShift)
        back = bgr(shift.COLOR);
    canvas->fillRect(shiftRect, back);
    QString text;
    // A nonzero state without a matching shift shows a fixed caption. State 0 leaves the part
    // empty.
    if (p != 0 && !knownShift) {
        text = ui->LblGrid07->text();
    } else if (p != 0) {
        int first = 0;
        // SbtnChangeDisp chooses between the two shift text forms. Toggling it only needs a
        // repaint.
        GetShiftCellText(s, d, !ui->SbtnChangeDisp->isChecked(), text, first);
    }
    pen(grid, Qt::black);
    grid->DrawCC(shiftRect, text);
    grid->LineRB(shiftRect, 1, Qt::black, Qt::SolidLine, Qt::NoPen);
    // The wage type.
    const int k = ConfigBuffer->IsWorkShift(p) ? flag : -1;
    // The combo flag is true only on the current row while the combo is shown over it.
    DrawWageCell(canvas, span(rect, r - WagePart, r), k, ComboJikyuType->isVisible() && currentRow,
                 currentRow);
    grid->LineV(rect, rect.width() - 3, 1, Qt::black);
    borderRB(grid, rect);
    // The current row's date gets an accent frame 2 pixels inside its part.
    if (currentRow) {
        canvas->save();
        canvas->setPen(QPen(bgr(Accent), 2));
        canvas->setBrush(Qt::NoBrush);
        canvas->drawRect(date.adjusted(2, 2, -2, -2));
        canvas->restore();
    }
    grid->Blt();
}

void TFrmHitoMonth::MSSideDrawCell(TStringGrid *sender, QPainter *canvas, int col, int row,
                                   const QRect &rect)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    if (row == 0) {
        Slotpaint::DrawMinutesCell(grid, rect, col, 0, 0, 0);
        return;
    }
    const int s = HitoNo;
    const int d = row;
    const QString cell = grid->Cells(col, row);
    // A blank week-total cell belongs to a day that does not end its week. It is painted as a
    // plain block with only its right and bottom border.
    if (col == 2 && cell.isEmpty()) {
        // The days of a week form one block that ends in the week total.
        canvas->fillRect(rect, gridColor());
        grid->LineRB(rect, 1, Qt::black, Qt::SolidLine, Qt::NoPen);
        grid->Blt();
        return;
    }
    Slotpaint::DrawMinutesCell(grid, rect, col, row, s, d);
}

// --- scrolling and sizes ----------------------------------------------------------

void TFrmHitoMonth::SetZoom(bool wide)
{
    TMoreStringGrid *g = ui->MSMain;
    // A target of 0 leaves the slot width unchanged. Otherwise SetSlotWidth keeps column 0 at
    // DayWidth and the current column in view.
    const int target = ZoomTarget(g->DefaultColWidth(), wide);
    if (target != 0)
        SetSlotWidth(g, target, DayWidth, g->Col());
}

// --- mouse --------------------------------------------------------------------------

void TFrmHitoMonth::MSMainMouseDown(TStringGrid *, QMouseEvent *event)
{
    TMoreStringGrid *grid = ui->MSMain;
    const QPoint pos = event->position().toPoint();
    int c = -1, r = -1;
    // c and r stay at -1 when MouseToCell leaves them unchanged. The clamped CellRect below still
    // gets a valid cell.
    grid->MouseToCell(pos.x(), pos.y(), c, r);
    m_wander.mouseCol = c;
    m_wander.mouseRow = r;
    // Every press starts from Idle, so a press state from an earlier press never survives into
    // this one.
    m_wander.state = Idle;
    const QRect cell = grid->CellRect(std::max(c, 0), std::max(r, 0));
    const int right = cell.right() + 1;
    const int x = pos.x();
    // A right or middle press on the header zooms out. On a day row it first moves the selection
    // to that cell, keeping the column when on column 0, so the menu acts on the clicked day.
    if (event->button() != Qt::LeftButton) {
        if (r == 0) {
            SetZoom(false);
        } else if (r > 0 && c >= 0) {
            if (c > 0)
                grid->SetCol(c);
            grid->SetRow(r);
            PPMMain->popup(event->globalPosition().toPoint());
        }
        return;
    }
    // A press on a slot is only recorded. The palette is applied when the button is released.
    if (c > 0 && r > 0) {
        m_wander.state = SlotPressed;
    } else if (r > 0 && c == 0) {
        // The bounds are strict, so a press exactly on the shift part's left edge does nothing.
        if (x > right - ShiftPart && x < right - WagePart) {
            if (FloatingWindowManager2->IsShiftAssignActive()) {
                // Assigning from the shift part happens only while the palette's shift-assign mode
                // is active.
                grid->FocusCell(0, r, true);
                FloatingWindowManager2->ApplyToCell();
            }
        } else if (x >= right - WagePart && x < right) {
            grid->SetRow(r);
            // The combo opens only for work-shift days whose flag is not -1. Those are the days
            // MSMainDrawCell paints with a wage type and without the grey shift background.
            if (ConfigBuffer->IsWorkShift(QelDataBuffer->GetHitoDayState(HitoNo, r)) &&
                FloatingWindowManager2->GetDayFlag(HitoNo, r) != -1)
                ShowJikyuCombo(r);
        }
    } else if (r == 0) {
        // Zoom in from a header slot, or from the header's shift and wage parts. The name part
        // records a pending press and repaints as pressed.
        if (c != 0 || x >= right - ShiftPart) {
            SetZoom(true);
        } else {
            m_wander.state = NamePressed;
            grid->InvalidateCell(0, 0);
        }
    }
}

void TFrmHitoMonth::MSMainMouseUp(TStringGrid *, QMouseEvent *event)
{
    TMoreStringGrid *grid = ui->MSMain;
    // The state is cleared before acting on it, so nothing that runs below sees a stale press.
    const int state = m_wander.state;
    m_wander.state = Idle;
    if (state == SlotPressed) {
        FloatingWindowManager2->ApplyToCell();
    } else if (state == NamePressed) {
        grid->InvalidateCell(0, 0);
        const QPoint pos = event->position().toPoint();
        const QRect cell = grid->CellRect(0, 0);
        // The staff information opens only if the button is released over the name part, so
        // dragging away cancels it.
        if (span(cell, cell.left(), cell.right() + 1 - ShiftPart).contains(pos))
            Scshift::ShowStaffInfo(this, HitoNo, grid->Row());
    }
    grid->InvalidateGrid();
}

void TFrmHitoMonth::MSMainMouseMove(TStringGrid *, QMouseEvent *event)
{
    TMoreStringGrid *grid = ui->MSMain;
    const QPoint pos = event->position().toPoint();
    // Hides any shown hint the pointer has left.
    PlanHint::HideOutside(grid->viewport()->mapToGlobal(pos));
    int c = -1, r = -1;
    grid->MouseToCell(pos.x(), pos.y(), c, r);
    const QRect cell = grid->CellRect(c, r);
    const bool shiftPart =
        c == 0 && pos.x() > cell.right() + 1 - ShiftPart && pos.x() < cell.right() + 1 - WagePart;
    grid->viewport()->setCursor(
        Schitosagyoday::SlotCursor(r > 0 ? HitoNo : 0, std::max(r, 1), shiftPart, c > 0));
}

void TFrmHitoMonth::MSSideMouseDown(TStringGrid *, QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    int c = -1, r = -1;
    ui->MSSide->MouseToCell(pos.x(), pos.y(), c, r);
    // Shares m_wander with the main grid, so a press on the side grid cancels any press still
    // pending there.
    m_wander.mouseCol = c;
    m_wander.mouseRow = r;
    m_wander.state = Idle;
}

void TFrmHitoMonth::MSMainClick()
{
    // Connected to clicks on both grids, so DayRow always tracks the main grid's row.
    DayRow = ui->MSMain->Row();
}

// --- commands -----------------------------------------------------------------------

void TFrmHitoMonth::MnuKojinClick()
{
    ui->PnlTop->setFocus();
    Scshift::ShowStaffInfo(this, HitoNo, ui->MSMain->Row());
}

void TFrmHitoMonth::staffChanged()
{
    // Redraws the grids for the new HitoNo.
    ui->MSMain->Kick();
    // Only when the slots are wider than NarrowSlot does it scroll back to the start hour and day
    // 1.
    if (ui->MSMain->DefaultColWidth() > NarrowSlot) {
        const int c = std::clamp(ConfigBuffer->GetStartHourOffset() * 4 + 1, 1, 96);
        ui->MSMain->SetLeftCol(c);
        ui->MSMain->SetCol(c);
        ui->MSMain->SetRow(1);
    }
    FloatingWindowManager2->SetTargetIndex(HitoNo);
}

void TFrmHitoMonth::SpbBackClick(QObject *sender)
{
    ui->PnlTop->setFocus();
    const QList<int> &list = ConfigBuffer->HitoList;
    // indexOf gives -1 for a staff member not in the list. Neither branch then moves, and both
    // buttons hide.
    const int i = int(list.indexOf(HitoNo));
    const int count = int(list.size());
    const int b = ui->MSMain->Row();
    int shown = i;
    // Serves both arrows. The sender decides the direction, and at either end of the list nothing
    // changes.
    if (sender == ui->SpbBack) {
        if (i > 0) {
            HitoNo = list[i - 1];
            shown = i - 1;
            staffChanged();
        }
    } else if (i >= 0 && i < count - 1) {
        HitoNo = list[i + 1];
        shown = i + 1;
        staffChanged();
    }
    showStaffButtons(shown);
    RestartUndo();
    ShowSyozoku();
    // The day row from before the switch is restored, so the same day stays selected for the next
    // staff member.
    ui->MSMain->SetRow(b);
    ui->MSSide->SetRow(b);
}

void TFrmHitoMonth::SpbSelectClick()
{
    // The palette is hidden while the dialog is open and shown again afterwards, even when the
    // choice is cancelled.
    FloatingWindowManager2->HidePalette();
    ui->PnlTop->setFocus();
    const int p = Schitom::SelectStaff(this, HitoNo);
    const int b = ui->MSMain->Row();
    // Only a staff member of the month's list can be shown.
    if (p != -1 && ConfigBuffer->HitoList.contains(p)) {
        HitoNo = p;
        staffChanged();
        ShowSyozoku();
        showStaffButtons(int(ConfigBuffer->HitoList.indexOf(p)));
        RestartUndo();
    }
    ui->MSMain->SetRow(b);
    ui->MSSide->SetRow(b);
    FloatingWindowManager2->RestorePalette();
}

void TFrmHitoMonth::SpbShiftEditClick(QObject *sender)
{
    if (sender == ui->SpbShiftEdit)
        OpenPalette();
}

void TFrmHitoMonth::SpbCopyFromClick()
{
    FloatingWindowManager2->ApplyWeeklyPatternStaff(ui->MSMain, HitoNo);
}

void TFrmHitoMonth::SpbUndoClick()
{
    // A nonempty return is an error message. The grids are refreshed either way.
    const QString error = QelDataBuffer->Undo();
    if (!error.isEmpty())
        MKCommon->ErrorMsg(error);
    kickMain();
}

void TFrmHitoMonth::SpbRedoClick()
{
    const QString error = QelDataBuffer->Redo();
    if (!error.isEmpty())
        MKCommon->ErrorMsg(error);
    kickMain();
}

void TFrmHitoMonth::SpbDaySelectClick()
{
    QDateTime date(ConfigBuffer->DayToDate(CurrentDay()), QTime(0, 0));
    if (ShowMonthDialog(this, date, false)) {
        // The day of the chosen date becomes DayRow, and Reload restores it after rebuilding.
        DayRow = ConfigBuffer->DateToDay(date.date());
        Reload();
        ConfigBuffer->ShowPendingMessage();
    }
}

void TFrmHitoMonth::SbtnChangeDispClick()
{
    ui->PnlTop->setFocus();
    // The toggle's state is read while drawing, so a repaint is all it needs.
    ui->MSMain->InvalidateGrid();
}

void TFrmHitoMonth::SpbPrintClick()
{
    FloatingWindowManager2->HidePalette();
    ui->PnlTop->setFocus();
    // The staff member is passed as text.
    ShowPrintSelect(this, 0, QString::number(HitoNo), 1);
    FloatingWindowManager2->RestorePalette();
}

void TFrmHitoMonth::ShowJikyuCombo(int row)
{
    const QRect cell = ui->MSMain->CellRect(0, row);
    QRect area = cell;
    // The combo covers only the wage-type part of the row's column 0.
    area.setLeft(cell.right() + 1 - WagePart);
    ComboJikyuType->setGeometry(GetCellComboRect(area));
    ComboJikyuType->setProperty("Tag", 0);
    {
        // Setting the index with signals blocked keeps ComboJikyuTypeClick from writing the flag
        // back.
        const QSignalBlocker block(ComboJikyuType);
        ComboJikyuType->setCurrentIndex(FloatingWindowManager2->GetDayFlag(HitoNo, row));
    }
    ComboJikyuType->show();
    ComboJikyuType->setFocus();
    ComboJikyuType->showPopup();
    // Repaints the cell so it draws the wage part in its combo-open state.
    ui->MSMain->InvalidateCell(0, row);
}

void TFrmHitoMonth::ComboJikyuTypeClick()
{
    const QSignalBlocker block(ComboJikyuType);
    const int d = ui->MSMain->Row();
    const int index = ComboJikyuType->currentIndex();
    // An index of -1 (no selection) or an unchanged flag writes nothing. Either way the combo is
    // closed below.
    if (index >= 0 && FloatingWindowManager2->GetDayFlag(HitoNo, d) != index) {
        FloatingWindowManager2->SetDayFlag(HitoNo, d, index);
        // The side grid is recomputed after the wage type changes.
        ui->MSSide->Kick();
    }
    ComboJikyuTypeExit();
}

void TFrmHitoMonth::ComboJikyuTypeExit()
{
    ComboJikyuType->hide();
    ui->MSMain->setFocus();
    ui->MSMain->InvalidateGrid();
}

// --- hints --------------------------------------------------------------------------

bool TFrmHitoMonth::ShowHint(TStringGrid *grid, const QPoint &pos)
{
    if (grid != ui->MSMain)
        return false;
    HintPlace place;
    if (!HintPlaceAt(grid, pos, place))
        return false;
    const int c = place.col, r = place.row;
    const QRect &cell = place.cell;
    const int right = cell.right() + 1;
    if (r == 0) {
        // In the header, the name part shows the staff hint and every other part shows the time
        // hint. For column 0 that hint covers the shift and wage parts together.
        if (c == 0 && pos.x() < right - ShiftPart)
            PlanHint::Show(GRIDHINT_DISPHITO, HintColor,
                           place.toGlobal(span(cell, cell.left(), right - ShiftPart)),
                           place.global);
        else
            PlanHint::Show(GRIDHINT_TIME, HintColor,
                           place.toGlobal(c == 0 ? span(cell, right - ShiftPart, right) : cell),
                           place.global);
        return true;
    }
    QRect area = cell;
    bool shiftOnly = false;
    if (c == 0) {
        // The left edge is strict here, while the press handler includes it, so a pointer exactly
        // on that edge gets no wage hint.
        if (pos.x() > right - WagePart && pos.x() < right) {
            PlanHint::Show(GRIDHINT_JIKYUFLAG, HintColor,
                           place.toGlobal(span(cell, right - WagePart, right)), place.global);
            return true;
        }
        area = span(cell, right - ShiftPart, right - WagePart);
        // The date part of a day row has no hint.
        if (!area.contains(pos))
            return false;
        shiftOnly = true;
    }
    // Slots preview their own cell. The shift part previews with shiftOnly set.
    return Schitosagyoday::ShowPreview(HitoNo, r, place.toGlobal(area), place.global, shiftOnly);
}

bool TFrmHitoMonth::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ComboJikyuType) {
        // The combo's events are never consumed. The combo only closes once ComboLeft reports that
        // it has been left.
        if (ComboLeft(ComboJikyuType, event))
            ComboJikyuTypeExit();
        return QWidget::eventFilter(watched, event);
    }
    // Other watched objects pass through the hint filter for the main grid, which consumes an
    // event when it returns true.
    if (PlanHint::FilterGridEvent(
            watched, event, {ui->MSMain},
            [this](TStringGrid *grid, const QPoint &pos) { return ShowHint(grid, pos); }))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TFrmHitoMonth::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // FormResize
    if (event->type() == QEvent::WindowStateChange)
        Mkcommc::ClosePaletteIfMinimized(this);
}
