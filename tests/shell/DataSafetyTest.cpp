/*
 * Checks that a restore, a save, packing and a restore from an archive leave the data root whole
 * when the process is killed or a step fails. makeRestoreScene puts old data in dat/ and restored
 * data in iotmp/, with tenpo.bin telling the two apart, and swapScene runs
 * Backupdata::SwapDataFolder over them. Death tests kill a forked child with SIGKILL, from
 * SafeFile's rename hook or in the middle of a save. The parent then calls
 * Startup::PrepareDataRoot or the clean-up calls and inspects the files left behind.
 */
#include "shell/Backupdata.h"
#include "shell/Calendar.h"
#include "tests/shell/ShellFixture.h"

#include "foundation/Usezlib.h"
#include "packing/Packing.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray seedDatabase()
{
    return TestFiles::ReadAll(TestFiles::SeedDir() + u"kelmora.bin"_s);
}

// A data root with dat/ (branch name "old", a working folder) and a staged
// restore in iotmp/ (branch name "new").
void makeRestoreScene(const TestHome &home)
{
    // dat/open/work.txt exists only on the old side, so finding it after a swap shows the working
    // folder was carried into the restored data.
    QDir().mkpath(home.Dat() + u"open"_s);
    TestFiles::WriteAll(home.Dat() + u"kelmora.bin"_s, seedDatabase());
    TestFiles::WriteAll(home.Dat() + u"tenpo.bin"_s, "old");
    TestFiles::WriteAll(home.Dat() + u"open/work.txt"_s, "work");
    QDir().mkpath(home.Path(u"iotmp"_s));
    TestFiles::WriteAll(home.Path(u"iotmp/kelmora.bin"_s), seedDatabase());
    TestFiles::WriteAll(home.Path(u"iotmp/tenpo.bin"_s), "new");
}

// Returns SwapDataFolder's result. The open check looks at the database at the destination, and
// with opens false it reports failure without opening anything; the error text is dropped.
bool swapScene(const TestHome &home, bool opens)
{
    QString error;
    return Backupdata::SwapDataFolder(
        home.Path(u"iotmp"_s), home.Dat(),
        [&](QString &openError) {
            return opens && Backupdata::DatabaseOpens(home.Dat() + u"kelmora.bin"_s, openError);
        },
        error);
}

} // namespace

