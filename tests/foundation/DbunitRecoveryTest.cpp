#include "foundation/Dbunit.h"
#include "foundation/Usezlib.h"
#include "tests/common/KillPoints.h"
#include "tests/common/TestHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Transactions = 4;
constexpr int RowsEach = 3;

// The seed database with a table for the session, packed and closed.
class WorkingCopyRecovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dbunit::InitDatabase(bin());
        ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
        run(u"CREATE TABLE T_SESSION (T INTEGER, I INTEGER, PAD BLOB)"_s);
        run(u"CREATE INDEX T_SESSION_T ON T_SESSION (T, I)"_s);
        run(u"CREATE TABLE T_LAST (T INTEGER)"_s);
        run(u"INSERT INTO T_LAST VALUES (0)"_s);
        ASSERT_TRUE(Dbunit::QelDatabaseCloseDatabase());
        packedBefore = TestFiles::ReadAll(bin());
    }
    void TearDown() override { Dbunit::FreeDatabase(); }

    QString bin() const { return home.Dat() + u"kelmora.bin"_s; }
    QString tmp() const { return home.Dat() + u"kelmora.tmp"_s; }
    QString journal() const { return tmp() + u"-journal"_s; }
    QString progress() const { return home.Path(u"progress"_s); }

    static void run(const QString &sql)
    {
        QString error;
        ASSERT_TRUE(Database->Execute(sql, error)) << error.toStdString();
    }
    static QString one(const QString &sql)
    {
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(sql, error)) << error.toStdString();
        return rs.NotXOF() ? rs.Value(0).toString() : QString();
    }

    // A session of the shop: transactions that each add rows spread over
    // several pages and move a counter, then the close that packs it all.
    // After each commit the child notes how many are committed. Killed after
    // durable step killAt; with 0 it runs through and notes its steps.
    void session(int killAt)
    {
        KillPoints::Arm(killAt);
        Dbunit::InitDatabase(bin());
        if (!Dbunit::QelDatabaseOpenDatabase())
            ::_exit(3);
        QString error;
        for (int t = 1; t <= Transactions; ++t) {
            Database->BeginTrans();
            for (int i = 0; i < RowsEach; ++i)
                if (!Database->Execute(u"INSERT INTO T_SESSION VALUES (?, ?, zeroblob(3000))"_s,
                                       {t, i}, error))
                    ::_exit(4);
            if (!Database->Execute(u"UPDATE T_LAST SET T = ?"_s, {t}, error))
                ::_exit(4);
            Database->CommitTrans();
            TestFiles::WriteAll(progress(), QByteArray::number(t));
        }
        if (!Dbunit::QelDatabaseCloseDatabase())
            ::_exit(5);
        TestFiles::WriteAll(progress(), QByteArray::number(KillPoints::Disarm()));
    }
    // The data folder as it was before the session.
    void reset()
    {
        Dbunit::FreeDatabase();
        QFile::remove(tmp());
        QFile::remove(journal());
        QFile::remove(progress());
        for (const QString &name : QDir(home.Root()).entryList({u"*damaged*"_s}))
            QFile::remove(home.Root() + name);
        ASSERT_TRUE(TestFiles::WriteAll(bin(), packedBefore));
    }
    int committed() const { return TestFiles::ReadAll(progress()).toInt(); }

    // The transactions present: each whole or absent, and in order.
    int transactionsPresent()
    {
        const int last = one(u"SELECT T FROM T_LAST"_s).toInt();
        EXPECT_EQ(one(u"SELECT COUNT(*) FROM T_SESSION"_s).toInt(), last * RowsEach);
        EXPECT_EQ(one(u"SELECT COUNT(DISTINCT T) FROM T_SESSION WHERE T <= %1"_s.arg(last)).toInt(),
                  last);
        return last;
    }

    // The rows of the session that the packed file holds, read from a copy.
    int packedTransactions()
    {
        QTemporaryDir dir;
        const QString copy = dir.filePath(u"packed.db"_s);
        QFile in(bin()), out(copy);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            return -1;
        Usezlib::DeCompress(in, out);
        out.close();
        TDatabase db(copy);
        if (!db.OpenDatabase())
            return -1;
        TRecordSet rs(&db);
        QString error;
        const int n = rs.Open(u"SELECT T FROM T_LAST"_s, error) && rs.NotXOF()
                          ? rs.Value(0).toInt()
                          : -1;
        rs.Close();
        (void)db.CloseDatabase();
        return n;
    }

    TestHome home;
    QByteArray packedBefore;
};

} // namespace

