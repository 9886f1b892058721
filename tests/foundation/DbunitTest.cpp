/*
 * Tests for the database layer, where Database works on a packed file: an open makes a working
 * copy beside it (kelmora.tmp here), and a close packs that copy back and removes it. The fixture
 * points Database at the seed file in a fresh data root, leaves it closed, and counts each
 * freshlyOpened signal in fired. The tests cover a write that lasts over a reopen, record sets
 * that refuse to open, which opens count as real connects, and closes or compactions that fail on
 * a full disk. They also cover damaged or missing packed files and a rolled-back transaction.
 * InitDatabase must come before any open, and FreeDatabase in TearDown ends each test.
 */
#include "foundation/Dbunit.h"
#include "foundation/Usezlib.h"
#include "platform/Exception.h"
#include "tests/common/TestHome.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// A fresh data root with the seed database as Database, closed.
class PackedDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only names the file; nothing is opened, so each test starts from a closed database.
        Dbunit::InitDatabase(home.Dat() + QStringLiteral("kelmora.bin"));
        fired = 0;
        // fired goes up once per emission, so after two opens in a row it stays at 1 if the second
        // open is no real connect.
        QObject::connect(Database, &TQelDatabase::freshlyOpened, [this] { ++fired; });
    }
    void TearDown() override
    {
        Dbunit::FreeDatabase();
    }
    QString bin() const { return home.Dat() + QStringLiteral("kelmora.bin"); }
    // A full disk: no file may grow past a few bytes while the database closes.
    static bool closeOnAFullDisk()
    {
        // A write past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process;
        // ignored, the write fails with an error instead, so the close can report it.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit tiny = old;
        // Only the soft limit drops, so that setrlimit can raise it again to the old value. Any
        // file the close writes past 64 bytes fails.
        tiny.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &tiny);
        const bool closed = Dbunit::QelDatabaseCloseDatabase();
        // The limit and the handler go back before returning, so later steps and TearDown write
        // with the old room.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        return closed;
    }
    QString tmp() const { return home.Dat() + QStringLiteral("kelmora.tmp"); }
    int countRows(const QString &sql)
    {
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(sql, error)) << error.toStdString();
        // Gives N of the first row, or -1 when no row comes back.
        return rs.NotXOF() ? rs.NVLAsInt(QStringLiteral("N"), -1) : -1;
    }

    TestHome home;
    int fired = 0;
};

} // namespace

TEST(Quote, LiteralsAndNull)
{
    // An inner quote is doubled. A null string gives the bare word NULL, while a non-null string
    // is quoted.
    EXPECT_EQ(Dbunit::Quote(QStringLiteral("a'b")), QStringLiteral("'a''b'"));
    EXPECT_EQ(Dbunit::Quote(QString()), QStringLiteral("NULL"));
    EXPECT_EQ(Dbunit::Quote(QStringLiteral("店舗")), QStringLiteral("'店舗'"));
    // The date format is given here in upper case, and the date still comes out as year, month and
    // day.
    EXPECT_EQ(Dbunit::Quote(QDate(2005, 9, 1), QStringLiteral("YYYYMMDD")), QStringLiteral("'20050901'"));
    // An invalid date gives NULL whatever the format.
    EXPECT_EQ(Dbunit::Quote(QDate(), QStringLiteral("yyyymmdd")), QStringLiteral("NULL"));
}

