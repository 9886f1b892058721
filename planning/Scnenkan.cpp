/*
 * Shows a business year's budget, plan and results month by month, as a bar graph grid above a
 * table grid, each with twelve month columns and an average column. SpbShowClick reads the twelve
 * months of ConfigBuffer->Year through a TNenkanMonthReader, or through m_reader when the host set
 * one. It stores each month's three amounts in the shared NenkanCounter under the month's key, and
 * writes that key as text into the graph grid's heading row. CalcAverages then fixes the averages
 * and the axis scale. The cell painters of both grids read everything back from NenkanCounter and
 * those heading cells, and the branch name and printing come from hooks set by the host.
 */
#include "planning/Scnenkan.h"

#include "ui_Scnenkan.h"

#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Databuf.h"
#include "foundation/Fjutil.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Captions.h"
#include "foundation/Formhelp.h"
#include "foundation/Laborcost.h"
#include "foundation/Mkutil3.h"
#include "planning/Confyosan.h"
#include "planning/Scmonthdlg.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/Waitcursor.h"

#include <QApplication>
#include <QPainter>
#include <QSplitter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

// Shared by every year view: InitNenkanCounter creates it once and FreeNenkanCounter deletes it.
// The painters and SpbShowClick dereference it without a check, so it must exist while a view is
// shown.
TNenkanCounter *NenkanCounter = nullptr;

namespace {

// Gives the branch name for the heading label and for printing; while it is unset the name is
// empty.
std::function<QString()> BranchNameHook;
// Set by SetPrintNenkanGraphHook; while it is unset the print button does nothing.
Scnenkan::PrintNenkanGraphHook PrintHook;

// The platform's date values count days from this one.
const QDate DayZero(1899, 12, 30);

// Pixel width of column 0, which holds the row headings and the legend; FormResize shares the rest
// of the width among the thirteen other columns.
constexpr int HeadingWidth = 130;
// Columns 1 to 12 are the months in order and column 13 the averages, which is why FormCreate sets
// 14 columns.
constexpr int MonthCols = 12;
constexpr int AverageCol = 13;

// Series colours shared by legend and bars: teal for the budget, blue for the plan, red for the
// results.
const QColor Teal(0, 128, 128);
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);
const QColor Silver(192, 192, 192);

// Replaces the key's entry but adds to the sum on every call, so each key must be set once after
// Clear, as SpbShowClick does.
void store(std::map<int, double> &map, double &sum, double &max, int key, double amount)
{
    map[key] = amount;
    sum += amount;
    if (amount > max)
        max = amount;
}

// Months whose whole part is not above zero leave the divisor, though their amount stays in the
// sum. For example, amounts 100, 200 and 0 with sum 300 give 300 / 2 = 150; with no counted month
// the average is 0.
double average(const std::map<int, double> &map, double sum)
{
    int count = 0;
    for (const auto &[key, amount] : map)
        if (std::trunc(amount) > 0)
            ++count;
    return count > 0 ? sum / count : 0;
}

// The busy window and the hourglass while the year is read, and the host's
// busy state, put back however the computation ends.
class TYearBusy {
public:
    // m_setBusy refers to the caller's function, so the guard must not outlive it. The host is
    // marked busy here and unmarked in the destructor, also when an exception leaves the
    // computation.
    explicit TYearBusy(const std::function<void(bool)> &setBusy) : m_setBusy(setBusy)
    {
        if (m_setBusy)
            m_setBusy(true);
    }
    // Wakes the external waiter program and shows the hourglass; endWaiter undoes both.
    void startWaiter()
    {
        KickAndKill->Kick(Mkutil3::WaiterPath(), QStringLiteral("WAKEUP"));
        m_wait.emplace();
    }
    void endWaiter()
    {
        // Only a started waiter is killed, so endWaiter can run both explicitly and again from the
        // destructor.
        if (!m_wait)
            return;
        m_wait.reset();
        KickAndKill->Kill();
    }
    ~TYearBusy()
    {
        endWaiter();
        if (m_setBusy)
            m_setBusy(false);
    }
    TYearBusy(const TYearBusy &) = delete;
    TYearBusy &operator=(const TYearBusy &) = delete;

private:
    const std::function<void(bool)> &m_setBusy;
    std::optional<TWaitCursor> m_wait;
};

} // namespace

