// The prepared statements the database keeps for the SQL library: record sets
// and batches that use the same statement, a close and open in between, and
// failures on the way; and the direct reads of batch work beside record sets.
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkutil2.h"
#include "platform/Exception.h"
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
                              "PROBE_DEL=DELETE FROM T_PROBE WHERE K = ?\n"
                              "PROBE_FAIL_AT=SELECT K, CASE WHEN K = ? THEN "
                              "abs(-9223372036854775808) ELSE K END AS V FROM T_PROBE ORDER BY "
                              "K\n"));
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

TEST_F(LibraryStatements, ADirectReadGivesTheValuesARecordSetGives)
{
    // Every kind of stored value, and a text repeated row after row as a
    // member's names are, read both ways.
    const QVariant values[] = {QVariant(),
                               QVariant(7),
                               QVariant(qint64(1) << 40),
                               QVariant(2.5),
                               QVariant(-2.5),
                               QVariant(1234.7),
                               QVariant(QStringLiteral("12")),
                               QVariant(QStringLiteral(" 3.5 ")),
                               QVariant(QStringLiteral("abc")),
                               QVariant(QStringLiteral("店舗")),
                               QVariant(QStringLiteral("店舗")),
                               QVariant(QStringLiteral("店")),
                               Dbunit::TextValue(QString()),
                               QVariant(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))};
    for (int i = 0; i < int(std::size(values)); ++i)
        insert(i, values[i]);
    QString error;
    TRecordSet rs(Database);
    TDirectRecordSet direct(Database);
    ASSERT_TRUE(rs.Open(TSqlStatement("PROBE_SEL", {0, 99}), error)) << error.toStdString();
    ASSERT_TRUE(direct.Open(TSqlStatement("PROBE_SEL", {0, 99}), error)) << error.toStdString();
    const int v = direct.Column(QStringLiteral("v"));
    const QString name = QStringLiteral("V");
    for (int i = 0; i < int(std::size(values)); ++i, rs.MoveNext(), direct.MoveNext()) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(rs.IsEOF() || direct.IsEOF());
        EXPECT_EQ(direct.IsNull(v), rs.Value(name).isNull());
        EXPECT_EQ(direct.Integer(v), rs.Value(name).toLongLong());
        EXPECT_EQ(direct.Text(v), rs.NVLValue(name));
        EXPECT_EQ(direct.Text(v).isNull(), rs.NVLValue(name).isNull());
        double expected = 0;
        bool number = true;
        try {
            expected = rs.NVLAsDouble(name, 0.0);
        } catch (const Exception &) {
            number = false;
        }
        if (number)
            EXPECT_EQ(direct.Real(v), expected);
        else
            EXPECT_THROW(direct.Real(v), Exception);
    }
    EXPECT_TRUE(rs.IsEOF() && direct.IsEOF());
    EXPECT_THROW(direct.Text(v), Exception) << "no row to read at the end";
    EXPECT_THROW(direct.MoveNext(), Exception);
    EXPECT_THROW(direct.Column(QStringLiteral("NOPE")), Exception);

    // Too few values fail as they do for a record set.
    direct.Close();
    EXPECT_FALSE(direct.Open(TSqlStatement("PROBE_SEL", {0}), error));
    EXPECT_TRUE(error.endsWith(TSqlStatement("PROBE_SEL").Sql())) << error.toStdString();
}

TEST_F(LibraryStatements, ADirectReadSeesItsTransactionAndEndsWithItsConnection)
{
    insert(1, 1);
    QString error;
    Database->BeginTrans();
    insert(2, 2);
    TDirectRecordSet direct(Database);
    QList<qint64> seen;
    ASSERT_TRUE(direct.Open(TSqlStatement("PROBE_SEL", {0, 9}), error)) << error.toStdString();
    for (; !direct.IsEOF(); direct.MoveNext())
        seen << direct.Integer(0);
    EXPECT_EQ(seen, (QList<qint64>{1, 2})) << "the uncommitted row is read";
    direct.Close();
    Database->RollbackTrans();

    // A row that fails to read is an error, never the end of the rows.
    insert(3, 3);
    ASSERT_TRUE(direct.Open(TSqlStatement("PROBE_FAIL_AT", {3}), error)) << error.toStdString();
    EXPECT_EQ(direct.Integer(1), 1);
    EXPECT_THROW(direct.MoveNext(), Exception);
    EXPECT_TRUE(direct.IsEOF());
    direct.Close();

    // A close of the database while a direct read stands on a row ends the
    // read: reading on raises instead of touching a finalised statement.
    ASSERT_TRUE(direct.Open(TSqlStatement("PROBE_SEL", {0, 9}), error)) << error.toStdString();
    ASSERT_TRUE(Dbunit::QelDatabaseCloseDatabase()) << Database->LastError().toStdString();
    EXPECT_EQ(Database->CachedStatementCount(), 0);
    EXPECT_TRUE(direct.IsEOF());
    EXPECT_THROW(direct.Integer(0), Exception);
    EXPECT_THROW(direct.MoveNext(), Exception);
    direct.Close();
    ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase()) << Database->LastError().toStdString();
    ASSERT_TRUE(direct.Open(TSqlStatement("PROBE_SEL", {0, 9}), error)) << error.toStdString();
    EXPECT_EQ(direct.Integer(0), 1);
}
