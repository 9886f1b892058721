#pragma once

#include "foundation/Confcomm.h"
#include "foundation/Fjutil.h"

#include <QString>
#include <QStringList>

// The rules of the time row of the shift-pattern dialog: one row of 13
// columns, the start (1) and end (3) of the working time and three rests
// (4-6, 7-9, 10-12); columns 2, 5, 8 and 11 only separate them and column 0
// is hidden. Times are HHMM texts; times of the next day run up to 3600.
namespace Confshiftsub {

inline constexpr int KinmuColumns = 13;

bool IsSeparatorColumn(int col);
// Where the cursor goes from a column: the next or the previous input column,
// skipping the separators. Beyond the last column is KinmuColumns; before the
// first is 0.
int NextColumn(int col);
int PrevColumn(int col);

// The text a finished edit of an input column leaves in its cell: the typed
// digits read as a time between the column's bounds (the start cell, the end
// cell, a rest's start cell), rounded to the unit of the settings in the
// column's direction, and bound once more. A time at or before the lower
// bound is taken a day later; anything that is no time leaves the cell empty.
// The row holds the cells as they are before the edit.
QString CommitTimeCell(int col, const QString &typed, const QStringList &row,
                       const TMSystem &settings);

// The row's eight times as a working time, and back.
TKinmuTime RowToKinmuTime(const QStringList &row);
QStringList KinmuTimeToRow(const TKinmuTime &time);

// A row is checked whole before it is stored, as each cell was bound only
// when it was edited: a row that holds times needs a start before its end,
// every rest with both its times inside start to end, and the rests one
// after the other without overlapping. An empty row passes.
bool IsTimeRowValid(const TKinmuTime &time);
// The message for a row that fails.
QString TimeRowErrorText();

} // namespace Confshiftsub