// ---------------------------------------------------------------------------
// TNenkanCounter
// ---------------------------------------------------------------------------

void TNenkanCounter::Clear()
{
    *this = TNenkanCounter();
}

// Budget, plan and results each keep their own map, sum and maximum through store.
void TNenkanCounter::SetYosan(int key, double amount)
{
    store(Yosan, SumYosan, MaxYosan, key, amount);
}

void TNenkanCounter::SetYotei(int key, double amount)
{
    store(Yotei, SumYotei, MaxYotei, key, amount);
}

void TNenkanCounter::SetJisseki(int key, double amount)
{
    store(Jisseki, SumJisseki, MaxJisseki, key, amount);
}

// An unknown key adds an entry of 0 and returns 0; average does not count it.
double TNenkanCounter::GetYosan(int key)
{
    return Yosan[key];
}

double TNenkanCounter::GetYotei(int key)
{
    return Yotei[key];
}

double TNenkanCounter::GetJisseki(int key)
{
    return Jisseki[key];
}

void TNenkanCounter::CalcAverages()
{
    AveYosan = average(Yosan, SumYosan);
    AveYotei = average(Yotei, SumYotei);
    AveJisseki = average(Jisseki, SumJisseki);
    // The axis covers the largest month of any series, and never less than 10000.
    MaxAll = std::max({0.0, MaxYosan, MaxYotei, MaxJisseki});
    if (MaxAll < 10000)
        MaxAll = 10000;
    // The axis ends on the next 5 x 10^k or 10^k above the maximum, in ten
    // steps.
    const QString digits = QString::number(qint64(std::trunc(MaxAll)));
    const int n = int(digits.size());
    const int first = digits.at(0).digitValue();
    const auto power = [](int e) { return int(std::lround(std::pow(10.0, e))); };
    // For example, 23456 gives n = 5 and first digit 2, so the top is 50000 in steps of 5000;
    // 78000 gives 100000 in steps of 10000; the floor of 10000 gives 50000. The top always lies
    // above MaxAll, so no bar reaches past it.
    if (first <= 4) {
        ScaleTop = 5 * power(n - 1);
        ScaleStep = 5 * power(n - 2);
    } else {
        ScaleTop = power(n);
        ScaleStep = power(n - 1);
    }
}

// ---------------------------------------------------------------------------
// Free functions and the month reader
// ---------------------------------------------------------------------------

