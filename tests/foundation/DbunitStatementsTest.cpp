// The prepared statements the database keeps for the SQL library: record sets
// and batches that use the same statement, a close and open in between, and
// failures on the way.
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkutil2.h"
#include "tests/common/TestStartup.h"

#include <QDate>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <iterator>

namespace {

// The seed database opened as Database with a probe table whose value column
// has no type, so that it keeps the type each value was bound with, and a
// small SQL library of statements on it in place of the program's.
class LibraryStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startup.Start(TestStartup::Libraries));
        QString error;
        ASSERT_TRUE(Database->Execute(
            QStringLiteral("CREATE TABLE T_PROBE (K INTEGER PRIMARY KEY, V)"), error))
            << error.toStdString();
        programLibrary = RSQ;
        RSQ = new TResourceQuery(
            QByteArrayLiteral("PROBE_INS=INSERT INTO T_PROBE (K, V) VALUES (?, ?)\n"
                              "PROBE_SEL=SELECT K, V, typeof(V) AS T FROM T_PROBE WHERE K BETWEEN "
                              "? AND ? ORDER BY K\n"
                              "PROBE_DEL=DELETE FROM T_PROBE WHERE K = ?\n"));
    }
    void TearDown() override
    {
        delete RSQ;
        RSQ = programLibrary;
    }

    void insert(int key, const QVariant &value)
    {
        QString error;
        ASSERT_TRUE(Database->Execute(TSqlStatement("PROBE_INS", {key, value}), error))
            << error.toStdString();
    }
    // The keys of the rows between from and to, read through a record set.
    QList<int> keys(int from, int to)
    {
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(TSqlStatement("PROBE_SEL", {from, to}), error)) << error.toStdString();
        QList<int> result;
        for (; rs.NotXOF(); rs.MoveNext())
            result << rs.NVLAsInt(QStringLiteral("K"), -1);
        return result;
    }

    TestStartup startup;
    TResourceQuery *programLibrary = nullptr;
};

} // namespace

TEST_F(LibraryStatements, ABatchStoresEveryValueAsAStatementOfItsOwnWould)
{
    // Each value written through a library statement and through a plain
    // statement of the same text must come back with the same type and text.
    const QVariant values[] = {QVariant(),
                               QVariant(7),
                               QVariant(qint64(1) << 40),
                               QVariant(1.5),
                               QVariant(true),
                               QVariant(QStringLiteral("店舗's")),
                               Dbunit::TextValue(QString()),
                               Dbunit::TextOrNull(QString()),
                               QVariant(QString()),
                               QVariant(QDate(2024, 1, 2)),
                               QVariant(QDate()),
                               QVariant(QByteArrayLiteral("a\0b")),
                               QVariant(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))};
    const QString sql = TSqlStatement("PROBE_INS").Sql();
    QString error;
    for (int i = 0; i < int(std::size(values)); ++i) {
        insert(i, values[i]);
        ASSERT_TRUE(Database->Execute(sql, {1000 + i, values[i]}, error)) << error.toStdString();
    }
    TRecordSet library(Database);
    TRecordSet plain(Database);
    ASSERT_TRUE(library.Open(TSqlStatement("PROBE_SEL", {0, 999}), error));
    ASSERT_TRUE(plain.Open(TSqlStatement("PROBE_SEL", {1000, 1999}), error));
    for (int i = 0; i < int(std::size(values)); ++i, library.MoveNext(), plain.MoveNext()) {
        ASSERT_TRUE(library.NotXOF() && plain.NotXOF()) << i;
        EXPECT_EQ(library.NVLValue(QStringLiteral("T")), plain.NVLValue(QStringLiteral("T"))) << i;
        EXPECT_EQ(library.Value(QStringLiteral("V")), plain.Value(QStringLiteral("V"))) << i;
    }
    EXPECT_TRUE(library.IsEOF() && plain.IsEOF());
}

