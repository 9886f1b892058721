#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "tests/common/TestHome.h"

#include <gtest/gtest.h>

namespace {

// The seed database opened as Database, with a probe table of its own.
class StatementBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dbunit::InitDatabase(home.Dat() + QStringLiteral("kelmora.bin"));
        ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
        QString error;
        ASSERT_TRUE(Database->Execute(
            QStringLiteral("CREATE TABLE T_PROBE (N INTEGER PRIMARY KEY)"), error))
            << error.toStdString();
    }
    void TearDown() override { Dbunit::FreeDatabase(); }

    int count(const QString &where = QString())
    {
        TRecordSet rs(Database);
        int n = -1;
        QString error;
        EXPECT_TRUE(Fjutil::SelectInt(rs, QStringLiteral("SELECT COUNT(*) FROM T_PROBE ") + where,
                                      n, error))
            << error.toStdString();
        return n;
    }

    TestHome home;
};

} // namespace

TEST_F(StatementBatch, AFailingStatementTakesBackTheWholeBatch)
{
    QStringList list = {QStringLiteral("INSERT INTO T_PROBE VALUES (1)"), QString(),
                        QStringLiteral("INSERT INTO T_NOWHERE VALUES (2)"),
                        QStringLiteral("INSERT INTO T_PROBE VALUES (3)")};
    QString error;
    EXPECT_FALSE(Fjutil::ExecuteSQLListTrans(list, error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("INSERT INTO T_NOWHERE VALUES (2)")))
        << error.toStdString();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(Database->InTransaction());
    EXPECT_EQ(count(), 0);

    list = {QStringLiteral("INSERT INTO T_PROBE VALUES (4)")};
    EXPECT_TRUE(Fjutil::ExecuteSQLListTrans(list, error));
    EXPECT_EQ(count(), 1);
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
    QStringList list = {QStringLiteral("INSERT INTO T_PROBE VALUES (1)"),
                        QStringLiteral("INSERT INTO T_CHILD VALUES (99)")};
    EXPECT_FALSE(Fjutil::ExecuteSQLListTrans(list, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(Database->InTransaction());

    list = {QStringLiteral("INSERT INTO T_PROBE VALUES (2)")};
    ASSERT_TRUE(Fjutil::ExecuteSQLListTrans(list, error)) << error.toStdString();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(count(QStringLiteral("WHERE N=1")), 0);
}

TEST_F(StatementBatch, AnEmptyBatchSucceeds)
{
    QStringList list;
    QString error;
    EXPECT_TRUE(Fjutil::ExecuteSQLListTrans(list, error));
    EXPECT_FALSE(Database->InTransaction());
}

TEST_F(StatementBatch, WithoutATransactionTheStatementsBeforeAFailureStay)
{
    QStringList list = {QStringLiteral("INSERT INTO T_PROBE VALUES (1)"),
                        QStringLiteral("INSERT INTO T_PROBE VALUES (1)"),
                        QStringLiteral("INSERT INTO T_PROBE VALUES (3)")};
    QString error;
    EXPECT_FALSE(Fjutil::ExecuteSQLList(list, error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("INSERT INTO T_PROBE VALUES (1)")));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(count(), 1);
}

TEST_F(StatementBatch, SelectIntNeedsARowWithANumber)
{
    QString error;
    QStringList list = {QStringLiteral("INSERT INTO T_PROBE VALUES (7)")};
    ASSERT_TRUE(Fjutil::ExecuteSQLListTrans(list, error));

    TRecordSet rs(Database);
    int value = -1;
    EXPECT_TRUE(Fjutil::SelectInt(rs, QStringLiteral("SELECT MAX(N) FROM T_PROBE"), value, error));
    EXPECT_EQ(value, 7);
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
        EXPECT_FALSE(Fjutil::SelectInt(rs, QString::fromLatin1(c.sql), value, error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(value, -1);
        EXPECT_FALSE(rs.IsOpen());
    }
}