namespace Scnenkan {

void InitNenkanCounter()
{
    // A second call keeps the existing counter and its figures.
    if (!NenkanCounter)
        NenkanCounter = new TNenkanCounter;
}

void FreeNenkanCounter()
{
    delete NenkanCounter;
    NenkanCounter = nullptr;
}

int MonthKey(int year, int month)
{
    // Days from DayZero to the month's first day; for example, MonthKey(1900, 1) is 2. Later
    // months have larger keys.
    return int(DayZero.daysTo(QDate(year, month, 1)));
}

QDate MonthKeyDate(int key)
{
    return DayZero.addDays(key);
}

void SetBranchNameHook(std::function<QString()> hook)
{
    BranchNameHook = std::move(hook);
}

QString BranchName()
{
    return BranchNameHook ? BranchNameHook() : QString();
}

void SetPrintNenkanGraphHook(PrintNenkanGraphHook hook)
{
    PrintHook = std::move(hook);
}

TNenkanMonthReader::TNenkanMonthReader() = default;
TNenkanMonthReader::~TNenkanMonthReader() = default;

bool TNenkanMonthReader::Read(int year, int month, TMonthFigures &figures, QString &error)
{
    figures = {};
    // Cache and plan buffer are made on the first Read and kept for the reader's lifetime, so
    // later months reuse them.
    if (!m_cache) {
        m_cache = std::make_unique<TConfigBuffer>();
        m_plan = Databuf::NewMonthBuffer();
    }
    TConfigBuffer &cache = *m_cache;
    // SetMonth loads the month's master data and period into the cache; its failure ends the read
    // with zeroed figures.
    if (!cache.SetMonth(quint16(year), quint16(month), error, m_plan.get()))
        return false;
    // Without staff or work types only the budget is reported, and plan and results stay 0.
    if (cache.HitoList.isEmpty() || cache.SagyoList.isEmpty()) {
        figures.Yosan = cache.Yosan;
        return true;
    }
    // A damaged day file costs that day only: the buffer checks the whole file
    // before it writes the day, so the day stays empty and counts so; the
    // budget and the results do not come from day files at all.
    QStringList damaged;
    // Runs DayCount + 1 days from PeriodStart, numbers the buffer's days from 1, and skips days
    // before FirstEditDate.
    for (int i = 0; i <= cache.DayCount; ++i) {
        const QDate date = cache.PeriodStart.addDays(i);
        if (date < cache.FirstEditDate)
            continue;
        const QString dayError = m_plan->LoadDay(i + 1, Scmonthdlg::DayFilePath(date));
        if (!dayError.isEmpty())
            damaged << dayError;
    }
    double yotei = 0, jisseki = 0;
    int minutes = 0;
    Mkcommc::CalcPlanCost(cache, *m_plan, -1, yotei, minutes);
    // One read of the results serves this month and the eleven after it.
    if (m_rowsFirst.isNull() || cache.PeriodStart < m_rowsFirst || cache.PeriodEnd > m_rowsLast) {
        // The range ends with the closing period of the month eleven months on; reading April, for
        // example, reaches the end of the following March's period, and never ends before this
        // month's own period.
        const QDate eleventh = QDate(year, month, 1).addMonths(11);
        QDate unused, last;
        int days = 0;
        Fjutil::GetClosingPeriod(eleventh.year(), eleventh.month(), cache.ClosingDay,
                                 cache.MonthBase, unused, last, days);
        last = std::max(last, cache.PeriodEnd);
        // Cleared before the read, so a failed read leaves no range marked as cached and the next
        // call reads again.
        m_rowsFirst = QDate();
        // About a row per member and day; the read keeps what it is given.
        m_rows.reserve(size_t(cache.PeriodStart.daysTo(last) + 1) * size_t(cache.HitoList.size()));
        if (!Mkcommc::ReadJissekiCostRows(cache.PeriodStart, last, m_rows, error))
            return false;
        m_rowsFirst = cache.PeriodStart;
        m_rowsLast = last;
    }
    // Results are counted from the cached rows.
    Mkcommc::CountJissekiCost(cache, m_rows, jisseki, minutes);
    figures = {double(cache.Yosan), yotei, jisseki};
    // Damaged days still return true: the figures stand and the caller shows the message.
    if (!damaged.isEmpty())
        error = QStringLiteral("次の予定ファイルを読み込めなかったため、その日の予定はないものと"
                               "して集計しました。\n") +
                damaged.join(u'\n');
    return true;
}

} // namespace Scnenkan

// ---------------------------------------------------------------------------
// TFrmNenkan
// ---------------------------------------------------------------------------

TFrmNenkan::TFrmNenkan(QWidget *owner, std::function<void(bool)> setBusy)
    : QWidget(owner), ui(std::make_unique<Ui::TFrmNenkan>()), m_setBusy(std::move(setBusy))
{
    // Creates the shared counter unless another view already did.
    Scnenkan::InitNenkanCounter();
    ui->setupUi(this);
    // A click in either grid goes to MSMainClick, which keeps both grids on the same column.
    for (TStringGrid *grid :
         {static_cast<TStringGrid *>(ui->MSMain), static_cast<TStringGrid *>(ui->MSBottom)})
        connect(grid, &TStringGrid::OnClick, this, &TFrmNenkan::MSMainClick);
    connect(ui->MSMain, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *s, QPainter *p, int c, int r, const QRect &rect,
                   TStringGrid::DrawState state) { MSMainDrawCell(s, p, c, r, rect, int(state)); });
    connect(
        ui->MSBottom, &TStringGrid::OnDrawCell, this,
        [this](TStringGrid *s, QPainter *p, int c, int r, const QRect &rect,
               TStringGrid::DrawState state) { MSBottomDrawCell(s, p, c, r, rect, int(state)); });
    // Each button runs through runHandler, so an exception is shown as an error message and does
    // not leave the slot.
    connect(ui->SpbShow, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpbShowClick(); }); });
    connect(ui->SpbPrint, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpbPrintClick(); }); });
    // Both year buttons share one handler, which finds the direction from the button it is passed.
    connect(ui->SbtnPrevYear, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SbtnPrevYearClick(ui->SbtnPrevYear); }); });
    connect(ui->SbtnNextYear, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SbtnPrevYearClick(ui->SbtnNextYear); }); });
    connect(ui->SplBottom, &QSplitter::splitterMoved, this, [this] { FormResize(); });
    // The graph's row fills the grid whenever the grid changes size: after the
    // splitter moved, the form was resized or the grids were shown again.
    ui->MSMain->viewport()->installEventFilter(this);
    FormCreate();
}

