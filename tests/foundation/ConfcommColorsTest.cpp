/*
 * Checks two Confcomm reads against a started test environment: colour settings taken from
 * M_SYSTEM rows numbered 20000 and up, and the start-up password file being written, read back,
 * matched and refused when damaged. The fixture starts the libraries before each colour test. Its
 * exec runs raw SQL and fails the test with the database's own error text.
 */
#include "foundation/Confcomm.h"
#include "foundation/Dbunit.h"
#include "foundation/Mkutil2.h"
#include "tests/common/TestStartup.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
class SeedDatabase : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(startup.Start(TestStartup::Libraries)); }
    void exec(const QString &sql)
    {
        QString error;
        ASSERT_TRUE(Database->Execute(sql, error)) << error.toStdString();
    }
    TestStartup startup;
};
} // namespace

TEST_F(SeedDatabase, ColourRowsFillTheirOwnFields)
{
    // Removes every colour row, so the first read can only yield what DefaultColorSettings put in
    // c.
    exec(QStringLiteral("DELETE FROM M_SYSTEM WHERE SYS_NO >= 20000"));
    TColorSettings c;
    Confcomm::DefaultColorSettings(c);
    TRecordSet rs(Database);
    QString error;
    ASSERT_TRUE(Confcomm::ReadColorSettings(rs, c, error));
    EXPECT_EQ(c.SelectedColor, 0xBFBFFF) << "no rows: the defaults";

    // Only 20005, 20006 and 20019 are expected to land in a field here; 20003, 20000 and 20020
    // must leave their fields at the defaults.
    exec(QStringLiteral("INSERT INTO M_SYSTEM VALUES (20003, NULL, 1), (20005, NULL, 5), (20006, NULL, 6), "
                        "(20000, NULL, 7), (20020, NULL, 8), (20019, NULL, 9)"));
    ASSERT_TRUE(Confcomm::ReadColorSettings(rs, c, error));
    EXPECT_EQ(c.FocusedColor, 0xDCFFB9) << "20003 fills nothing";
    EXPECT_EQ(c.SelectedColor, 5);
    EXPECT_EQ(c.DisabledColor, 6);
    EXPECT_EQ(c.DayColor2, 9);
    EXPECT_EQ(c.EvenRowColor, 0xFFFFFF) << "20000 and 20020 fill nothing";
    EXPECT_EQ(c.WeekdayHeadColor, 0xC8FFFF);

    // A text VAL must fail the read, and rs is expected closed afterwards so the same record set
    // can be opened again.
    exec(QStringLiteral("UPDATE M_SYSTEM SET VAL = 'abc' WHERE SYS_NO = 20006"));
    EXPECT_FALSE(Confcomm::ReadColorSettings(rs, c, error));
    EXPECT_FALSE(rs.IsOpen());
}

TEST(StartUpPassword, SetVerifyChangeAndClear)
{
    TestHome home;
    QString stored, error;
    ASSERT_TRUE(Confcomm::ReadPassword(stored, error)) << error.toStdString();
    EXPECT_TRUE(stored.isEmpty()) << "the seed holds no password";

    // The surrounding spaces belong to the password, so the trimmed form must not match the stored
    // value.
    ASSERT_TRUE(Confcomm::WritePassword(QStringLiteral(" 店長 pass "), error));
    ASSERT_TRUE(Confcomm::ReadPassword(stored, error));
    EXPECT_FALSE(stored.contains(QStringLiteral("店長"))) << "never kept in the clear";
    EXPECT_TRUE(Confcomm::PasswordMatches(stored, QStringLiteral(" 店長 pass ")));
    EXPECT_FALSE(Confcomm::PasswordMatches(stored, QStringLiteral("店長 pass")));

    // A read-only file must not stop the write; clearing the password is expected to replace the
    // file and read back empty.
    QFile::setPermissions(Confcomm::PasswordFilePath(), QFile::ReadOwner);
    ASSERT_TRUE(Confcomm::WritePassword(QString(), error)) << "a read-only file is replaced";
    ASSERT_TRUE(Confcomm::ReadPassword(stored, error));
    EXPECT_TRUE(stored.isEmpty());
}

TEST(StartUpPassword, DamagedOrEmptyFileFailsToRead)
{
    TestHome home;
    QString stored, error;
    // Two contents, plain text and a short byte sequence; each is expected to fail the read with a
    // message.
    for (const QByteArray &bytes : {QByteArray("broken"), QByteArray::fromHex("00000000789c030000000001")}) {
        ASSERT_TRUE(TestFiles::WriteAll(Confcomm::PasswordFilePath(), bytes));
        EXPECT_FALSE(Confcomm::ReadPassword(stored, error));
        EXPECT_FALSE(error.isEmpty());
    }
}