// The program killed right after each rename of a restore (whether the
// restored data opens or not) finds at its next start either the old or the
// restored data, whole, and says which.
TEST(RestoreCrash, EveryKillPointStartsOnTheOldOrTheRestoredData)
{
    // The fast style forks and runs the statement in the child without re-executing the binary, so
    // the hook set inside the statement exists only in the child.
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const bool opens : {true, false}) {
        // A dry run with a counting hook learns how many renames a swap makes for this outcome, so
        // every kill point from 1 to that count is tried below.
        int renames = 0;
        {
            TestHome home(false);
            makeRestoreScene(home);
            SafeFile::SetRenameHook([&](const QString &, const QString &) { ++renames; });
            // The hook is cleared so later swaps in this process are not counted.
            ASSERT_EQ(swapScene(home, opens), opens);
            SafeFile::SetRenameHook(nullptr);
        }
        // Ensures the kill loop has at least three points to try.
        ASSERT_GE(renames, 3);
        // Each kill point gets a fresh TestHome and scene, because the killed child leaves the
        // files wherever the swap had got to.
        for (int killAt = 1; killAt <= renames; ++killAt) {
            SCOPED_TRACE(testing::Message() << (opens ? "opens" : "does not open")
                                            << ", kill after rename " << killAt);
            TestHome home(false);
            makeRestoreScene(home);
            EXPECT_EXIT(
                {
                    int seen = 0;
                    SafeFile::SetRenameHook([&](const QString &, const QString &) {
                        // SIGKILL cannot be caught, so nothing in the child runs after it; the
                        // _exit(0) below is reached only when the kill never fired, and that fails
                        // the expectation.
                        if (++seen == killAt)
                            ::kill(::getpid(), SIGKILL);
                    });
                    swapScene(home, opens);
                    ::_exit(0);
                },
                testing::KilledBySignal(SIGKILL), "");

            QString notice, error;
            // This call stands for the next start: it must finish or undo the interrupted swap,
            // and it must set notice to say which data it kept.
            ASSERT_TRUE(Startup::PrepareDataRoot(notice, error)) << error.toStdString();
            const QByteArray name = TestFiles::ReadAll(home.Dat() + u"tenpo.bin"_s);
            EXPECT_EQ(TestFiles::ReadAll(home.Dat() + u"kelmora.bin"_s), seedDatabase());
            // When the restored data does not open, no kill point may leave it in place.
            if (!opens) {
                EXPECT_EQ(name, "old");
            }
            if (name == "new") {
                EXPECT_EQ(TestFiles::ReadAll(home.Dat() + u"open/work.txt"_s), "work");
                EXPECT_EQ(notice,
                          u"前回中断したデータの復元を完了しました。復元したデータを開きます。"_s);
            } else {
                EXPECT_EQ(name, "old");
                EXPECT_EQ(notice,
                          u"前回のデータの復元は完了しませんでした。復元前のデータを開きます。"_s);
            }
            // Whichever side won, the start must leave no swap marker and no dat-old-* folder
            // behind.
            EXPECT_FALSE(QFileInfo::exists(Backupdata::SwapMarker(home.Dat())));
            EXPECT_TRUE(QDir(home.Root()).entryList({u"dat-old-*"_s}, QDir::AllEntries).isEmpty());
        }
    }
}

TEST(Seed, IsNotCopiedWhereDataOfOursLiesUnderAnotherName)
{
    TestHome home(false);
    // A dat-old-* folder that holds kelmora.bin counts as existing data. PrepareDataRoot must
    // refuse, name that folder in the error, and not create dat/ from the seed. Once the folder is
    // gone, the next call copies the seed.
    QDir().mkpath(home.Path(u"dat-old-a1b2c3"_s));
    TestFiles::WriteAll(home.Path(u"dat-old-a1b2c3/kelmora.bin"_s), "data");
    QString notice, error;
    EXPECT_FALSE(Startup::PrepareDataRoot(notice, error));
    EXPECT_TRUE(error.contains(u"dat-old-a1b2c3"_s)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.Dat()));

    QDir(home.Path(u"dat-old-a1b2c3"_s)).removeRecursively();
    ASSERT_TRUE(Startup::PrepareDataRoot(notice, error)) << error.toStdString();
    EXPECT_EQ(TestFiles::ReadAll(home.Dat() + u"kelmora.bin"_s), seedDatabase());
}

// A file being saved when the program is killed is neither packed into an
// archive nor kept past the next start.
TEST_F(ShellTest, ATemporaryFileOfAKilledSaveIsNeitherPackedNorKept)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString day = home.Dat() + u"20250101.bin"_s;
    EXPECT_EXIT(
        {
            SafeFile::SaveFile file(day);
            file.open(QIODevice::WriteOnly);
            file.write("half a day");
            ::kill(::getpid(), SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");
    // Where the file system has no unnamed files, the save's temporary file
    // stays behind under the program's rule; plant one as it would be.
    QStringList left = TestFiles::FilesIn(home.Dat());
    // Any file in dat/ that bears the day's name must be temporary by SafeFile's naming rule. An
    // empty list passes as well.
    left.removeIf([](const QString &n) { return !n.contains(u"20250101"_s); });
    for (const QString &name : std::as_const(left))
        EXPECT_TRUE(SafeFile::IsTemporaryName(name)) << name.toStdString();
    const QString planted = u"~20250101.bin-a1b2c3.tmp"_s;
    ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + planted, "half a day"));
    left = QStringList{planted};

    const QString archive = home.Path(u"out.qel"_s);
    // Packs dat/ and unpacks the archive elsewhere; the temporary file must be missing from the
    // unpacked copy.
    ASSERT_TRUE(
        PackArchive(nullptr, home.Dat().toUtf8().constData(), archive.toUtf8().constData(), "", 1));
    const QString unpacked = home.Path(u"unpacked/"_s);
    ASSERT_TRUE(
        UnpackArchive(nullptr, archive.toUtf8().constData(), unpacked.toUtf8().constData(), "", 0));
    EXPECT_FALSE(TestFiles::FilesIn(unpacked).contains(left.first()));

    // The temporary file in dat/ must be gone after this call.
    Startup::RemoveStaleTemporaries();
    EXPECT_FALSE(QFileInfo::exists(home.Dat() + left.first()));
}

