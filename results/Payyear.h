// The pay year of a pay slip as the slip rows store it.
#pragma once

#include <QDate>
#include <QString>

// The pay year of a pay slip. The slip rows store SIKYUBI_Y as the Gregorian
// year less 1988 for every date (the count that starts with 1989 as year 1),
// and the wage ledger adds 1988 back; so a 2025 pay date is stored as 37. The
// era shown for a pay date is always its real era (令和7年 for 2025).
namespace Payyear {

int StoredYear(const QDate &payDate);
int GregorianYear(int storedYear);
// The pay date of stored year, month and day; invalid when they name no
// calendar date.
QDate PayDate(int storedYear, int month, int day);
// The era name and era year of the date as shown on slips: "令和7年".
QString ShownYear(const QDate &payDate);

} // namespace Payyear
