// The menu window's month choice and the closing of the plan palettes, set by planning.
#pragma once

#include <functional>

class QDateTime;
class QWidget;

namespace Mkcommc {

// The month dialog (owner, in/out date, first-choice flag; true when a month
// was loaded) and the closing of the assignment palette live in planning,
// which the foundation does not link: planning sets them at start-up.
void SetMonthDialogHook(
    std::function<bool(QWidget *owner, QDateTime &date, bool firstChoice)> hook);
void SetPaletteCloseHook(std::function<void()> hook);

// The month choice of the menu window: the month dialog in first-choice mode
// on a copy of the date. 0 when it was cancelled (or no dialog is set);
// otherwise the day number of the returned date in the loaded month, after
// the messages the loading left were shown.
int SelectMonthFromMenu(const QDateTime &date);
// Closes the assignment palette and the key palette when the window is
// minimised (the resize handlers of the plan and results windows).
void ClosePaletteIfMinimized(const QWidget *window);

} // namespace Mkcommc
