/*
 * Shows and edits one staff member's yearly wage ledger in four linked string grids: a 30-row main
 * grid of monthly hours and amounts, a column of year totals at its right, a net-pay row below it
 * and a single year net-pay cell. FormShow loads the staff list for ConfigBuffer's year,
 * ShowCurrentStaff reads the current member's ledger rows into m_rows, and ShowYear copies them
 * into the grids. Only the 賞与 and 調整 columns of each half take typing; each accepted edit sets
 * m_modified and runs Recalculate, which rederives computed rows, subtotals, totals and net pay
 * from the grid text. Saving rebuilds those four typed columns into SQL under the key of the last
 * successful load, and moving to another member or year or printing goes through CanLeave so
 * unsaved edits are saved or knowingly dropped. The grids hold plain digits, and the Scdaityo
 * helpers add commas and decimal points only when a cell is drawn.
 */
#include "results/Scdaityo.h"

#include "ui_Scdaityo.h"

#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Dbunit.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Formhelp.h"
#include "foundation/Mkcomm.h"
#include "foundation/Monthchoice.h"
#include "foundation/Resbitmap.h"
#include "planning/Kkeikakucomm.h"
#include "planning/Scmonthdlg.h"
#include "platform/CommaText.h"
#include "platform/Exception.h"
#include "platform/Report.h"
#include "platform/Seams.h"
#include "platform/Sysutils.h"
#include "results/Prdaityo.h"
#include "results/Schitodlg2.h"

#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScrollBar>

#include <cmath>

namespace {

// Main grid shape: column 0 holds group letters, column 1 row labels and columns 2-19 the months;
// row 0 is the heading, rows 1-4 hours and rows 5-29 amounts.
constexpr int ColCount = 20;
constexpr int RowCount = 30;
constexpr int Sub1Col = 10; // 小計 of the first half
constexpr int Sub2Col = 19; // 小計 of the second half
constexpr int NetRow = 17;  // 総支給額
constexpr int DeductRow = 29;
constexpr int TotalRow = 18; // the year total SS in the ledger year
// Seven digits plus an optional minus sign, used by both the editor's validator and TypedAmount,
// so the largest accepted figures are 9,999,999 and -9,999,999.
constexpr int MaxDigits = 7;

// One layout width per main-grid column; FormCreate widens any column too narrow for the font's
// digits.
const char *const ColumnWidths = "20,110,50,50,50,50,50,50,70,70,70,50,50,50,50,50,50,70,70,70";
// Row 0 headings in column order: the first half's months, then its 賞与, 調整 and 小計 at columns 8-10;
// the second half's at columns 17-19.
const char *const MainTitles = ",,1月,2月,3月,4月,5月,6月,賞与,調整,小計,7月,8月,9月,10月,11月,"
                               "12月,賞与,調整,小計,合計";
// Column 0 text per row, spread down the rows so each group reads vertically; DrawCellLines leaves
// column 0 without most bottom borders so the letters run together.
const char *const GroupLetters = ",,勤,怠,,,,,,支,,,給,,,,,,,,,,控,,除,,,,,";
// Column 1 text per row; rows 6-9 are blank here because ShowYear fills them with the member's
// allowance names.
const char *const RowLabels =
    "給与支給月,平日出勤時間,休1出勤時間,休2出勤時間,有給休暇時間,基本給,,,,,その他1,その他2,"
    "その他3,通勤手当,課税支給額,非課税支給額,年末調整・超過額,総支給額,健康保険,厚生年金,雇用保険,"
    "社会保険合計額,課税対象額,所得税,住民税,その他控除1,その他控除2,その他控除3,年末調整・不足額,"
    "控除合計額";

// The amount shown in each of rows 5-29.
const char *const RowAmountColumns[] = {
    "SIKYU_KIHON",       "SIKYU_TEATEVALUE1", "SIKYU_TEATEVALUE2", "SIKYU_TEATEVALUE3",
    "SIKYU_TEATEVALUE4", "SIKYUVALUE1",       "SIKYUVALUE2",       "SIKYUVALUE3",
    "SIKYU_TEATEVALUE0", "KAZEISIKYU",        "HIKAZEISIKYU",      "SIKYU_TYOSEI",
    "SIKYUGOKEI",        "KOJO_KENKOHOKEN",   "KOJO_KOSEINENKIN",  "KOJO_KOYOHOKEN",
    "HOKENGOKEI",        "KAZEITAISYO",       "KOJO_SYOTOKUZEI",   "KOJO_JUMINZEI",
    "KOJOVALUE1",        "KOJOVALUE2",        "KOJOVALUE3",        "KOJO_TYOSEI",
    "KOJOGOKEI"};
// Rows below this one hold hours; this row and those after it hold amounts.
constexpr int FirstAmountRow = 5;

// Linear search of THitoDaityo::AmountColumns by exact name; gives -1 when the name is absent.
int amountIndex(const char *column)
{
    for (int i = 0; i < THitoDaityo::AmountCount; ++i)
        if (qstrcmp(THitoDaityo::AmountColumns[size_t(i)], column) == 0)
            return i;
    return -1;
}

// The index into THitoDaityo::Amounts of a grid row 5-29.
int rowAmountIndex(int row)
{
    // Built once on first use, mapping each of the 25 amount rows to its amount index, so drawing
    // and saving skip the string search.
    static const auto indices = [] {
        std::array<int, RowCount - FirstAmountRow> list{};
        for (size_t i = 0; i < list.size(); ++i)
            list[i] = amountIndex(RowAmountColumns[i]);
        return list;
    }();
    // Row 5 reads indices[0]; the row must lie in 5-29.
    return indices[size_t(row - FirstAmountRow)];
}

int netPayIndex()
{
    // Cached like the row table: the amount index of net pay, which appears in the bottom grid
    // rather than in a main-grid row.
    static const int index = amountIndex("SASIHIKISIKYU");
    return index;
}

// Row 6-9 labels: the names of allowances 1-4.
constexpr int TeateName1 = 1;

// Light gray for headings and for cells that are neither typed nor highlighted.
const QColor FixedBack(0xF0, 0xF0, 0xF0);

bool isInputCol(int col)
{
    // The 賞与 and 調整 columns of each half.
    return col == 8 || col == 9 || col == 17 || col == 18;
}

} // namespace

