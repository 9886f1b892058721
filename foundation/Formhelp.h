// Form helpers: weekday texts, time rulers, captions and titles of forms, explanation pages.
#pragma once

#include <QString>

#include <QColor>
#include <array>
#include <cstdint>
#include <functional>
class QLabel;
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
void DrawTimeRulerCell(TMoreStringGrid *grid, int col, int row, const QRect &rect,
                       int dateChangeHour, const QColor &normalColor, const QColor &currentColor);

// The one-argument forms read the common captions (MKCommCaptions).
QString GetWeekdayText(int n);
QString MinutesToText(int minutes);

// Captions of a form from the captions library, and the window title with
// the program's name in front ("[Kumora] メニュー").
void ApplyCaptions(QWidget *form);
void ApplyCaptionsWithTitle(QWidget *form);
// As above, the title then showing the current date and weekday.
void ApplyCaptionsWithTitleAndDate(QWidget *form);
// Gives a top-level form a taskbar entry of its own (no owner window).
void SetAppWindowParams(QWidget *form);
// Hides the window while the work runs (a screen opened in its place) and
// shows it again where the user left it, also when the work raises.
void HideWhile(QWidget *window, const std::function<void()> &work);
// What a help button does: F1 on the active form.
void PressHelpKey();
// The company name (system value 10010); empty when it cannot be read.
QString GetSystemTitle();
// The displayed business month of the month cache, as "令和8年 12月分";
// empty before a month is loaded.
QString GetBusinessMonthText();

// Fills a menu's explanation panel with page n of the explanation library:
// its background, its picture and up to ten lines (labels beyond the page's
// lines keep their texts). Page 0 hides the picture, empties the labels and
// shows the default background. A missing page raises Exception.
void LoadExplanationPage(std::uintptr_t module, int page, QLabel *picture,
                         const std::array<QLabel *, 10> &labels, QLabel *background);

} // namespace Mkcommc
