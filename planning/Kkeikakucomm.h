// Shared pieces of the plan screens: grid hints, shift maps and the plan rules.
#pragma once

#include "foundation/Fjutil.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <array>
#include <span>

class QPainter;
class QPoint;
class QWidget;
class TMoreStringGrid;
struct THito;

// The texts of the grid hints of the plan screens; the defaults until the
// menu window reads the captions library (Kkeikakucomm::LoadGridHintTexts).
extern QString GRIDHINT_TIME;
extern QString GRIDHINT_ONESAGYO;
extern QString GRIDHINT_ALLSAGYO;
extern QString GRIDHINT_DISPHITO;
extern QString GRIDHINT_JIKYUFLAG;

// A working map of a shift: entries 0-95 are the quarter hours of the day it
// is placed on, 96-191 those of the following day; a value of 1 or more works.
using TShiftMap = std::span<const int, Fjutil::SlotCount>;

// The rules by which every edit of the planned schedule goes: placing and
// clearing shift patterns, painting work types over quarter hours and the
// weekly automatic setting, on the schedule buffer QelDataBuffer for the
// month held by ConfigBuffer. Day d is day row d of the buffer (1 to N, the
// period's days); row N + 1, the day after the period, receives and resolves
// the carry-over of shifts past midnight but is never normalised or cleared,
// so that saving a month never empties the next month's first day.
//
// The manager is also the palette's: attaching the floating palette to the
// plan grids is added beside these rules.
class TFloatingWindowManager2 {
public:
    TFloatingWindowManager2() = default;
    virtual ~TFloatingWindowManager2() = default;
    TFloatingWindowManager2(const TFloatingWindowManager2 &) = delete;
    TFloatingWindowManager2 &operator=(const TFloatingWindowManager2 &) = delete;

    // --- changed flag, wage type, paid leave --------------------------------

    // Marks the plan changed; with snapshot set, the state after the user's
    // action becomes the next undo step.
    void SetModified(bool snapshot);
    // The day's hourly-wage type (0 weekday, 1 and 2 the holiday rates),
    // written only on an editable day of an available staff member.
    void SetDayFlag(int staff, int day, int value);
    // -1 before the first editable date or when the staff member is not
    // available that day.
    int GetDayFlag(int staff, int day) const;
    // Paid leave (pattern 4) needs paid-leave hours: refused with a message
    // for an available staff member without them.
    bool CheckPaidLeave(int staff, int day, int shiftNo) const;

    // --- basic steps ---------------------------------------------------------

    void ClearKinmu(int staff, int day);
    void ClearSagyo(int staff, int day);
    void ClearDay(int staff, int day);
    // Makes the day's state agree with its slots (see the source).
    void NormalizeDay(int staff, int day);
    // Clears a planned day of a staff member who is not available on it;
    // true when it did.
    bool ClearIfUnavailable(int staff, int day);
    void WriteShiftSlots(int staff, int day, int sagyo, TShiftMap map);
    // Where the previous day's shift ends, as a slot of this day's frame
    // (0: at midnight, negative: before it).
    int GetCarryOverEnd(int staff, int day, bool withSagyo) const;
    // The map fits between the previous day's carry-over and the next day's
    // own work.
    bool CanPlaceShift(int staff, int day, TShiftMap map) const;
    // Decides for each slot before the day's own start whether it continues
    // the previous day's shift (gaps shorter than the carry-over gap chain).
    void ResolveCarryOver(int staff, int day);
    void PlaceShift(int staff, int day, int sagyo, TShiftMap map, int shiftNo);

    // --- palette edits -------------------------------------------------------

    // Shift pattern shiftNo (0 clears) with work type sagyo (-1: the staff
    // member's own); true when the day was set.
    bool ApplyShiftToDay(int staff, int day, int sagyo, int shiftNo);
    // Slots first to last (1-96) of the day get the work type.
    void WriteSagyoSlots(int staff, int day, int sagyo, int lastSlot, int firstSlot);
    // Paints sagyo (-1: own, 0: clear) over slots first to last (1-96).
    bool ApplySagyoToDay(int staff, int day, int sagyo, int lastSlot, int firstSlot);

    // --- weekly automatic setting -------------------------------------------

    // Asks whether planned days are kept (overwrite false) or replaced;
    // false when the user cancelled.
    bool AskWeeklyPatternMode(bool &overwrite) const;
    bool ApplyWeeklyPatternDay(int staff, int day, bool overwrite);
    // Over the monthly shift grid: rows are the staff of the cache's list,
    // columns the days.
    void ApplyWeeklyPatternAll(TMoreStringGrid *grid);
    // Over a grid of one staff member's days (row r is day r).
    void ApplyWeeklyPatternStaff(TMoreStringGrid *grid, int staff);
    // Over one day's column of the monthly shift grid.
    void ApplyWeeklyPatternDayColumn(TMoreStringGrid *grid, int day);