// ----- plain rules -----------------------------------------------------------

bool Scdaityo::IsInputColRow(int col, int row)
{
    // Typed rows are the ones Recalculate does not derive: pay items 5-13, 年末調整・超過額 16, insurance
    // 18-20 and deductions 23-28; hours rows and the total rows 14, 15, 17, 21, 22 and 29 stay
    // read-only.
    if (!isInputCol(col))
        return false;
    return (row >= 5 && row <= 13) || row == 16 || (row >= 18 && row <= 20) ||
           (row >= 23 && row <= 28);
}

// Walks down the column to the next typed row, skipping derived rows, then wraps to row 5 of the
// next input column; e.g. (8,13) gives (8,16), (9,28) gives (17,5), and the last typed cell
// (18,28) gives false.
bool Scdaityo::NextInputCell(int col, int row, int &nextCol, int &nextRow)
{
    if (col == 18 && row == 28)
        return false;
    int r = row + 1;
    // Rows up to the hours block land on row 5; rows 13-15 jump the taxable and non-taxable totals
    // to 16, rows 16-17 jump 総支給額 to 18, rows 20-22 jump the insurance and taxable totals to 23,
    // and row 28 or later forces a wrap.
    if (row <= 4)
        r = 5;
    else if (row >= 13 && row <= 15)
        r = 16;
    else if (row == 16 || row == 17)
        r = 18;
    else if (row >= 20 && row <= 22)
        r = 23;
    else if (row >= 28)
        r = 30;
    int c = col;
    // Past the last typed row: start at row 5 of the input column at or after the next one, so a
    // month column moves to the input column of its half.
    if (r > 28) {
        r = 5;
        if (col <= 7)
            c = 8;
        else if (col == 8)
            c = 9;
        else if (col <= 16)
            c = 17;
        else if (col == 17)
            c = 18;
        else
            c = 20;
        // Any column past the last input column clamps to the final typed cell, e.g. column 19
        // lands on (18,28) rather than on a column 20 that does not exist.
        if (c > 18) {
            c = 18;
            r = 28;
        }
    }
    nextCol = c;
    nextRow = r;
    return true;
}

// Clearing the cell means zero; text that is not an optional minus and one to seven digits, such
// as a lone "-", keeps the value from before the edit; a valid figure is normalized, so "007"
// becomes "7" and "-0" becomes "0".
QString Scdaityo::TypedAmount(const QString &typed, const QString &before)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QStringLiteral("0");
    static const QRegularExpression number(QStringLiteral("^-?\\d{1,%1}$").arg(MaxDigits));
    if (!number.match(text).hasMatch())
        return before;
    return QString::number(text.toLongLong());
}

QString Scdaityo::AmountText(qint64 value)
{
    // Grouped with commas in the Japanese locale, e.g. 1234567 shows as 1,234,567.
    static const QLocale locale(QLocale::Japanese, QLocale::Japan);
    return locale.toString(value);
}

// Hours are kept as whole hundredths; -250 gives "-2.50" and -5 gives "-0.05", the sign being
// written apart so a magnitude below one keeps it.
QString Scdaityo::HoursText(qint64 hundredths)
{
    const qint64 whole = std::abs(hundredths) / 100;
    const qint64 part = std::abs(hundredths) % 100;
    return QString::asprintf("%s%lld.%02lld", hundredths < 0 ? "-" : "", whole, part);
}

