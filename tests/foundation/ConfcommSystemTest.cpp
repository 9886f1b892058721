#include "foundation/Confcomm.h"
#include "foundation/Dbunit.h"
#include "foundation/Mkutil2.h"
#include "tests/common/TestHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The seed database, open, with the SQL library.
class SystemValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dbunit::InitDatabase(home.Dat() + QStringLiteral("kelmora.bin"));
        ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
        Mkutil2::RSQCreate(QStringLiteral("QUERYSTR"), QStringLiteral("TEXT"));
        rs = std::make_unique<TRecordSet>(Database);
    }
    void TearDown() override
    {
        rs.reset();
        Mkutil2::RSQDestroy();
        Dbunit::FreeDatabase();
    }
    void exec(const QString &sql)
    {
        QString error;
        ASSERT_TRUE(Database->Execute(sql, error)) << error.toStdString();
    }
    TMSystem read()
    {
        TMSystem s;
        QString error;
        EXPECT_TRUE(Confcomm::ReadSystem(*rs, s, error)) << error.toStdString();
        EXPECT_FALSE(rs->IsOpen());
        return s;
    }
    QString text(const QString &sql)
    {
        TRecordSet q(Database);
        QString error;
        EXPECT_TRUE(q.Open(sql, error)) << error.toStdString();
        return q.NotXOF() ? q.NVLValue(QStringLiteral("V")) : QStringLiteral("(no row)");
    }

    TestHome home;
    std::unique_ptr<TRecordSet> rs;
};

} // namespace

TEST_F(SystemValues, WithoutRowsEveryValueIsItsDefault)
{
    exec(QStringLiteral("DELETE FROM M_SYSTEM WHERE SYS_NO < 20000"));
    TMSystem s;
    s.ClosingDay = 3;
    s.CompanyName = QStringLiteral("前の会社");
    QString error;
    ASSERT_TRUE(Confcomm::ReadSystem(*rs, s, error));
    EXPECT_EQ(s.ClosingDay, 29);
    EXPECT_EQ(s.WeekEndDay, 1);
    EXPECT_EQ(s.HolidayWarnCount, 5);
    EXPECT_EQ(s.WageBandBounds, (std::array<int, 6>{0, 2400, 2400, 2400, 2400, 2400}));
    EXPECT_EQ(s.StartHour, 8);
    EXPECT_EQ(s.DateChangeHour, 0);
    EXPECT_EQ(s.PayMonthOffset, 1);
    EXPECT_EQ(s.PayDay, 29);
    EXPECT_TRUE(s.RoundStartUp);
    EXPECT_FALSE(s.RoundEndUp);
    EXPECT_EQ(s.Sys10021, 7);
    EXPECT_EQ(s.RoundMinutes, 15);
    EXPECT_EQ(s.PayRoundThreshold, 50);
    EXPECT_EQ(s.MonthBase, 0);
    EXPECT_EQ(s.CompanyName, QStringLiteral("前の会社")) << "the defaults leave the texts alone";
}

TEST_F(SystemValues, StoredValuesAreClampedToTheirRanges)
{
    struct Case {
        int sysNo;
        int stored;
        int TMSystem::*field;
        int expected;
    };
    const Case cases[] = {
        {10001, 0, &TMSystem::ClosingDay, 1},
        {10001, 31, &TMSystem::ClosingDay, 29},
        {10001, 15, &TMSystem::ClosingDay, 15},
        {10002, 9, &TMSystem::WeekEndDay, 7},
        {10002, 0, &TMSystem::WeekEndDay, 1},
        {10003, -1, &TMSystem::HolidayWarnCount, 0},
        {10003, 40, &TMSystem::HolidayWarnCount, 40},
        {10005, -9, &TMSystem::Sys10005, -9},
        {10006, 30, &TMSystem::DateChangeHour, 23},
        {10007, 25, &TMSystem::StartHour, 23},
        {10007, -2, &TMSystem::StartHour, 0},
        {10008, 5, &TMSystem::PayMonthOffset, 2},
        {10008, -1, &TMSystem::PayMonthOffset, 0},
        {10009, 0, &TMSystem::PayDay, 1},
        {10009, 30, &TMSystem::PayDay, 29},
        {10021, 12, &TMSystem::Sys10021, 12},
        {10022, 30, &TMSystem::RoundMinutes, 30},
        {10023, 150, &TMSystem::PayRoundThreshold, 100},
        {10023, -3, &TMSystem::PayRoundThreshold, 0},
        {10024, 7, &TMSystem::MonthBase, 7},
        {10024, -1, &TMSystem::MonthBase, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sysNo << " stored as " << c.stored);
        exec(QStringLiteral("UPDATE M_SYSTEM SET VAL = %1 WHERE SYS_NO = %2")
                 .arg(c.stored)
                 .arg(c.sysNo));
        EXPECT_EQ(read().*c.field, c.expected);
    }
}

