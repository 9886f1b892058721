/*
 * Tests a month colour cache over the M_KOYOMI table. Loading a month seeds a six-digit marker row
 * for that month and for both neighbours, then reads day colour numbers back modulo 3. Months 0
 * and 13 are ignored. A failed seed shows as one message. RestoreMonth goes back to the month kept
 * by KeepMonth or by the first load.
 */
#include "foundation/Confkoyomi.h"
#include "foundation/Confcomm.h"
#include "tests/foundation/MonthCacheFixture.h"

#include <gtest/gtest.h>

namespace {

class Calendar : public MonthCache {
protected:
    // Values below 1000000 are the six-digit year-month markers, such as 200501, one row per
    // seeded month.
    QStringList markers()
    {
        QStringList list;
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT YYYYMMDD FROM M_KOYOMI WHERE YYYYMMDD < 1000000 "
                                           "ORDER BY YYYYMMDD"),
                            error));
        for (; rs.NotXOF(); rs.MoveNext())
            list << rs.NVLValue(QStringLiteral("YYYYMMDD"));
        return list;
    }
};

} // namespace

TEST_F(Calendar, LoadingAMonthSeedsItsNeighboursOnceAndReadsTheirColours)
{
    Koyomi->LoadMonth(2005, 1);
    // Loading January 2005 also seeds December 2004 and February 2005.
    EXPECT_EQ(markers(), (QStringList{"200412", "200501", "200502"}));
    struct Case {
        const char *date;
        int color;
    };
    // A malformed date and the empty string read as 0, like a plain day.
    const Case seeded[] = {
        {"20050101", 2}, // New Year's Day
        {"20050108", 1}, // a Saturday
        {"20050104", 0}, {"20041223", 2},
        {"20050211", 2}, {"20050320", 0}, // a Sunday, but outside the three months
        {"2005010x", 0}, {"", 0},
    };
    for (const Case &c : seeded)
        EXPECT_EQ(Koyomi->GetColorNo(QString::fromLatin1(c.date)), c.color) << c.date;

    // A seeded month is read as stored, never seeded again; numbers count
    // modulo 3.
    exec(QStringLiteral("DELETE FROM M_KOYOMI WHERE YYYYMMDD = 20050101"));
    exec(QStringLiteral(
        "INSERT INTO M_KOYOMI (YYYYMMDD, COLORNO) VALUES (20050104, 3), (20050105, 5)"));
    // A stored 3 reads 3 mod 3 = 0 and a stored 5 reads 2, which GetColor turns into DayColor2.
    Koyomi->LoadMonth(2005, 1);
    EXPECT_EQ(Koyomi->GetColorNo(QStringLiteral("20050101")), 0);
    EXPECT_EQ(Koyomi->GetColorNo(QStringLiteral("20050104")), 0);
    EXPECT_EQ(Koyomi->GetColorNo(QStringLiteral("20050105")), 2);
    EXPECT_EQ(Koyomi->GetColor(QStringLiteral("20050105")), ColorSettings.DayColor2);

    for (int month : {0, 13}) {
        // Months 0 and 13 change nothing: January stays loaded with its colours.
        Koyomi->LoadMonth(2005, quint16(month));
        EXPECT_EQ(Koyomi->LoadedMonth(), 1);
        EXPECT_EQ(Koyomi->GetColorNo(QStringLiteral("20050105")), 2);
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Calendar, AFailedSeedIsShownAndLeavesEveryDayPlain)
{
    Koyomi->LoadMonth(2005, 1);
    exec(QStringLiteral("ALTER TABLE M_KOYOMI RENAME TO M_KOYOMI_GONE"));
    // With the table renamed, seeding June fails with one message naming the table, and even a
    // January day then reads 0.
    Koyomi->LoadMonth(2005, 6);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("M_KOYOMI"))) << messages[0].toStdString();
    EXPECT_EQ(Koyomi->GetColorNo(QStringLiteral("20050101")), 0);
}

TEST_F(Calendar, RestoreReloadsOnlyWhenAnotherMonthIsLoaded)
{
    Koyomi->LoadMonth(2005, 1); // the first load is also the kept month
    Koyomi->LoadMonth(2005, 6);
    // RestoreMonth leaves June, loads January again and reads its colours.
    Koyomi->RestoreMonth();
    EXPECT_EQ(Koyomi->LoadedMonth(), 1);
    EXPECT_EQ(Koyomi->GetColorNo(QStringLiteral("20050101")), 2);

    Koyomi->KeepMonth();
    exec(QStringLiteral("DELETE FROM M_KOYOMI WHERE YYYYMMDD = 20050101"));
    // January is already loaded, so RestoreMonth does not read it again and the cached 2 outlives
    // the deleted row.
    Koyomi->RestoreMonth();
    EXPECT_EQ(Koyomi->GetColorNo(QStringLiteral("20050101")), 2);
}