TEST_F(PackedDatabase, SeedOpensTakesAWriteAndReadsItBackAfterReopen)
{
    ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
    // The working copy exists only while the database is open; it is gone again after the close.
    EXPECT_TRUE(QFileInfo::exists(tmp()));
    QString error;
    ASSERT_TRUE(Database->Execute(QStringLiteral("CREATE TABLE T_PROBE (A INTEGER, B TEXT)"), error));
    ASSERT_TRUE(Database->Execute(QStringLiteral("INSERT INTO T_PROBE VALUES (?, ?)"), {12, QStringLiteral("十二")}, error));
    ASSERT_TRUE(Dbunit::QelDatabaseCloseDatabase());
    EXPECT_FALSE(QFileInfo::exists(tmp()));

    ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
    TRecordSet rs(Database);
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT A, B, NULL AS C, '12' AS D FROM T_PROBE"), error));
    ASSERT_TRUE(rs.NotXOF());
    EXPECT_EQ(rs.NVLAsInt(QStringLiteral("A"), 0), 12);
    EXPECT_EQ(rs.NVLValue(QStringLiteral("b")), QStringLiteral("十二"));
    // A null column reads as an empty string through NVLValue, and as the given default through
    // the NVLAs readers.
    EXPECT_EQ(rs.NVLValue(QStringLiteral("C")), QString());
    EXPECT_EQ(rs.NVLAsInt(QStringLiteral("C"), -7), -7);
    // A text column holding digits converts to a number. Text that is not a number throws instead
    // of giving the default.
    EXPECT_EQ(rs.NVLAsInt(QStringLiteral("D"), 0), 12);
    EXPECT_DOUBLE_EQ(rs.NVLAsDouble(QStringLiteral("C"), 1.5), 1.5);
    EXPECT_THROW(rs.NVLAsInt(QStringLiteral("B"), 0), Exception);
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    // After stepping past the only row, EOF is set but BOF is not.
    EXPECT_FALSE(rs.BOF());
}

TEST_F(PackedDatabase, RecordSetOpenRefusals)
{
    TRecordSet rs(Database);
    QString error;
    EXPECT_FALSE(rs.Open(QStringLiteral("SELECT 1"), error));
    // An Open fails with this message while the database is closed.
    EXPECT_EQ(error, QStringLiteral("データベースが開かれていません。"));

    ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT 1 AS N UNION ALL SELECT 2"), error));
    // A second Open on an open record set is refused, and the rows it already has stay readable.
    EXPECT_FALSE(rs.Open(QStringLiteral("SELECT 3 AS N"), error));
    EXPECT_EQ(error, QStringLiteral("レコードセットは既に開かれています。"));
    EXPECT_EQ(rs.NVLAsInt(QStringLiteral("N"), 0), 1); // the open one is untouched
    rs.MoveLast();
    EXPECT_EQ(rs.NVLAsInt(QStringLiteral("N"), 0), 2);
    rs.MoveFirst();
    EXPECT_EQ(rs.NVLAsInt(QStringLiteral("N"), 0), 1);
    rs.Close();

    const QString bad = QStringLiteral("SELECT * FROM NO_SUCH_TABLE");
    EXPECT_FALSE(rs.Open(bad, error));
    // A failing statement's error ends with two CRLF pairs and then the SQL text. The same holds
    // for Execute.
    EXPECT_TRUE(error.endsWith(QStringLiteral("\r\n\r\n") + bad)) << error.toStdString();
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_FALSE(Database->Execute(QStringLiteral("DELETE FROM NO_SUCH_TABLE"), error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("\r\n\r\nDELETE FROM NO_SUCH_TABLE")));

    TRecordSet empty(Database);
    ASSERT_TRUE(empty.Open(QStringLiteral("SELECT 1 AS N WHERE 0"), error));
    // A result with no rows is at BOF and EOF at once.
    EXPECT_TRUE(empty.BOF());
    EXPECT_TRUE(empty.IsEOF());
}