TFrmNenkan::~TFrmNenkan() = default;

void TFrmNenkan::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitleAndDate(this);
    // The size limit applies only when the form is a top-level window.
    if (MKCommon && isWindow())
        MKCommon->SetFormSizeMax(this);
    for (TStringGrid *grid :
         {static_cast<TStringGrid *>(ui->MSMain), static_cast<TStringGrid *>(ui->MSBottom)}) {
        grid->SetDefaultDrawing(false);
        grid->SetColCount(14);
        grid->SetFixedCols(1);
        grid->SetFixedRows(1);
        grid->SetGridLineWidth(0);
        grid->SetScrollBars(TStringGrid::ScrollNone);
        grid->setFont(ui->LblDummy->font());
        // The grids stay hidden until SpbShowClick has filled the counter.
        grid->setVisible(false);
    }
    // The graph grid has a heading row and one graph row; the table grid has a heading row and one
    // row per series.
    ui->MSMain->SetRowCount(2);
    ui->MSBottom->SetRowCount(4);
    ui->MSBottom->setMinimumHeight(30);
    // The graph pane takes any added height while the table keeps its size.
    ui->SplBottom->setStretchFactor(0, 1);
    ui->SplBottom->setStretchFactor(1, 0);
    ui->SplBottom->setSizes({400, 106});
    ui->SpbPrint->setEnabled(false);
}

// The platform's Exception and standard exceptions are shown through MKCommon->ErrorMsg; any other
// type passes on.
void TFrmNenkan::runHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    } catch (const std::exception &e) {
        MKCommon->ErrorMsg(QString::fromLocal8Bit(e.what()));
    }
}

void TFrmNenkan::SpbShowClick()
{
    TYearBusy busy(m_setBusy);
    ui->MSMain->setVisible(false);
    ui->MSBottom->setVisible(false);
    ui->SpbPrint->setEnabled(false);
    ui->LblSum1->clear();
    ui->LblSum2->clear();
    ui->LblSum3->clear();
    // Repaints now, so the cleared view shows while the months are read.
    repaint();

    busy.startWaiter();
    // Cleared first because store adds to the sums.
    NenkanCounter->Clear();
    ui->MSMain->SetCells(0, 0, QStringLiteral("給与対象月"));
    ui->LblTenpo->setText(Mkcommc::ReplaceCategoryWords(ui->LblTenpoBak->text()) +
                          (BranchNameHook ? BranchNameHook() : QString()));
    // The month cache of the computation lives only as long as it: a year's
    // view left open holds no second month in memory.
    Scnenkan::TNenkanMonthReader own;
    // The own reader lives until this function ends, so its cache serves all twelve months:
    // January's read fetches results up to the end of December's period, and the later months use
    // those rows.
    const MonthReader read =
        m_reader ? m_reader
                 : MonthReader([&own](int y, int m, Scnenkan::TMonthFigures &f, QString &error) {
                       return own.Read(y, m, f, error);
                   });
    const int year = ConfigBuffer->Year;
    for (int i = 0; i < MonthCols; ++i) {
        // Repaints on each month, so the view keeps updating during the reads.
        repaint();
        const int key = Scnenkan::MonthKey(year, i + 1);
        // This key text is what monthHeading, both painters and the print hook read back.
        ui->MSMain->SetCells(i + 1, 0, QString::number(key));
        Scnenkan::TMonthFigures figures;
        QString error;
        // A month that cannot be read counts 0 in every series. Its error, or
        // the day files of a month read without them, is shown as the month's
        // own load would show it.
        if (!read(year, i + 1, figures, error))
            figures = {};
        if (!error.isEmpty())
            MKCommon->ErrorMsg(error);
        // A month that failed still stores zeros, so every key exists before the averages.
        NenkanCounter->SetYosan(key, figures.Yosan);
        NenkanCounter->SetYotei(key, figures.Yotei);
        NenkanCounter->SetJisseki(key, figures.Jisseki);
        ui->MSMain->InvalidateGrid();
        ui->MSBottom->InvalidateGrid();
    }
    // The waiter closes before the averages and labels are computed.
    busy.endWaiter();

    NenkanCounter->CalcAverages();
    ui->LblSum1->setText(Confyosan::FormatN(ui->LblFormat02->text(), NenkanCounter->SumYosan));
    // Only the plan sum passes through RoundFraction; budget and results show their sums as added.
    ui->LblSum2->setText(Confyosan::FormatN(ui->LblFormat03->text(),
                                            ConfigBuffer->RoundFraction(NenkanCounter->SumYotei)));
    ui->LblSum3->setText(Confyosan::FormatN(ui->LblFormat04->text(), NenkanCounter->SumJisseki));
    ui->MSMain->setVisible(true);
    ui->MSBottom->setVisible(true);
    ui->SpbPrint->setEnabled(true);
    FormResize();
}

