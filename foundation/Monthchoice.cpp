/*
 * Holds two hooks that planning installs at start-up and calls them when the menu window asks for
 * a month or a plan window is minimised; with no hook set, the month choice returns 0 and the
 * close does nothing.
 */
#include "foundation/Monthchoice.h"

#include "foundation/Confbuf.h"
#include "foundation/Formhelp.h"

#include <QApplication>
#include <QDateTime>

#include <functional>

namespace {

std::function<bool(QWidget *, QDateTime &, bool)> MonthDialogHook;
std::function<void()> PaletteCloseHook;

} // namespace

void Mkcommc::SetMonthDialogHook(
    std::function<bool(QWidget *owner, QDateTime &date, bool firstChoice)> hook)
{
    MonthDialogHook = std::move(hook);
}

void Mkcommc::SetPaletteCloseHook(std::function<void()> hook)
{
    PaletteCloseHook = std::move(hook);
}

int Mkcommc::SelectMonthFromMenu(const QDateTime &date)
{
    if (!MonthDialogHook)
        return 0;
    // The dialog changes the date in place, so a copy keeps the caller's date untouched.
    QDateTime chosen = date;
    if (!MonthDialogHook(QApplication::activeWindow(), chosen, true))
        return 0;
    const int day = ConfigBuffer->DateToDay(chosen.date());
    ConfigBuffer->ShowPendingMessage();
    return day;
}

void Mkcommc::ClosePaletteIfMinimized(const QWidget *window)
{
    if (!IsMinimized(window))
        return;
    if (PaletteCloseHook)
        PaletteCloseHook();
}