TEST_F(PackedDatabase, OnlyRealConnectsAreSignalledAsFreshOpens)
{
    ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
    EXPECT_EQ(fired, 1);
    ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
    // The count goes up only on a real connect. Trace: first open 1; open again 1; switch to the
    // same file 1; compaction 1; other file 2; back 3; closed then switched to the same file 4.
    EXPECT_EQ(fired, 1) << "opening an open database";

    // The same database by another spelling of its name.
    EXPECT_TRUE(Dbunit::QelDatabaseChangeFile(home.Dat() + QStringLiteral("KELMORA.XYZ")));
    EXPECT_EQ(fired, 1) << "switching to the file in use";

    QString error;
    ASSERT_TRUE(Database->CompactDatabase(error)) << error.toStdString();
    EXPECT_TRUE(Database->IsOpen());
    // Compaction leaves no file of its own behind.
    EXPECT_FALSE(QFileInfo::exists(home.Dat() + QStringLiteral("~compact-kelmora.tmp")));
    EXPECT_EQ(fired, 1) << "compaction";

    // Another branch's database, then back.
    QDir().mkpath(home.Dat() + QStringLiteral("open"));
    ASSERT_TRUE(QFile::copy(bin(), home.Dat() + QStringLiteral("open/kelmora.bin")));
    ASSERT_TRUE(Dbunit::QelDatabaseChangeFile(home.Dat() + QStringLiteral("open/kelmora.bin")));
    EXPECT_EQ(fired, 2);
    // Switching files packs the previous working copy back first.
    EXPECT_FALSE(QFileInfo::exists(tmp())) << "the previous database was packed back";
    ASSERT_TRUE(Dbunit::QelDatabaseChangeFile(bin()));
    EXPECT_EQ(fired, 3);

    // Switching to the file in use while it is closed opens it.
    ASSERT_TRUE(Dbunit::QelDatabaseCloseDatabase());
    EXPECT_TRUE(Dbunit::QelDatabaseChangeFile(bin()));
    EXPECT_TRUE(Database->IsOpen());
    EXPECT_EQ(fired, 4);
}

TEST_F(PackedDatabase, CloseOfANeverOpenedDatabaseLeavesTheFileAlone)
{
    // A close without an open must not rewrite the packed file.
    const QByteArray before = TestFiles::ReadAll(bin());
    EXPECT_TRUE(Dbunit::QelDatabaseCloseDatabase());
    EXPECT_EQ(TestFiles::ReadAll(bin()), before);
}

TEST_F(PackedDatabase, FailedPackKeepsThePackedFileAndTheWorkingCopy)
{
    const QByteArray before = TestFiles::ReadAll(bin());
    ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
    QString error;
    ASSERT_TRUE(Database->Execute(QStringLiteral("CREATE TABLE T_KEEP (A INTEGER)"), error));
    EXPECT_FALSE(closeOnAFullDisk());
    EXPECT_FALSE(Database->LastError().isEmpty());
    // A failed pack leaves the packed file byte for byte as it was, keeps the working copy, and
    // returns false with LastError set.
    EXPECT_EQ(TestFiles::ReadAll(bin()), before);
    EXPECT_TRUE(QFileInfo::exists(tmp()));
    EXPECT_EQ(QDir(home.Dat()).entryList(QDir::Files).size(), 3) << "no stray files";
    // The next open takes the newer working copy and its change.
    ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
    // The insert succeeds only if the table made before the failed close is there, which shows the
    // open took the kept working copy.
    EXPECT_TRUE(Database->Execute(QStringLiteral("INSERT INTO T_KEEP VALUES (1)"), error)) << error.toStdString();
}

TEST_F(PackedDatabase, ALaterCloseStillPacksTheWorkingCopyAFailedOneKept)
{
    ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
    QString error;
    ASSERT_TRUE(Database->Execute(QStringLiteral("CREATE TABLE T_LATE (A INTEGER)"), error));
    ASSERT_FALSE(closeOnAFullDisk());
    // A second close on a full disk must also fail, since the packed file still lacks the change.
    EXPECT_FALSE(closeOnAFullDisk()) << "never reported as saved while the packed file is stale";
    EXPECT_TRUE(Dbunit::QelDatabaseCloseDatabase()) << "with room again the kept working copy is packed";
    EXPECT_FALSE(QFileInfo::exists(tmp()));
    // A new start finds the change in the packed file.
    Dbunit::InitDatabase(bin());
    ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
    EXPECT_TRUE(Database->Execute(QStringLiteral("INSERT INTO T_LATE VALUES (1)"), error)) << error.toStdString();
    // A restart after the kept copy was packed raises no notice.
    EXPECT_TRUE(Database->TakeNotice().isEmpty());
}