// The program killed after any durable step of a session continues at its
// next start from the last committed transaction: the working copy is opened
// where it stands with its journal, checked whole, packed at once, and the
// user told once.
TEST_F(WorkingCopyRecovery, AKillAtEveryDurableStepContinuesFromTheLastCommit)
{
    ASSERT_FALSE(KillPoints::RunKilled([this] { session(0); }));
    const int steps = committed();
    ASSERT_GE(steps, Transactions * 2);
    for (int killAt = 1; killAt <= steps; ++killAt) {
        SCOPED_TRACE(testing::Message() << "killed after durable step " << killAt);
        reset();
        ASSERT_TRUE(KillPoints::RunKilled([&] { session(killAt); }));
        const int before = committed();

        Dbunit::InitDatabase(bin());
        ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase()) << Database->LastError().toStdString();
        EXPECT_EQ(one(u"PRAGMA integrity_check"_s), u"ok"_s);
        const int present = transactionsPresent();
        EXPECT_GE(present, before) << "a committed transaction was lost";
        EXPECT_LE(present, before + 1);
        EXPECT_EQ(packedTransactions(), present) << "the packed file holds the kept work";
        const QString notice = Database->TakeNotice();
        if (present > 0) {
            EXPECT_FALSE(notice.isEmpty());
        }
        EXPECT_TRUE(QDir(home.Root()).entryList({u"*damaged*"_s}).isEmpty());
        ASSERT_TRUE(Dbunit::QelDatabaseCloseDatabase());
        EXPECT_FALSE(QFileInfo::exists(tmp()));
        EXPECT_FALSE(QFileInfo::exists(journal()));
        // Told once: the next start has nothing to say.
        ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
        EXPECT_TRUE(Database->TakeNotice().isEmpty());
        EXPECT_EQ(transactionsPresent(), present);
        ASSERT_TRUE(Dbunit::QelDatabaseCloseDatabase());
    }
}

// A working copy that fails its check goes aside with its journal, out of
// dat/, and the packed file opens with the date of its data named.
TEST_F(WorkingCopyRecovery, ADamagedCopyIsSetAsideWithItsJournalAndThePackedFileOpens)
{
    ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
    run(u"INSERT INTO T_SESSION VALUES (1, 0, zeroblob(30000))"_s);
    // Killed: the working copy stays. Then a page in its middle is spoilt.
    const QByteArray whole = TestFiles::ReadAll(tmp());
    Dbunit::FreeDatabase();
    ASSERT_TRUE(TestFiles::WriteAll(tmp(), whole));
    QByteArray damaged = whole;
    const int page = 4096;
    ASSERT_GT(damaged.size(), 4 * page);
    damaged.replace(2 * page, page, QByteArray(page, '\x55'));
    // A journal SQLite does not play (it begins with zero), which must still
    // go with its copy.
    const QByteArray staleJournal(512, '\0');
    const struct {
        const char *what;
        QByteArray copy;
    } cases[] = {{"a spoilt page", damaged}, {"no database at all", "left by a crash"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &name : QDir(home.Root()).entryList({u"*damaged*"_s}))
            QFile::remove(home.Root() + name);
        ASSERT_TRUE(TestFiles::WriteAll(bin(), packedBefore));
        const QDateTime stamp(QDate(2025, 3, 14), QTime(9, 26));
        {
            QFile packed(bin());
            ASSERT_TRUE(packed.open(QIODevice::ReadWrite));
            ASSERT_TRUE(packed.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        ASSERT_TRUE(TestFiles::WriteAll(tmp(), c.copy));
        ASSERT_TRUE(TestFiles::WriteAll(journal(), staleJournal));

        Dbunit::InitDatabase(bin());
        ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase()) << Database->LastError().toStdString();
        EXPECT_EQ(one(u"PRAGMA integrity_check"_s), u"ok"_s);
        EXPECT_EQ(one(u"SELECT COUNT(*) FROM T_SESSION"_s), u"0"_s);
        const QString notice = Database->TakeNotice();
        EXPECT_TRUE(notice.contains(u"2025/03/14 09:26"_s)) << notice.toStdString();
        EXPECT_FALSE(QFileInfo::exists(journal()));
        const QStringList aside = QDir(home.Root()).entryList({u"kelmora-damaged-*"_s});
        ASSERT_EQ(aside.size(), 2) << aside.join(u' ').toStdString();
        EXPECT_TRUE(aside[1] == aside[0] + u"-journal"_s) << "the copy and its journal stay a pair";
        EXPECT_EQ(TestFiles::ReadAll(home.Root() + aside[0]), c.copy);
        EXPECT_EQ(TestFiles::ReadAll(home.Root() + aside[1]), staleJournal);
        EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(home.Root() + aside[0])));
        ASSERT_TRUE(Dbunit::QelDatabaseCloseDatabase());
    }
}

// A journal left beside no working copy (a kill between the two renames of a
// setting-aside) is never played into the copy unpacked next: it joins its
// set-aside copy, and the new copy opens whole with the packed data.
TEST_F(WorkingCopyRecovery, AStaleJournalBesideThePackedFileIsNeverPlayedIntoTheNewCopy)
{
    // A real journal of a cut second transaction.
    bool found = false;
    for (int killAt = 1; killAt <= 40 && !found; ++killAt) {
        reset();
        if (!KillPoints::RunKilled([&] { session(killAt); }))
            break;
        found = committed() >= 1 && QFileInfo(journal()).size() > 512;
    }
    ASSERT_TRUE(found);
    const QByteArray hotJournal = TestFiles::ReadAll(journal());
    const QString aside = home.Root() + u"kelmora-damaged-20250101000000.db"_s;
    ASSERT_TRUE(QFile::rename(tmp(), aside));

    Dbunit::InitDatabase(bin());
    ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase()) << Database->LastError().toStdString();
    EXPECT_EQ(one(u"PRAGMA integrity_check"_s), u"ok"_s);
    EXPECT_EQ(one(u"SELECT COUNT(*) FROM T_SESSION"_s), u"0"_s);
    EXPECT_EQ(one(u"SELECT T FROM T_LAST"_s), u"0"_s);
    EXPECT_FALSE(QFileInfo::exists(journal()));
    EXPECT_EQ(TestFiles::ReadAll(aside + u"-journal"_s), hotJournal);
    ASSERT_TRUE(Dbunit::QelDatabaseCloseDatabase());
}
