/*
 * Monthly results entry for one staff member, shown as two grids lined up row by row: the main
 * grid holds each day's kind, wage type and times, the side grid the day's state and minute
 * totals. Show rebuilds both grids for the cached month and calls Load, which reads the member's
 * plans and results into m_buf and the hidden plan grid; fillRow copies a day's times from m_buf
 * into the main grid, and Recount refreshes the side grid and the month totals. Times are typed in
 * the grid's in-place editor, kind and wage type through two combos placed over the clicked cell,
 * and each accepted change ends in fillRow or Recount for that day. QuerySave writes m_buf before
 * a staff, month or print action moves on and before the form closes.
 */
#include "results/Scjissekim.h"

#include "ui_Scjissekim.h"

#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Formhelp.h"
#include "foundation/Jikyutype.h"
#include "foundation/Mkcomm.h"
#include "foundation/Monthchoice.h"
#include "foundation/Resbitmap.h"
#include "planning/Khitokeikaku.h"
#include "planning/Kkeikakucomm.h"
#include "planning/Planview.h"
#include "planning/Schitom.h"
#include "planning/Sckeikaku.h"
#include "planning/Scmonthdlg.h"
#include "platform/Clock.h"
#include "platform/Era.h"
#include "platform/Seams.h"
#include "platform/Sysutils.h"
#include "results/Jissekiinput.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace Jissekiinput;
using Planview::bgr;

namespace {

using Planview::Accent;
using Planview::Grey;
using Planview::Ivory;
using Planview::TitleGrey;
constexpr int PaleGrey = 0xF5F5F5;
constexpr int RowHeight = 26;
constexpr int TitleHeight = 30;

// Fifteen titles and fifteen widths, one per main-grid column; Show sets both through SetRowTexts
// and SetCellWidths.
const QString MainTitles =
    QStringLiteral("日付,勤務実績,時給体系,出社時刻,～,退社時刻,休憩開始,(1),"
                   "休憩終了,休憩開始,(2),休憩終了,休憩開始,(3),休憩終了");
// The separators of the breaks are 20 px, not 16: their numbers "(1)" to "(3)"
// are wider than 16 px in the CJK fonts.
const QString MainWidths = QStringLiteral("80,50,65,55,16,55,55,20,55,55,20,55,55,20,55");
// The side grid's five columns: the day's state text and the four minute totals that Recount
// fills.
const QString SideTitles = QStringLiteral("給与計算,出勤時間,休憩時間合計,実働時間,有休時間");
const QString SideWidths = QStringLiteral("60,75,75,75,75");

const QString NoYukyuText = QStringLiteral(
    "%1 には有給休暇の時間数および金額が設定されていないため\n実績として有休を設定することは"
    "できません。\n(有給休暇の時間数および金額はスタッフの登録で設定します)");
const QString SaveFailedText =
    QStringLiteral("変更の保存に失敗しました。保存せずに操作を続けますか？");
const QString ImportQuestion1 = QStringLiteral(
    "入力欄に赤字で複写結果をプレビューしています。\r\n\r\nいったん複写するとキャンセルできません"
    "ので、複写してもよいか十分に確認してください。\r\n\r\n※４回目以降の休憩予定は入力欄との関係"
    "から複写できません。\r\n※複写しない方が入力の手間が少ない場合があります。\r\n\r\n勤務予定を勤"
    "務実績として複写してもよろしいですか？");
const QString ImportQuestion2 = QStringLiteral(
    "これが最後の確認です。\r\n\r\n※複写結果と勤務実績が異なる場合は、個別に修正してください。"
    "\r\n\r\n勤務予定を勤務実績として複写してもよろしいですか？");

// The colour is kept as a number in the label's text and read through bgr; a text that is not a
// number gives 0.
QColor labelColor(const QLabel *label)
{
    return bgr(Sysutils::StrToIntDef(label->text(), 0));
}

// A time text of a row as the grid shows it: 24 and more with the next-day mark.
QString timeDisp(const QString &hhmm)
{
    // An empty time stays empty; any other is shown through HHMMToDisp with the next-day mark
    // allowed.
    return hhmm.isEmpty() ? QString() : Fjutil::HHMMToDisp(Sysutils::StrToIntDef(hhmm, 0), true);
}

// From column 6 on, per MainTitles, three breaks take three columns each: start, separator, end.
QString planTime(const TKinmuTime &t, int col)
{
    if (col == ColStart)
        return t.Start;
    if (col == ColEnd)
        return t.End;
    // e.g. column 9 gives b = 1 and remainder 0, so RestStart[1]; column 14 gives b = 2 and
    // remainder 2, so RestEnd[2].
    const int b = (col - 6) / 3;
    if (b < 0 || b > 2 || IsSeparatorColumn(col))
        return QString();
    return (col - 6) % 3 == 0 ? t.RestStart.at(size_t(b)) : t.RestEnd.at(size_t(b));
}

// "%3d時間%2.2d分" and its kin filled with hours and minutes.
QString sumText(const QLabel *label, int minutes)
{
    // The format sits in the label's tool tip; e.g. 125 minutes fill it with 2 hours and 5
    // minutes.
    return QString::asprintf(label->toolTip().toUtf8().constData(), minutes / 60, minutes % 60);
}

// Combo items drawn as names, 2 pixels in and vertically centred.
void setupCombo(QComboBox *combo, const QStringList &names)
{
    // Each item's data is its index from 0, so the combo index equals the number kept in the row,
    // as setCurrentIndex(r.JKUBUN) relies on.
    combo->clear();
    for (int i = 0; i < names.size(); ++i)
        combo->addItem(names.at(i), i);
    combo->setItemDelegate(new TOwnerDrawDelegate(
        combo, 18, [combo](QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) {
            Fjutil::DrawValueItem(combo, p, i.row(), o.rect, o.state);
        }));
}

} // namespace

