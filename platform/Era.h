// Japanese era years for pay years, report titles and month captions.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Japanese era years. Qt has no Japanese calendar; pay years, report titles
// and month captions are written in era years, so every era date comes from
// here. Dates before the first era keep their Gregorian year and no era name.
namespace Era {

// The era's name in full ("令和"), or empty before 明治.
QString Name(const QDate &date);
// The year within the era (1 in the era's first year).
int Year(const QDate &date);

// Formats a date and time with the date-format letters the screens and
// reports use: y, yy, yyyy; m, mm (minutes right after h), mmm, mmmm; d, dd;
// ddd, dddd, aaa, aaaa (weekday); g (first character of the era name), gg and
// ggg (the era name); e (era year), ee (two digits); h, hh; n, nn; s, ss; z, zzz;
// "/" and ":" as they are. Text in single or double quotes is copied; letters
// are read regardless of case; any other character is copied as it is.
QString FormatDateTime(const QString &format, const QDateTime &dateTime);
QString FormatDateTime(const QString &format, const QDate &date);

} // namespace Era