// Cells hold plain digits; any other text, including comma-grouped text, reads as 0.
qint64 Scdaityo::CellAmount(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// Hours text such as "1.5" becomes 150, rounded to the nearest hundredth; unreadable text reads as
// 0.
qint64 Scdaityo::CellHundredths(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? qint64(std::llround(value * 100.0)) : 0;
}

// ----- the form ----------------------------------------------------------------

TFrmDaityo::TFrmDaityo(QWidget *owner) : QWidget(owner), ui(std::make_unique<Ui::TFrmDaityo>())
{
    ui->setupUi(this);
    // Back and forward share one handler that tells them apart by the sender, as do the
    // previous-year and next-year buttons.
    connect(ui->SpbBack, &QAbstractButton::clicked, this, [this] { SpbBackClick(ui->SpbBack); });
    connect(ui->SpbFore, &QAbstractButton::clicked, this, [this] { SpbBackClick(ui->SpbFore); });
    connect(ui->SpbSelect, &QAbstractButton::clicked, this, [this] { SpbSelectClick(); });
    connect(ui->SpbPrint, &QAbstractButton::clicked, this, [this] { SpbPrintClick(); });
    connect(ui->SpbSave, &QAbstractButton::clicked, this, [this] { SpbSaveClick(); });
    connect(ui->SbtnPrevYear, &QAbstractButton::clicked, this,
            [this] { SbtnPrevYearClick(ui->SbtnPrevYear); });
    connect(ui->SbtnNextYear, &QAbstractButton::clicked, this,
            [this] { SbtnPrevYearClick(ui->SbtnNextYear); });
    // All four grids share the handlers; the selection, edit-commit and key handlers ignore any
    // grid but GridMain, and the draw handler styles each cell by which grid it belongs to.
    for (TMoreStringGrid *grid : {ui->GridMain, ui->GridRight, ui->GridBottom, ui->GridSum}) {
        connect(grid, &TStringGrid::OnDrawCell, this,
                [this](TStringGrid *s, QPainter *p, int c, int r, const QRect &rect,
                       TStringGrid::DrawState state) {
                    GridMainDrawCell(s, p, c, r, rect, int(state));
                });
        connect(grid, &TStringGrid::OnSelectCell, this, &TFrmDaityo::GridMainSelectCell);
        connect(grid, &TStringGrid::OnGetEditText, this, &TFrmDaityo::GridMainGetEditText);
        connect(grid, &TStringGrid::OnSetEditText, this, &TFrmDaityo::GridMainSetEditText);
        connect(grid, &TStringGrid::OnKeyDown, this, &TFrmDaityo::GridMainKeyDown);
        connect(grid, &TStringGrid::OnEnter, this, &TFrmDaityo::GridMainEnter);
        connect(grid, &TStringGrid::OnExit, this, &TFrmDaityo::GridMainExit);
    }
    // The totals at the right follow the rows of the main grid, the net pay
    // below follows its columns, and scrolling either of a pair moves the other.
    m_scrollLink = new TGridScrollLink(this);
    m_scrollLink->LinkRows(ui->GridMain, ui->GridRight);
    m_scrollLink->LinkCols(ui->GridMain, ui->GridBottom);
    // The scroll bars of the main grid come and go with its size.
    ui->GridMain->horizontalScrollBar()->installEventFilter(this);
    // Showing or hiding either bar changes how much of the main grid is visible, so eventFilter
    // reruns FormResize to realign the linked grids.
    ui->GridMain->verticalScrollBar()->installEventFilter(this);
    FormCreate();
}

TFrmDaityo::~TFrmDaityo()
{
    FormDestroy();
}

void TFrmDaityo::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitleAndDate(this);
    if (MKCommon && isWindow())
        MKCommon->SetFormSizeMax(this);
    ui->SpbBack->setIcon(Resbitmap::GlyphIcon(QStringLiteral("LEFT")));
    ui->SpbFore->setIcon(Resbitmap::GlyphIcon(QStringLiteral("RIGHT")));

    struct Shape {
        TMoreStringGrid *grid;
        int cols, rows, fixedCols, fixedRows;
        TStringGrid::ScrollBarsKind bars;
    };
    // Only the main grid scrolls and has fixed label columns and a heading row; the right grid
    // shares its 30 rows, the bottom grid its 20 columns and fixed label columns, and GridSum is
    // one cell.
    const Shape shapes[] = {
        {ui->GridMain, ColCount, RowCount, 2, 1, TStringGrid::ScrollBoth},
        {ui->GridRight, 1, RowCount, 0, 1, TStringGrid::ScrollNone},
        {ui->GridBottom, ColCount, 1, 2, 0, TStringGrid::ScrollNone},
        {ui->GridSum, 1, 1, 0, 0, TStringGrid::ScrollNone},
    };
    // The form's font by its look: the Windows family names map to the fonts
    // installed here.
    const QFont gridFont =
        Report::Font(ui->LblDummy->font().family(), ui->LblDummy->font().pointSizeF());
    for (const Shape &s : shapes) {
        TMoreStringGrid *grid = s.grid;
        grid->AssignFont(gridFont);
        // Every cell is painted by GridMainDrawCell, lines included, since the grid's own lines
        // are set to zero width.
        grid->SetDefaultDrawing(false);
        grid->FullCustomDrawing = true;
        grid->SetDoubleBuffered(true);
        grid->SetGridLineWidth(0);
        grid->SetDefaultRowHeight(24);
        grid->SetColCount(s.cols);
        grid->SetRowCount(s.rows);
        grid->SetFixedCols(s.fixedCols);
        grid->SetFixedRows(s.fixedRows);
        grid->SetScrollBars(s.bars);
        grid->SetColor(FixedBack);
        grid->SetFixedColor(FixedBack);
        grid->setFrameShape(QFrame::NoFrame);
        // Starts with no options, so editing stays off until GridMainSelectCell turns it on for an
        // input cell.
        grid->SetOptions(TStringGrid::GridOptions());
    }
    ui->GridMain->SetCellWidths(QString::fromLatin1(ColumnWidths));
    ui->GridBottom->SetCellWidths(QString::fromLatin1(ColumnWidths));
    // A month's six-digit pay and a total's eight digits stay whole where
    // this font's digits are wider than the layout's.
    const QFontMetrics metrics(gridFont);
    const int monthWidth = metrics.horizontalAdvance(QStringLiteral("-999,999")) + 6;
    const int totalWidth = metrics.horizontalAdvance(QStringLiteral("-99,999,999")) + 6;
    // Columns laid out at 70 or more, the 賞与, 調整 and 小計 columns, must fit a total, the rest a
    // month's figure; e.g. if "-99,999,999" measures 80 px, column 8 becomes 86 px. Both grids get
    // the same widths so their columns stay aligned.
    for (int c = 2; c < ColCount; ++c) {
        const int wide = ui->GridMain->ColWidths(c) >= 70 ? totalWidth : monthWidth;
        const int width = std::max(ui->GridMain->ColWidths(c), wide);
        ui->GridMain->SetColWidths(c, width);
        ui->GridBottom->SetColWidths(c, width);
    }
    // The right and sum grids share one width so their single columns line up.
    const int rightWidth = std::max(70, totalWidth);
    ui->GridRight->SetColWidths(0, rightWidth);
    ui->GridSum->SetColWidths(0, rightWidth);
    ui->GridRight->setFixedWidth(rightWidth + 1);
    ui->GridSum->setFixedWidth(rightWidth + 1);
    ui->GridBottom->setFixedHeight(28);
    ui->GridSum->setFixedHeight(28);
    // The room of a window wider than the ledger goes beside the year's
    // total, not between the months and it (see FormResize).
    ui->LayGrids->setStretchFactor(ui->GridMain, 1);
    ui->LayGrids->addStretch(0);
    ui->LayBottom->setStretchFactor(ui->GridBottom, 1);
    ui->LayBottom->addStretch(0);
    // Only the main grid takes focus, so keyboard input and the editor never land on the other
    // three.
    ui->GridRight->setFocusPolicy(Qt::NoFocus);
    ui->GridBottom->setFocusPolicy(Qt::NoFocus);
    ui->GridSum->setFocusPolicy(Qt::NoFocus);
    beginUpdate();
    SetTitles();
    endUpdate();
    // Starts from empty ledger rows so no figures exist until a member loads.
    m_rows.fill(THitoDaityo());
    ShowCurrentStaff();
}

void TFrmDaityo::FormDestroy()
{
    // Gives the main grid back the input-method setting that the focus and edit handlers turn off.
    ui->GridMain->setAttribute(Qt::WA_InputMethodEnabled, true);
}

void TFrmDaityo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

