/*
 * Tests the backup and restore items of the maintenance menu, the calendar form's RestoreData and
 * CheckBackupFile, and the folder swap and file deletion helpers of Backupdata. Each file dialog
 * is answered from the fixture's files queue by a responder seam that also records the request, so
 * a test queues its answer before it clicks. A DialogCloser is kept alive across the backup click
 * to dismiss the progress dialog. Each test compares the dat listing, the database title and the
 * recorded messages before and after to show what changed and what stayed.
 */
#include "shell/Backupdata.h"
#include "shell/Calendar.h"
#include "shell/Calendar5.h"
#include "tests/shell/ShellFixture.h"

#include "foundation/Usezlib.h"
#include "packing/Packing.h"
#include "platform/Paths.h"
#include "shell/Paintmenu.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Presses the close button of the backup library's progress dialog once its
// work has ended, as the user would.
class DialogCloser {
public:
    // Polls every 20 ms from the timer, which still fires while the dialog's own modal loop runs
    // inside the click. It acts only on a TFrmInfo, presses BtnClose once it is enabled, and
    // closes the dialog itself after 60 s from construction so that the test does not stay blocked
    // in the modal loop.
    DialogCloser()
    {
        m_clock.start();
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || qstrcmp(dialog->metaObject()->className(), "TFrmInfo") != 0)
                return;
            auto *close = dialog->findChild<QPushButton *>(u"BtnClose"_s);
            if (close && close->isEnabled())
                QTest::mouseClick(close, Qt::LeftButton);
            else if (m_clock.elapsed() > 60000)
                dialog->close();
        });
        m_poll.start();
    }

private:
    // Polling ends when the object is destroyed, so backupTo keeps a closer only for the length of
    // one click.
    QTimer m_poll;
    QElapsedTimer m_clock;
};

class BackupRestore : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The own branch name comes from tenpo.bin, written before the database opens and before
        // the form fills its branch list.
        ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + u"tenpo.bin"_s, "本店\r\n"));
        ASSERT_TRUE(openDatabase());
        // Hands out queued answers in order; with the queue empty it returns an empty string,
        // which the callers treat as a cancelled dialog.
        Seams::SetFileResponder([this](const Seams::FileRequest &request) {
            requests << request;
            return files.isEmpty() ? QString() : files.takeFirst();
        });
        menu = std::make_unique<TFrmCalendar>();
        ASSERT_TRUE(menu->FormCreate());
        // The global form pointer is cleared in TearDown before the form is destroyed, so it never
        // points to a deleted form.
        FrmCalendar = menu.get();
    }
    void TearDown() override
    {
        FrmCalendar = nullptr;
        menu.reset();
        Seams::SetFileResponder(nullptr);
        ShellTest::TearDown();
    }

    void setTitle(const QString &title)
    {
        QString error;
        ASSERT_TRUE(
            Database->Execute(u"UPDATE M_SYSTEM SET TITLE=? WHERE SYS_NO=10010"_s, {title}, error))
            << error.toStdString();
    }
    QString title()
    {
        TRecordSet rs(Database);
        QString error;
        if (!rs.Open(u"SELECT TITLE FROM M_SYSTEM WHERE SYS_NO=10010"_s, error))
            return error;
        return rs.NVLValue(u"TITLE"_s);
    }
    static QStringList datFiles()
    {
        QStringList names = QDir(Paths::DatDir()).entryList(QDir::Files);
        names.removeAll(u"kelmora.tmp"_s); // the open database's working copy
        return names;
    }
    // Folders of the data root other than dat/ and the fixture's own.
    QStringList leftovers() const
    {
        // Any staging or old-data folder a restore leaves in the data root shows up here; src-*
        // folders are archiveOf's sources and are ignored.
        QStringList names = QDir(home.Root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        names.removeAll(u"dat"_s);
        names.removeAll(u"tmp"_s);
        names.removeIf([](const QString &n) { return n.startsWith(u"src"_s); });
        return names;
    }
    QStringList errors() const
    {
        QStringList t;
        // Only Error and Stop messages count; Info and Query messages are left out.
        for (const auto &m : messages)
            if (m.kind == Seams::MessageKind::Error || m.kind == Seams::MessageKind::Stop)
                t << m.text;
        return t;
    }
    void clickMaintenanceItem(int item)
    {
        // Item 51 starts the backup and item 52 the restore, as the tests below use them.
        TFrmCalendar5 maintenance(menu.get());
        maintenance.Menu()->Click(maintenance.Menu()->Item(item));
    }
    QString backupTo(const QString &path)
    {
        // The answer must be queued before the click because the dialog opens during it; the
        // returned path has no extension, and the saved file is path plus .qelb.
        files << path;
        DialogCloser closer;
        clickMaintenanceItem(51);
        return path;
    }
    // An archive made by the archive library from a folder of the given files.
    QString archiveOf(const QString &name, const QMap<QString, QByteArray> &contents)
    {
        // The source folder is named src-<name> so that leftovers() does not report it.
        const QString folder = home.Path(u"src-"_s + name + u'/');
        QDir().mkpath(folder);
        for (auto it = contents.begin(); it != contents.end(); ++it)
            TestFiles::WriteAll(folder + it.key(), it.value());
        const QString archive = home.Path(name);
        // EXPECT rather than ASSERT, so a failed pack is reported while the path is still returned
        // to the caller.
        EXPECT_TRUE(
            PackArchive(nullptr, folder.toUtf8().constData(), archive.toUtf8().constData(), "", 1));
        return archive;
    }

    // The files a data folder needs to start, as the seed has them.
    static QMap<QString, QByteArray> startFiles()
    {
        return {{u"kelmora.bin"_s, TestFiles::ReadAll(TestFiles::SeedDir() + u"kelmora.bin"_s)},
                {u"setting2.bin"_s, TestFiles::ReadAll(TestFiles::SeedDir() + u"setting2.bin"_s)}};
    }

    std::unique_ptr<TFrmCalendar> menu;
    QStringList files;
    QList<Seams::FileRequest> requests;
};

} // namespace