TFrmJissekiMonth::TFrmJissekiMonth(QWidget *owner)
    : QWidget(owner), ui(std::make_unique<Ui::TFrmJissekiMonth>())
{
    ui->setupUi(this);
    for (TMoreStringGrid *grid : {ui->GridMain, ui->GridSide}) {
        grid->FullCustomDrawing = true;
        grid->SetDefaultDrawing(false);
        grid->CrossDrawH = grid->CrossDrawV = false;
        grid->SetGridLineWidth(1);
    }
    // A click on the side grid selects its whole row.
    ui->GridSide->SetOptions(ui->GridSide->Options() | TStringGrid::RowSelect);
    // The two grids read as one table: the side grid carries the scroll bar
    // of both, and the main grid is as wide as its columns.
    ui->GridMain->SetScrollBars(TStringGrid::ScrollHorizontal);
    ui->GridSide->SetScrollBars(TStringGrid::ScrollVertical);
    // The fifteen widths sum to 711, plus one line pixel per column gives 726, plus both frames;
    // the minimum then stays at 480.
    int width = 2 * ui->GridMain->frameWidth();
    for (const QString &w : MainWidths.split(u','))
        width += w.toInt() + 1;
    ui->GridMain->setMaximumWidth(width);
    ui->GridMain->setMinimumWidth(std::min(width, 480));
    for (TMoreStringGrid *grid : {ui->GridMain, ui->GridSide})
        grid->SetGridLineColor(QColor(0xC0, 0xC0, 0xC0));
    // The side grid never takes the focus; keys and the current row stay with the main grid.
    ui->GridSide->setFocusPolicy(Qt::NoFocus);
    m_scroll = new TGridScrollLink(this);
    m_scroll->LinkRows(ui->GridMain, ui->GridSide);

    connect(ui->GridMain, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *, QPainter *p, int c, int r, const QRect &rect,
                   TStringGrid::DrawState st) {
                // Only the selected and focused bits of the draw state reach GridMainDrawCell,
                // merged into one flag.
                GridMainDrawCell(p, c, r, rect,
                                 st & (TStringGrid::StateSelected | TStringGrid::StateFocused));
            });
    connect(ui->GridSide, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *, QPainter *p, int c, int r, const QRect &rect,
                   TStringGrid::DrawState) { GridSideDrawCell(p, c, r, rect); });
    connect(ui->GridMain, &TStringGrid::OnSelectCell, this,
            [this](TStringGrid *, int c, int r, TCanSelect &answer) {
                bool refuse = false;
                GridMainSelectCell(c, r, refuse);
                if (refuse)
                    answer.Refuse();
            });
    connect(ui->GridMain, &TStringGrid::OnGetEditText, this,
            [this](TStringGrid *s, int c, int r, QString &) { GridMainGetEditText(s, c, r); });
    connect(ui->GridMain, &TStringGrid::OnSetEditText, this,
            [this](TStringGrid *, int c, int r, const QString &text) {
                GridMainSetEditText(c, r, text);
            });
    connect(ui->GridMain, &TStringGrid::OnKeyDown, this,
            [this](TStringGrid *, int &key, Qt::KeyboardModifiers) { GridMainKeyDown(key); });
    connect(ui->GridMain, &TStringGrid::OnMouseDown, this,
            [this](TStringGrid *, QMouseEvent *e) { GridMainMouseDown(e); });
    // The side grid's current-row colour follows every click.
    connect(ui->GridMain, &TStringGrid::OnClick, this, [this] { ui->GridSide->InvalidateGrid(); });
    // Input methods are off while the main grid has the focus; on leaving they are turned back on
    // and editing is switched off.
    connect(ui->GridMain, &TStringGrid::OnEnter, this,
            [this] { ui->GridMain->setAttribute(Qt::WA_InputMethodEnabled, false); });
    connect(ui->GridMain, &TStringGrid::OnExit, this, [this] {
        ui->GridMain->SetOptions(ui->GridMain->Options() & ~TStringGrid::Editing);
        ui->GridMain->setAttribute(Qt::WA_InputMethodEnabled, true);
    });

    for (QComboBox *combo : {ui->ComboJKubun, ui->ComboJJikyuType}) {
        // The combos live on the grid's viewport, hidden until GridMainMouseDown places one over a
        // cell; the event filter closes them once they are left.
        combo->setParent(ui->GridMain->viewport());
        combo->hide();
        combo->installEventFilter(this);
        // activated fires only on a user's choice, not on the setCurrentIndex calls made under a
        // QSignalBlocker.
        connect(combo, &QComboBox::activated, this, [this, combo] { ComboClick(combo); });
    }

    Sckeikaku::ConnectClick(ui->SpbDaySelect, [this] { SpbDaySelectClick(); });
    Sckeikaku::ConnectClick(ui->SpbPrint, [this] { SpbPrintClick(); });
    Sckeikaku::ConnectClick(ui->SpbSelect, [this] { SpbSelectClick(); });
    Sckeikaku::ConnectClick(ui->SpbBack, [this] { SpbBackClick(ui->SpbBack); });
    Sckeikaku::ConnectClick(ui->SpbFore, [this] { SpbBackClick(ui->SpbFore); });
    Sckeikaku::ConnectClick(ui->SbtnImportYotei, [this] { SbtnImportYoteiClick(); });
    FormCreate();
}