TEST_F(SystemValues, TextsFlagsAndWageBands)
{
    exec(QStringLiteral("UPDATE M_SYSTEM SET TITLE = '0000,0900,1700' WHERE SYS_NO = 10004"));
    exec(QStringLiteral("UPDATE M_SYSTEM SET TITLE = '株式会社 見本' WHERE SYS_NO = 10010"));
    exec(QStringLiteral("UPDATE M_SYSTEM SET TITLE = '皆勤手当' WHERE SYS_NO = 10013"));
    exec(QStringLiteral("UPDATE M_SYSTEM SET VAL = 0 WHERE SYS_NO = 10019"));
    exec(QStringLiteral("UPDATE M_SYSTEM SET VAL = -1 WHERE SYS_NO = 10020"));
    exec(QStringLiteral("INSERT INTO M_SYSTEM VALUES (10500, 'x', 99), (10000, 'y', 1)"));
    TMSystem s = read();
    EXPECT_EQ(s.WageBandBounds, (std::array<int, 6>{0, 900, 1700, 2400, 2400, 2400}));
    EXPECT_EQ(s.CompanyName, QStringLiteral("株式会社 見本"));
    EXPECT_EQ(s.TeateNames[0], QStringLiteral("通勤手当"));
    EXPECT_EQ(s.TeateNames[2], QStringLiteral("皆勤手当"));
    EXPECT_TRUE(s.TeateNames[3].isEmpty()) << "NULL reads as empty";
    EXPECT_FALSE(s.RoundStartUp);
    EXPECT_TRUE(s.RoundEndUp);

    // A longer list than six bounds fills the six and ignores the rest.
    exec(QStringLiteral(
        "UPDATE M_SYSTEM SET TITLE = '0100,0200,0300,0400,0500,0600,0700' WHERE SYS_NO = 10004"));
    EXPECT_EQ(read().WageBandBounds, (std::array<int, 6>{100, 200, 300, 400, 500, 600}));
}

TEST_F(SystemValues, NullValueReadsAsItsDefaultButATextValueFails)
{
    // VAL is NOT NULL in our schema; a database from elsewhere may lack that.
    exec(QStringLiteral(
        "CREATE TABLE M_SYSTEM2 (SYS_NO INTEGER PRIMARY KEY, TITLE TEXT, VAL INTEGER)"));
    exec(QStringLiteral("INSERT INTO M_SYSTEM2 SELECT * FROM M_SYSTEM"));
    exec(QStringLiteral("DROP TABLE M_SYSTEM"));
    exec(QStringLiteral("ALTER TABLE M_SYSTEM2 RENAME TO M_SYSTEM"));
    exec(QStringLiteral(
        "UPDATE M_SYSTEM SET VAL = NULL WHERE SYS_NO IN (10001, 10010, 10019, 10500)"));
    exec(QStringLiteral("UPDATE M_SYSTEM SET VAL = 3 WHERE SYS_NO = 10009"));
    TMSystem s = read();
    EXPECT_EQ(s.ClosingDay, 29);
    EXPECT_TRUE(s.RoundStartUp);
    EXPECT_EQ(s.PayDay, 3) << "rows after the NULL are still read";

    exec(QStringLiteral("UPDATE M_SYSTEM SET VAL = 'abc' WHERE SYS_NO = 10002"));
    QString error;
    EXPECT_FALSE(Confcomm::ReadSystem(*rs, s, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(rs->IsOpen());

    exec(QStringLiteral("UPDATE M_SYSTEM SET VAL = 1 WHERE SYS_NO = 10002"));
    exec(QStringLiteral("UPDATE M_SYSTEM SET TITLE = '0000,09:00' WHERE SYS_NO = 10004"));
    EXPECT_FALSE(Confcomm::ReadSystem(*rs, s, error)) << "a wage bound that is no number";
}
