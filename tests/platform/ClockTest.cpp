/*
 * Tests the conversion between dates and day numbers, and a settable today that overrides the
 * system date until it is cleared.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, DayNumbersCountFromTheLastDaysOf1899)
{
    struct Case {
        QDate date;
        int number;
    };
    // 1900-03-01 gives 61: 1899-12-31 is 1, 1900-01-01 is 2, and January's 31 days plus February's
    // 28 add 59.
    const Case cases[] = {{QDate(1899, 12, 30), 0},
                          {QDate(1899, 12, 29), -1},
                          {QDate(1900, 3, 1), 61},
                          {QDate(2025, 1, 1), 45658}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toString().toStdString());
        EXPECT_EQ(Clock::DayNumber(c.date), c.number);
        EXPECT_EQ(Clock::FromDayNumber(c.number), c.date);
    }
}

TEST(Clock, ASetTodayHoldsUntilCleared)
{
    Clock::SetToday(QDate(2019, 4, 30));
    EXPECT_EQ(Clock::Today(), QDate(2019, 4, 30));
    EXPECT_EQ(Clock::TodayNumber(), Clock::DayNumber(QDate(2019, 4, 30)));
    // An invalid date clears the override, so Today returns the system date again.
    Clock::SetToday(QDate());
    EXPECT_EQ(Clock::Today(), QDate::currentDate());
}