TEST_F(PackedDatabase, DamagedOrMissingFileFailsAndChangesNothing)
{
    const QByteArray whole = TestFiles::ReadAll(bin());
    struct Case { const char *what; QByteArray bytes; };
    // Compressed bytes that unpack but are no SQLite file.
    QByteArray notSqlite = Usezlib::CompressBytes(QByteArray(8192, 'x'));
    const Case cases[] = {
        {"truncated", whole.left(whole.size() / 2)},
        {"not a database", notSqlite},
        {"empty", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(TestFiles::WriteAll(bin(), c.bytes));
        EXPECT_FALSE(Dbunit::QelDatabaseOpenDatabase());
        // After a failed open the packed file is unchanged and no working copy or other file is
        // left.
        EXPECT_EQ(TestFiles::ReadAll(bin()), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(tmp()));
        EXPECT_EQ(QDir(home.Dat()).entryList(QDir::Files).size(), 2) << "no stray files";
    }
    QFile::remove(bin());
    EXPECT_FALSE(Dbunit::QelDatabaseOpenDatabase());
    // A missing file is not created as an empty database, and none of the four failures counts as
    // a fresh open.
    EXPECT_FALSE(QFileInfo::exists(bin())) << "no empty database is made";
    EXPECT_EQ(fired, 0);
}

TEST_F(PackedDatabase, CompactionRefusesWhenStaleTargetCannotBeRemoved)
{
    ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
    // A folder at the compaction's temporary path cannot be removed, so compaction refuses before
    // it starts and leaves the database open.
    QDir().mkpath(home.Dat() + QStringLiteral("~compact-kelmora.tmp/x")); // a folder cannot be removed as a file
    QString error;
    EXPECT_FALSE(Database->CompactDatabase(error));
    EXPECT_EQ(error, QStringLiteral("前回の残骸を削除できませんでした。"));
    EXPECT_TRUE(Database->IsOpen());
}

TEST_F(PackedDatabase, FailedCompactionLeavesNoFileOfItsOwn)
{
    ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
    QString error;
    ASSERT_TRUE(Database->Execute(QStringLiteral("CREATE TABLE T_BIG (A TEXT)"), error));
    ASSERT_TRUE(Database->Execute(QStringLiteral("INSERT INTO T_BIG VALUES (?)"),
                                  {QString(300000, u'x')}, error));
    const QStringList before = TestFiles::FilesIn(home.Dat());
    {
        // The cap holds only inside this block, so the checks after it run with normal room. The
        // 300000-character row makes the compacted copy larger than 40000 bytes.
        FileSizeCap full(40000);
        EXPECT_FALSE(Database->CompactDatabase(error));
    }
    EXPECT_FALSE(error.isEmpty());
    // The folder's file list is the same as before, so the failed compaction removed what it
    // wrote.
    EXPECT_EQ(TestFiles::FilesIn(home.Dat()), before);
    EXPECT_TRUE(Database->IsOpen());
}

TEST_F(PackedDatabase, TransactionRollsBack)
{
    ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
    QString error;
    ASSERT_TRUE(Database->Execute(QStringLiteral("CREATE TABLE T_TX (A INTEGER)"), error));
    Database->BeginTrans();
    ASSERT_TRUE(Database->Execute(QStringLiteral("INSERT INTO T_TX VALUES (1)"), error));
    Database->RollbackTrans();
    // The insert made inside the rolled-back transaction is gone, so the count is 0.
    EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) AS N FROM T_TX")), 0);
}
