/*
 * Maps Gregorian dates to Japanese eras and formats dates and times through a letter-run format.
 * eraOf scans the era table, newest first, and Name and Year build on it. FormatDateTime walks the
 * format once. For each run of one letter, read regardless of case, it emits the matching date or
 * time part, copying quoted text and unknown characters as they are. A flag carried between runs
 * lets "m" stand for minutes right after an hour.
 */
#include "platform/Era.h"

namespace Era {

namespace {

struct EraStart {
    int year, month, day;
    const char16_t *name;
};

// Newest first. 明治 counts from New Year of 1868, as the era table of the
// system calendar the data was kept with does.
constexpr EraStart Eras[] = {
    {2019, 5, 1, u"令和"},  {1989, 1, 8, u"平成"}, {1926, 12, 25, u"昭和"},
    {1912, 7, 30, u"大正"}, {1868, 1, 1, u"明治"},
};

// The first start on or before the date wins. 1989-01-07 is before 平成's start, so it falls to 昭和.
// Null before 1868-01-01.
const EraStart *eraOf(const QDate &date)
{
    for (const EraStart &e : Eras) {
        if (date >= QDate(e.year, e.month, e.day))
            return &e;
    }
    return nullptr;
}

const char16_t *const ShortWeekdays[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
const char16_t *const LongWeekdays[] = {u"日曜日", u"月曜日", u"火曜日", u"水曜日",
                                        u"木曜日", u"金曜日", u"土曜日"};

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

} // namespace

QString Name(const QDate &date)
{
    const EraStart *e = eraOf(date);
    return e ? QString::fromUtf16(e->name) : QString();
}

int Year(const QDate &date)
{
    const EraStart *e = eraOf(date);
    // Counted from the era's first Gregorian year. 2019-05-01 gives 2019 - 2019 + 1 = 1, and
    // 1989-01-07 under 昭和 gives 1989 - 1926 + 1 = 64.
    return e ? date.year() - e->year + 1 : date.year();
}

QString FormatDateTime(const QString &format, const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    // dayOfWeek runs 1 (Monday) to 7 (Sunday), so % 7 turns Sunday into 0, the first entry of both
    // weekday tables.
    const int weekday = date.dayOfWeek() % 7; // Sunday first
    QString out;
    const qsizetype n = format.size();
    // Set after an hour run and cleared by any later letter other than a blank, so ":" between "h"
    // and "mm" keeps it.
    bool afterHour = false; // "m" right after an hour means minutes
    qsizetype i = 0;
    while (i < n) {
        const QChar c = format.at(i);
        // The text up to the next matching quote is copied without its quotes. An unclosed quote
        // copies the rest of the format.
        if (c == u'\'' || c == u'"') {
            const qsizetype close = format.indexOf(c, i + 1);
            const qsizetype stop = close < 0 ? n : close;
            out += QStringView(format).mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar u = c.toUpper();
        qsizetype count = 1;
        // Length of the run of one letter in either case, e.g. "yYyy" gives count 4.
        while (i + count < n && format.at(i + count).toUpper() == u)
            ++count;
        switch (u.unicode()) {
        case u'Y':
            // One or two letters give the year's last two digits; three or more give the whole
            // year.
            out += count <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year());
            break;
        case u'M':
            // Only one or two m right after an hour mean minutes; "mmm" there still gives the
            // month with 月.
            if (afterHour && count <= 2)
                out += count == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            else if (count == 1)
                out += QString::number(date.month());
            else if (count == 2)
                out += twoDigits(date.month());
            else
                out += QString::number(date.month()) + u'月';
            break;
        case u'D':
            if (count == 1)
                out += QString::number(date.day());
            else if (count == 2)
                out += twoDigits(date.day());
            else if (count == 3)
                out += QString::fromUtf16(ShortWeekdays[weekday]);
            else
                out += QString::fromUtf16(LongWeekdays[weekday]);
            break;
        case u'A':
            if (count >= 3) {
                out +=
                    QString::fromUtf16(count == 3 ? ShortWeekdays[weekday] : LongWeekdays[weekday]);
            } else {
                // One or two a are not a pattern and are copied as written, keeping their case.
                out += QString(count, c);
            }
            break;
        case u'G':
            // An empty name before 明治 leaves nothing in either form.
            out += count == 1 ? Name(date).left(1) : Name(date);
            break;
        case u'E':
            out += count == 1 ? QString::number(Year(date)) : twoDigits(Year(date));
            break;
        case u'H':
            out += count == 1 ? QString::number(time.hour()) : twoDigits(time.hour());
            break;
        case u'N':
            out += count == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            break;
        case u'S':
            out += count == 1 ? QString::number(time.second()) : twoDigits(time.second());
            break;
        case u'Z':
            // Only three or more z pad the milliseconds to three digits; "z" or "zz" gives 5 for 5
            // ms.
            out += count >= 3 ? QString::number(time.msec()).rightJustified(3, u'0')
                              : QString::number(time.msec());
            break;
        default:
            out += QStringView(format).mid(i, count);
            break;
        }
        // Updated after the run is written, so the hour's own run is not read as following an
        // hour.
        if (u == u'H')
            afterHour = true;
        else if (u != u' ' && u.isLetter())
            afterHour = false;
        i += count;
    }
    return out;
}

QString FormatDateTime(const QString &format, const QDate &date)
{
    // The date overload formats at midnight, so time letters give zeros.
    return FormatDateTime(format, QDateTime(date, QTime(0, 0)));
}

} // namespace Era