bool TFrmDaityo::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == ui->GridMain->horizontalScrollBar() ||
         watched == ui->GridMain->verticalScrollBar()) &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        FormResize();
    // The event is only watched, never consumed.
    return QWidget::eventFilter(watched, event);
}

void TFrmDaityo::FormResize()
{
    Mkcommc::ClosePaletteIfMinimized(window());
    // The right and bottom grids end where the main grid's cells end, so
    // that the linked grids scroll just as far as the main one.
    const QScrollBar *h = ui->GridMain->horizontalScrollBar();
    const QScrollBar *v = ui->GridMain->verticalScrollBar();
    // E.g. a visible 17 px horizontal bar gives the right grid a 17 px bottom margin, so both
    // grids end at the same row.
    ui->LayRight->setContentsMargins(0, 0, 0, h->isVisible() ? h->height() : 0);
    ui->LayBottom->setContentsMargins(0, 0, v->isVisible() ? v->width() : 0, 0);
    // The main and bottom grids grow no wider than their cells.
    int cells = 0;
    // Sum of all column widths; with the frames and any visible vertical bar this is the widest
    // the main grid can use.
    for (int c = 0; c < ColCount; ++c)
        cells += ui->GridMain->ColWidths(c);
    ui->GridMain->setMaximumWidth(cells + 2 * ui->GridMain->frameWidth() +
                                  (v->isVisible() ? v->width() : 0));
    ui->GridBottom->setMaximumWidth(cells + 2 * ui->GridBottom->frameWidth());
}

void TFrmDaityo::SetTitles()
{
    // Row 0 takes the headings; its cells in columns 0-1 are then overwritten by the loop below.
    ui->GridMain->SetCells(0, QString::fromUtf8(MainTitles));
    const QStringList letters = Extgrids::CommaTextItems(QString::fromUtf8(GroupLetters));
    const QStringList labels = Extgrids::CommaTextItems(QString::fromUtf8(RowLabels));
    // An empty item keeps its place as one blank.
    for (int r = 0; r < RowCount; ++r) {
        const QString letter = r < letters.size() ? letters.at(r) : QString();
        const QString label = r < labels.size() ? labels.at(r) : QString();
        ui->GridMain->SetCells(0, r, letter.isEmpty() ? QStringLiteral(" ") : letter);
        ui->GridMain->SetCells(1, r, label.isEmpty() ? QStringLiteral(" ") : label);
    }
    ui->GridRight->SetCells(0, 0, QStringLiteral("合計"));
    ui->GridBottom->SetCells(0, 0, QStringLiteral(" "));
    ui->GridBottom->SetCells(1, 0, QStringLiteral("差引支給額"));
}

void TFrmDaityo::ClearScreen()
{
    beginUpdate();
    for (TMoreStringGrid *grid : {ui->GridMain, ui->GridRight, ui->GridBottom, ui->GridSum})
        for (int r = 0; r < grid->RowCount(); ++r)
            for (int c = 0; c < grid->ColCount(); ++c)
                grid->SetCells(c, r, QString());
    ui->LblKanri_No->clear();
    ui->LblSimei->clear();
    // Clearing wipes headings and labels too, so they are written back before the grids repaint.
    SetTitles();
    endUpdate();
}

QString TFrmDaityo::currentEntry() const
{
    // Empty when no member is current, which loadCurrentYear reports as a member it cannot
    // identify.
    return m_index >= 0 && m_index < m_staffList.size() ? m_staffList.at(m_index) : QString();
}

bool TFrmDaityo::loadCurrentYear(QString &error)
{
    const QStringList items = CommaText::Split(currentEntry());
    int year = 0, hitoNo = 0;
    QString deleted;
    // Only the first comma field is read; it packs year, member number and deletion date.
    if (items.isEmpty() || !Hitodaityo::UnpackLedgerKey(items.at(0), year, hitoNo, deleted)) {
        error = QStringLiteral("賃金台帳のスタッフを特定できません。");
        return false;
    }
    // The key fields change only after LoadYear succeeds, so they stay those of the last
    // successful load.
    if (!HitoDaityoBuf->LoadYear(hitoNo, deleted, error, m_rows, year))
        return false;
    m_year = year;
    m_hitoNo = hitoNo;
    m_deleteHitoDate = deleted;
    return true;
}

void TFrmDaityo::ShowCurrentStaff()
{
    const int count = int(m_staffList.size());
    // Back shows only when a member comes before, forward only when one comes after.
    ui->SpbBack->setVisible(m_index > 0 && m_index < count);
    ui->SpbFore->setVisible(m_index >= 0 && m_index < count - 1);
    ui->SpbSelect->setVisible(count > 0);
    // Cleared before loading so no cell counts as input, and nothing can be saved, until the
    // member's rows are in.
    m_loaded = false;
    ui->GridMain->HideEditor();
    // Without a current member the grids keep what was last cleared and are just repainted.
    if (count == 0 || m_index < 0) {
        repaintGrids();
        return;
    }
    QString error;
    if (!loadCurrentYear(error)) {
        // Another member's figures must not stay under this member's name.
        m_rows.fill(THitoDaityo());
        ClearScreen();
        repaintGrids();
        MKCommon->InfoMsg(error);
        return;
    }
    m_loaded = true;
    ShowYear();
    // Moving the current cell away and back asks the grid whether the cell
    // takes input for the member now shown.
    TStringGrid *grid = ui->GridMain;
    const int col = grid->Col();
    const int row = grid->Row();
    // The neighbor is the next row, or the previous one from the last row, e.g. (8,29) steps to
    // (8,28) and back.
    grid->FocusCell(col, row < grid->RowCount() - 1 ? row + 1 : row - 1);
    grid->FocusCell(col, row);
    repaintGrids();
}

