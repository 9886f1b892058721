// The painters of quarter-hour slots, the time ruler and the minute columns
// that the daily plan and the staff month view share.
#pragma once

#include <QString>

class QRect;
class TMoreStringGrid;

namespace Slotpaint {

// One quarter-hour cell of a staff member's day as the daily plan and the
// staff month view draw it: the work type's symbol ("*" in front on a slot
// carried over from the day before), the working, carry-over, grid or
// unavailable fill, the work type's colour band and the borders. The
// rectangle is the one the grid's cell-drawing handler received; current
// marks a selected cell or the focused cell of the current row.
void DrawSlotCell(TMoreStringGrid *grid, const QRect &rect, int staff, int day, int slot,
                  bool current);
// The text of that cell.
QString SlotText(int staff, int day, int slot);
// Borders of a quarter-hour cell: silver right border, black at the end of
// an hour, black bottom.
void DrawSlotBorders(TMoreStringGrid *grid, const QRect &rect, int slot);
// A cell of a staff member's side grid (columns day minutes, unused, week
// minutes) on the day: the title in row 0; minutes in the warning colour
// when negative (paid leave without a version), the week's when the weekly
// limit is reached, grey on a day the staff member is not available.
void DrawMinutesCell(TMoreStringGrid *grid, const QRect &rect, int col, int row, int staff,
                     int day);
// A title cell of the time ruler over the quarter hours.
void DrawRulerCell(TMoreStringGrid *grid, int col, const QRect &rect);

} // namespace Slotpaint