TFrmJissekiMonth::~TFrmJissekiMonth()
{
    // FormDestroy
    m_buf.Close();
    // Input methods are restored in case the grid still had them off.
    ui->GridMain->setAttribute(Qt::WA_InputMethodEnabled, true);
}

void TFrmJissekiMonth::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitleAndDate(this);
    for (TMoreStringGrid *grid : {ui->GridMain, ui->GridSide})
        grid->AssignFont(ui->LblDummy->font());
    ui->SpbBack->setIcon(Resbitmap::GlyphIcon(QStringLiteral("LEFT")));
    ui->SpbFore->setIcon(Resbitmap::GlyphIcon(QStringLiteral("RIGHT")));
    ui->SbtnImportYotei->setIcon(Resbitmap::GlyphIcon(QStringLiteral("COPY")));
    QStringList kinds;
    // Five kind names for kinds 0 to 4 and three wage-type names for 0 to 2, so each combo index
    // matches the stored number.
    for (int k = 0; k <= 4; ++k)
        kinds << Prjissekim::GetJissekiKubunName(k);
    setupCombo(ui->ComboJKubun, kinds);
    QStringList types;
    for (int t = 0; t <= 2; ++t)
        types << Jikyutype::GetJikyuTypeName(t, true);
    setupCombo(ui->ComboJJikyuType, types);
    // The plan grid is never shown; it only holds the plan figures row by row.
    ui->GridYotei->hide();
    m_preview = false;
    // m_buf is opened once here and closed in the destructor; Load, Recount and QuerySave work on
    // it in between.
    m_buf.Open();
}

// --- showing and loading ----------------------------------------------------------

void TFrmJissekiMonth::FormShow()
{
    Show();
}

namespace {

// A separator's title stands in two lines, "～" over its number: the title row
// holds two lines of the grid's font, the CJK fonts being taller than the 30 px
// the row was drawn for.
int titleHeight(const QWidget *grid)
{
    return std::max(TitleHeight, 2 * grid->fontMetrics().height() + 4);
}

} // namespace

void TFrmJissekiMonth::Show()
{
    const QList<int> &list = ConfigBuffer->HitoList;
    // The member is kept while still listed; otherwise the first listed one, or -1 when the list
    // is empty or the month has no days.
    if (!list.contains(m_hitoNo))
        m_hitoNo = list.isEmpty() || ConfigBuffer->DayCount <= 0 ? -1 : list.first();
    // Without staff the grids keep one blank data row, through std::max(n, 1).
    const int n = hasStaff() ? ConfigBuffer->DayCount : 0;

    TMoreStringGrid *main = ui->GridMain;
    TMoreStringGrid *side = ui->GridSide;
    main->BeginUpdate();
    side->BeginUpdate();
    main->GridClear();
    main->SetColCount(ColCount);
    // Row 0 holds the titles and rows 1 to n days 1 to n; e.g. a 30-day month gives 31 rows.
    main->SetRowCount(std::max(n, 1) + 1);
    main->SetFixedRows(1);
    // The first three columns stay in place while the grid scrolls sideways.
    main->SetFixedCols(3);
    main->SetDefaultRowHeight(RowHeight);
    main->SetRowHeights(0, titleHeight(main));
    main->SetRowTexts(0, MainTitles.split(u','));
    main->SetCellWidths(MainWidths);
    side->GridClear();
    side->SetColCount(5);
    side->SetRowCount(std::max(n, 1) + 1);
    side->SetFixedRows(1);
    side->SetFixedCols(0);
    side->SetDefaultRowHeight(RowHeight);
    side->SetRowHeights(0, titleHeight(main)); // the rows of both grids line up
    side->SetRowTexts(0, SideTitles.split(u','));
    side->SetCellWidths(SideWidths);
    for (int d = 1; d <= n; ++d)
        main->SetCells(ColDate, d, QString::number(Clock::DayNumber(ConfigBuffer->DayToDate(d))));
    // Editing stays off until GridMainSelectCell allows it for an editable work day.
    main->SetOptions(main->Options() & ~TStringGrid::Editing);
    Load();
    showStaff();
    // m_dayRow, set by a staff or month change, puts the focus back on that day, at least in the
    // start column.
    if (m_dayRow > 0 && m_dayRow <= n) {
        main->FocusCell(std::max(main->Col(), ColStart), m_dayRow);
        side->SetRow(m_dayRow);
    }
    main->EndUpdate();
    side->EndUpdate();
    repaintGrids();
}

