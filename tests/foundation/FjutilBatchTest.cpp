/*
 * Tests the SQL batch helpers against the seed database. ExecuteSQLListTrans runs a list of
 * statements in one transaction and takes every one back when any statement or the commit fails,
 * while ExecuteSQLList keeps what ran before the failure; both empty the list, and the error ends
 * with the failing statement's SQL. SelectInt reads one integer and closes its record set whether
 * or not it succeeds. The fixture opens the database, adds a probe table and then loads the
 * libraries; probe() builds statements for that table by briefly swapping the global SQL library
 * RSQ.
 */
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkutil2.h"
#include "platform/Exception.h"
#include "tests/common/TestStartup.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <utility>

namespace {

// The seed database opened as Database, with a probe table of its own.
class StatementBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The probe table is created on the opened database before the libraries stage starts, so
        // every test begins with an empty T_PROBE.
        ASSERT_TRUE(startup.Start(TestStartup::Database));
        QString error;
        ASSERT_TRUE(Database->Execute(
            QStringLiteral("CREATE TABLE T_PROBE (N INTEGER PRIMARY KEY)"), error))
            << error.toStdString();
        ASSERT_TRUE(startup.Start(TestStartup::Libraries));
    }

    // A statement of the probe table as the SQL library would hold it: the
    // program's library has no key for a table of the tests.
    static TSqlStatement probe(const QString &sql, QVariantList values = {})
    {
        TResourceQuery library(QStringLiteral("PROBE=%1").arg(sql).toUtf8());
        TResourceQuery *const programs = std::exchange(RSQ, &library);
        const auto restore = qScopeGuard([programs] { RSQ = programs; });
        return TSqlStatement("PROBE", std::move(values));
    }
    static TSqlStatement insert(int n)
    {
        return probe(QStringLiteral("INSERT INTO T_PROBE VALUES (?)"), {n});
    }

    // Returns -1 if SelectInt fails. EXPECT_TRUE records that failure but lets the test go on. The
    // where text follows a trailing space, for example "WHERE N=1".
    int count(const QString &where = QString())
    {
        TRecordSet rs(Database);
        int n = -1;
        QString error;
        EXPECT_TRUE(Fjutil::SelectInt(
            rs, probe(QStringLiteral("SELECT COUNT(*) FROM T_PROBE ") + where), n, error))
            << error.toStdString();
        return n;
    }

    TestStartup startup;
};

} // namespace

TEST_F(StatementBatch, AFailingStatementTakesBackTheWholeBatch)
{
    TSqlStatements list = {insert(1), probe(QStringLiteral("INSERT INTO T_NOWHERE VALUES (2)")),
                           insert(3)};
    QString error;
    // The second statement names a missing table, so the batch fails after insert(1) has already
    // run.
    EXPECT_FALSE(Fjutil::ExecuteSQLListTrans(list, error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("INSERT INTO T_NOWHERE VALUES (2)")))
        << error.toStdString();
    EXPECT_TRUE(list.isEmpty());
    // The rollback must also close the transaction, or the next batch would run inside it.
    EXPECT_FALSE(Database->InTransaction());
    EXPECT_EQ(count(), 0);

    // A later batch on the same connection still commits, so the failure left nothing behind.
    list = {insert(4)};
    EXPECT_TRUE(Fjutil::ExecuteSQLListTrans(list, error));
    EXPECT_EQ(count(), 1);
}

TEST_F(StatementBatch, KeyedStatementsBindTheirValuesAndFailAsOne)
{
    // A text with quotes, a NUL and what looks like SQL is stored as it is.
    const QString odd =
        QStringLiteral("x'); DROP TABLE M_HOLIDAY; --") + QChar(0) + QStringLiteral("end");
    // QM_INS_HOLIDAY takes one value; both statements commit together.
    TSqlStatements list = {TSqlStatement("QM_INS_HOLIDAY", {QStringLiteral("20240101")}),
                           TSqlStatement("QM_INS_HOLIDAY", {odd})};
    QString error;
    ASSERT_TRUE(Fjutil::ExecuteSQLListTrans(list, error)) << error.toStdString();
    EXPECT_TRUE(list.isEmpty());
    TRecordSet rs(Database);
    ASSERT_TRUE(rs.Open(TSqlStatement("QM_SEL_HOLIDAY", {QStringLiteral("2"), QStringLiteral("z")}),
                        error));
    QStringList days;
    for (; rs.NotXOF(); rs.MoveNext())
        days << rs.NVLValue(QStringLiteral("YYYYMMDD"));
    rs.Close();
    // The odd text comes back unchanged, NUL included, which shows the values are bound and not
    // spliced into the SQL.
    EXPECT_EQ(days, (QStringList{QStringLiteral("20240101"), odd}));

    // The second insert of the same day fails: the first of the batch goes back too.
    list = {TSqlStatement("QM_INS_HOLIDAY", {QStringLiteral("20240202")}),
            TSqlStatement("QM_INS_HOLIDAY", {QStringLiteral("20240101")})};
    EXPECT_FALSE(Fjutil::ExecuteSQLListTrans(list, error));
    // The error ends with the key's SQL text, which does not contain the bound values.
    EXPECT_TRUE(error.endsWith(TSqlStatement("QM_INS_HOLIDAY").Sql())) << error.toStdString();
    int n = -1;
    // The same record set is reused after Close; probe builds a count on the program's own table.
    ASSERT_TRUE(Fjutil::SelectInt(
        rs, probe(QStringLiteral("SELECT COUNT(*) FROM M_HOLIDAY WHERE YYYYMMDD = '20240202'")), n,
        error));
    EXPECT_EQ(n, 0);

    // A value left out is an error, never a NULL that deletes nothing.
    list = {TSqlStatement("QM_DEL_HOLIDAY2", {QStringLiteral("20240101")})};
    EXPECT_FALSE(Fjutil::ExecuteSQLListTrans(list, error));
}

