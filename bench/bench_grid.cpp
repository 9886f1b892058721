// Repainting a plan grid of 97 columns and 300 rows in which the screen draws
// every cell itself (fill, text and border lines, through an off-screen cell
// as the plan screens do), against the same cells painted straight onto an
// image without a grid. The goal for a full repaint is one frame at 60 Hz.

#include "bench/BenchUtil.h"
#include "foundation/Extgrids.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

constexpr int Cols = 97;
constexpr int Rows = 300;
constexpr double FrameMs = 1000.0 / 60.0;

QColor cellColor(int col, int row)
{
    return (col + row) % 7 == 0 ? QColor(0xDF, 0xFF, 0xBF) : QColor(0xFF, 0xFF, 0xF0);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    TMoreStringGrid grid;
    grid.SetColCount(Cols);
    grid.SetRowCount(Rows);
    grid.SetDefaultColWidth(20);
    grid.SetDefaultRowHeight(24);
    grid.SetCellWidths(QStringLiteral("160"));
    grid.SetDefaultDrawing(false);
    grid.FullCustomDrawing = true;
    grid.SetDoubleBuffered(true);
    grid.SetGridLineWidth(0);
    for (int r = 1; r < Rows; ++r)
        for (int c = 1; c < Cols; c += 3)
            grid.SetCells(c, r, QString::number((r * c) % 10));
    long cells = 0;
    grid.OnDrawCell = [&](TStringGrid *, QPainter *p, int col, int row, const QRect &rect,
                          TStringGrid::DrawState) {
        ++cells;
        grid.FillBack(rect, cellColor(col, row));
        p->setPen(Qt::black);
        grid.DrawCC(rect, grid.Cells(col, row));
        grid.LineRB(rect, 1, QColor(0xC0, 0xC0, 0xC0), Qt::SolidLine, Qt::SolidLine);
        grid.Blt();
    };
    grid.resize(1920, 1050);
    grid.show();
    QCoreApplication::processEvents();

    const QSize area = grid.viewport()->size();
    const int visibleCols = std::min(Cols, 1 + (area.width() - 160) / 20 + 1);
    const int visibleRows = std::min(Rows, area.height() / 24 + 1);
    std::printf("viewport %dx%d, about %d x %d cells visible\n", area.width(), area.height(),
                visibleCols, visibleRows);

    // The same cells, painted straight onto an image of the viewport's size.
    QImage image(area, QImage::Format_ARGB32_Premultiplied);
    QPainter direct(&image);
    direct.setFont(grid.font());
    const double baseMs = Bench::BestMs(20, [&] {
        for (int r = 0; r < visibleRows; ++r) {
            for (int c = 0; c < visibleCols; ++c) {
                const QRect rect(c == 0 ? 0 : 160 + (c - 1) * 20, r * 24, c == 0 ? 160 : 20, 24);
                direct.fillRect(rect, cellColor(c, r));
                direct.setPen(Qt::black);
                direct.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, grid.Cells(c, r));
                direct.setPen(QColor(0xC0, 0xC0, 0xC0));
                direct.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
                direct.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
            }
        }
    });
    direct.end();

    cells = 0;
    const double fullMs = Bench::BestMs(20, [&] { grid.viewport()->repaint(); });
    std::printf("cells painted per full repaint: %ld\n", cells / 20);
    int top = 1;
    const double scrollMs = Bench::BestMs(20, [&] {
        grid.SetTopRow(++top);
        grid.viewport()->repaint();
    });

    Bench::Report("full repaint", fullMs, "direct painting", baseMs, 1.5);
    Bench::Report("one-row scroll", scrollMs, "direct painting", baseMs, 1.5);
    std::printf(
        "full repaint %.2f ms, one-row scroll %.2f ms: goal %.2f ms (one frame at 60 Hz) %s\n",
        fullMs, scrollMs, FrameMs, std::max(fullMs, scrollMs) <= FrameMs ? "ok" : "OVER");
    return 0;
}