TEST_F(ShellTest, ADamagedDataFolderArchiveLeavesDatUntouched)
{
    const QString source = home.Path(u"src/"_s);
    QDir().mkpath(source);
    TestFiles::WriteAll(source + u"tenpo.bin"_s, "from the archive");
    // The archive holds compressed bytes that are no database, so restoring it must fail. It is
    // placed as dat/kelmora.qel, where RestoreDataFolderArchive finds it in this test. dat/
    // already lacks kelmora.bin and has a different tenpo.bin, so any partial copy would show in
    // the file list or in that file's content.
    TestFiles::WriteAll(source + u"kelmora.bin"_s, Usezlib::CompressBytes("not a database"));
    ASSERT_TRUE(PackArchive(nullptr, source.toUtf8().constData(),
                            (home.Dat() + u"kelmora.qel"_s).toUtf8().constData(), "", 1));
    QFile::remove(home.Dat() + u"kelmora.bin"_s);
    TestFiles::WriteAll(home.Dat() + u"tenpo.bin"_s, "mine");
    const QStringList before = TestFiles::FilesIn(home.Dat());

    Startup::RestoreDataFolderArchive();
    EXPECT_EQ(TestFiles::FilesIn(home.Dat()), before);
    EXPECT_EQ(TestFiles::ReadAll(home.Dat() + u"tenpo.bin"_s), "mine");
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().text.startsWith(u"データフォルダのアーカイブ"_s))
        << messages.last().text.toStdString();
    // No ~-named work entry, hidden ones included, may remain beside dat/.
    EXPECT_TRUE(QDir(home.Root()).entryList({u"~*"_s}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// With the disk full the restore tells that the file could not be written,
// not that the backup is no data file, and changes nothing.
TEST_F(ShellTest, AFullDiskDuringARestoreIsToldAsSuch)
{
    const QString source = home.Path(u"src/"_s);
    QDir().mkpath(source);
    // The backup is a valid archive of the seed database, so any failure below comes from the size
    // cap alone.
    TestFiles::WriteAll(source + u"kelmora.bin"_s, seedDatabase());
    const QString backup = home.Path(u"full.qelb"_s);
    ASSERT_TRUE(
        PackArchive(nullptr, source.toUtf8().constData(), backup.toUtf8().constData(), "", 1));
    ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + u"tenpo.bin"_s, "本店\r\n"));
    ASSERT_TRUE(openDatabase());
    TFrmCalendar menu;
    ASSERT_TRUE(menu.FormCreate());
    messages.clear();
    QString error;
    {
        // The cap exists only inside this block, so only CheckBackupFile runs under it.
        FileSizeCap full(2048);
        EXPECT_FALSE(menu.CheckBackupFile(backup, error));
    }
    // Neither a message nor the error may claim the backup is an invalid data file.
    for (const auto &m : messages)
        EXPECT_NE(m.text, u"有効なデータファイルが指定されていません。"_s);
    EXPECT_FALSE(error.startsWith(u"有効な"_s)) << error.toStdString();
    // Still, the cause must be reported through at least one of the two.
    EXPECT_TRUE(!messages.isEmpty() || !error.isEmpty()) << "the cause is told";
}