TEST_F(BackupRestore, BackupAndRestoreRoundTripTheDataFolder)
{
    setTitle(u"バックアップ時"_s);
    // A day file that must come back with the restore.
    ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + u"20240110.bin"_s, "day"));
    archiveOf(u"支店B.qel"_s,
              {{u"kelmora.bin"_s, TestFiles::ReadAll(TestFiles::SeedDir() + u"kelmora.bin"_s)}});
    // Moved into dat it becomes the branch archive 支店B, which the backup must carry.
    QFile::rename(home.Path(u"支店B.qel"_s), home.Dat() + u"支店B.qel"_s);
    const QStringList before = datFiles();

    const QString backup = backupTo(home.Path(u"save"_s));
    ASSERT_EQ(requests.size(), 1);
    // The first file dialog proposes the day's name in the documents folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The proposed path ends in the current date plus .qelb, for example 20240110.qelb on that
    // day.
    EXPECT_EQ(QFileInfo(requests[0].directory).fileName(),
              QDate::currentDate().toString(u"yyyyMMdd"_s) + u".qelb"_s);
    EXPECT_EQ(QFileInfo(requests[0].directory).absolutePath(),
              QFileInfo(documents).isDir() ? documents : QDir::homePath());
    ASSERT_TRUE(QFileInfo::exists(backup + u".qelb"_s));
    EXPECT_TRUE(Database->IsOpen());

    setTitle(u"その後"_s);
    // Changes made after the backup; with the branch archive gone the branch list keeps only the
    // own entry.
    QFile::remove(home.Dat() + u"20240110.bin"_s);
    QFile::remove(home.Dat() + u"支店B.qel"_s);
    TestFiles::WriteAll(home.Dat() + u"later.txt"_s, "later");
    menu->RefillBranchList();
    ASSERT_EQ(menu->BranchCombo()->count(), 1);

    files << backup + u".qelb"_s;
    clickMaintenanceItem(52);
    ASSERT_EQ(requests.size(), 2);
    // The second dialog starts in the folder where the backup was saved.
    EXPECT_EQ(requests[1].directory, QFileInfo(backup).absolutePath())
        << "the restore starts where the backup was saved";

    EXPECT_EQ(errors(), QStringList());
    // The user is told which data is open now: the backup's, of its date.
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().kind, Seams::MessageKind::Info);
    EXPECT_EQ(messages.last().text,
              u"バックアップデータの復元が完了しました。\n"_s +
                  QFileInfo(backup + u".qelb"_s).lastModified().toString(u"yyyy/MM/dd HH:mm"_s) +
                  u" に作成されたバックアップ「save.qelb」のデータを開いています。"_s);
    ASSERT_TRUE(Database->IsOpen());
    EXPECT_EQ(title(), u"バックアップ時"_s);
    // The listing equals the one before the backup: the day file and the branch archive are back
    // and later.txt is gone.
    EXPECT_EQ(datFiles(), before);
    EXPECT_EQ(TestFiles::ReadAll(home.Dat() + u"20240110.bin"_s), "day");
    // "0" stands for the own data, followed by the restored branch.
    EXPECT_EQ(menu->BranchNames(), (QStringList{u"0"_s, u"支店B"_s}));
    EXPECT_EQ(menu->BranchCombo()->currentIndex(), 0);
    // The working folder of the branches is still there; staging and the old data are gone.
    EXPECT_TRUE(QFileInfo(Paths::OpenDir()).isDir());
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