void TFrmNenkan::SbtnPrevYearClick(QObject *sender)
{
    int step = 0;
    // Any other sender does nothing.
    if (sender == ui->SbtnPrevYear)
        step = -1;
    else if (sender == ui->SbtnNextYear)
        step = 1;
    else
        return;
    ui->PnlTop->setFocus();
    ui->MSMain->setFocus();
    // Loading another month would drop unsaved plan changes without a word.
    if (!QuerySavePlan(0))
        return;
    // SpbShowClick then counts the year that ConfigBuffer holds after this load.
    LoadPlanMonth(ConfigBuffer->Year + step, ConfigBuffer->Month);
    SpbShowClick();
}

void TFrmNenkan::SpbPrintClick()
{
    // Row 0 gives the heading cell and the twelve month keys.
    if (PrintHook)
        PrintHook(window(), ui->MSMain->RowTexts(0), BranchNameHook ? BranchNameHook() : QString());
}

void TFrmNenkan::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

bool TFrmNenkan::eventFilter(QObject *watched, QEvent *event)
{
    // Resizing the viewport, after a splitter move or when the grids are shown again, reflows the
    // columns and the graph row; the event is still passed on.
    if (watched == ui->MSMain->viewport() && event->type() == QEvent::Resize)
        FormResize();
    return QWidget::eventFilter(watched, event);
}

void TFrmNenkan::FormResize()
{
    // For example, a viewport 1170 wide gives (1170 - 130) / 13 = 80 for each of columns 1 to 13;
    // a viewport narrower than 130 gives 0.
    const int width = std::max(0, (ui->MSMain->viewport()->width() - HeadingWidth) / 13);
    for (TStringGrid *grid :
         {static_cast<TStringGrid *>(ui->MSMain), static_cast<TStringGrid *>(ui->MSBottom)}) {
        grid->SetColWidths(0, HeadingWidth);
        for (int c = 1; c <= AverageCol; ++c)
            grid->SetColWidths(c, width);
    }
    // The graph row takes all the height below the heading row, at least 1 pixel.
    ui->MSMain->SetRowHeights(
        1, std::max(1, ui->MSMain->viewport()->height() - ui->MSMain->RowHeights(0)));
}

QString TFrmNenkan::monthHeading(int col) const
{
    if (col == AverageCol)
        return ui->LblGrid05->text();
    bool ok = false;
    // Both grids take the key from MSMain's row 0; before the first show the cell is no number and
    // the heading is empty.
    const int key = ui->MSMain->Cells(col, 0).toInt(&ok);
    return ok ? Era::FormatDateTime(ui->LblGrid06->text(), Scnenkan::MonthKeyDate(key)) : QString();
}