TEST_F(LibraryStatements, TwoRecordSetsOfOneStatementReadTheirOwnRows)
{
    for (int k = 1; k <= 6; ++k)
        insert(k, k * 10);
    QString error;
    TRecordSet outer(Database);
    ASSERT_TRUE(outer.Open(TSqlStatement("PROBE_SEL", {1, 3}), error)) << error.toStdString();
    QList<int> seen;
    for (; outer.NotXOF(); outer.MoveNext()) {
        seen << outer.NVLAsInt(QStringLiteral("K"), -1);
        // The same statement opened and closed while the outer one reads.
        EXPECT_EQ(keys(4, 6), (QList<int>{4, 5, 6}));
    }
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
    outer.MoveFirst();
    EXPECT_EQ(outer.NVLAsInt(QStringLiteral("K"), -1), 1) << "running again keeps the outer values";
    outer.Close();

    // Taken again from the cache, the statement runs with the new values only.
    EXPECT_EQ(keys(2, 2), (QList<int>{2}));
    EXPECT_EQ(keys(5, 9), (QList<int>{5, 6}));
    EXPECT_EQ(keys(7, 9), (QList<int>{}));
}

TEST_F(LibraryStatements, AFailureSpoilsNeitherTheNextUseNorTheValuesOfAnother)
{
    insert(1, 1);
    QString error;
    // A key taken twice fails with the provider's text and the statement.
    EXPECT_FALSE(Database->Execute(TSqlStatement("PROBE_INS", {1, 2}), error));
    EXPECT_TRUE(error.contains(QStringLiteral("UNIQUE"))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(TSqlStatement("PROBE_INS").Sql())) << error.toStdString();
    insert(2, 2);
    EXPECT_EQ(keys(0, 9), (QList<int>{1, 2}));

    // Fewer values than marks fail after a successful run too: the values of
    // that run are never used in place of the missing ones.
    TRecordSet rs(Database);
    EXPECT_FALSE(rs.Open(TSqlStatement("PROBE_SEL", {0}), error));
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_FALSE(Database->Execute(TSqlStatement("PROBE_INS", {3}), error));
    EXPECT_TRUE(error.endsWith(TSqlStatement("PROBE_INS").Sql())) << error.toStdString();
    EXPECT_EQ(keys(0, 9), (QList<int>{1, 2}));

    // In a batch the failure takes the batch back, and the statement works
    // in the next one.
    TSqlStatements list = {TSqlStatement("PROBE_INS", {3, 3}), TSqlStatement("PROBE_INS", {1, 1})};
    EXPECT_FALSE(Fjutil::ExecuteSQLListTrans(list, error));
    list = {TSqlStatement("PROBE_INS", {4, 4}), TSqlStatement("PROBE_DEL", {1})};
    ASSERT_TRUE(Fjutil::ExecuteSQLListTrans(list, error)) << error.toStdString();
    EXPECT_EQ(keys(0, 9), (QList<int>{2, 4}));
}

TEST_F(LibraryStatements, ACloseFinalisesEveryStatementAndTheReopenedDatabaseWorks)
{
    insert(1, 1);
    insert(2, 2);
    QString error;
    TRecordSet reading(Database);
    ASSERT_TRUE(reading.Open(TSqlStatement("PROBE_SEL", {0, 9}), error)) << error.toStdString();
    EXPECT_EQ(keys(0, 9), (QList<int>{1, 2}));
    EXPECT_GT(Database->CachedStatementCount(), 0);

    // The database packs with a record set still reading and nothing stays
    // prepared on the closed connection.
    ASSERT_TRUE(Dbunit::QelDatabaseCloseDatabase()) << Database->LastError().toStdString();
    EXPECT_EQ(Database->CachedStatementCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(Database->FileName()));

    ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase()) << Database->LastError().toStdString();
    // The record set of the old connection closes without handing its
    // statement to the new one.
    reading.Close();
    EXPECT_EQ(Database->CachedStatementCount(), 0);
    insert(3, 3);
    EXPECT_EQ(keys(0, 9), (QList<int>{1, 2, 3}));
    ASSERT_TRUE(reading.Open(TSqlStatement("PROBE_SEL", {2, 9}), error)) << error.toStdString();
    EXPECT_EQ(reading.NVLAsInt(QStringLiteral("K"), -1), 2);
    reading.Close();

    // A compaction closes the connection too.
    ASSERT_TRUE(Database->CompactDatabase(error)) << error.toStdString();
    EXPECT_EQ(Database->CachedStatementCount(), 0);
    insert(4, 4);
    EXPECT_EQ(keys(3, 9), (QList<int>{3, 4}));
}