void TFrmJissekiMonth::Load()
{
    m_dates.clear();
    m_plans.clear();
    m_planRecords.clear();
    m_buf.ClearRows();
    // The hidden plan grid is sized like the main grid and emptied on every load.
    ui->GridYotei->SetColCount(ColCount);
    ui->GridYotei->SetRowCount(ui->GridMain->RowCount());
    for (int r = 0; r < ui->GridYotei->RowCount(); ++r)
        ui->GridYotei->SetRowTexts(r, {});
    // Without staff only the totals are reset.
    if (!hasStaff()) {
        Recount(0);
        return;
    }
    const int n = ConfigBuffer->DayCount;
    const QString format = QStringLiteral("yyyyMMdd");
    // The dates run from the day before day 1 to the day after day n, so index i is day i; e.g. a
    // 30-day month gives 32 dates.
    m_dates << ConfigBuffer->DayToDate(1).addDays(-1).toString(format);
    for (int i = 1; i <= n; ++i) {
        m_dates << ConfigBuffer->DayToDate(i).toString(format);
        // m_plans holds each day's plan as text, day i at index i - 1.
        m_plans << TKinmuYotei::LoadFromPlan(m_hitoNo, i).ToText();
    }
    m_dates << ConfigBuffer->DayToDate(n).addDays(1).toString(format);

    QString error;
    // A load failure is shown as information and the monthly lock is then not applied; the rows
    // are still filled from whatever m_buf holds.
    if (!m_buf.Load(m_hitoNo, m_dates, error))
        MKCommon->InfoMsg(error);
    else
        ApplyMonthlyLock(*ConfigBuffer, m_buf, m_hitoNo);

    // The hidden plan grid, row i = day i.
    for (int i = 1; i <= n; ++i) {
        // m_planRecords runs parallel to m_plans, read back from its text; the preview and
        // CopyPlan take their plans from it.
        const TKinmuYotei plan = TKinmuYotei::FromText(m_plans.at(i - 1));
        m_planRecords << plan;
        QStringList cells(ColCount);
        cells[ColKubun] = QString::number(plan.Kubun);
        cells[ColJikyuType] = QString::number(plan.JikyuType);
        for (int c = ColStart; c < ColCount; ++c)
            cells[c] = planTime(plan.Time, c);
        ui->GridYotei->SetRowTexts(i, cells);
    }
    for (int i = 1; i <= n; ++i)
        fillRow(i);
    Recount(0);
    // Moving off the row and back selects the current cell anew.
    TMoreStringGrid *main = ui->GridMain;
    const int row = main->Row();
    // With a single data row there is no other row to move to.
    if (main->RowCount() > 2) {
        main->SetRow(row > 1 ? row - 1 : row + 1);
        main->SetRow(row);
    }
}

void TFrmJissekiMonth::fillRow(int day)
{
    // Only the time columns are rewritten; kind and wage type are drawn straight from m_buf.
    THitoJisseki &r = *m_buf.GetItem(day);
    for (int c = ColStart; c < ColCount; ++c)
        if (IsTimeColumn(c))
            ui->GridMain->SetCells(c, day, ColumnTime(r, c));
    ui->GridMain->InvalidateRow(day);
}

void TFrmJissekiMonth::Recount(int day)
{
    // The changed day is marked before the totals are worked out; Load passes day 0.
    MarkMonthlyChange(*ConfigBuffer, m_buf, m_hitoNo, day);
    const TMonthTotals totals = CalcMonthTotals(*ConfigBuffer, m_buf, m_hitoNo);
    ui->LblJitsudoSum->setText(sumText(ui->LblJitsudoSum, totals.Jitsudo));
    ui->LblYukyuSum->setText(sumText(ui->LblYukyuSum, totals.Yukyu));
    // The total adds the worked minutes and the paid-leave minutes.
    ui->LblSumTotal->setText(sumText(ui->LblSumTotal, totals.Jitsudo + totals.Yukyu));
    TMoreStringGrid *side = ui->GridSide;
    // Bounded by the side grid's rows too, so no row past the grid is written.
    const int n = hasStaff() ? std::min(ConfigBuffer->DayCount, side->RowCount() - 1) : 0;
    for (int i = 1; i <= n; ++i) {
        THitoJisseki &r = *m_buf.GetItem(i);
        // A day not available to the member shows no state text, though its minutes are still
        // written.
        const bool available = IsDayAvailable(*ConfigBuffer, m_hitoNo, i);
        side->SetRowTexts(
            i, {available ? r.GetStateText() : QString(), Fjutil::MinutesToText(r.KinmuMinutes()),
                Fjutil::MinutesToText(r.KyukeiMinutes()), Fjutil::MinutesToText(r.JitsudoMinutes()),
                Fjutil::MinutesToText(YukyuMinutesOfDay(*ConfigBuffer, m_buf, m_hitoNo, i))});
    }
    side->InvalidateGrid();
}

