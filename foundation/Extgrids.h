// The program's extended grid (TMoreStringGrid): cross-hair, linked scrolling, painting.
#pragma once

#include "platform/StringGrid.h"

#include <QColor>
#include <QPoint>
#include <QRect>

#include <memory>

namespace Extgrids {
// The items of a comma text as the grid rows and width lists read them:
// items end at a comma or a blank; an item in double quotes may hold both,
// with "" for one quote; a comma at the very end adds an empty item.
QStringList CommaTextItems(const QString &text);
} // namespace Extgrids

// The program's own grid, used by nearly every screen: cross-hair lines that
// follow the mouse, state colours with which each cell is filled before the
// screen paints it, text, button, check-box and line helpers that paint on the
// canvas of the cell being drawn, row helpers for filling lists, and
// OnKickByOther, through which other windows (the floating palettes) ask the
// grid's screen to recount and repaint.
class TMoreStringGrid : public TStringGrid {
    Q_OBJECT
public:
    explicit TMoreStringGrid(QWidget *parent = nullptr);
    ~TMoreStringGrid() override;

    // ----- properties -----
    int CrossLineWidth = 1;
    bool CrossDrawH = true;
    bool CrossDrawV = true;
    int CrossOffsetH = 0; // added to the mouse x for the vertical line
    int CrossOffsetV = 0; // added to the mouse y for the horizontal line
    QColor ColorFixed;
    QColor ColorCurFixed; // headings of the current row and column
    QColor ColorNormal;
    QColor ColorSelected;
    QColor ColorFocused;
    bool ControlFlat = false;
    bool FullCustomDrawing = false; // no pre-fill: the screen paints every cell alone

    bool GetDoubleBuffered() const { return m_doubleBuffered; }
    // A double-buffered grid hands its OnDrawCell a rectangle at the origin
    // (0, 0, cell width, cell height); the handler ends with Blt, which puts
    // the picture in the cell.
    void SetDoubleBuffered(bool on);
    // The painter that the paint helpers and the pre-fill use; null outside
    // painting.
    QPainter *UsingCanvas() const { return Canvas(); }
    // The cross-hair's mouse position, (-1, -1) while none is shown.
    QPoint LastCrossPoint() const { return m_lastCrossPoint; }

    // ----- cross-hair, selection and painting -----
    void DoDrawCross(int x, int y);
    void Blt();
    void UpdateCell(int col, int row);
    void BeginUpdate();
    void EndUpdate();
    void AssignFont(const QFont &font);

    // ----- paint helpers (on UsingCanvas, in its pen colour) -----
    // While the grid paints, the texts are laid out once per font and kept,
    // and a thin line that lies within its cell is drawn with all the others
    // once every cell is painted, over what the cell painted after it.
    void DrawLT(const QRect &rect, const QString &text);
    void DrawLC(const QRect &rect, const QString &text);
    void DrawLB(const QRect &rect, const QString &text);
    void DrawCT(const QRect &rect, const QString &text);
    void DrawCC(const QRect &rect, const QString &text);
    void DrawCB(const QRect &rect, const QString &text);
    void DrawRT(const QRect &rect, const QString &text);
    void DrawRC(const QRect &rect, const QString &text);
    void DrawRB(const QRect &rect, const QString &text);
    void DrawLTE(const QRect &rect, const QString &text); // several lines, each cut with "…"
    void DrawLCE(const QRect &rect, const QString &text);
    void DrawCCE(const QRect &rect, const QString &text);
    void Button(const QRect &rect, bool pushed);
    void ButtonEx(const QRect &rect, bool pushed, const QString &caption, const QColor &color);
    void CheckBox(const QRect &rect, bool marked, bool enabled);
    void FillBack(const QRect &rect, const QColor &color);
    // Right border in the cell's last pixel column, then the bottom border in
    // its last pixel row.
    void LineRB(const QRect &rect, int width, const QColor &color, Qt::PenStyle right,
                Qt::PenStyle bottom);
    // As LineRB, the right border on the lower half only.
    void LineRBHH(const QRect &rect, int width, const QColor &color, Qt::PenStyle right,
                  Qt::PenStyle bottom);
    // A line across the cell offset from its top, or from its bottom edge
    // when the offset is negative (-1 is the last pixel row).
    void LineH(const QRect &rect, int offset, int width, const QColor &color);
    void LineV(const QRect &rect, int offset, int width, const QColor &color);

    // ----- rows and events -----
    // Only the fixed rows and one empty data row stay; the next IncRow uses
    // that row instead of adding one.
    void GridClear();
    void IncRow();
    using TStringGrid::SetCells;
    void SetCells(int row, const QString &commaText);
    // Column widths from a comma list, from column 0 on; the first item that
    // is no number ends the list.
    void SetCellWidths(const QString &commaList);
    void Kick();

signals:
    // Fired by Kick: the floating palettes ask the grid's screen to recount
    // and repaint after they changed the plan.
    void OnKickByOther(TMoreStringGrid *sender);

protected:
    void DrawCell(int col, int row, const QRect &rect, DrawState state) override;
    bool SelectCell(int col, int row) override;
    void TopLeftChanging() override;
    void paintEvent(QPaintEvent *event) override;
    void PaintOverCells(QPainter &painter) override;
    QColor CellBackground(int col, int row, DrawState state) const override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    struct PaintCache;
    void drawText(const QRect &rect, int flags, const QString &text, bool ellipsis);
    bool drawCachedText(QPainter *p, const QRect &rect, int flags, const QString &text,
                        bool ellipsis);
    void drawLine(QPainter *p, int width, const QColor &color, Qt::PenStyle style,
                  const QLine &line);
    void invalidateCross(QPoint point);
    QColor prefillColor(int col, int row, DrawState state) const;

    QPoint m_lastCrossPoint{-1, -1};
    bool m_doubleBuffered = false;
    QRect m_paintRect;
    QRect m_bltRect;
    int m_incRowCount = 0;
    std::unique_ptr<PaintCache> m_cache;
};

// Scrolls grids together that show one table between them, as the plan
// screens do (names and days in the main grid, per-staff counts at its right,
// per-day counts below it): scrolling either grid of a pair moves the other.
// It listens beside the screens' own top-left handlers; a move it passes on
// is not passed back.
class TGridScrollLink : public QObject {
public:
    explicit TGridScrollLink(QObject *parent = nullptr) : QObject(parent) {}
    // The two grids keep the same top row.
    void LinkRows(TStringGrid *a, TStringGrid *b);
    // The two grids keep the same left column.
    void LinkCols(TStringGrid *a, TStringGrid *b);
    // True while a move is being passed on to the linked grids.
    bool Moving() const { return m_moving; }

private:
    void follow(TStringGrid *from, TStringGrid *to, bool rows);

    bool m_moving = false;
};
