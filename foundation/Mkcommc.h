#pragma once

#include <QString>

// ---------------------------------------------------------------------------
// Mkcommc: time, text and data helpers (filled in by the helpers of each area)
// ---------------------------------------------------------------------------

// ===== section: time, text, dates, ini and shared state =====

// ===== end of section: time, text, dates, ini and shared state =====


// ===== section: captions and common texts =====

// ===== end of section: captions and common texts =====


// ===== section: grids, combos and form helpers =====
#include <QColor>
#include <QRect>
#include <QStringList>

class QWidget;
class TMoreStringGrid;

namespace Mkcommc {

// The weekday letter of n = 1 (Sunday) to 7 (Saturday) from the seven letters
// Sunday first (the WD01 to WD07 texts of the common captions); empty for any
// other n.
QString GetWeekdayText(int n, const QStringList &weekdayLetters);
// Sunday red, Saturday blue, every other n black.
QColor GetWeekdayColor(int n);
// Minutes as hours and minutes through the duration format (the MinToDisp
// text of the common captions, "%d時間%d分" by default), with "-" in front of
// a negative duration: -90 gives -1時間30分.
QString MinutesToText(int minutes, const QString &minToDisp);
// True when nothing is left of the text without its full-width blanks and
// line feeds and with blanks and control characters trimmed at both ends.
bool IsBlankText(const QString &text);
bool IsMinimized(const QWidget *window);

// Row 0 of a quarter-hour grid as its time ruler: column 0 empty, then four
// columns per hour from the hour at which the planning day begins; the two
// digits of each hour's label stand in the first two columns of that hour.
// The first hour has no label.
void SetTimeRulerTitles(TMoreStringGrid *grid, int dateChangeHour);
// Paints one cell of the time ruler (row 0, a column above 0) from the grid's
// cell-drawing handler: wide columns show minute marks and the hour, narrow
// ones (under 9 pixels) the digits that SetTimeRulerTitles wrote. The cell is
// filled with currentColor when its row or column is current, else normalColor.
void DrawTimeRulerCell(TMoreStringGrid *grid, int col, int row, const QRect &rect, int dateChangeHour,
                       const QColor &normalColor, const QColor &currentColor);

} // namespace Mkcommc

// ===== end of section: grids, combos and form helpers =====
