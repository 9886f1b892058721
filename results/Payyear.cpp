/*
 * Converts between a pay date's Gregorian year and the stored year count (the Gregorian year less
 * 1988), and builds the era year text shown on slips.
 */
#include "results/Payyear.h"

#include "platform/Era.h"

namespace Payyear {

namespace {
constexpr int YearOffset = 1988;
}

int StoredYear(const QDate &payDate)
{
    return payDate.year() - YearOffset;
}

int GregorianYear(int storedYear)
{
    return storedYear + YearOffset;
}

QDate PayDate(int storedYear, int month, int day)
{
    return QDate(GregorianYear(storedYear), month, day);
}

QString ShownYear(const QDate &payDate)
{
    return Era::Name(payDate) + QString::number(Era::Year(payDate)) + u'年';
}

} // namespace Payyear
