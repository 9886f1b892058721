/*
 * Checks that Startup::Shutdown rewrites the archive kelmora.qel only when the data folder
 * changed, and the database file kelmora.bin only when the database changed. run repeats the part
 * of SetUp that each Shutdown undoes (ini, query and bitmap resources, open database), so that
 * several program runs fit in one test. Each case compares FileState snapshots taken before and
 * after one run, and archived unpacks the archive into a temporary folder to list what it holds.
 */
#include "tests/shell/ShellFixture.h"

#include "packing/Packing.h"
#include "platform/FileState.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace {

class ShutdownTest : public ShellTest {
protected:
    QString archive() const { return home.Dat() + QStringLiteral("kelmora.qel"); }
    QString bin() const { return home.Dat() + QStringLiteral("kelmora.bin"); }

    // One run of the program from the login to the end of its shutdown,
    // with the change made while it runs.
    void run(const std::function<void()> &change)
    {
        Startup::OpenProgramIni();
        Mkutil2::RSQCreate(QStringLiteral("QUERYSTR"), QStringLiteral("TEXT"));
        Resbitmap::RSBCreate();
        // Each previous Shutdown ended the run, so the ini, the resources and the database are
        // opened again here.
        ASSERT_TRUE(openDatabase());
        // Time stamps of the file system move in steps of a few ms; a run
        // of the program takes longer than that.
        QThread::msleep(20);
        change();
        Startup::Shutdown();
    }

    QStringList archived() const
    {
        QTemporaryDir out;
        EXPECT_TRUE(UnpackArchive(nullptr, archive().toUtf8().constData(),
                                  out.path().toUtf8().constData(), "", 0));
        return TestFiles::FilesIn(out.path());
    }
};

} // namespace

TEST_F(ShutdownTest, ArchiveAndDatabaseAreWrittenOnlyWhenSomethingChanged)
{
    // The first run makes the archive, so every case below compares against an existing one.
    run([] {});
    ASSERT_TRUE(QFileInfo::exists(archive())) << "a first shutdown makes the archive";

    struct Case {
        const char *what;
        std::function<void(const QString &dat)> change;
        bool archiveWritten;
        bool databaseWritten;
    };
    // The cases run in order and build on one another: the day file written in the second case is
    // rewritten in the third and removed in the fourth.
    const Case cases[] = {
        {"nothing", [](const QString &) {}, false, false},
        {"new day file",
         [](const QString &dat) {
             TestFiles::WriteAll(dat + QStringLiteral("20260101.bin"), "day");
         },
         true, false},
        {"same size and time put back",
         [](const QString &dat) {
             const QString day = dat + QStringLiteral("20260101.bin");
             const QDateTime modified = QFileInfo(day).lastModified();
             // "DAY" has the same three bytes as "day", and the old time is put back, so only the
             // content differs, yet the archive is still expected to be rewritten.
             TestFiles::WriteAll(day, "DAY");
             QFile file(day);
             file.open(QIODevice::ReadWrite);
             file.setFileTime(modified, QFileDevice::FileModificationTime);
         },
         true, false},
        {"file removed",
         [](const QString &dat) { QFile::remove(dat + QStringLiteral("20260101.bin")); }, true,
         false},
        {"archive replaced",
         [this](const QString &) {
             // Same bytes, but a new file: this too counts as a change that rewrites the archive.
             const QByteArray bytes = TestFiles::ReadAll(archive());
             QFile::remove(archive());
             TestFiles::WriteAll(archive(), bytes);
         },
         true, false},
        {"database changed",
         [](const QString &) {
             QString error;
             EXPECT_TRUE(Database->Execute(
                 QStringLiteral("UPDATE M_SYSTEM SET VAL = 'x' WHERE SYS_NO = 10001"), error));
         },
         true, true},
        {"nothing after a change", [](const QString &) {}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray archiveBefore = FileState::Of(archive());
        const QByteArray binBefore = FileState::Of(bin());
        run([&] { c.change(home.Dat()); });
        EXPECT_EQ(FileState::Of(archive()) != archiveBefore, c.archiveWritten);
        EXPECT_EQ(FileState::Of(bin()) != binBefore, c.databaseWritten);
        // The archive holds the day file exactly when the data folder does.
        EXPECT_EQ(archived().contains(QStringLiteral("20260101.bin")),
                  QFileInfo::exists(home.Dat() + QStringLiteral("20260101.bin")));
    }
    EXPECT_TRUE(messages.isEmpty());
}