void TFrmNenkan::fillCell(TStringGrid *grid, QPainter *painter, int col, int row, const QRect &rect,
                          int state, bool currentRowToo)
{
    const auto s = TStringGrid::DrawState(state);
    int color;
    if (col == 0 || row == 0) {
        // Highlights the heading of the grid's current column and, for the table grid, the row
        // heading of its current row too.
        const bool current =
            (row == 0 && col == grid->Col()) || (currentRowToo && col == 0 && row == grid->Row());
        color = current ? ColorSettings.FocusedColor : ColorSettings.FixedColor;
    } else if (s & TStringGrid::StateFocused) {
        color = ColorSettings.FocusedColor;
    } else if (s & TStringGrid::StateSelected) {
        color = ColorSettings.SelectedColor;
    } else if (col == AverageCol) {
        color = ColorSettings.FixedColor;
    } else {
        // Month columns alternate colour by column number.
        color = col % 2 ? ColorSettings.OddRowColor : ColorSettings.EvenRowColor;
    }
    painter->fillRect(rect, Fjutil::BgrToColor(color));
    painter->setPen(Qt::black);
    // Each cell draws its right and bottom border; the average column also gets a left one, which
    // sets it apart.
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    if (col == AverageCol)
        painter->drawLine(rect.topLeft(), rect.bottomLeft());
}

void TFrmNenkan::drawLegend(QPainter *painter, const QRect &rect)
{
    const QColor colors[] = {Teal, Blue, Red};
    const QString names[] = {ui->LblGrid01->text(), ui->LblGrid02->text(), ui->LblGrid03->text()};
    for (int i = 0; i < 3; ++i) {
        // Swatches are 12 pixels square and 16 apart, each with its series name to the right.
        const QRect box(rect.left() + 4, rect.top() + 4 + 16 * i, 12, 12);
        painter->fillRect(box, colors[i]);
        painter->setPen(Qt::black);
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->drawText(QRect(box.right() + 5, box.top() - 2, 76, 16),
                          Qt::AlignLeft | Qt::AlignVCenter, names[i]);
    }
    // The unit label sits 52 pixels down; five note lines of 12 pixels follow from 68, in a font
    // one point or pixel smaller, restored after.
    painter->drawText(QRect(rect.left(), rect.top() + 52, rect.width() - 4, 12),
                      Qt::AlignRight | Qt::AlignVCenter, ui->LblGrid04->text());
    QFont small = painter->font();
    if (small.pointSizeF() > 1)
        small.setPointSizeF(small.pointSizeF() - 1);
    else if (small.pixelSize() > 1)
        small.setPixelSize(small.pixelSize() - 1);
    painter->save();
    painter->setFont(small);
    const QLabel *notes[] = {ui->Lbl20051221A, ui->Lbl20051221B, ui->Lbl20051221C, ui->Lbl20051221D,
                             ui->Lbl20051221E};
    int y = rect.top() + 68;
    for (const QLabel *note : notes) {
        painter->drawText(QRect(rect.left() + 4, y, rect.width() - 8, 12),
                          Qt::AlignLeft | Qt::AlignVCenter, note->text());
        y += 12;
    }
    painter->restore();

    const TNenkanCounter &n = *NenkanCounter;
    if (n.ScaleTop <= 0)
        return;
    // Scale and bars both use this height, so the marks line up with the bar grid lines.
    const int h = rect.height() - 84;
    const QString format = n.ScaleTop >= 60000 ? QStringLiteral("%.0n") : QStringLiteral("%.1n");
    for (int i = 0; i < 10; ++i) {
        // Ten marks from ScaleTop down to ScaleStep, none at zero, labelled in units of 10000: a
        // top of 50000 in steps of 5000 labels 5 down to 0.5.
        const double v = n.ScaleTop - double(n.ScaleStep) * i;
        const int yMark = rect.bottom() - int(v / n.ScaleTop * h);
        painter->drawLine(rect.right() - 4, yMark, rect.right(), yMark);
        painter->drawText(QRect(rect.left(), yMark - 12, rect.width() - 4 - 4, 24),
                          Qt::AlignRight | Qt::AlignVCenter, Confyosan::FormatN(format, v / 10000));
    }
}

