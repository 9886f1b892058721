// The plan screen (TFrmKeikaku) with its three tabs and common toolbar.
#pragma once

#include "planning/Khitokeikaku.h"

#include <QColor>
#include <QDialog>
#include <QRect>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

class QCursor;
class QEvent;
class TStringGrid;
class QLabel;
class TFrmShift;

namespace Ui {
class TFrmKeikaku;
}

class TPlanView;

// "予定表": the plan screen with its three tabs (monthly shift grid, daily
// plan, one staff member's month) and the common toolbar, most of whose
// buttons go to the view shown. It keeps a strip on the right of the views
// for the palette, below its toolbar.
class TFrmKeikaku : public QDialog, public TPaletteHost {
    Q_OBJECT
public:
    explicit TFrmKeikaku(QWidget *owner = nullptr);
    ~TFrmKeikaku() override;

    Ui::TFrmKeikaku *Form() const { return ui.get(); }
    TFrmShift *ShiftView() const { return m_shift; }
    // The view of tab 0-2; null for a view this program does not have.
    TPlanView *View(int tab) const { return m_views[std::size_t(tab)]; }
    int ShownTab() const { return m_shown; }

    int DayIndex = 1;

    // The OnClick of all three tab buttons.
    void SbtnScshiftClick(QObject *sender);
    void SpbSaveClick();
    void SpbForwardClick(QObject *sender);
    void SpbShiftEditClick();
    void SbtnConfigClick();
    // Sets the month and period above the toolbar.
    void SetHeader();
    QRect PaletteRoom(int width) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormResize();
    void setTabLook(int tab, bool active);

    std::unique_ptr<Ui::TFrmKeikaku> ui;
    TFrmShift *m_shift = nullptr;
    std::array<TPlanView *, 3> m_views{};
    int m_shown = 0;
    bool m_formShown = false;
};

// The open plan screen, null when none.
extern TFrmKeikaku *FrmKeikaku;

// Opens the plan screen modally over the loaded month at the day; nothing when
// the month has no staff or no work types.
void ShowKeikaku(QWidget *owner, int dayIndex);
// Clicks the first button of the view named like the sender; an exception
// of its handler is shown.
void ForwardClickByName(QWidget *view, const QObject *sender);

// The print selection dialog of the printed reports (owner, report mode,
// preselected key, a value); nothing until the reports set it.
void ShowPrintSelect(QWidget *owner, int mode, const QString &key, int value);

class QAbstractButton;
class QColor;
class QFrame;

namespace Sckeikaku {

// Paints one tab button of a frame (the plan screen, the results area): the
// active tab's shape orange with a white bold caption, the others in the
// frame's inactive colour with a black caption. Style sheets, not palettes:
// the form's own style sheet would override a palette when it is polished.
// shapeStyle adds to the shape's look (its border).
void PaintTabLook(QFrame *shape, QAbstractButton *button, bool active, const QColor &inactive,
                  const QString &shapeStyle = {});

// Connects a button's click to a handler that ForwardClickByName can also call
// directly, so that an exception of the handler reaches the forwarder (and a
// click of the user's shows it) instead of passing through Qt's signals.
void ConnectClick(QAbstractButton *button, std::function<void()> handler);

void SetPrintSelectHook(std::function<void(QWidget *, int, const QString &, int)> hook);
// The views of the daily plan (tab 1) and of one staff member's month
// (tab 2), made with the frame as parent; their tabs stay disabled while none
// is set.
void SetViewFactory(int tab, std::function<TPlanView *(TFrmKeikaku *frame)> factory);
// The screen cursors of the plan views: 5 clears shift patterns, 6 work types.
QCursor PlanCursor(int number);

} // namespace Sckeikaku

// One small hint window with a colour of its own, shared by the plan views
// (a tool tip has one colour for all).
namespace PlanHint {

// Shows the text centred on the global rectangle area (box = text + 6 px each
// way) or below the mouse point when area is empty; it hides when the mouse
// leaves the area.
void Show(const QString &text, const QColor &color, const QRect &area, const QPoint &mouse);
void Hide();
// Hides the hint once the mouse (global position) left its area.
void HideOutside(const QPoint &mouse);
// Frees the hint window (when the plan screen goes).
void Free();
// The event filter of a plan view over its grids' viewports: a tool-tip
// event over one of the grids goes to show (grid, viewport position), which
// answers whether it showed a hint; leaving a viewport hides the hint. True
// when the event was taken.
bool FilterGridEvent(QObject *watched, QEvent *event, std::initializer_list<TStringGrid *> grids,
                     const std::function<bool(TStringGrid *, const QPoint &)> &show);
// The label itself (tests).
QLabel *Label();

} // namespace PlanHint
