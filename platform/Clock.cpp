/*
 * Today and Now fall back to the system clock unless SetToday has fixed a valid date, and day
 * numbers count whole days from DayZero.
 */
#include "platform/Clock.h"

namespace Clock {

namespace {
QDate fixedToday;
const QDate DayZero(1899, 12, 30);
} // namespace

QDate Today()
{
    return fixedToday.isValid() ? fixedToday : QDate::currentDate();
}

QDateTime Now()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Only the date is replaced, so the time of day keeps running.
    return fixedToday.isValid() ? QDateTime(fixedToday, now.time()) : now;
}

void SetToday(const QDate &date)
{
    fixedToday = date;
}

int DayNumber(const QDate &date)
{
    // Dates before DayZero give negative numbers.
    return int(DayZero.daysTo(date));
}

QDate FromDayNumber(int number)
{
    return DayZero.addDays(number);
}

int TodayNumber()
{
    return DayNumber(Today());
}

} // namespace Clock