void TFrmJissekiMonth::showStaff()
{
    const THito *v = hasStaff() ? ConfigBuffer->FindHito(1, m_hitoNo) : nullptr;
    ui->LblKanriNo->setText(v ? v->KANRI_NO : QString());
    ui->LblHitoName->setText(v ? v->HITO_NAME : QString());
    const QList<int> &list = ConfigBuffer->HitoList;
    const qsizetype at = hasStaff() ? list.indexOf(m_hitoNo) : -1;
    // Back is hidden on the first member and Fore on the last; without staff at is -1 and both are
    // hidden.
    ui->SpbBack->setVisible(at > 0);
    ui->SpbFore->setVisible(at >= 0 && at < list.size() - 1);
    // A month without staff offers nothing to enter, copy or print.
    ui->SpbSelect->setEnabled(hasStaff());
    ui->SbtnImportYotei->setEnabled(hasStaff());
    ui->SpbPrint->setEnabled(hasStaff());
}

void TFrmJissekiMonth::repaintGrids()
{
    ui->GridMain->InvalidateGrid();
    ui->GridSide->InvalidateGrid();
}

bool TFrmJissekiMonth::rowEditable(int day)
{
    return hasStaff() && IsRowEditable(*ConfigBuffer, m_buf, m_hitoNo, day);
}

// --- painting -------------------------------------------------------------------------

void TFrmJissekiMonth::drawTitle(QPainter *p, int col, const QRect &rect)
{
    TMoreStringGrid *g = ui->GridMain;
    QColor back = bgr(TitleGrey);
    // The start to end columns take the work colour, the break columns the break colour, the fixed
    // columns title grey.
    if (col >= ColStart && col <= ColEnd)
        back = labelColor(ui->LblKinmuColor);
    else if (col > ColEnd)
        back = labelColor(ui->LblKyukeiColor);
    p->fillRect(rect, back);
    p->setPen(Qt::black);
    const QString title = g->Cells(col, 0);
    const QRect inner = rect.adjusted(0, 2, 0, -2);
    if (IsSeparatorColumn(col) && col > ColEnd) {
        g->DrawCT(inner, ui->LblKara->text());
        g->DrawCB(inner, title);
    } else if (col > ColEnd) {
        g->DrawCT(inner, title);
    } else {
        // Single-line titles are centred in the full cell; the separator between start and end
        // shows LblKara's text.
        g->DrawCC(rect, IsSeparatorColumn(col) ? ui->LblKara->text() : title);
    }
}

