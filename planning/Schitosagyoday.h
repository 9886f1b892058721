// The daily plan: one day in quarter hours, staff against work types.
#pragma once

#include "foundation/Sharedstate.h"
#include "planning/Planview.h"

#include <QWidget>

#include <array>
#include <memory>

class QComboBox;
class QCursor;
class QFrame;
class QMenu;
class QMouseEvent;
class QPainter;
class QToolButton;
class TMoreStringGrid;
class TStringGrid;

namespace Ui {
class TFrmHitoSagyoDay;
}

// "日々予定計画": one day of the plan in quarter hours. The upper grids show
// the work types with the number of staff on each per quarter hour and the
// day's surplus and shortage; the lower ones the staff with their work type
// per quarter hour and their day and week minutes. A strip of seven day
// buttons chooses the day within its week; the palette paints the staff rows
// in its daily mode.
class TFrmHitoSagyoDay : public QWidget, public TPlanView {
    Q_OBJECT
public:
    explicit TFrmHitoSagyoDay(QWidget *parent = nullptr);
    ~TFrmHitoSagyoDay() override;

    Ui::TFrmHitoSagyoDay *Form() const { return ui.get(); }

    // --- the plan screen's view ---------------------------------------------
    QWidget *ViewForm() override { return this; }
    int CurrentDay() const override { return DayIndex; }
    int CurrentHito() const override { return GetCurrentHito(); }
    void EnterView(int day, int hito) override;
    void OpenPalette() override;
    void ScrollToColumn(int column) override;

    // The shown day of the period (1-based) and the work type of the
    // one-work-type mode (0: all work types).
    int DayIndex = 1;
    int SelSagyo = 0;
    // One-work-type mode with nobody to show: one row "該当者なし".
    bool NoStaff = false;
    // The shown week.
    int WeekFirst = 1;
    int WeekLast = 1;
    int WeekNo = 1;

    int GetCurrentHito() const;
    void SelectHito(int hitoNo);
    void SetDay(int day);
    void RebuildRows();
    void LoadDay(int day);
    void MoveToDay(int day);
    void RefreshDateStrip();
    void RecountHito();
    void RecountSagyo();
    void SetZoom(TMoreStringGrid *grid, bool wide);
    void ToggleSagyoMode();
    void ShowHitoInfo();
    void ShowJikyuCombo(int row);
    // The staff member of a staff row; 0 when none.
    int StaffOfRow(int row) const;
    // The work type of a work-type row; 0 when none.
    int SagyoOfRow(int row) const;

    // --- handlers -------------------------------------------------------------
    void FormShow();
    void SbDateClick(QToolButton *sender);
    void SbDatePrevClick(QToolButton *sender);
    void Recount(TMoreStringGrid *sender);
    void MSSagyoMainDrawCell(TStringGrid *sender, QPainter *canvas, int col, int row,
                             const QRect &rect, int state);
    void MSSagyoSideDrawCell(TStringGrid *sender, QPainter *canvas, int col, int row,
                             const QRect &rect);
    void MSHitoMainDrawCell(TStringGrid *sender, QPainter *canvas, int col, int row,
                            const QRect &rect, int state);
    void MSHitoSideDrawCell(TStringGrid *sender, QPainter *canvas, int col, int row,
                            const QRect &rect);
    void SplitterMoved(QObject *sender);
    void MSSagyoMainMouseDown(TStringGrid *sender, QMouseEvent *event);
    void MSSagyoMainMouseUp(TStringGrid *sender, QMouseEvent *event);
    bool MSSagyoMainSelectCell(int col, int row) const;
    void MSHitoMainMouseDown(TStringGrid *sender, QMouseEvent *event);
    void MSHitoMainMouseMove(TStringGrid *sender, QMouseEvent *event);
    void MSHitoMainMouseUp(TStringGrid *sender, QMouseEvent *event);
    void ComboJikyuTypeClick();
    void ComboJikyuTypeExit();
    void SpbSagyoEditClick(QObject *sender);
    void SpbCopyFromClick();
    void SpbUndoClick();
    void SpbRedoClick();
    void SpbDaySelectClick();
    void SbtnChangeDispClick();
    void SpbPrintClick();
    // The coloured hint of a grid place at the viewport position; false when
    // the grid shows its own hint there.
    bool ShowHint(TStringGrid *grid, const QPoint &pos);

    QMenu *PPMSagyoMain = nullptr;
    QMenu *PPMHitoMain = nullptr;
    QComboBox *ComboJikyuType = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void setupGrid(TMoreStringGrid *grid, int cols, int fixedCols, int titleHeight,
                   const QString &widths);
    void beginUpdate();
    void endUpdate();
    // A press on a main grid: stores the cell and the idle state; the other
    // buttons zoom out on the ruler or pop the menu up, the left one zooms in
    // on the ruler or starts a drag over quarter hours. False when the press
    // is left to the caller (column 0 with the left button).
    bool pressGrid(TMoreStringGrid *grid, QMouseEvent *event, int idle, int slotState, QMenu *menu,
                   bool menuAllowed);
    // The five parts of a staff row's column-0 cell.
    static QRect hitoPart(const QRect &cell, int part);

    std::unique_ptr<Ui::TFrmHitoSagyoDay> ui;
    TEventWander m_wander;
    std::array<QToolButton *, 7> m_dayButtons{};
    std::array<QFrame *, 7> m_dayPanels{};
    std::array<QFrame *, 7> m_dayShapes{};
};

namespace Schitosagyoday {

// The days that the seven positions of the day strip show for a week
// (first to last, week number weekNo) of a period of dayCount days; 0 hides
// the position. A short first week fills the right end of the strip.
std::array<int, 7> StripDays(int first, int last, int weekNo, int dayCount);
// The day the week buttons go to from day by step days (-7 or 7): the last
// day of the week before or the first day of the week after, in the period.
int WeekButtonTarget(int day, int step);
// Surplus and shortage in staff quarter hours of a work type's day.
void SagyoBalance(int sagyo, int day, int &surplus, int &shortage);
// Planned quarter hours of a staff member's day: the paid-leave hours of the
// version valid that day on paid leave (-1 when it has none), else the
// slots carrying a work type.
int HitoDayQuarters(int staff, int day);
// The week cell of a staff row shows the warning colour: the week's planned
// minutes reach the weekly limit of the version valid on the shown day (or
// there is no such version), or the total is negative.
bool WeekWarns(int day, int staff, int minutes);

// The wage-type combo box of the staff rows (hidden, owner-drawn items).
QComboBox *NewJikyuCombo(QWidget *parent);
// The mouse cursor over a staff member's day: the clearing cursors while the
// palette clears shift patterns (over the planned-shift part or a slot) or
// work types (over a slot) on an editable day, the hand otherwise.
QCursor SlotCursor(int staff, int day, bool shiftPart, bool slot);
// The palette's preview over the global area of a staff member's day: the
// chosen pattern, or the chosen work type unless shiftOnly; false when there
// is nothing to preview (locked day, no valid version, nothing chosen).
bool ShowPreview(int staff, int day, const QRect &area, const QPoint &mouse, bool shiftOnly);

} // namespace Schitosagyoday
