// Grid helpers of the screen benchmarks: whole repaints and their text-only baseline.
#pragma once

// Grid helpers of the screen benchmarks: painting a grid whole and a grid of
// the same shape that draws only its cell texts, the baseline of a repaint.

#include "bench/BenchUtil.h"
#include "foundation/Extgrids.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Bench {

// The median of a number of runs, in milliseconds: what a repaint takes as a
// rule, neither its luckiest nor its most disturbed run.
inline double MedianMs(int runs, const std::function<void()> &work,
                       const std::function<void()> &prepare = {})
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(BestMs(1, work, prepare));
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[std::size_t(runs / 2)];
}

// A goal in milliseconds, printed beside the time.
inline void Goal(const char *what, double ms, double goalMs)
{
    std::printf("%-28s %9.2f ms   goal %.1f ms %s\n", what, ms, goalMs,
                ms <= goalMs ? "ok" : "OVER");
}

// Paints every cell of the grid into an image large enough to show it whole.
inline void PaintWhole(TMoreStringGrid *grid, QImage &image)
{
    QPainter painter(&image);
    grid->viewport()->render(&painter);
}

// A grid like the given one whose cells draw only their texts.
inline void CopyShape(const TMoreStringGrid *from, TMoreStringGrid &to)
{
    to.SetColCount(from->ColCount());
    to.SetRowCount(from->RowCount());
    to.SetFixedCols(from->FixedCols());
    to.SetFixedRows(from->FixedRows());
    for (int c = 0; c < from->ColCount(); ++c)
        to.SetColWidths(c, from->ColWidths(c));
    for (int r = 0; r < from->RowCount(); ++r) {
        to.SetRowHeights(r, from->RowHeights(r));
        for (int c = 0; c < from->ColCount(); ++c)
            to.SetCells(c, r, from->Cells(c, r));
    }
    to.FullCustomDrawing = true;
    to.SetDefaultDrawing(false);
    QObject::connect(
        &to, &TStringGrid::OnDrawCell,
        [](TStringGrid *g, QPainter *p, int c, int r, const QRect &rect, TStringGrid::DrawState) {
            p->fillRect(rect, Qt::white);
            p->drawText(rect, Qt::AlignCenter, g->Cells(c, r));
        });
    to.resize(from->size());
}

// The grids of a screen, an image for each to be painted into whole, and a
// copy of each that draws only its cell texts (scrolled as the grid is when
// asked), shown.
struct GridSet {
    std::vector<TMoreStringGrid *> Grids;
    std::vector<QImage> Images;
    std::vector<std::unique_ptr<TMoreStringGrid>> Plain;

    GridSet(std::initializer_list<TMoreStringGrid *> grids, bool scrolled) : Grids(grids)
    {
        for (TMoreStringGrid *g : Grids) {
            Images.emplace_back(g->viewport()->size().expandedTo(QSize(1, 1)),
                                QImage::Format_ARGB32_Premultiplied);
            Plain.push_back(std::make_unique<TMoreStringGrid>());
            CopyShape(g, *Plain.back());
            if (scrolled) {
                Plain.back()->SetTopRow(g->TopRow());
                Plain.back()->SetLeftCol(g->LeftCol());
            }
            Plain.back()->show();
        }
    }

    void PaintGrids()
    {
        for (std::size_t i = 0; i < Grids.size(); ++i)
            PaintWhole(Grids[i], Images[i]);
    }

    void PaintPlain()
    {
        for (std::size_t i = 0; i < Plain.size(); ++i)
            PaintWhole(Plain[i].get(), Images[i]);
    }
};

} // namespace Bench

namespace Bench {

// Repaints every grid of the set at once through its window, as a resize or a
// change of the whole plan brings it.
inline void RepaintGrids(const std::vector<TMoreStringGrid *> &grids)
{
    for (TMoreStringGrid *g : grids)
        g->viewport()->repaint();
}

} // namespace Bench
