/*
 * Gathers the small drawing, sizing and widget helpers that the daily plan and the staff month
 * view share. Colours come from the settings' 0x00BBGGRR integers through bgr. The wage-type and
 * button cells are drawn once per TCellLook and then copied by DrawCachedCell, so every input that
 * changes a picture must be part of its look. The combo, hint and menu helpers build widgets whose
 * events the calling view handles.
 */
#include "planning/Planview.h"

#include "foundation/Confcomm.h"
#include "foundation/Databuf.h"
#include "foundation/Extgrids.h"
#include "foundation/Gridutil.h"
#include "foundation/Jikyutype.h"
#include "foundation/Mkcomm.h"
#include "planning/Kkeikakucomm.h"
#include "planning/Schitosagyoday.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

QColor Planview::bgr(int color)
{
    return Fjutil::BgrToColor(color);
}

QColor Planview::currentLine()
{
    return bgr(ColorSettings.SelectedColor);
}

QColor Planview::gridColor()
{
    return bgr(ColorSettings.InputColor);
}

void Planview::pen(TMoreStringGrid *grid, const QColor &color)
{
    // Nothing is set while the grid has no canvas to draw on.
    if (QPainter *p = grid->UsingCanvas())
        p->setPen(color);
}

QRect Planview::span(const QRect &cell, int x1, int x2)
{
    // QRect's bottom-right corner is inclusive, hence x2 - 1: span(cell, 10, 30) covers x 10 to
    // 29, 20 pixels wide.
    return QRect(QPoint(x1, cell.top()), QPoint(x2 - 1, cell.bottom()));
}

void Planview::borderRB(TMoreStringGrid *grid, const QRect &rect)
{
    grid->LineRB(rect, 1, Qt::black, Qt::SolidLine, Qt::SolidLine);
}

void Planview::RestartUndo()
{
    // The history is emptied first and the loaded plan then saved as its first step, so undo never
    // goes back past the loaded state; SaveUndo reports failure as a non-empty text.
    QelDataBuffer->ClearUndo();
    const QString error = QelDataBuffer->SaveUndo();
    if (!error.isEmpty())
        MKCommon->ErrorMsg(error);
}

// Zooming in from 8 gives 20 and from 20 gives 0; zooming out from 20 gives 8 and from 8 gives 0.
int Planview::ZoomTarget(int width, bool wide)
{
    if (wide && width <= NarrowSlot)
        return WideSlot;
    if (!wide && width > NarrowSlot)
        return NarrowSlot;
    return 0;
}

void Planview::SetSlotWidth(TMoreStringGrid *grid, int target, int titleWidth, int col)
{
    grid->BeginUpdate();
    // The row heights are read before the widths change and written back after, so each row keeps
    // its height whatever the width calls do.
    QList<int> heights;
    for (int r = 0; r < grid->RowCount(); ++r)
        heights << grid->RowHeights(r);
    grid->SetDefaultColWidth(target);
    grid->SetCellWidths(QString::number(titleWidth));
    for (int r = 0; r < grid->RowCount(); ++r)
        grid->SetRowHeights(r, heights[r]);
    // Away and back, so that the current column scrolls into view.
    grid->SetCol(col == 1 ? 2 : 1);
    grid->SetCol(col);
    grid->EndUpdate();
    // Invalidated after the update bracket closes, so the new widths are drawn.
    grid->InvalidateGrid();
}

void Planview::DrawWageCell(QPainter *canvas, const QRect &rect, int k, bool longForm, bool current)
{
    // Drawn directly, without a cached picture.
    if (k < 0) {
        canvas->fillRect(rect, bgr(Grey));
        return;
    }
    const QString name = Jikyutype::GetJikyuTypeName(k, longForm);
    // The look holds the name and the current flag, the drawing's only inputs besides the cell's
    // size and font, so a change of either gives a new picture.
    DrawCachedCell(canvas, rect, {WageLook, name, current ? 1u : 0u, 0, {}, 0},
                   [&](QPainter &p, const QRect &r) { DrawComboCell(&p, r, name, current); });
}

void Planview::DrawButton(TMoreStringGrid *grid, const QRect &rect, bool pushed, const QColor &back)
{
    QPainter *canvas = grid->UsingCanvas();
    if (!canvas)
        return;
    // The pushed state and the background's RGB both change the bevel's picture, so both are part
    // of its look.
    DrawCachedCell(canvas, rect, {ButtonLook, QString(), pushed ? 1u : 0u, back.rgb(), {}, 0},
                   [&](QPainter &p, const QRect &r) {
                       // Filled first because the cached picture must be opaque and the bevel
                       // alone need not cover every pixel.
                       p.fillRect(r, back);
                       QStyleOptionButton opt;
                       opt.initFrom(grid);
                       opt.rect = r;
                       opt.state = QStyle::State_Enabled |
                                   (pushed ? QStyle::State_Sunken : QStyle::State_Raised);
                       grid->style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, grid);
                   });
}

QComboBox *Planview::NewWatchedJikyuCombo(QWidget *parent, QObject *watcher,
                                          std::function<void()> chosen)
{
    QComboBox *combo = Schitosagyoday::NewJikyuCombo(parent);
    combo->hide();
    combo->installEventFilter(watcher);
    // QComboBox::activated fires on a user's choice, not on a programmatic index change, so only
    // real choices reach chosen.
    QObject::connect(combo, &QComboBox::activated, watcher,
                     [chosen = std::move(chosen)] { chosen(); });
    return combo;
}

bool Planview::ComboLeft(const QComboBox *combo, const QEvent *event)
{
    // A focus loss while the drop-down list is open belongs to the list and does not count as
    // leaving; a hidden combo never counts.
    return event->type() == QEvent::FocusOut && combo->isVisible() && !combo->view()->isVisible();
}

QRect Planview::HintPlace::toGlobal(const QRect &local) const
{
    // Only the corner is mapped; the size stays as it is.
    return QRect(grid->viewport()->mapToGlobal(local.topLeft()), local.size());
}

bool Planview::HintPlaceAt(TStringGrid *grid, const QPoint &pos, HintPlace &place)
{
    place.grid = grid;
    grid->MouseToCell(pos.x(), pos.y(), place.col, place.row);
    // place.grid is already set even when false is returned; the other fields are then left as
    // they were.
    if (place.col < 0 || place.row < 0)
        return false;
    place.global = grid->viewport()->mapToGlobal(pos);
    place.cell = grid->CellRect(place.col, place.row);
    return true;
}

QMenu *Planview::NewStaffMenu(QWidget *owner, const QString &name, std::function<void()> showInfo)
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(name);
    QAction *kojin = menu->addAction(QStringLiteral("個人情報表示(&P)"));
    kojin->setObjectName(QStringLiteral("MnuKojin"));
    // The slot lives as long as owner; showInfo is moved into it, so the menu keeps its own copy.
    QObject::connect(kojin, &QAction::triggered, owner,
                     [showInfo = std::move(showInfo)] { showInfo(); });
    return menu;
}