void TFrmDaityo::ShowYear()
{
    beginUpdate();
    SetTitles();
    // Ledger entry i fills main-grid column i+2, so entry 0 lands under 1月 and entry 8 under the
    // first 小計; entry TotalRow fills the right totals grid instead, and its net pay goes to
    // GridSum.
    for (int i = 0; i < LedgerYearRows; ++i) {
        const THitoDaityo &rowData = m_rows[size_t(i)];
        TMoreStringGrid *grid = i == TotalRow ? ui->GridRight : ui->GridMain;
        const int col = i == TotalRow ? 0 : i + 2;
        // Stored hours become hundredths before formatting, e.g. 7.5 shows as 7.50.
        for (int r = 1; r <= 4; ++r)
            grid->SetCells(
                col, r,
                Scdaityo::HoursText(qint64(std::llround(rowData.Hours[size_t(r - 1)] * 100.0))));
        for (int r = FirstAmountRow; r < RowCount; ++r)
            grid->SetCells(col, r, QString::number(rowData.Amounts[size_t(rowAmountIndex(r))]));
        TMoreStringGrid *bottom = i == TotalRow ? ui->GridSum : ui->GridBottom;
        bottom->SetCells(col, 0, QString::number(rowData.Amounts[size_t(netPayIndex())]));
    }
    const THitoDaityo &total = m_rows[TotalRow];
    // The member's number and name come from the year-total row.
    ui->LblKanri_No->setText(total.Name(QStringLiteral("KANRI_NO")).trimmed());
    ui->LblSimei->setText(total.Name(QStringLiteral("SIMEI")).trimmed());
    // Labels of rows 6-9 are the member's allowance names Names[1]-Names[4]; a blank name becomes
    // a single space like the other empty labels.
    for (int i = 0; i < 4; ++i) {
        const QString name = total.Names[size_t(TeateName1 + i)];
        ui->GridMain->SetCells(1, 6 + i, name.isEmpty() ? QStringLiteral(" ") : name);
    }
    endUpdate();
}

void TFrmDaityo::Recalculate()
{
    using Scdaityo::CellAmount;
    using Scdaityo::CellHundredths;
    TMoreStringGrid *g = ui->GridMain;
    const auto amount = [g](int c, int r) { return CellAmount(g->Cells(c, r)); };
    const auto sumRows = [&amount](int c, int from, int to) {
        qint64 sum = 0;
        for (int r = from; r <= to; ++r)
            sum += amount(c, r);
        return sum;
    };
    const auto setAmount = [g](int c, int r, qint64 v) { g->SetCells(c, r, QString::number(v)); };
    // Rederives each typed column's computed rows; e.g. 基本給 200,000, 通勤手当 10,000, insurance 30,000
    // and 所得税 5,000 give taxable 200,000, gross 210,000, 課税対象額 170,000, deductions 35,000 and net
    // pay 175,000.
    for (int c : Scdaityo::InputCols) {
        // Commuting stays non-taxable here, as on the slips: it is no part of
        // the taxable pay and stands alone as the non-taxable pay.
        const qint64 taxable = sumRows(c, 5, 12);
        const qint64 nonTaxable = amount(c, 13);
        // Gross also adds row 16, the year-end excess.
        const qint64 gross = taxable + nonTaxable + amount(c, 16);
        const qint64 insurance = sumRows(c, 18, 20);
        const qint64 deductions = insurance + sumRows(c, 23, 28);
        setAmount(c, 14, taxable);
        setAmount(c, 15, nonTaxable);
        setAmount(c, 17, gross);
        setAmount(c, 21, insurance);
        setAmount(c, 22, taxable - insurance);
        setAmount(c, 29, deductions);
        // Net pay is kept in the bottom grid, in the same column.
        ui->GridBottom->SetCells(c, 0, QString::number(gross - deductions));
    }
    // Hours add up in hundredths, so that no binary drift shows.
    for (int r = 1; r <= 4; ++r) {
        qint64 first = 0, second = 0;
        // Hours subtotal only the month columns 2-7 and 11-16, leaving out 賞与 and 調整.
        for (int c = 2; c <= 7; ++c)
            first += CellHundredths(g->Cells(c, r));
        for (int c = 11; c <= 16; ++c)
            second += CellHundredths(g->Cells(c, r));
        g->SetCells(Sub1Col, r, Scdaityo::HoursText(first));
        g->SetCells(Sub2Col, r, Scdaityo::HoursText(second));
        ui->GridRight->SetCells(0, r, Scdaityo::HoursText(first + second));
    }
    // Amounts, unlike hours, subtotal every column of a half including 賞与 and 調整: columns 2-9 and
    // 11-18.
    const auto halves = [](TStringGrid *grid, int r, qint64 &first, qint64 &second) {
        first = second = 0;
        for (int c = 2; c <= 9; ++c)
            first += CellAmount(grid->Cells(c, r));
        for (int c = 11; c <= 18; ++c)
            second += CellAmount(grid->Cells(c, r));
    };
    // Runs after the per-column pass, so the subtotals and year totals include the derived rows
    // just rewritten.
    for (int r = FirstAmountRow; r < RowCount; ++r) {
        qint64 first = 0, second = 0;
        halves(g, r, first, second);
        setAmount(Sub1Col, r, first);
        setAmount(Sub2Col, r, second);
        ui->GridRight->SetCells(0, r, QString::number(first + second));
    }
    qint64 first = 0, second = 0;
    // Net pay is subtotalled the same way from the bottom grid, with the year figure going to
    // GridSum.
    halves(ui->GridBottom, 0, first, second);
    ui->GridBottom->SetCells(Sub1Col, 0, QString::number(first));
    ui->GridBottom->SetCells(Sub2Col, 0, QString::number(second));
    ui->GridSum->SetCells(0, 0, QString::number(first + second));
}

