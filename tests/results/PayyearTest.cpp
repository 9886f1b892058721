/*
 * Checks Payyear against dates on both sides of the 1989 and 2019 era changes: the stored year is
 * the Gregorian year minus 1988 in every case (2025 → 37, and 1 for both 7 and 8 January 1989),
 * converts back to the same year and date, and the shown text follows the era in force on that
 * day.
 */
#include "results/Payyear.h"

#include <gtest/gtest.h>

TEST(Payyear, OneRuleStoresAndShowsThePayYearAcrossTheEraChanges)
{
    struct Case {
        QDate date;
        int stored;
        const char *shown;
    };
    const Case cases[] = {
        {QDate(1989, 1, 7), 1, "昭和64年"},   {QDate(1989, 1, 8), 1, "平成1年"},
        {QDate(2005, 9, 25), 17, "平成17年"}, {QDate(2019, 4, 30), 31, "平成31年"},
        {QDate(2019, 5, 1), 31, "令和1年"},   {QDate(2025, 6, 25), 37, "令和7年"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(Payyear::StoredYear(c.date), c.stored);
        EXPECT_EQ(Payyear::GregorianYear(c.stored), c.date.year());
        EXPECT_EQ(Payyear::PayDate(c.stored, c.date.month(), c.date.day()), c.date);
        EXPECT_EQ(Payyear::ShownYear(c.date), QString::fromUtf8(c.shown));
    }
}

TEST(Payyear, AStoredDateThatIsNoCalendarDateIsInvalid)
{
    // Stored years convert before the calendar check, so 29 February is valid only when the
    // Gregorian year is a leap year, and month 13 never is.
    EXPECT_FALSE(Payyear::PayDate(31, 2, 29).isValid()); // 2019
    EXPECT_TRUE(Payyear::PayDate(32, 2, 29).isValid());  // 2020
    EXPECT_FALSE(Payyear::PayDate(37, 13, 1).isValid());
}