void TFrmJissekiMonth::GridMainDrawCell(QPainter *p, int col, int row, const QRect &rect,
                                        bool selected)
{
    TMoreStringGrid *g = ui->GridMain;
    if (row == 0) {
        drawTitle(p, col, rect);
        return;
    }
    const int day = row;
    const bool current = row == g->Row();
    // The date cell is ivory, or the input colour on the current row; holidays are painted over,
    // and the current row gets a 2-pixel accent frame.
    if (col == ColDate) {
        p->fillRect(rect, bgr(current ? ColorSettings.InputColor : Ivory));
        if (!hasStaff() || day > ConfigBuffer->DayCount)
            return;
        if (ConfigBuffer->IsHoliday(day))
            p->fillRect(rect, bgr(ColorSettings.ClosedDayColor));
        const QDate date = ConfigBuffer->DayToDate(day);
        QString text = ui->LblHiduke0->text();
        // LblHiduke0 holds two "%s" marks: the first takes the date formatted by LblHiduke1's
        // text, the second the weekday text.
        text.replace(text.indexOf(QStringLiteral("%s")), 2,
                     Era::FormatDateTime(ui->LblHiduke1->text(), date));
        text.replace(text.indexOf(QStringLiteral("%s")), 2,
                     Mkcommc::GetWeekdayText(date.dayOfWeek() % 7 + 1));
        p->setPen(bgr(ConfigBuffer->GetDayColor(day)));
        g->DrawCC(rect, text);
        if (current) {
            p->setPen(QPen(bgr(Accent), 2));
            p->setBrush(Qt::NoBrush);
            p->drawRect(rect.adjusted(1, 1, -1, -1));
        }
        return;
    }
    const bool available = hasStaff() && IsDayAvailable(*ConfigBuffer, m_hitoNo, day);
    THitoJisseki &r = *m_buf.GetItem(day);
    const bool committed = available && !r.IsEditable();
    const bool fixedCol = col < ColStart;
    const bool time = IsTimeColumn(col);
    QColor back;
    // Grey for unavailable or committed days, the input colour for work days, lighter greys
    // otherwise; a selection overrides this outside the fixed columns.
    if (!available || committed)
        back = bgr(Grey);
    else if (r.IsShukkin())
        back = bgr(ColorSettings.InputColor);
    else
        back = bgr(fixedCol ? TitleGrey : PaleGrey);
    if (selected && !fixedCol)
        back = bgr(ColorSettings.SelectedColor);
    p->fillRect(rect, back);
    // Unavailable days show their background only.
    if (!available)
        return;
    p->setPen(Qt::black);
    if (IsSeparatorColumn(col)) {
        g->DrawCC(rect, ui->LblKara->text());
        return;
    }
    if (committed) {
        if (col == ColKubun)
            g->DrawCC(rect, r.GetKubunText());
        else if (col == ColJikyuType && r.IsShukkin())
            g->DrawCC(rect, Jikyutype::GetJikyuTypeName(r.JJIKYUTYPE, true));
        else if (time)
            g->DrawCC(rect, timeDisp(ColumnTime(r, col)));
        return;
    }
    // Passed to GetJikyuTypeName; true only while the wage-type combo is open on the current row.
    const bool comboOpen = col == ColJikyuType && ui->ComboJJikyuType->isVisible() && current;
    if (r.IsShukkin()) {
        if (col == ColKubun)
            DrawComboCell(p, rect, r.GetKubunText(), selected);
        else if (col == ColJikyuType)
            DrawComboCell(p, rect, Jikyutype::GetJikyuTypeName(r.JJIKYUTYPE, comboOpen), selected);
        else if (time)
            DrawFramedCell(p, GetFramedCellRect(rect), timeDisp(ColumnTime(r, col)), false, false,
                           selected);
        return;
    }
    // Days of any other kind; the plan shows in red italics while previewed.
    const bool preview =
        m_preview && day <= m_planRecords.size() &&
        PlanCopies(*ConfigBuffer, m_buf, m_hitoNo, day, m_planRecords.at(day - 1), Clock::Today());
    if (!preview) {
        if (col == ColKubun)
            DrawComboCell(p, rect, r.JKUBUN ? r.GetKubunText() : QString(), selected);
        return;
    }
    const TKinmuYotei &plan = m_planRecords.at(day - 1);
    QFont italic = p->font();
    italic.setItalic(true);
    p->setFont(italic);
    p->setPen(Qt::red);
    // The plan's kind always shows; only a plan of kind 1 also shows its wage type and times.
    if (col == ColKubun)
        g->DrawCC(rect, Prjissekim::GetJissekiKubunName(plan.Kubun));
    else if (plan.Kubun == 1 && col == ColJikyuType)
        g->DrawCC(rect, Jikyutype::GetJikyuTypeName(plan.JikyuType, true));
    else if (plan.Kubun == 1 && time)
        g->DrawCC(rect, timeDisp(planTime(plan.Time, col)));
}

void TFrmJissekiMonth::GridSideDrawCell(QPainter *p, int col, int row, const QRect &rect)
{
    TMoreStringGrid *g = ui->GridSide;
    if (row == 0) {
        QColor back = bgr(TitleGrey);
        switch (col) {
        case 1:
            back = labelColor(ui->LblKinmuColor);
            break;
        case 2:
            back = labelColor(ui->LblKyukeiColor);
            break;
        case 3:
            back = labelColor(ui->LblJitsudoColor);
            break;
        case 4:
            back = labelColor(ui->LblYukyuColor);
            break;
        default:
            break;
        }
        p->fillRect(rect, back);
        p->setPen(Qt::black);
        g->DrawCC(rect, g->Cells(col, 0));
        return;
    }
    const int day = row;
    const bool available = hasStaff() && IsDayAvailable(*ConfigBuffer, m_hitoNo, day);
    THitoJisseki &r = *m_buf.GetItem(day);
    QColor back;
    // The main grid's current row is highlighted here as well, which is why clicks and combo opens
    // repaint the side grid.
    if (row == ui->GridMain->Row())
        back = bgr(ColorSettings.SelectedColor);
    else if (!available || !r.IsEditable())
        back = bgr(Grey);
    else if (r.IsShukkin())
        back = bgr(ColorSettings.InputColor);
    else
        back = bgr(PaleGrey);
    p->fillRect(rect, back);
    p->setPen(Qt::black);
    const QString text = g->Cells(col, row);
    if (col == 0)
        g->DrawCC(rect, text);
    else
        g->DrawRC(rect.adjusted(0, 0, -4, 0), text);
}

// --- cell input -------------------------------------------------------------------------

void TFrmJissekiMonth::GridMainSelectCell(int col, int row, bool &refuse)
{
    TMoreStringGrid *g = ui->GridMain;
    g->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Separator columns can never be selected.
    if (IsSeparatorColumn(col)) {
        refuse = true;
        return;
    }
    // Editing is allowed only on editable rows whose day is a work day.
    const bool editable = rowEditable(row) && m_buf.GetItem(row)->IsShukkin();
    if (editable)
        g->SetOptions(g->Options() | TStringGrid::Editing);
    else
        g->SetOptions(g->Options() & ~TStringGrid::Editing);
}