bool TFrmDaityo::BuildSaveSql(TSqlStatements &list) const
{
    // The key is the one the shown rows were loaded under, never a text of
    // the rows: after a failed load there is nothing to save.
    if (!m_loaded)
        return false;
    // Zero-padded to four digits, e.g. 2024 gives "2024".
    const QString yyyy = QString::asprintf("%4.4d", m_year);
    // Two DTY_DEL_SUMS statements, keyed by the year plus 'B' and the year plus 'T', go into the
    // list ahead of the inserts.
    list.append(TSqlStatement("DTY_DEL_SUMS", {m_hitoNo, m_deleteHitoDate, yyyy + u'B'}));
    list.append(TSqlStatement("DTY_DEL_SUMS", {m_hitoNo, m_deleteHitoDate, yyyy + u'T'}));
    // Each typed column is stored as its own ledger row: the first half's 賞与 as B1 and 調整 as T1,
    // the second half's as B2 and T2, e.g. YYYYMM "2024B1".
    static const std::pair<int, const char *> typed[] = {
        {8, "B1"}, {9, "T1"}, {17, "B2"}, {18, "T2"}};
    const THitoDaityo &total = m_rows[TotalRow];
    for (const auto &[col, suffix] : typed) {
        THitoDaityo row;
        row.HITO_NO = m_hitoNo;
        row.DELETEHITODATE = m_deleteHitoDate;
        row.YYYYMM = yyyy + QLatin1StringView(suffix);
        // Allowance names are copied from the year-total row so each stored row carries them.
        row.Names = total.Names;
        for (int r = 1; r <= 4; ++r)
            row.Hours[size_t(r - 1)] =
                double(Scdaityo::CellHundredths(ui->GridMain->Cells(col, r))) / 100.0;
        for (int r = FirstAmountRow; r < RowCount; ++r)
            row.Amounts[size_t(rowAmountIndex(r))] =
                Scdaityo::CellAmount(ui->GridMain->Cells(col, r));
        // Net pay is read from the bottom grid, not from a main-grid row.
        row.Amounts[size_t(netPayIndex())] = Scdaityo::CellAmount(ui->GridBottom->Cells(col, 0));
        HitoDaityoBuf->AddInsertSql(row, list);
    }
    // The stored half-year and year sums follow the typed rows at once.
    HitoDaityoBuf->CalcHalfYearSums(m_hitoNo, m_deleteHitoDate, list, m_year);
    return true;
}

bool TFrmDaityo::IsInputCell(int col, int row) const
{
    // A cell takes input only when a year is loaded as well as at an input position, so a failed
    // or pending load leaves the grid read-only.
    return m_loaded && Scdaityo::IsInputColRow(col, row);
}

bool TFrmDaityo::IsZeroShown(int col, int row) const
{
    // The subtotal columns and the gross and deduction total rows show 0; elsewhere ShownText
    // leaves a zero blank.
    return m_loaded && (col == Sub1Col || col == Sub2Col || row == NetRow || row == DeductRow);
}

// ----- buttons -----------------------------------------------------------------

void TFrmDaityo::commitEdit()
{
    // Each button calls this first, so the in-place editor is closed and focus passes out to
    // PnlTop and back before the grid is saved, left or printed.
    ui->GridMain->HideEditor();
    ui->PnlTop->setFocus();
    ui->GridMain->setFocus();
}

void TFrmDaityo::FormShow()
{
    // Remembered so that a reloaded list stays on the same member when that member is still
    // listed.
    const QString remembered = currentEntry();
    m_index = -1;
    m_staffList.clear();
    QString error;
    // Without ConfigBuffer the list is asked for year 0.
    const int year = ConfigBuffer ? int(ConfigBuffer->Year) : 0;
    // A negative result is a failed load: the list is emptied and the error shown.
    if (Hitodaityo::LoadYearStaffList(year, m_staffList, error) < 0) {
        m_staffList.clear();
        MKCommon->InfoMsg(error);
    }
    m_noStaff = m_staffList.isEmpty();
    if (m_noStaff) {
        m_loaded = false;
        m_rows.fill(THitoDaityo());
        ClearScreen();
    } else {
        // indexOf gives -1 for a member no longer listed, which falls back to the first member.
        m_index = std::max(0, int(m_staffList.indexOf(remembered)));
    }
    ShowCurrentStaff();
    // The figures just loaded are unedited, so the modified flag is cleared.
    m_modified = false;
}

bool TFrmDaityo::CanLeave()
{
    commitEdit();
    if (!m_modified)
        return true;
    // Clicking Save runs SpbSaveClick, which clears m_modified only when the statements ran, so
    // the second check tells success from failure.
    ui->SpbSave->click();
    if (!m_modified)
        return true;
    // When saving failed the user decides; Yes lets the caller go on with the edits unsaved.
    return MKCommon->QueryMsg(ui->LblSaveFailed->text(), 1) == Seams::IdYes;
}

void TFrmDaityo::SpbBackClick(QObject *sender)
{
    commitEdit();
    if (!CanLeave())
        return;
    // Moves one member within the list bounds; at either end the same member is simply reloaded.
    if (sender == ui->SpbBack && m_index > 0)
        --m_index;
    else if (sender == ui->SpbFore && m_index < m_staffList.size() - 1)
        ++m_index;
    ShowCurrentStaff();
}

void TFrmDaityo::SpbSelectClick()
{
    commitEdit();
    if (m_staffList.isEmpty())
        return;
    // An empty result means no choice was made; CanLeave runs only after a member is picked, so
    // cancelling leaves unsaved edits alone.
    const QString chosen = ShowStaffSelectDialog2(this, m_staffList, currentEntry(), 0);
    if (chosen.isEmpty() || !CanLeave())
        return;
    m_index = std::max(0, int(m_staffList.indexOf(chosen)));
    ShowCurrentStaff();
}

void TFrmDaityo::SpbPrintClick()
{
    commitEdit();
    if (!CanLeave())
        return;
    // Pending edits are saved or given up first; the print covers the whole staff list, not just
    // the member shown.
    ShowDaityoBatchPrint(this, m_staffList);
}

void TFrmDaityo::SpbSaveClick()
{
    commitEdit();
    TSqlStatements list;
    // Nothing is built, and nothing runs, unless a year is loaded.
    if (!BuildSaveSql(list))
        return;
    QString error;
    // All statements run in one transaction; on failure m_modified stays set, which CanLeave
    // relies on.
    if (!Fjutil::ExecuteSQLListTrans(list, error)) {
        MKCommon->InfoMsg(error);
        return;
    }
    m_modified = false;
}

