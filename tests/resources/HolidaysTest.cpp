#include "resources/Resourcelibs.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

int colorOf(const QDate &date)
{
    return kqshol_DayColor(std::int32_t(QDate(1899, 12, 30).daysTo(date)));
}

// The days of a year the library marks red (Sundays excluded, as they are red
// anyway), as "mmdd".
QStringList redWeekdays(int year, int fromMonth = 1, int toMonth = 12)
{
    QStringList days;
    for (QDate d(year, fromMonth, 1); d <= QDate(year, toMonth, 1).addMonths(1).addDays(-1);
         d = d.addDays(1))
        if (d.dayOfWeek() != 7 && colorOf(d) == 2)
            days << d.toString(QStringLiteral("MMdd"));
    return days;
}

} // namespace

TEST(Holidays, WeekendsAreBlueAndRedOrdinaryDaysBlack)
{
    EXPECT_EQ(colorOf(QDate(2024, 6, 8)), 1);  // Saturday
    EXPECT_EQ(colorOf(QDate(2024, 6, 9)), 2);  // Sunday
    EXPECT_EQ(colorOf(QDate(2024, 6, 10)), 0); // Monday
}

TEST(Holidays, TenDaysOffAroundTheEnthronementIn2019)
{
    // 4/27 is a plain Saturday; 4/28 to 5/6 are all days off: 昭和の日, two
    // bridge days around the enthronement day, 憲法記念日, みどりの日, こどもの日
    // on a Sunday and its substitute on 5/6.
    EXPECT_EQ(colorOf(QDate(2019, 4, 27)), 1);
    for (QDate d(2019, 4, 28); d <= QDate(2019, 5, 6); d = d.addDays(1)) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(colorOf(d), 2);
    }
    EXPECT_EQ(colorOf(QDate(2019, 5, 7)), 0);
    EXPECT_EQ(colorOf(QDate(2019, 10, 22)), 2); // 即位礼正殿の儀
    EXPECT_EQ(colorOf(QDate(2019, 12, 23)), 0); // no emperor's birthday in 2019
}

TEST(Holidays, WholeYearsWithTheMovedOlympicHolidays)
{
    struct Case {
        int year;
        const char *days;
    };
    const Case cases[] = {
        // 2020: 海の日 and スポーツの日 on 7/23-24, 山の日 on 8/10; no October holiday.
        {2020, "0101,0113,0211,0224,0320,0429,0504,0505,0506,0723,0724,0810,0921,0922,1103,1123"},
        // 2021: 7/22-23, 山の日 on Sunday 8/8 with its substitute 8/9.
        {2021, "0101,0111,0211,0223,0320,0429,0503,0504,0505,0722,0723,0809,0920,0923,1103,1123"},
        // 2015: the September bridge day between 敬老の日 and 秋分の日.
        {2015, "0101,0112,0211,0321,0429,0504,0505,0506,0720,0921,0922,0923,1012,1103,1123,1223"},
        // 1990: the old fixed days, Monday substitutes, 5/4 as a bridge day, the
        // ceremony of 11/12; holidays on Saturdays are red too.
        {1990, "0101,0115,0212,0321,0430,0503,0504,0505,0915,0924,1010,1103,1112,1123,1224"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(redWeekdays(c.year).join(u','), QString::fromLatin1(c.days));
    }
}

TEST(Holidays, EquinoxDays)
{
    struct Case {
        int year, spring, autumn;
    };
    const Case cases[] = {
        {2024, 20, 22}, {2025, 20, 23}, {2026, 20, 23}, {2012, 20, 22}, {1979, 21, 24}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(colorOf(QDate(c.year, 3, c.spring)), 2);
        EXPECT_EQ(colorOf(QDate(c.year, 9, c.autumn)), 2);
        for (QDate d : {QDate(c.year, 3, c.spring - 1), QDate(c.year, 3, c.spring + 1)})
            EXPECT_EQ(colorOf(d), d.dayOfWeek() == 7 ? 2 : (d.dayOfWeek() == 6 ? 1 : 0)) << d.day();
    }
    EXPECT_EQ(colorOf(QDate(2024, 9, 23)), 2); // 秋分の日 2024 on a Sunday: substitute
    EXPECT_EQ(colorOf(QDate(2026, 9, 22)), 2); // between 敬老の日 and 秋分の日
}

TEST(Holidays, NothingBeforeTheLawAndNoSubstituteBefore1973)
{
    EXPECT_EQ(colorOf(QDate(1948, 5, 5)), 0);  // before the law came into force
    EXPECT_EQ(colorOf(QDate(1948, 11, 3)), 2); // 文化の日, its first year
    EXPECT_EQ(colorOf(QDate(1967, 1, 16)), 0); // 成人の日 1967 fell on a Sunday: no substitute yet
    EXPECT_EQ(colorOf(QDate(1973, 4, 30)), 2); // the first substitute holiday
    EXPECT_EQ(colorOf(QDate(1899, 12, 30).addDays(-800000)), 0);
}
