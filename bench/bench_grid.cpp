// Repainting the monthly plan as its screen shows it, on a grid of 97 columns
// and 300 rows: the name column with the work-type and employment squares and
// the staff member's name (kanji and kana) on its button, a one- or
// two-character shift symbol on the pattern's colour in every day cell, head
// counts in the side columns and under each day, border lines drawn by the
// screen per cell, and the whole painted through the off-screen cell of a
// double-buffered grid. The baseline paints the same content straight onto an
// image, the plain way, without a grid. Goals: a full repaint within 12 ms, a
// one-row scroll within 4 ms (medians of the runs).

#include "bench/BenchUtil.h"
#include "bench/GridBench.h"
#include "foundation/Extgrids.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <sys/resource.h>

#include <array>
#include <cstdio>

namespace {

constexpr int Cols = 97;
constexpr int Rows = 300;
constexpr int NameWidth = 198;
constexpr int DayWidth = 20;
constexpr int RowHeight = 24;
constexpr int HeaderHeight = 40;
constexpr int CountCols = 8; // the last columns hold head counts per pattern
constexpr int FirstCountCol = Cols - CountCols;
constexpr double FullGoalMs = 12.0;
constexpr double ScrollGoalMs = 4.0;

const QColor GridLine(0xDC, 0xDC, 0xDC);
const QColor NotValid(0xE3, 0xE3, 0xE3);
const QColor Frame(0xFF, 0x80, 0x00);
const QColor Paper(0xFF, 0xFF, 0xF0);
const QColor CountBack(0xF0, 0xFF, 0xE6);

struct Pattern {
    const char *symbol;
    QColor color;
};
const std::array<Pattern, 10> Patterns = {{
    {"早", QColor(0xFF, 0xE0, 0xC0)},
    {"遅", QColor(0xC0, 0xE0, 0xFF)},
    {"夜", QColor(0xD0, 0xC0, 0xFF)},
    {"休", QColor(0xFF, 0xFF, 0xFF)},
    {"有", QColor(0xFF, 0xC0, 0xC0)},
    {"日", QColor(0xE0, 0xFF, 0xC0)},
    {"A1", QColor(0xFF, 0xF0, 0xA0)},
    {"B2", QColor(0xA0, 0xF0, 0xF0)},
    {"中", QColor(0xF0, 0xD0, 0xF0)},
    {"明", QColor(0xD0, 0xF0, 0xD0)},
}};
const std::array<const char *, 12> FamilyNames = {"山田", "佐藤", "鈴木", "高橋", "田中", "伊藤",
                                                  "渡辺", "中村", "小林", "加藤", "吉田", "松本"};
const std::array<const char *, 10> GivenNames = {"はなこ", "ゆうき", "さくら", "ケンタ", "みどり",
                                                 "ヒロシ", "あおい", "リョウ", "まゆみ", "タクヤ"};
const std::array<const char *, 4> WorkTypes = {"接", "厨", "レ", "清"};
const std::array<const char *, 3> Employments = {"社", "パ", "ア"};

// Each staff member's pattern on each day, fixed so that both painters show
// the same plan; a few staff are not employed on the first days.
int patternOf(int col, int row)
{
    return (col * 7 + row * 3 + (col / 7) * row) % int(Patterns.size());
}
bool validOn(int col, int row)
{
    return !(row % 17 == 0 && col < 6);
}
QString staffName(int row)
{
    return QString::fromUtf8(FamilyNames[row % FamilyNames.size()]) + u' ' +
           QString::fromUtf8(GivenNames[(row / 3) % GivenNames.size()]);
}

// The texts of every cell, as the screen keeps them in the grid.
void fill(TStringGrid &grid)
{
    for (int c = 1; c < FirstCountCol; ++c)
        grid.SetCells(c, 0, QString::number((c - 1) % 31 + 1));
    for (int c = FirstCountCol; c < Cols; ++c)
        grid.SetCells(c, 0, QString::fromUtf8(Patterns[c - FirstCountCol].symbol));
    for (int r = 1; r < Rows; ++r) {
        grid.SetCells(0, r, staffName(r));
        for (int c = 1; c < FirstCountCol; ++c)
            grid.SetCells(c, r, QString::fromUtf8(Patterns[patternOf(c, r)].symbol));
        for (int c = FirstCountCol; c < Cols; ++c)
            grid.SetCells(c, r, QString::number((r * 5 + c) % 23));
    }
}

// One cell of the monthly plan; `p` is the canvas in use and `rect` the cell
// as the grid hands it over. `grid` paints the texts, lines and button.
void drawPlanCell(TMoreStringGrid &grid, QPainter *p, int col, int row, const QRect &rect,
                  bool current)
{
    const QString text = grid.Cells(col, row);
    if (row == 0) {
        grid.FillBack(rect, current ? CountBack : Paper);
        p->setPen(col % 7 == 0 ? Qt::red : (col % 7 == 6 ? Qt::blue : Qt::black));
        const QRect upper(rect.left(), rect.top(), rect.width(), rect.height() / 2);
        const QRect lower(rect.left(), upper.bottom() + 1, rect.width(), rect.height() / 2);
        grid.DrawCC(upper, text);
        if (col > 0 && col < FirstCountCol) {
            p->setPen(Qt::black);
            grid.DrawCC(lower, QString::asprintf("%2d", (col * 11) % 40));
        }
    } else if (col == 0) {
        const QRect square1(rect.left(), rect.top(), rect.height(), rect.height());
        const QRect square2 = square1.translated(rect.height(), 0);
        grid.FillBack(square1, Patterns[row % 4].color);
        grid.FillBack(square2, Patterns[4 + row % 3].color);
        p->setPen(Qt::black);
        grid.DrawCC(square1, QString::fromUtf8(WorkTypes[row % WorkTypes.size()]));
        grid.DrawCC(square2, QString::fromUtf8(Employments[row % Employments.size()]));
        const QRect button = rect.adjusted(2 * rect.height(), 0, 0, 0);
        grid.Button(button, false);
        p->setPen(current ? Qt::white : Qt::black);
        grid.DrawLCE(button.adjusted(4, 0, -2, 0), text);
    } else if (col >= FirstCountCol) {
        grid.FillBack(rect, current ? CountBack : Paper);
        p->setPen(Qt::black);
        grid.DrawRC(rect.adjusted(0, 0, -3, 0), text);
    } else {
        grid.FillBack(rect, validOn(col, row) ? Patterns[patternOf(col, row)].color : NotValid);
        p->setPen(Qt::black);
        grid.DrawCC(rect, text);
    }
    grid.LineRB(rect, 1, GridLine, Qt::SolidLine, Qt::SolidLine);
    if (current && col > 0 && row > 0)
        grid.LineH(rect, 0, 2, Frame);
    grid.Blt();
}

// The same cell painted plainly onto an image: a pen per line, the text laid
// out on every call.
void drawPlainCell(QPainter &p, const TStringGrid &grid, int col, int row, const QRect &rect,
                   const QStyle *style)
{
    const QString text = grid.Cells(col, row);
    if (row == 0) {
        p.fillRect(rect, Paper);
        p.setPen(Qt::black);
        p.drawText(rect.adjusted(0, 0, 0, -rect.height() / 2), Qt::AlignCenter, text);
        if (col > 0 && col < FirstCountCol)
            p.drawText(rect.adjusted(0, rect.height() / 2, 0, 0), Qt::AlignCenter,
                       QString::asprintf("%2d", (col * 11) % 40));
    } else if (col == 0) {
        const QRect square1(rect.left(), rect.top(), rect.height(), rect.height());
        const QRect square2 = square1.translated(rect.height(), 0);
        p.fillRect(square1, Patterns[row % 4].color);
        p.fillRect(square2, Patterns[4 + row % 3].color);
        p.setPen(Qt::black);
        p.drawText(square1, Qt::AlignCenter, QString::fromUtf8(WorkTypes[row % WorkTypes.size()]));
        p.drawText(square2, Qt::AlignCenter,
                   QString::fromUtf8(Employments[row % Employments.size()]));
        QStyleOptionButton opt;
        opt.rect = rect.adjusted(2 * rect.height(), 0, 0, 0);
        opt.state = QStyle::State_Enabled | QStyle::State_Raised;
        style->drawControl(QStyle::CE_PushButtonBevel, &opt, &p);
        p.drawText(opt.rect.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(text, Qt::ElideRight, opt.rect.width() - 6));
    } else if (col >= FirstCountCol) {
        p.fillRect(rect, Paper);
        p.setPen(Qt::black);
        p.drawText(rect.adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    } else {
        p.fillRect(rect, validOn(col, row) ? Patterns[patternOf(col, row)].color : NotValid);
        p.setPen(Qt::black);
        p.drawText(rect, Qt::AlignCenter, text);
    }
    p.setPen(GridLine);
    p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
}

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double startMb = peakMb();

    TMoreStringGrid grid;
    grid.SetColCount(Cols);
    grid.SetRowCount(Rows);
    grid.SetDefaultColWidth(DayWidth);
    grid.SetDefaultRowHeight(RowHeight);
    grid.SetRowHeights(0, HeaderHeight);
    grid.SetCellWidths(QString::number(NameWidth));
    grid.SetDefaultDrawing(false);
    grid.FullCustomDrawing = true;
    grid.SetDoubleBuffered(true);
    grid.SetGridLineWidth(0);
    grid.setFrameShape(QFrame::NoFrame);
    fill(grid);
    long cells = 0;
    QObject::connect(&grid, &TStringGrid::OnDrawCell,
                     [&](TStringGrid *, QPainter *p, int col, int row, const QRect &rect,
                         TStringGrid::DrawState) {
                         ++cells;
                         drawPlanCell(grid, p, col, row, rect,
                                      col == grid.Col() || row == grid.Row());
                     });
    grid.resize(1920, 1050);
    grid.show();
    QCoreApplication::processEvents();

    const QSize area = grid.viewport()->size();
    std::printf("viewport %dx%d, %d columns x %d rows, %d x %d cells visible\n", area.width(),
                area.height(), Cols, Rows, grid.VisibleColCount() + 1, grid.VisibleRowCount() + 1);

    // The same cells, painted straight onto an image of the viewport's size.
    QImage image(area, QImage::Format_ARGB32_Premultiplied);
    QPainter direct(&image);
    direct.setFont(grid.font());
    const double baseMs = Bench::MedianMs(20, [&] {
        int y = 0;
        for (int r = 0; r < Rows && y < area.height(); ++r) {
            const int h = r == 0 ? HeaderHeight : RowHeight;
            int x = 0;
            for (int c = 0; c < Cols && x < area.width(); ++c) {
                const int w = c == 0 ? NameWidth : DayWidth;
                const QRect rect(x, y, w, h);
                direct.save();
                direct.setClipRect(rect);
                drawPlainCell(direct, grid, c, r, rect, grid.style());
                direct.restore();
                x += w;
            }
            y += h;
        }
    });
    direct.end();
    // With KELMORA_GRID_SHOT set, both pictures are saved there to be compared.
    if (qEnvironmentVariableIsSet("KELMORA_GRID_SHOT")) {
        const QString dir = qEnvironmentVariable("KELMORA_GRID_SHOT");
        image.save(dir + QStringLiteral("/plan-plain.png"));
        grid.viewport()->grab().save(dir + QStringLiteral("/plan-grid.png"));
    }

    // A full repaint through the window's own painting, as a resize or a
    // change of the whole plan brings it.
    cells = 0;
    const double fullMs = Bench::MedianMs(20, [&] {
        grid.viewport()->update();
        QCoreApplication::processEvents();
    });
    const long fullCells = cells / 20;

    // Scrolling by one row at a time, as the wheel or the arrow keys do.
    int top = grid.TopRow();
    cells = 0;
    const double scrollMs = Bench::MedianMs(20, [&] {
        grid.SetTopRow(++top);
        QCoreApplication::processEvents();
    });
    const long scrollCells = cells / 20;

    // The same with the mouse over the grid: the cross-hair lines stand over
    // the cells and have to go with the scroll.
    const double crossScrollMs = Bench::MedianMs(
        20,
        [&] {
            grid.SetTopRow(++top);
            QCoreApplication::processEvents();
        },
        [&] {
            grid.DoDrawCross(area.width() / 2, area.height() / 2);
            QCoreApplication::processEvents();
        });

    std::printf("cells painted: %ld per full repaint, %ld per one-row scroll\n", fullCells,
                scrollCells);
    Bench::Report("full repaint", fullMs, "plain painting", baseMs, 1.0);
    Bench::Report("one-row scroll", scrollMs, "plain painting", baseMs, ScrollGoalMs / FullGoalMs);
    Bench::Report("scroll under the cross-hair", crossScrollMs, "plain painting", baseMs,
                  ScrollGoalMs / FullGoalMs);
    const double worstScrollMs = std::max(scrollMs, crossScrollMs);
    std::printf("full repaint %.2f ms (goal %.1f ms) %s, one-row scroll %.2f ms (goal %.1f ms) "
                "%s\n",
                fullMs, FullGoalMs, fullMs <= FullGoalMs ? "ok" : "OVER", worstScrollMs,
                ScrollGoalMs, worstScrollMs <= ScrollGoalMs ? "ok" : "OVER");
    std::printf("peak memory %.1f MB (%.1f MB before the grid)\n", peakMb(), startMb);
    return 0;
}
