#include "resources/Resourcelibs.h"

#include <QDate>

#include <cmath>

// Japan's national holidays as the holiday law has set them since it came into
// force on 1948-07-20, with the later amendments: the equinox days, the moves
// of several days to a Monday (2000 and 2003), the substitute holiday (from
// 1973-04-12, widened in 2007), the day between two holidays (from
// 1985-12-27), and the one-off days of state ceremonies and of 2019-2021.
// The calendar seeds its day colours from here; the user corrects any day
// on the calendar screen.

namespace {

const QDate LawStart(1948, 7, 20);
const QDate SubstituteStart(1973, 4, 12);
const QDate BridgeStart(1985, 12, 27);

// The n-th Monday of a month.
int nthMonday(int year, int month, int n)
{
    const int firstDow = QDate(year, month, 1).dayOfWeek(); // 1 = Monday
    return 1 + (8 - firstDow) % 7 + 7 * (n - 1);
}

// The equinox days by the usual astronomical approximation. The formulas hold
// for 1900-2150; the official days are announced a year ahead and have so far
// always matched them.
int vernalEquinoxDay(int year)
{
    const double y = year - 1980;
    if (year <= 1979)
        return int(20.8357 + 0.242194 * y - std::floor((year - 1983) / 4.0));
    if (year <= 2099)
        return int(20.8431 + 0.242194 * y - std::floor(y / 4.0));
    return int(21.8510 + 0.242194 * y - std::floor(y / 4.0));
}

int autumnalEquinoxDay(int year)
{
    const double y = year - 1980;
    if (year <= 1979)
        return int(23.2588 + 0.242194 * y - std::floor((year - 1983) / 4.0));
    if (year <= 2099)
        return int(23.2488 + 0.242194 * y - std::floor(y / 4.0));
    return int(24.2488 + 0.242194 * y - std::floor(y / 4.0));
}

// A day named by the holiday law itself (no substitute or bridge day).
bool isNationalHoliday(const QDate &d)
{
    if (d < LawStart)
        return false;
    const int y = d.year();
    const int m = d.month();
    const int day = d.day();

    switch (m) {
    case 1:
        if (day == 1 && y >= 1949)
            return true; // 元日
        if (y >= 1949 && y <= 1999)
            return day == 15; // 成人の日
        return y >= 2000 && day == nthMonday(y, 1, 2);
    case 2:
        if (day == 11 && y >= 1967)
            return true; // 建国記念の日
        if (day == 23 && y >= 2020)
            return true;               // 天皇誕生日
        return y == 1989 && day == 24; // 昭和天皇の大喪の礼
    case 3:
        return y >= 1949 && day == vernalEquinoxDay(y); // 春分の日
    case 4:
        if (day == 29 && y >= 1949)
            return true; // 天皇誕生日, みどりの日, 昭和の日
        if (y == 1959 && day == 10)
            return true;               // 皇太子明仁親王の結婚の儀
        return y == 2019 && day == 30; // 即位に伴う休日
    case 5:
        if (y >= 1949 && (day == 3 || day == 5))
            return true; // 憲法記念日, こどもの日
        if (day == 4 && y >= 2007)
            return true;                            // みどりの日
        return y == 2019 && (day == 1 || day == 2); // 天皇の即位の日, 休日
    case 6:
        return y == 1993 && day == 9; // 皇太子徳仁親王の結婚の儀
    case 7:
        // 海の日; in 2020 and 2021 moved for the Olympic Games, as was スポーツの日
        if (y == 2020)
            return day == 23 || day == 24;
        if (y == 2021)
            return day == 22 || day == 23;
        if (y >= 1996 && y <= 2002)
            return day == 20;
        return y >= 2003 && day == nthMonday(y, 7, 3);
    case 8:
        // 山の日
        if (y == 2020)
            return day == 10;
        if (y == 2021)
            return day == 8;
        return y >= 2016 && day == 11;
    case 9:
        if (day == autumnalEquinoxDay(y))
            return true; // 秋分の日
        if (y >= 1966 && y <= 2002)
            return day == 15; // 敬老の日
        return y >= 2003 && day == nthMonday(y, 9, 3);
    case 10:
        // 体育の日, from 2020 スポーツの日 (which 2020 and 2021 held in July)
        if (y == 2019 && day == 22)
            return true; // 即位礼正殿の儀
        if (y >= 1966 && y <= 1999)
            return day == 10;
        return y >= 2000 && y != 2020 && y != 2021 && day == nthMonday(y, 10, 2);
    case 11:
        if (day == 3 || day == 23)
            return true;               // 文化の日, 勤労感謝の日
        return y == 1990 && day == 12; // 即位礼正殿の儀
    case 12:
        return y >= 1989 && y <= 2018 && day == 23; // 天皇誕生日
    }
    return false;
}

// A holiday named by the law, a substitute holiday or a day between two
// holidays.
bool isHoliday(const QDate &d)
{
    if (isNationalHoliday(d))
        return true;
    if (d < SubstituteStart)
        return false;

    // Substitute holiday: until 2006 the Monday after a Sunday holiday; since
    // 2007 the first day after a Sunday holiday that is no holiday itself.
    if (d.year() < 2007) {
        const QDate sunday = d.addDays(-1);
        if (d.dayOfWeek() == 1 && sunday >= SubstituteStart && isNationalHoliday(sunday))
            return true;
    } else {
        for (QDate p = d.addDays(-1); isNationalHoliday(p); p = p.addDays(-1)) {
            if (p.dayOfWeek() == 7)
                return true;
        }
    }

    // A day between two holidays of the law is a holiday too (until 2006 not
    // when it is a Sunday, which is a day off already).
    if (d >= BridgeStart && isNationalHoliday(d.addDays(-1)) && isNationalHoliday(d.addDays(1)))
        return d.year() >= 2007 || d.dayOfWeek() != 7;
    return false;
}

} // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t
kqshol_DayColor(std::int32_t dayNumber)
{
    const QDate date = QDate(1899, 12, 30).addDays(dayNumber);
    if (!date.isValid())
        return 0;
    if (date.dayOfWeek() == 7 || isHoliday(date))
        return 2;
    return date.dayOfWeek() == 6 ? 1 : 0;
}

namespace {
const TResourceModuleData moduleData{ResourceModuleMagic, "kqshol"};
}

extern "C" __attribute__((visibility("default"))) std::uintptr_t kqshol_ModuleHandle(void)
{
    return reinterpret_cast<std::uintptr_t>(&moduleData);
}
