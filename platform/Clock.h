// Today's date and the time of day for everything that stamps or defaults a date; tests fix the date.
#pragma once

#include <QDate>
#include <QDateTime>

// Today's date for everything that stamps or defaults a date: the day numbers
// written with the results, the daily pay date, the plan copy, the day
// buttons of the pay slip, titles, logs, key stamps and file names. Tests
// set it; otherwise it is the system clock.
namespace Clock {

QDate Today();
// Now: today's date at the system clock's time of day, so that stamps taken
// one after another still differ while a test holds the date.
QDateTime Now();
// Fixes today's date; an invalid date returns to the system clock.
void SetToday(const QDate &date);

// Whole days since 30 December 1899, the day numbers the tables store.
int DayNumber(const QDate &date);
QDate FromDayNumber(int number);
// Today's day number.
int TodayNumber();

} // namespace Clock
