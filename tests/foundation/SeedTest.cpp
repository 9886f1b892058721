/*
 * Checks the seed database that a new installation starts from. It must hold the expected tables
 * and the built-in settings, colours, change history, shifts, work types and employment types.
 * SetUp opens the database file from the test home's data folder and TearDown frees it. column()
 * runs a query through TRecordSet and collects one named column of every row as text.
 */
#include "foundation/Dbunit.h"
#include "tests/common/TestHome.h"

#include <gtest/gtest.h>

// The seed data folder that a new installation starts from.
class Seed : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path must be set with InitDatabase before QelDatabaseOpenDatabase opens it.
        Dbunit::InitDatabase(home.Dat() + QStringLiteral("kelmora.bin"));
        ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
    }
    void TearDown() override { Dbunit::FreeDatabase(); }
    QStringList column(const QString &sql, const QString &name)
    {
        TRecordSet rs(Database);
        QString error;
        // A failed query is recorded but returns an empty list, so the calling test goes on to its
        // own checks.
        EXPECT_TRUE(rs.Open(sql, error)) << error.toStdString();
        QStringList values;
        while (rs.NotXOF()) {
            values << rs.NVLValue(name);
            rs.MoveNext();
        }
        return values;
    }
    TestHome home;
};

TEST_F(Seed, HoldsEveryTable)
{
    const QStringList tables = column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"),
                                      QStringLiteral("name"));
    // Names are given in UTF-8 so that 変更履歴 compares equal to the name SQLite reports.
    for (const char *t : {"M_SYSTEM", "M_KUBUN", "M_SAGYO", "M_SHIFT", "M_HITO", "M_HITO_RIREKI", "M_HITOSKILL",
                          "M_HAISHIN", "M_HOLIDAY", "M_HOLIDAY2", "M_KOYOMI", "M_MAIL_HINAGATA", "M_HITO_JISSEKI",
                          "M_HITO_DAITYO", "TR_CALENDAR", "TR_CAL_DETAIL", "TR_CAL_YOTEI", "TR_MAIL_BUF",
                          "TR_MAIL_DETAIL", "W_GATSUDO", "変更履歴"})
        EXPECT_TRUE(tables.contains(QString::fromUtf8(t))) << t;
}

TEST_F(Seed, HoldsTheBuiltInRows)
{
    const QStringList settings = column(
        QStringLiteral("SELECT SYS_NO FROM M_SYSTEM WHERE SYS_NO BETWEEN 10001 AND 10024 AND VAL IS NOT NULL"),
        QStringLiteral("SYS_NO"));
    // The range holds exactly 24 numbers, so every setting must exist and have a value.
    EXPECT_EQ(settings.size(), 24);
    const QStringList colours = column(QStringLiteral("SELECT SYS_NO FROM M_SYSTEM WHERE SYS_NO BETWEEN 20001 AND 20019"),
                                       QStringLiteral("SYS_NO"));
    // The range 20001..20019 spans 19 numbers, so exactly one is absent.
    EXPECT_EQ(colours.size(), 18) << "every colour row but 20003";
    // The Japanese table and column names need double quotes. The two change-history dates come
    // back sorted.
    EXPECT_EQ(column(QStringLiteral("SELECT \"日時\" FROM \"変更履歴\" ORDER BY 1"), QStringLiteral("日時")),
              (QStringList{QStringLiteral("20050901"), QStringLiteral("20050920")}));
    EXPECT_FALSE(column(QStringLiteral("SELECT SHIFT_NO FROM M_SHIFT"), QStringLiteral("SHIFT_NO")).isEmpty());
    EXPECT_FALSE(column(QStringLiteral("SELECT SAGYO_NO FROM M_SAGYO"), QStringLiteral("SAGYO_NO")).isEmpty());
    EXPECT_FALSE(column(QStringLiteral("SELECT KUBUN_NO FROM M_KUBUN"), QStringLiteral("KUBUN_NO")).isEmpty());
}