void TFrmJissekiMonth::GridMainGetEditText(TStringGrid *grid, int col, int row)
{
    Fjutil::BeginCellEdit(m_edit, grid->Cells(col, row));
    QLineEdit *editor = grid->InplaceEditor();
    // At most four characters, with a digits-only validator installed once per editor.
    editor->setMaxLength(4);
    if (!editor->validator())
        Fjutil::SetEditNumberOnly(editor);
    editor->setAttribute(Qt::WA_InputMethodEnabled, false);
}

void TFrmJissekiMonth::GridMainSetEditText(int col, int row, const QString &text)
{
    if (!IsTimeColumn(col) || !Fjutil::SameAsLastEdit(m_edit, text))
        return;
    if (!rowEditable(row) || !m_buf.GetItem(row)->IsShukkin())
        return;
    // The cell shows the text StoreTypedTime returns, which may differ from the typed one; totals
    // are recounted only when it differs from the text the edit began with.
    const QString kept = StoreTypedTime(m_buf, row, col, text, TRounding::FromCache(*ConfigBuffer));
    ui->GridMain->SetCells(col, row, kept);
    if (kept != m_edit.InitialText)
        Recount(row);
    ui->GridMain->InvalidateRow(row);
}

void TFrmJissekiMonth::moveTo(int col, int row)
{
    ui->GridMain->FocusCell(col, row);
}

void TFrmJissekiMonth::GridMainKeyDown(int &key)
{
    TMoreStringGrid *g = ui->GridMain;
    const int col = g->Col(), row = g->Row();
    const int last = g->ColCount() - 1;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!g->EditorMode())
            return;
        key = 0;
        // Enter on the last cell of the last row stays where it is.
        if (col == last && row == g->RowCount() - 1)
            return;
        // Past the last column Enter wraps to the start column of the next row; on the last row it
        // stays in the last column.
        int target = NextColumn(col), targetRow = row;
        if (target > last) {
            if (row < g->RowCount() - 1) {
                target = ColStart;
                ++targetRow;
            } else {
                target = last;
            }
        }
        moveTo(target, targetRow);
        // The editor mode is flipped after the move.
        g->SetEditorMode(!g->EditorMode());
    } else if (key == Qt::Key_Left && !g->EditorMode()) {
        key = 0;
        const int target = PrevColumn(col);
        // Left stops at the first column after the fixed ones, Right at the last column.
        if (target >= g->FixedCols())
            moveTo(target, row);
    } else if (key == Qt::Key_Right && !g->EditorMode()) {
        key = 0;
        const int target = NextColumn(col);
        if (target <= last)
            moveTo(target, row);
    }
}

// --- kind and wage type -------------------------------------------------------------

void TFrmJissekiMonth::GridMainMouseDown(QMouseEvent *event)
{
    TMoreStringGrid *g = ui->GridMain;
    int col = -1, row = -1;
    g->MouseToCell(event->position().toPoint().x(), event->position().toPoint().y(), col, row);
    // Only kind and wage-type cells of editable data rows open a combo, and wage type only on a
    // work day.
    if ((col != ColKubun && col != ColJikyuType) || row < 1 || !rowEditable(row))
        return;
    THitoJisseki &r = *m_buf.GetItem(row);
    if (col == ColJikyuType && !r.IsShukkin())
        return;
    // The row becomes current because ComboClick acts on the grid's current row.
    g->SetRow(row);
    ui->GridSide->InvalidateGrid();
    QComboBox *combo = col == ColKubun ? ui->ComboJKubun : ui->ComboJJikyuType;
    combo->setGeometry(GetCellComboRect(g->CellRect(col, row)));
    {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(col == ColKubun ? r.JKUBUN : r.JJIKYUTYPE);
    }
    // The column is kept on the combo and read back by ComboClick.
    combo->setProperty("Tag", col);
    combo->show();
    combo->setFocus();
    combo->showPopup();
    g->InvalidateRow(row);
}

void TFrmJissekiMonth::ComboClick(QComboBox *combo)
{
    const QSignalBlocker block(combo);
    const int day = ui->GridMain->Row();
    const int chosen = combo->currentIndex();
    if (rowEditable(day) && chosen >= 0) {
        THitoJisseki &r = *m_buf.GetItem(day);
        // A kind equal to the stored one changes nothing.
        if (combo->property("Tag").toInt() == ColKubun && chosen != r.JKUBUN) {
            const THito *v = ConfigBuffer->FindHito(day, m_hitoNo);
            bool accepted = true;
            // Kind 2 is refused with the paid-leave message unless the member has a YUKYU_LEN
            // above 0; the combo is set back to the stored kind.
            if (chosen == 2 && !(v && v->YUKYU_LEN > 0)) {
                combo->setCurrentIndex(r.JKUBUN);
                MKCommon->InfoMsg(NoYukyuText.arg(v ? v->HITO_NAME : QString()));
                accepted = false;
            } else if (r.IsShukkin() && r.KinmuMinutes() + r.KyukeiMinutes() > 0 &&
                       MKCommon->QueryMsg(ui->LblConfirmClear->text(), 1) != Seams::IdYes) {
                combo->setCurrentIndex(r.JKUBUN);
                accepted = false;
            }
            if (accepted) {
                r.SetKubun(chosen);
                fillRow(day);
                Recount(day);
            }
        } else if (combo->property("Tag").toInt() == ColJikyuType) {
            r.SetJikyuType(chosen);
            Recount(day);
        }
    }
    // The combo closes whatever was chosen or refused.
    ComboExit(combo);
}