void TFrmNenkan::drawBars(QPainter *painter, const QRect &rect, double yosan, double yotei,
                          double jisseki)
{
    const TNenkanCounter &n = *NenkanCounter;
    if (n.ScaleTop <= 0)
        return;
    const int h = rect.height() - 84;
    painter->setPen(Silver.darker(110));
    for (int i = 0; i < 10; ++i) {
        const double v = n.ScaleTop - double(n.ScaleStep) * i;
        const int y = rect.bottom() - int(v / n.ScaleTop * h);
        painter->drawLine(rect.left(), y, rect.right(), y);
    }
    // Seven equal units: with width 70, u is 10, so the budget spans 10 to 20, the plan 30 to 40
    // and the results 50 to 60, with gaps between them.
    const int u = rect.width() / 7;
    const struct {
        double amount;
        int from;
        QColor color;
    } bars[] = {{yosan, 1, Teal}, {yotei, 3, Blue}, {jisseki, 5, Red}};
    for (const auto &bar : bars) {
        const int top = rect.bottom() - int(bar.amount / n.ScaleTop * h);
        QRect box(QPoint(rect.left() + bar.from * u, top),
                  QPoint(rect.left() + (bar.from + 1) * u, rect.bottom()));
        // A zero or negative amount with a flat box draws nothing.
        if (box.height() <= 1 && bar.amount <= 0)
            continue;
        // A silver shadow 2 pixels down and right is drawn first, and the bar is painted over it.
        painter->fillRect(box.translated(2, 2), Silver);
        painter->fillRect(box, bar.color);
    }
}

void TFrmNenkan::MSMainDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                                const QRect &rect, int state)
{
    fillCell(sender, painter, col, row, rect, state, false);
    painter->setPen(Qt::black);
    painter->setFont(sender->font());
    if (row == 0) {
        const QString text = col == 0 ? sender->Cells(0, 0) : monthHeading(col);
        painter->drawText(rect, Qt::AlignCenter, text);
        return;
    }
    // Column 0 of the graph row holds the legend and the scale.
    if (col == 0) {
        drawLegend(painter, rect);
        return;
    }
    TNenkanCounter &n = *NenkanCounter;
    if (col == AverageCol) {
        drawBars(painter, rect, n.AveYosan, n.AveYotei, n.AveJisseki);
        return;
    }
    bool ok = false;
    const int key = sender->Cells(col, 0).toInt(&ok);
    // A month column without a key shows only its background.
    if (ok)
        drawBars(painter, rect, n.GetYosan(key), n.GetYotei(key), n.GetJisseki(key));
}

void TFrmNenkan::MSBottomDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                                  const QRect &rect, int state)
{
    fillCell(sender, painter, col, row, rect, state, true);
    painter->setPen(Qt::black);
    painter->setFont(sender->font());
    if (col == 0) {
        const QLabel *heads[] = {ui->LblGrid07, ui->LblGrid08, ui->LblGrid09, ui->LblGrid10};
        // Rows 0 to 3 take their headings from four labels; the clamp keeps the row index in
        // range.
        painter->drawText(rect, Qt::AlignCenter, heads[std::clamp(row, 0, 3)]->text());
        return;
    }
    if (row == 0) {
        painter->drawText(rect, Qt::AlignCenter, monthHeading(col));
        return;
    }
    TNenkanCounter &n = *NenkanCounter;
    double amount = 0;
    if (col == AverageCol) {
        const double averages[] = {n.AveYosan, n.AveYotei, n.AveJisseki};
        // Rows 1 to 3 are budget, plan and results, matching the other columns.
        amount = averages[std::clamp(row - 1, 0, 2)];
    } else {
        bool ok = false;
        // Keys come from MSMain, since this grid's row 0 holds no key text.
        const int key = ui->MSMain->Cells(col, 0).toInt(&ok);
        if (!ok)
            return;
        amount = row == 1 ? n.GetYosan(key) : row == 2 ? n.GetYotei(key) : n.GetJisseki(key);
    }
    painter->drawText(
        rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
        Confyosan::FormatN(QStringLiteral("%.0n"), ConfigBuffer->RoundFraction(amount)));
}

void TFrmNenkan::MSMainClick(TStringGrid *sender)
{
    // m_syncing stops a nested call from syncing back while the other grid's column is being set.
    if (m_syncing)
        return;
    m_syncing = true;
    TStringGrid *other = sender == ui->MSMain ? static_cast<TStringGrid *>(ui->MSBottom)
                                              : static_cast<TStringGrid *>(ui->MSMain);
    other->SetCol(sender->Col());
    other->InvalidateGrid();
    // Both grids are redrawn so the current column's heading highlight moves in each.
    sender->InvalidateGrid();
    m_syncing = false;
}
