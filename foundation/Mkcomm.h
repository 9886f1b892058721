#pragma once

#include <QString>

// TMKCommon: message boxes, single-instance check, version and text helpers.

// ===== section: message helper =====

// ===== end of section: message helper =====


// ===== section: grid helpers of the message helper =====
class TStringGrid;

namespace Mkcomm {

// Empties every cell of the non-fixed rows, leaves the fixed rows and one
// empty data row, and makes the first non-fixed cell current.
void GridClear(TStringGrid *grid);
// Row 0 takes the titles (a comma list, one per column) and column i the
// width of item i of the comma list widths; an item that is no number raises.
void SetGridWidth(TStringGrid *grid, const QString &titles, const QString &widths);

} // namespace Mkcomm

// ===== end of section: grid helpers of the message helper =====
