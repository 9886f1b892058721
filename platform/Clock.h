// Today's date for everything that stamps or defaults a date; tests fix it.
#pragma once

#include <QDate>

// Today's date for everything that stamps or defaults a date: the day numbers
// written with the results, the daily pay date, the plan copy and the day
// buttons of the pay slip. Tests set it; otherwise it is the system clock.
namespace Clock {

QDate Today();
// Fixes today's date; an invalid date returns to the system clock.
void SetToday(const QDate &date);

// Whole days since 30 December 1899, the day numbers the tables store.
int DayNumber(const QDate &date);
QDate FromDayNumber(int number);
// Today's day number.
int TodayNumber();

} // namespace Clock