void TFrmJissekiMonth::ComboExit(QComboBox *combo)
{
    combo->hide();
    ui->GridMain->setFocus();
    repaintGrids();
}

bool TFrmJissekiMonth::eventFilter(QObject *watched, QEvent *event)
{
    for (QComboBox *combo : {ui->ComboJKubun, ui->ComboJJikyuType})
        if (watched == combo && Planview::ComboLeft(combo, event))
            ComboExit(combo);
    return QWidget::eventFilter(watched, event);
}

// --- staff, month, print and leaving ---------------------------------------------------

void TFrmJissekiMonth::endEdit()
{
    // Taking the focus away closes an open editor, which delivers its text.
    ui->PnlTop->setFocus();
    ui->GridMain->SetEditorMode(false);
    ui->GridMain->setFocus();
}

void TFrmJissekiMonth::SpbSelectClick()
{
    if (!hasStaff())
        return;
    endEdit();
    const int chosen = Schitom::SelectStaff(this, m_hitoNo);
    // The staff choice comes before the save; a cancelled choice (-1) or a refused save keeps the
    // current member.
    if (chosen == -1 || !QuerySave())
        return;
    m_hitoNo = chosen;
    m_dayRow = ui->GridMain->Row();
    Show();
}

void TFrmJissekiMonth::SpbBackClick(const QObject *sender)
{
    if (!hasStaff())
        return;
    endEdit();
    if (!QuerySave())
        return;
    const QList<int> &list = ConfigBuffer->HitoList;
    // e.g. index 3 with Back gives 2; an index outside the list does nothing.
    const qsizetype at = list.indexOf(m_hitoNo) + (sender == ui->SpbBack ? -1 : 1);
    if (at < 0 || at >= list.size())
        return;
    m_hitoNo = list.at(at);
    m_dayRow = ui->GridMain->Row();
    Show();
}

void TFrmJissekiMonth::SpbDaySelectClick()
{
    endEdit();
    if (!QuerySave())
        return;
    // The dialog opens on the current row's day, clamped to 1 to DayCount and at least 1 when the
    // month has no days.
    const int day = std::clamp(ui->GridMain->Row(), 1, std::max(ConfigBuffer->DayCount, 1));
    QDateTime date(ConfigBuffer->DayToDate(day), QTime(0, 0));
    if (!ShowMonthDialog(this, date, false))
        return;
    // Show reloads everything for the month the dialog loaded, then the cache's pending message is
    // shown.
    m_dayRow = ConfigBuffer->DateToDay(date.date());
    Show();
    ConfigBuffer->ShowPendingMessage();
}

void TFrmJissekiMonth::SpbPrintClick()
{
    if (!hasStaff())
        return;
    endEdit();
    if (!QuerySave())
        return;
    // The member number is passed as text.
    ShowPrintSelect(this, 4, QString::number(m_hitoNo), 1);
}

bool TFrmJissekiMonth::QuerySave()
{
    // Nothing modified means nothing written.
    if (!m_buf.IsModified())
        return true;
    QString error;
    if (m_buf.Save(error)) {
        m_buf.ClearModified();
        return true;
    }
    MKCommon->InfoMsg(error);
    // After a failed save, yes means going on without saving.
    return MKCommon->QueryMsg(SaveFailedText, 1) == Seams::IdYes;
}

void TFrmJissekiMonth::SbtnImportYoteiClick()
{
    if (!hasStaff())
        return;
    endEdit();
    ui->LblImportComment->show();
    // The preview flag makes GridMainDrawCell paint plans in red italics while both questions are
    // open; flag and label are cleared whatever the answers.
    m_preview = true;
    repaintGrids();
    if (MKCommon->QueryMsg(ImportQuestion1, 2) == Seams::IdYes &&
        MKCommon->QueryMsg(ImportQuestion2, 2) == Seams::IdYes) {
        // Each copied day is refilled and recounted through the callback.
        CopyPlan(*ConfigBuffer, m_buf, m_hitoNo, m_planRecords, Clock::Today(),
                 TRounding::FromCache(*ConfigBuffer), [this](int day) {
                     fillRow(day);
                     Recount(day);
                 });
    }
    ui->LblImportComment->hide();
    m_preview = false;
    repaintGrids();
}

void TFrmJissekiMonth::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // FormResize
    if (event->type() == QEvent::WindowStateChange)
        Mkcommc::ClosePaletteIfMinimized(this);
}

void TFrmJissekiMonth::closeEvent(QCloseEvent *event)
{
    endEdit();
    // Closing ends any edit and saves; a failed save that the user does not wave through keeps the
    // form open.
    if (QuerySave())
        event->accept();
    else
        event->ignore();
}