TEST_F(BackupRestore, BackupStopsWhenCancelledOrAimedIntoTheDataFolder)
{
    struct Case {
        const char *name;
        QString answer;
        bool message;
    };
    // An empty answer is a cancel with no message; a target in dat, below it, in iotmp or in tmp
    // is refused with one error.
    const Case cases[] = {{"cancelled", QString(), false},
                          {"in dat", home.Dat() + u"inside.qelb"_s, true},
                          {"below dat", home.Dat() + u"open/inside.qelb"_s, true},
                          {"in iotmp", home.Path(u"iotmp/inside.qelb"_s), true},
                          {"in tmp", home.Path(u"tmp/inside.qelb"_s), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const QStringList before = datFiles();
        backupTo(c.answer);
        EXPECT_EQ(messages.size(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(messages[0].kind, Seams::MessageKind::Error);
        }
        EXPECT_EQ(datFiles(), before);
        // Nothing is written under dat/open in any case.
        EXPECT_FALSE(QFileInfo::exists(home.Dat() + u"open/inside.qelb"_s));
        EXPECT_TRUE(Database->IsOpen());
    }
}

TEST_F(BackupRestore, InvalidBackupsChangeNothing)
{
    const QByteArray seed = TestFiles::ReadAll(TestFiles::SeedDir() + u"kelmora.bin"_s);
    const QString good = archiveOf(u"good.qelb"_s, startFiles());
    QByteArray truncated = TestFiles::ReadAll(good);
    // Losing half of its bytes makes the container unreadable.
    truncated.chop(truncated.size() / 2);
    TestFiles::WriteAll(home.Path(u"truncated.qelb"_s), truncated);
    struct Case {
        const char *name;
        QString file;
    };
    // Each file fails the check for a different reason, yet all of them get the same error text.
    const Case cases[] = {
        {"another extension", archiveOf(u"holds-db.zip"_s, startFiles())},
        {"no start-up password file", archiveOf(u"nopw.qelb"_s, {{u"kelmora.bin"_s, seed}})},
        {"no database", archiveOf(u"nodb.qelb"_s, {{u"tenpo.bin"_s, "x\r\n"}})},
        {"database is no database",
         archiveOf(u"junk.qel"_s, {{u"kelmora.bin"_s, Usezlib::CompressBytes("not a database")}})},
        {"damaged container", home.Path(u"truncated.qelb"_s)},
    };
    setTitle(u"元のデータ"_s);
    const QStringList before = datFiles();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        files << c.file;
        menu->RestoreData();
        // The first message is the confirmation question; the second is the check's result.
        ASSERT_EQ(messages.size(), 2) << "the question, then one message";
        EXPECT_EQ(messages.last().kind, Seams::MessageKind::Error);
        EXPECT_EQ(messages.last().title, u"エラー"_s);
        EXPECT_EQ(messages.last().text, u"有効なデータファイルが指定されていません。"_s);
        EXPECT_EQ(datFiles(), before);
        EXPECT_EQ(title(), u"元のデータ"_s);
        EXPECT_FALSE(QFileInfo::exists(Paths::IoTmpDir()));
    }

    // Answering No (the default) to the question does not even check the file.
    messages.clear();
    files << good;
    // Answering No ends the restore before the file is opened.
    answers << Seams::IdNo;
    menu->RestoreData();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, Seams::MessageKind::Query);
    EXPECT_EQ(messages[0].defaultButton, int(Seams::IdNo));
    EXPECT_EQ(
        messages[0].text,
        u"バックアップデータの復元を実行します。\nこの処理を実行すると、バックアップ時の状態に戻されます。\n\nよろしいですか？"_s);
    EXPECT_EQ(title(), u"元のデータ"_s);

    // A good file passes the check, which leaves no unpacked folder behind.
    QString error;
    EXPECT_TRUE(menu->CheckBackupFile(good, error));
    EXPECT_TRUE(error.isEmpty());
    // The check unpacks into iotmp and removes it again.
    EXPECT_FALSE(QFileInfo::exists(Paths::IoTmpDir()));
}