void TFrmDaityo::SbtnPrevYearClick(QObject *sender)
{
    // Only the two year buttons are handled; the step changes the year and keeps the current
    // month.
    int step = 0;
    if (sender == ui->SbtnPrevYear)
        step = -1;
    else if (sender == ui->SbtnNextYear)
        step = 1;
    else
        return;
    commitEdit();
    // ConfigBuffer holds the year and month being shown; without it nothing moves.
    if (!CanLeave() || !ConfigBuffer)
        return;
    const int year = ConfigBuffer->Year;
    const int month = ConfigBuffer->Month;
    if (!LoadPlanMonth(year + step, month)) {
        // A month that loaded without staff or work types cannot be shown in
        // the results area; a load that failed has shown its error already.
        const bool loadedEmpty =
            ConfigBuffer->Year == year + step && ConfigBuffer->Month == month &&
            (ConfigBuffer->HitoList.isEmpty() || ConfigBuffer->SagyoList.isEmpty());
        if (loadedEmpty)
            MKCommon->InfoMsg(Sysutils::Format(ui->LblNoStaffMonth->text(), {year + step, month}));
        // The screen stays on its year, and the results area on its month.
        if (ConfigBuffer->Year != year || ConfigBuffer->Month != month)
            LoadPlanMonth(year, month);
        return;
    }
    // On success ConfigBuffer holds the new year, so the staff list is reloaded for it.
    FormShow();
}

// ----- grids -------------------------------------------------------------------

void TFrmDaityo::beginUpdate()
{
    // Called in pairs with endUpdate around batch cell writes on all four grids.
    for (TMoreStringGrid *grid : {ui->GridMain, ui->GridRight, ui->GridBottom, ui->GridSum})
        grid->BeginUpdate();
}

void TFrmDaityo::endUpdate()
{
    for (TMoreStringGrid *grid : {ui->GridMain, ui->GridRight, ui->GridBottom, ui->GridSum})
        grid->EndUpdate();
}

void TFrmDaityo::repaintGrids()
{
    for (TMoreStringGrid *grid : {ui->GridMain, ui->GridRight, ui->GridBottom, ui->GridSum})
        grid->InvalidateGrid();
}

void TFrmDaityo::GridMainSelectCell(TStringGrid *sender, int col, int row, TCanSelect &)
{
    if (sender != ui->GridMain)
        return;
    // Editing is switched on only for input cells, so the editor cannot open on a derived or
    // heading cell; the selection itself is never refused.
    TStringGrid::GridOptions options = sender->Options();
    if (IsInputCell(col, row))
        options |= TStringGrid::Editing;
    else
        options &= ~TStringGrid::GridOptions(TStringGrid::Editing);
    sender->SetOptions(options);
    // The input method stays off so key presses reach the grid directly.
    sender->setAttribute(Qt::WA_InputMethodEnabled, false);
}

void TFrmDaityo::GridMainGetEditText(TStringGrid *sender, int, int, QString &text)
{
    // Records the text as the edit starts; GridMainSetEditText compares against
    // m_edit.InitialText.
    Fjutil::BeginCellEdit(m_edit, text);
    sender->setAttribute(Qt::WA_InputMethodEnabled, false);
    QLineEdit *editor = sender->InplaceEditor();
    editor->setAttribute(Qt::WA_InputMethodEnabled, false);
    editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for a minus sign plus seven digits.
    editor->setMaxLength(MaxDigits + 1);
    // The editor is reused, so the validator is attached only once; it allows empty text and a
    // lone minus while typing, leaving the final check to TypedAmount.
    if (!editor->validator())
        editor->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("-?\\d{0,%1}").arg(MaxDigits)), editor));
}

void TFrmDaityo::GridMainSetEditText(TStringGrid *sender, int col, int row, const QString &text)
{
    if (sender != ui->GridMain || !IsInputCell(col, row))
        return;
    if (!Fjutil::SameAsLastEdit(m_edit, text))
        return;
    // The normalized or reverted figure is written back; e.g. "01200" typed over 1200 becomes
    // "1200", equal to before, so nothing is marked modified or recalculated.
    const QString value = Scdaityo::TypedAmount(text, m_edit.InitialText);
    sender->SetCells(col, row, value);
    if (value != m_edit.InitialText) {
        m_modified = true;
        Recalculate();
    }
    repaintGrids();
}

void TFrmDaityo::GridMainKeyDown(TStringGrid *sender, int &key, Qt::KeyboardModifiers)
{
    if (sender != ui->GridMain || (key != Qt::Key_Return && key != Qt::Key_Enter))
        return;
    const int col = sender->Col();
    const int row = sender->Row();
    int nextCol = col, nextRow = row;
    // Enter moves on only while editing an input cell; from the last typed cell (18,28) the key is
    // left to the grid.
    if (!IsInputCell(col, row) || !sender->EditorMode() ||
        !Scdaityo::NextInputCell(col, row, nextCol, nextRow))
        return;
    // The figure is taken, and typing goes on in the next input cell.
    sender->HideEditor();
    sender->FocusCell(nextCol, nextRow);
    sender->ShowEditor();
    // Zeroing the key keeps the grid from handling Enter as well.
    key = 0;
}

void TFrmDaityo::GridMainEnter(TStringGrid *)
{
    TStringGrid *grid = ui->GridMain;
    // Input method off while the grid has focus; GridMainExit turns it back on.
    grid->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Nothing is typed until a cell has been chosen.
    grid->SetOptions(grid->Options() & ~TStringGrid::GridOptions(TStringGrid::Editing));
}

void TFrmDaityo::GridMainExit(TStringGrid *)
{
    ui->GridMain->setAttribute(Qt::WA_InputMethodEnabled, true);
}

void TFrmDaityo::GridMainDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                                  const QRect &rect, int state)
{
    // Every grid connected to this handler is a TMoreStringGrid, so the cast matches.
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    FillCellBack(grid, col, row, state, rect);
    painter->setPen(Qt::black);
    DrawCellText(grid, col, row, state, rect);
    DrawCellLines(grid, col, row, rect);
    grid->Blt();
}