    // --- the palette -----------------------------------------------------------

    // Attaches the palette to a plan grid and shows it: mode 1 the daily plan
    // (rows staff, columns slots of day targetIndex), 2 one staff member's
    // month (rows days, columns slots of staff targetIndex), 3 the monthly
    // shift grid (rows staff, columns days; targetIndex 0). The palette
    // becomes a tool window of the grid's window, so that it takes clicks
    // while that window runs modally.
    void Open(TMoreStringGrid *grid, int mode, int targetIndex);
    // Hides the palette and forgets the grid.
    void Detach();
    void Close();
    // Around dialogs: hides a visible palette and shows it again afterwards.
    void HidePalette();
    void RestorePalette();
    void SetTargetIndex(int index) { m_targetIndex = index; }
    void SetDayIndex(int index) { m_dayIndex = index; }
    bool IsAttached() const;
    bool IsShiftAssignActive() const;
    bool GetPaletteShift(int &shiftNo) const;
    bool GetPaletteSagyo(int &sagyoNo) const;
    // The grid's current row; its selection's columns from left to right.
    void GetTargetRange(int &top, int &bottom, int &left, int &right) const;
    // The palette's choice applied to the target cells on a mouse release;
    // true when anything changed (one undo step, then the grid is kicked).
    bool ApplyToCell();

    TMoreStringGrid *Grid() const { return m_gridAlive ? m_grid : nullptr; }
    int Mode() const { return m_mode; }
    int TargetIndex() const { return m_targetIndex; }
    int DayIndex() const { return m_dayIndex; }

private:
    // The staff member of a row of the attached grid (modes 1 and 3); 0 when none.
    static int staffOfRow(int row);
    // Puts the palette where it covers nothing of its window (see the source).
    void placePalette(QWidget *owner);
    void releasePalette();

    TMoreStringGrid *m_grid = nullptr;
    QPointer<QObject> m_gridAlive; // null once the grid is gone
    int m_mode = 0;
    int m_targetIndex = -1;
    int m_dayIndex = -1;
    bool m_paletteHidden = false;

    // The one place where the rules look up a staff member's version.
    static const THito *findHito(int day, int staff);
    void placeShift(int staff, int day, int sagyo, TShiftMap map, int shiftNo, bool working);
    template <class Each> void applyWeekly(TMoreStringGrid *grid, Each &&each);
};

// A second manager that keeps no state.
class TFloatingKeyWindowManager {
public:
    virtual ~TFloatingKeyWindowManager() = default;
    void Close() {}
};

// Made by Kkeikakucomm::InitKkeikakucomm at start-up, freed by FreeKkeikakucomm.
extern TFloatingWindowManager2 *FloatingWindowManager2;
extern TFloatingKeyWindowManager *FloatingKeyWindowManager;

namespace Kkeikakucomm {

// The grid hint texts at their defaults and the two managers; freed in
// reverse order.
void InitKkeikakucomm();
void FreeKkeikakucomm();
// The grid hint texts from the captions library (section "KKeikakuComm"),
// keeping the defaults for missing keys.
void LoadGridHintTexts();

// The last day of the loaded period (N) and the last day row the rules may
// touch (N + 1, the following day).
int LastDay();
int LastRow();

// The staff member's day state is a working shift pattern.
bool IsWorkDay(int staff, int day);

// --- cell helpers of the plan grids and the other input grids ---------------

// The cell shrunk 4 px on every side, moved 2 px left and 1 px up.
QRect GetFramedCellRect(const QRect &cell);
// The bounds of a combo box inside the cell.
QRect GetCellComboRect(const QRect &cell);
// An input-look cell: a sunken frame around the input, highlight or selected
// colour, the text left-aligned or right-aligned.
void DrawFramedCell(QPainter *canvas, const QRect &rect, const QString &text, bool leftAligned,
                    bool highlight, bool selected);
// A combo-look cell: an input-look cell with a drop-down arrow.
void DrawComboCell(QPainter *canvas, const QRect &rect, const QString &text, bool selected);
void DrawLine(QPainter *canvas, const QPoint &end, const QPoint &start);

// The text of a plan cell for the staff member's day: in symbol mode the
// pattern's symbol (with "*" when the work-type slots differ from the working
// time), in time mode the start time ("%2d:%2.2d~", 24 and more after
// midnight). sagyo becomes the work type of the first working slot (negative
// when it lies on the next day), 0 when none.
void GetShiftCellText(int staff, int day, bool symbolMode, QString &text, int &sagyo);

} // namespace Kkeikakucomm

// The helpers are shared by the plan views, the reports and the master and
// results grids under their plain names.
using Kkeikakucomm::DrawComboCell;
using Kkeikakucomm::DrawFramedCell;
using Kkeikakucomm::GetCellComboRect;
using Kkeikakucomm::GetFramedCellRect;
using Kkeikakucomm::GetShiftCellText;