TEST(SqlStatement, AKeyMissingFromTheLibraryRaisesAtOnce)
{
    // No library is loaded in this plain test, so building any keyed statement throws before
    // anything is executed.
    EXPECT_THROW(TSqlStatement("QM_NO_SUCH_KEY"), Exception) << "without the library loaded";
    Mkutil2::RSQCreate(QStringLiteral("QUERYSTR"), QStringLiteral("TEXT"));
    EXPECT_THROW(TSqlStatement("QM_NO_SUCH_KEY", {1}), Exception);
    // The lower-case key still resolves, and Values() returns the values given to the constructor.
    EXPECT_EQ(TSqlStatement("qm_del_kubun", {7}).Values(), QVariantList{7});
    Mkutil2::RSQDestroy();
}

TEST_F(StatementBatch, AFailedCommitIsRolledBackAndNotCommittedByTheNextBatch)
{
    // A deferred foreign key fails only at the commit, which leaves SQLite's
    // transaction open unless the batch rolls it back.
    QString error;
    ASSERT_TRUE(Database->Execute(QStringLiteral("PRAGMA foreign_keys=ON"), error));
    ASSERT_TRUE(
        Database->Execute(QStringLiteral("CREATE TABLE T_CHILD (P INTEGER REFERENCES T_PROBE(N) "
                                         "DEFERRABLE INITIALLY DEFERRED)"),
                          error));
    // insert(1) succeeds, but the child row points to parent 99, which does not exist; the
    // deferred check therefore fails only at the commit.
    TSqlStatements list = {insert(1), probe(QStringLiteral("INSERT INTO T_CHILD VALUES (99)"))};
    EXPECT_FALSE(Fjutil::ExecuteSQLListTrans(list, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(Database->InTransaction());

    list = {insert(2)};
    ASSERT_TRUE(Fjutil::ExecuteSQLListTrans(list, error)) << error.toStdString();
    EXPECT_EQ(count(), 1);
    // Only row 2 is stored, so row 1 from the failed commit was not carried into the next batch.
    EXPECT_EQ(count(QStringLiteral("WHERE N=1")), 0);
}

TEST_F(StatementBatch, AnEmptyBatchSucceeds)
{
    TSqlStatements list;
    QString error;
    EXPECT_TRUE(Fjutil::ExecuteSQLListTrans(list, error));
    EXPECT_FALSE(Database->InTransaction());
}

TEST_F(StatementBatch, WithoutATransactionTheStatementsBeforeAFailureStay)
{
    // The second insert(1) breaks the primary key; insert(3) never runs, and the first row is
    // kept.
    TSqlStatements list = {insert(1), insert(1), insert(3)};
    QString error;
    EXPECT_FALSE(Fjutil::ExecuteSQLList(list, error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("INSERT INTO T_PROBE VALUES (?)")));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(count(), 1);
}

TEST_F(StatementBatch, SelectIntNeedsARowWithANumber)
{
    QString error;
    TSqlStatements list = {insert(7)};
    ASSERT_TRUE(Fjutil::ExecuteSQLListTrans(list, error));

    TRecordSet rs(Database);
    int value = -1;
    EXPECT_TRUE(
        Fjutil::SelectInt(rs, probe(QStringLiteral("SELECT MAX(N) FROM T_PROBE")), value, error));
    EXPECT_EQ(value, 7);
    // Even on success the record set is closed after the value is read.
    EXPECT_FALSE(rs.IsOpen());

    struct Case {
        const char *sql;
    };
    const Case failing[] = {{"SELECT N FROM T_PROBE WHERE N=0"}, // no row
                            {"SELECT NULL FROM T_PROBE"},        // NULL
                            {"SELECT 'x' FROM T_PROBE"},         // no number
                            {"SELECT N FROM T_NOWHERE"}};        // no table
    for (const auto &c : failing) {
        SCOPED_TRACE(c.sql);
        value = -1;
        error.clear();
        EXPECT_FALSE(Fjutil::SelectInt(rs, probe(QString::fromLatin1(c.sql)), value, error));
        EXPECT_FALSE(error.isEmpty());
        // On every failure the output value is left as it was.
        EXPECT_EQ(value, -1);
        EXPECT_FALSE(rs.IsOpen());
    }
}