TEST_F(BackupRestore, ABranchArchiveInsideTheDataFolderCanBeRestored)
{
    auto contents = startFiles();
    contents.insert(u"tenpo.bin"_s, "支店C\r\n");
    archiveOf(u"支店C.qel"_s, contents);
    ASSERT_TRUE(QFile::rename(home.Path(u"支店C.qel"_s), home.Dat() + u"支店C.qel"_s));
    files << home.Dat() + u"支店C.qel"_s;
    menu->RestoreData();
    EXPECT_EQ(errors(), QStringList());
    EXPECT_TRUE(Database->IsOpen());
    // After the restore dat holds only the archive's three files; the branch archive itself is
    // replaced with them.
    EXPECT_EQ(datFiles(), (QStringList{u"kelmora.bin"_s, u"setting2.bin"_s, u"tenpo.bin"_s}));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

TEST_F(BackupRestore, ABackupLyingInTheStagingFolderIsReadNotEmptiedAway)
{
    archiveOf(u"staged.qelb"_s, startFiles());
    QDir().mkpath(home.Path(u"iotmp"_s));
    const QString inStaging = home.Path(u"iotmp/staged.qelb"_s);
    // The archive sits inside the staging folder, so the check must read it before anything clears
    // that folder.
    ASSERT_TRUE(QFile::rename(home.Path(u"staged.qelb"_s), inStaging));
    QString error;
    EXPECT_TRUE(menu->CheckBackupFile(inStaging, error)) << error.toStdString();
}

TEST(Backupdata, SwapKeepsTheOldDataUntilTheNewDataOpens)
{
    // With opens false the callback fails on its first call and succeeds on its second, which runs
    // on the old data once it is back.
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "opens" : "does not open");
        QTemporaryDir root;
        const QString dat = root.filePath(u"dat"_s), staged = root.filePath(u"iotmp"_s);
        QDir().mkpath(dat + u"/open"_s);
        QDir().mkpath(staged);
        TestFiles::WriteAll(dat + u"/old.txt"_s, "old");
        TestFiles::WriteAll(dat + u"/open/work.txt"_s, "work");
        TestFiles::WriteAll(staged + u"/new.txt"_s, "new");

        QStringList seen;
        QString error;
        const bool swapped = Backupdata::SwapDataFolder(
            staged, dat,
            [&](QString &openError) {
                // Records which files dat holds at each open attempt.
                seen << QDir(dat).entryList(QDir::Files).join(u',');
                openError = u"開けません"_s;
                return opens || seen.size() > 1;
            },
            error);

        EXPECT_EQ(swapped, opens);
        const QString files = QDir(dat).entryList(QDir::Files).join(u',');
        if (opens) {
            EXPECT_EQ(seen, QStringList{u"new.txt"_s});
            EXPECT_EQ(files, u"new.txt"_s);
            EXPECT_EQ(TestFiles::ReadAll(dat + u"/open/work.txt"_s), "work");
            EXPECT_TRUE(error.isEmpty());
        } else {
            // The second open ran on the old data, back in its place.
            EXPECT_EQ(seen, (QStringList{u"new.txt"_s, u"old.txt"_s}));
            EXPECT_EQ(files, u"old.txt"_s);
            EXPECT_TRUE(QFileInfo::exists(dat + u"/open/work.txt"_s));
            EXPECT_EQ(QDir(staged).entryList(QDir::Files).join(u','), u"new.txt"_s);
            EXPECT_TRUE(error.contains(u"元のデータに戻しました。"_s));
            EXPECT_TRUE(error.contains(u"開けません"_s));
        }
        // No dat-old folder is left either way.
        EXPECT_EQ(
            QDir(root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(u"dat-old"_s),
            QStringList());
    }
}

TEST(Backupdata, ASwapThatCannotBeginOpensTheOldDataAgain)
{
    QTemporaryDir root;
    const QString dat = root.filePath(u"dat"_s);
    QDir().mkpath(dat);
    TestFiles::WriteAll(dat + u"/old.txt"_s, "old");
    int opened = 0;
    QString error;
    EXPECT_FALSE(Backupdata::SwapDataFolder(
        root.filePath(u"missing"_s), dat, [&](QString &) { return ++opened > 0; }, error));
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(error.startsWith(u"データフォルダを入れ替えられませんでした。"_s))
        << error.toStdString();
    EXPECT_EQ(QDir(dat).entryList(QDir::Files), QStringList{u"old.txt"_s});
    // No swap marker stays behind after the failed start.
    EXPECT_FALSE(QFileInfo::exists(Backupdata::SwapMarker(dat)));
}

TEST(Backupdata, DeleteFolderFilesTakesReadOnlyFilesAndLeavesSubfolders)
{
    QTemporaryDir root;
    const QString folder = root.path() + u'/';
    // An empty folder counts as success.
    EXPECT_TRUE(Backupdata::DeleteFolderFiles(folder)); // nothing to delete
    TestFiles::WriteAll(folder + u"a.bin"_s, "a");
    TestFiles::WriteAll(folder + u".hidden"_s, "h");
    // A read-only file must still be deleted.
    QFile::setPermissions(folder + u"a.bin"_s, QFileDevice::ReadOwner);
    QDir().mkpath(folder + u"sub"_s);
    TestFiles::WriteAll(folder + u"sub/kept.bin"_s, "k");

    EXPECT_TRUE(Backupdata::DeleteFolderFiles(folder));
    // The hidden file is deleted as well, while the subfolder and its content stay.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"sub"_s});
    EXPECT_TRUE(QFileInfo::exists(folder + u"sub/kept.bin"_s));
}
