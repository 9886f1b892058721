/*
 * Tests TCalendarData and TCalendarInfo. TCalendarData loads a month's holiday and mail rows and
 * answers IsMailSent for each date. TCalendarInfo is a day record whose setters raise Modified.
 * The SeedWithSql fixture gives a database that exec writes to, and asked collects the text of
 * each message shown.
 */
#include "foundation/Calinfo.h"
#include "tests/foundation/ConfcommFixture.h"

#include <functional>

using CalendarMonth = SeedWithSql;

TEST_F(CalendarMonth, MailDaysOfTheLoadedMonth)
{
    // January 5 and 10 carry flag 1 and January 6 carries flag 0.
    exec(QStringLiteral(
        "INSERT INTO M_HOLIDAY VALUES ('20240105', 1), ('20240106', 0), ('20240110', 1)"));
    // A mail row counts as sent by the cases below when its third column holds a date and its last
    // column is 1. The January 31 row has NULL and 0 and does not count.
    exec(QStringLiteral(
        "INSERT INTO TR_MAIL_DETAIL VALUES ('20240106090000', 1, '20240106', 1), "
        "('20240107090000', 1, '20240107', 1), ('20240107090000', 2, '20240107', 1), "
        "('20240201090000', 1, '20240201', 1), ('20240131090000', 1, NULL, 0)"));
    TCalendarData month;
    // Load takes any day of the month; 20240115 loads January.
    month.Load(QStringLiteral("20240115"));
    struct Case {
        const char *date;
        bool sent;
    };
    // January 6 and 7 have sent mail whatever their holiday rows say. January 10 has no mail row,
    // and February 1 is outside the loaded month.
    const Case cases[] = {
        {"20240106", true},                       // a day with a holiday row
        {"20240107", true},                       // a day without one
        {"20240105", false},                      // closed, no mail
        {"20240110", false}, {"20240131", false}, // mail not sent yet
        {"20240201", false},                      // outside the month
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(month.IsMailSent(QString::fromLatin1(c.date)), c.sent);
    }
    // No query failed, so no message was shown.
    EXPECT_TRUE(asked.isEmpty());

    // Loading February replaces January's data, not adds to it.
    month.Load(QStringLiteral("20240201"));
    EXPECT_TRUE(month.IsMailSent(QStringLiteral("20240201")));
    EXPECT_FALSE(month.IsMailSent(QStringLiteral("20240107"))) << "the month before is gone";
}

TEST_F(CalendarMonth, AFailingQueryIsShownAndTheOtherStillRead)
{
    exec(QStringLiteral("INSERT INTO TR_MAIL_DETAIL VALUES ('20240107090000', 1, '20240107', 1)"));
    // Dropping M_HOLIDAY makes only the holiday query fail.
    exec(QStringLiteral("DROP TABLE M_HOLIDAY"));
    TCalendarData month;
    month.Load(QStringLiteral("20240107"));
    // Exactly one message is shown, naming the failed table, and the mail rows are still read.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.at(0).contains(u"M_HOLIDAY")) << asked.at(0).toStdString();
    EXPECT_TRUE(month.IsMailSent(QStringLiteral("20240107")));
}

TEST(CalendarInfo, DiaryLinesAndTheModifiedMark)
{
    TCalendarInfo day;
    EXPECT_FALSE(day.Modified);
    EXPECT_EQ(day.GetDetailCount(), 0);

    // InitDetails sets the number of diary lines and raises Modified.
    day.InitDetails(3);
    EXPECT_EQ(day.GetDetailCount(), 3);
    EXPECT_TRUE(day.Modified);
    day.SetDetail(2, QStringLiteral("納品遅れ"), QStringLiteral("20240107153000"));

    day.Modified = false;
    // Growing from 3 to 5 lines keeps the text and stamp of existing lines.
    day.InitDetails(5);
    EXPECT_EQ(day.GetDetailCount(), 5);
    QString comment, stamp;
    day.GetDetail(2, comment, stamp);
    EXPECT_EQ(comment, QStringLiteral("納品遅れ")) << "an existing line keeps its text";
    EXPECT_EQ(stamp, QStringLiteral("20240107153000"));

    day.Modified = false;
    // Row 9 is past the five lines. The call still raises Modified but adds nothing, and GetDetail
    // gives empty text for it.
    day.SetDetail(9, QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_TRUE(day.Modified);
    EXPECT_EQ(day.GetDetailCount(), 5) << "a row without a line is not added";
    day.GetDetail(9, comment, stamp);
    EXPECT_TRUE(comment.isEmpty() && stamp.isEmpty());

    // Modified is cleared before each setter, so each setter alone must raise it.
    const std::function<void(TCalendarInfo &)> setters[] = {
        [](TCalendarInfo &d) { d.SetHoliday(1); },   [](TCalendarInfo &d) { d.SetTenkiAsa(2); },
        [](TCalendarInfo &d) { d.SetTenkiHiru(3); }, [](TCalendarInfo &d) { d.SetTenkiYoru(4); },
        [](TCalendarInfo &d) { d.SetComment({}); },  [](TCalendarInfo &d) { d.SetDate({}); },
    };
    for (const auto &set : setters) {
        day.Modified = false;
        set(day);
        EXPECT_TRUE(day.Modified);
    }
    // Packs the four values into decimal digits, so 1, 2, 3 and 4 read back as 1234.
    EXPECT_EQ(day.GetHoliday() * 1000 + day.GetTenkiAsa() * 100 + day.GetTenkiHiru() * 10 +
                  day.GetTenkiYoru(),
              1234);
}
