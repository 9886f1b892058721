// Drawing and sizing pieces that the daily plan and the staff month view share.
#pragma once

#include "planning/Sckeikaku.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QToolButton>

#include <QRgb>
#include <QString>

#include <functional>

class QComboBox;
class QEvent;
class QMenu;
class QObject;
class QPainter;
class QWidget;
class TMoreStringGrid;
class TStringGrid;

// What the plan screen needs of each of its three views: the day and staff
// member it stands on (carried over on a tab switch), its rebuild on entry,
// the palette attached to its grid, and the scroll to the business start
// hour after the display setting. A view also has buttons named SpbCopyFrom,
// SpbDaySelect, SpbShiftEdit, SpbUndo and SpbRedo that the frame's toolbar
// reaches through ForwardClickByName.
class TPlanView {
public:
    virtual ~TPlanView() = default;
    virtual QWidget *ViewForm() = 0;
    virtual int CurrentDay() const = 0;
    virtual int CurrentHito() const = 0;
    // Takes the day and staff member and rebuilds the view (its OnShow).
    virtual void EnterView(int day, int hito) = 0;
    // Attaches the palette to the view's grid in the view's mode.
    virtual void OpenPalette() = 0;
    // The first column of the business start hour, after the display setting.
    virtual void ScrollToColumn(int /*column*/) {}
};

namespace Planview {

// Fixed colours of the plan views (0x00BBGGRR).
inline constexpr int Ivory = 0xFFFFF0;
inline constexpr int Grey = 0xE3E3E3;
inline constexpr int TitleGrey = 0xF0F0F0;
inline constexpr int Accent = 0xFF8000;
// Widths of a quarter-hour column, zoomed in and out.
inline constexpr int WideSlot = 20;
inline constexpr int NarrowSlot = 8;

QColor bgr(int color);
// The colours that the settings give the plan grids.
QColor currentLine();
QColor gridColor();
void pen(TMoreStringGrid *grid, const QColor &color);
// A rectangle from x1 to x2 (exclusive) over the cell's height.
QRect span(const QRect &cell, int x1, int x2);
void borderRB(TMoreStringGrid *grid, const QRect &rect);

// Starts the undo history afresh from the loaded plan; an error is shown.
void RestartUndo();
// The quarter-hour width that zooming in (wide) or out gives from the
// current width; 0 when the grid already has it.
int ZoomTarget(int width, bool wide);
// Gives the quarter-hour columns of grid the width target and its column 0
// titleWidth, keeping the row heights, and scrolls column col into view.
void SetSlotWidth(TMoreStringGrid *grid, int target, int titleWidth, int col);
// What a cell looks like, for the pictures of DrawCachedCell: its kind, text
// and two colours, and for a text cell the text's place within the cell and
// its alignment.
enum : int { SlotLook = 1, WageLook = 2, ButtonLook = 3, TextLook = 4 };
struct TCellLook {
    int kind = 0;
    QString text;
    QRgb first = 0;
    QRgb second = 0;
    QRect place;
    int flags = 0;
    bool operator==(const TCellLook &) const = default;
};
// Draws a cell of the look through draw (a painter and the cell's rectangle)
// once, and copies that picture on later calls of the same look, size and
// font. The picture is opaque: draw paints every pixel. A printer, or a
// canvas that is not plainly moved, is drawn on directly.
void DrawCachedCell(QPainter *p, const QRect &rect, const TCellLook &look,
                    const std::function<void(QPainter &, const QRect &)> &draw);
// A cell filled with back holding one line of text in ink, placed within
// textRect (the canvas's coordinates) by the alignment flags as the grid's
// text helpers place it, cut with "…" to its width when elide is set (as
// DrawLCE cuts), drawn through DrawCachedCell: blending the glyphs of a
// count or a name costs far more than copying its picture.
void DrawTextCell(QPainter *canvas, const QRect &rect, const QColor &back, const QRect &textRect,
                  int flags, const QColor &ink, const QString &text, bool elide = false);
// A push button of a grid's cell over the background back, drawn through
// DrawCachedCell: the style's bevel costs more than the rest of a row.
void DrawButton(TMoreStringGrid *grid, const QRect &rect, bool pushed, const QColor &back);
// The wage-type cell of a staff member's day: grey without a wage type
// (k < 0), else the type's name as a combo cell.
void DrawWageCell(QPainter *canvas, const QRect &rect, int k, bool longForm, bool current);

// The hidden wage-type combo box of the staff rows on parent, its events
// watched by watcher and a choice passed to chosen.
QComboBox *NewWatchedJikyuCombo(QWidget *parent, QObject *watcher, std::function<void()> chosen);
// The combo box lost the focus while shown with its list closed: the view
// leaves the wage-type choice.
bool ComboLeft(const QComboBox *combo, const QEvent *event);

// The place of a grid under the mouse that a hint is shown for.
struct HintPlace {
    TStringGrid *grid = nullptr;
    int col = -1;
    int row = -1;
    // The mouse and the cell, the mouse in global coordinates.
    QPoint global;
    QRect cell;
    // A rectangle of the grid's viewport in global coordinates.
    QRect toGlobal(const QRect &local) const;
};
// The colour of the plan views' hints.
inline const QColor HintColor(0xFF, 0xFF, 0xE1);
// The cell of grid at the viewport position pos; false outside the cells.
bool HintPlaceAt(TStringGrid *grid, const QPoint &pos, HintPlace &place);

// The buttons that both views' forms carry, wired to the view's handlers of
// the same names.
template <class View, class Form> void ConnectCommonButtons(View *view, Form *ui)
{
    Sckeikaku::ConnectClick(ui->SpbCopyFrom, [view] { view->SpbCopyFromClick(); });
    Sckeikaku::ConnectClick(ui->SpbUndo, [view] { view->SpbUndoClick(); });
    Sckeikaku::ConnectClick(ui->SpbRedo, [view] { view->SpbRedoClick(); });
    Sckeikaku::ConnectClick(ui->SpbDaySelect, [view] { view->SpbDaySelectClick(); });
    Sckeikaku::ConnectClick(ui->SpbPrint, [view] { view->SpbPrintClick(); });
    QObject::connect(ui->SbtnChangeDisp, &QToolButton::clicked, view,
                     [view] { view->SbtnChangeDispClick(); });
}
// The pop-up menu of a staff grid, named name, with its "個人情報表示(&P)"
// item calling showInfo.
QMenu *NewStaffMenu(QWidget *owner, const QString &name, std::function<void()> showInfo);

} // namespace Planview