void TFrmDaityo::FillCellBack(TMoreStringGrid *grid, int col, int row, int state, const QRect &rect)
{
    // Default: gray for fixed cells, the configured input color for the rest; the checks below
    // override it in order, and the first that matches wins.
    const bool fixed = col < grid->FixedCols() || row < grid->FixedRows();
    QColor color = fixed ? FixedBack : Fjutil::BgrToColor(ColorSettings.InputColor);
    const QColor sub = Fjutil::BgrToColor(ColorSettings.PlanColor1);
    const QColor total = Fjutil::BgrToColor(ColorSettings.PlanColor2);
    if (grid == ui->GridMain) {
        // Order matters: focus beats everything and the total rows beat the subtotal columns, e.g.
        // (10,17) takes the total color; derived rows in input columns, e.g. (9,14), and rows 16
        // and 28 outside input columns stay gray.
        if (TStringGrid::DrawState(state) & TStringGrid::StateFocused)
            color = Fjutil::BgrToColor(ColorSettings.SelectedColor);
        else if (row == NetRow || row == DeductRow)
            color = total;
        else if (isInputCol(col) && (row <= 4 || row == 14 || row == 15 || row == 21 || row == 22))
            color = FixedBack;
        else if (col == Sub1Col || col == Sub2Col)
            color = sub;
        else if (!isInputCol(col) && (row == 16 || row == 28))
            color = FixedBack;
    } else if (grid == ui->GridRight) {
        // Right totals: heading gray, total rows highlighted, every other figure in the input
        // color.
        if (row == 0)
            color = FixedBack;
        else if (row == NetRow || row == DeductRow)
            color = total;
    } else if (grid == ui->GridBottom) {
        if (col == Sub1Col || col == Sub2Col)
            color = sub;
    }
    grid->FillBack(rect, color);
}

QString TFrmDaityo::ShownText(const TStringGrid *grid, int col, int row) const
{
    const QString text = grid->Cells(col, row);
    const bool fixed = col < grid->FixedCols() || row < grid->FixedRows();
    if (grid == ui->GridMain) {
        if (fixed)
            return text;
        // Amount cells: zero shows blank except where IsZeroShown, e.g. 0 under 1月 is empty but 0
        // in a 小計 column reads 0.
        if (row >= FirstAmountRow) {
            const qint64 value = Scdaityo::CellAmount(text);
            return value == 0 && !IsZeroShown(col, row) ? QString() : Scdaityo::AmountText(value);
        }
        // Hours rows hide negative values as well as zero outside the zero-shown cells.
        const qint64 hours = Scdaityo::CellHundredths(text);
        return hours <= 0 && !IsZeroShown(col, row) ? QString() : Scdaityo::HoursText(hours);
    }
    if (fixed)
        return text;
    // The totals at the right and the net pay below show every figure, zeros
    // too, while a year is shown.
    if (!m_loaded)
        return QString();
    // Rows 1-4 of the right grid are hour totals.
    if (grid == ui->GridRight && row < FirstAmountRow)
        return Scdaityo::HoursText(Scdaityo::CellHundredths(text));
    return Scdaityo::AmountText(Scdaityo::CellAmount(text));
}

void TFrmDaityo::DrawCellText(TMoreStringGrid *grid, int col, int row, int state, const QRect &rect)
{
    const QRect area = rect.adjusted(2, 0, -2, 0);
    const QString shown = ShownText(grid, col, row);
    const bool main = grid == ui->GridMain;
    // Headings are centred, labels left-aligned, input cells drawn as framed boxes marked when
    // selected, and other figures right-aligned in a rectangle inset 2 px on each side.
    if ((main && (col == 0 || row == 0)) || (grid == ui->GridRight && row == 0)) {
        grid->DrawCC(area, shown);
    } else if ((main && col == 1) || (grid == ui->GridBottom && col <= 1)) {
        grid->DrawLC(area, shown);
    } else if (main && IsInputCell(col, row)) {
        DrawFramedCell(grid->UsingCanvas(), GetFramedCellRect(rect), shown, false, false,
                       bool(TStringGrid::DrawState(state) & TStringGrid::StateSelected));
    } else {
        grid->DrawRC(area, shown);
    }
}

void TFrmDaityo::DrawCellLines(TMoreStringGrid *grid, int col, int row, const QRect &rect)
{
    const QColor black(Qt::black);
    const bool main = grid == ui->GridMain;
    const bool bottom = grid == ui->GridBottom;
    // Right border; the group letters run into the labels where a label
    // spans the row.
    const bool noRight =
        col == 0 && (main || bottom) && (row == 0 || row == NetRow || row == DeductRow);
    if (!noRight)
        grid->LineRB(rect, 1, black, Qt::SolidLine, Qt::NoPen);
    // A second vertical line at offset -3 doubles the border after the label column and after each
    // half's 調整 and 小計 columns.
    if ((main || bottom) && (col == 1 || col == 9 || col == Sub1Col || col == 18 || col == Sub2Col))
        grid->LineV(rect, -3, 1, black);
    // The bottom and sum grids have a single row, so a plain bottom border is enough.
    if (!main && grid != ui->GridRight) {
        grid->LineRB(rect, 1, black, Qt::NoPen, Qt::SolidLine);
        return;
    }
    // Bottom border of the main grid and the totals at its right: double
    // lines under the headings and round the pay, deductions and totals.
    const bool doubleAll =
        row == 0 || row == 4 || row == 16 || row == NetRow || row == 28 || row == DeductRow;
    // Rows 13, 14, 20, 21 and 22 also get double lines, but not under column 0, where a group
    // letter continues downward.
    const bool doubleBlock = row == 13 || row == 14 || row == 20 || row == 21 || row == 22;
    if (doubleAll || doubleBlock) {
        if (doubleBlock && main && col == 0)
            return;
        grid->LineRB(rect, 1, black, Qt::NoPen, Qt::SolidLine);
        grid->LineH(rect, -3, 1, black);
        return;
    }
    // Column 0 gets no other bottom borders, so each group's letters share one strip.
    if (main && col == 0)
        return;
    // In input columns the hours rows 1-4 have no lines between them; row 4's double line closes
    // the block.
    if (main && isInputCol(col) && row >= 1 && row <= 3)
        return;
    grid->LineRB(rect, 1, black, Qt::NoPen, Qt::SolidLine);
}
