/*
 * Runs the backup, restore and export calls end to end through their progress dialog, with no user
 * present. runUnattended polls for the modal TFrmInfo while the call runs, waits until its close
 * button is enabled, copies the caption and four labels into a Shown and clicks close. The fixture
 * routes every message box into m_messages and answers OK. Each test then checks the texts the
 * dialog ended with, the files written and the messages raised. The last test drives the dialog
 * alone to check that it stays open until SetFinished.
 */
#include "backup/Container.h"
#include "backup/FormUnit.h"
#include "backup/backupimp.h"
#include "foundation/Usezlib.h"
#include "platform/Seams.h"
#include "tests/common/TestHome.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What the progress dialog showed when its work had ended.
struct Shown {
    QString caption;
    QString info;
    QString count;
    QString start;
    QString end;
};

// Runs one library call as a user would: waits for the dialog's close button
// to become usable, notes what the dialog shows, and presses the button.
template <typename Call> Shown runUnattended(Call call)
{
    Shown shown;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(20);
    // The timer can fire only while call() runs an event loop, such as the modal dialog's own;
    // ticks that find no modal TFrmInfo do nothing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<TFrmInfo *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *close = dialog->findChild<QPushButton *>(u"BtnClose"_s);
        if (!close->isEnabled()) {
            // After 60 s with the close button still disabled, the dialog is ended with done(0),
            // so the test fails instead of hanging.
            if (clock.elapsed() > 60000) {
                ADD_FAILURE() << "the dialog never finished";
                dialog->done(0);
            }
            return;
        }
        // The labels are read only once close is enabled, so they hold the end state; if no dialog
        // ever finishes, the returned Shown keeps its empty strings.
        shown = {dialog->windowTitle(), dialog->findChild<QLabel *>(u"LblInfo"_s)->text(),
                 dialog->findChild<QLabel *>(u"LblCount"_s)->text(),
                 dialog->findChild<QLabel *>(u"LblStart"_s)->text(),
                 dialog->findChild<QLabel *>(u"LblEnd"_s)->text()};
        QTest::mouseClick(close, Qt::LeftButton);
    });
    poll.start();
    // poll keeps ticking during the call and stops when it is destroyed at the return.
    call();
    return shown;
}

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every message box the code under test raises is recorded and answered with IdOk, so none
        // waits for a user.
        Seams::SetMessageResponder([this](const Seams::Message &m) {
            m_messages.append(m);
            return Seams::IdOk;
        });
    }
    // Clearing the responder keeps later tests from calling a lambda that captures this destroyed
    // fixture.
    void TearDown() override { Seams::SetMessageResponder({}); }

    QString folder(const QString &name)
    {
        // The trailing slash lets tests append file names directly, as in dat + kelmora.bin.
        const QString path = m_root.filePath(name) + u'/';
        QDir().mkpath(path);
        return path;
    }
    // The library calls take paths as byte arrays, encoded here as UTF-8.
    QByteArray utf8(const QString &path) const { return path.toUtf8(); }

    QTemporaryDir m_root;
    QList<Seams::Message> m_messages;
};

} // namespace

TEST_F(BackupTest, BackupAndRestoreRoundTripWithTheirTexts)
{
    const QString dat = folder(u"dat"_s);
    TestFiles::WriteAll(dat + u"kelmora.bin"_s, QByteArray(5000, 'k'));
    TestFiles::WriteAll(dat + u"tenpo.bin"_s, "本店");
    TestFiles::WriteAll(dat + u"Osaka.qel"_s, "branch");
    const QString backup = m_root.filePath(u"20260401.qelb"_s);

    const Shown packed = runUnattended([&] { DoBackup(nullptr, utf8(dat), utf8(backup)); });
    EXPECT_EQ(packed.caption, u"データのバックアップ"_s);
    EXPECT_EQ(packed.info, u"データのバックアップが終了しました。"_s);
    // Three files were in dat, so the count label must read 3/3.
    EXPECT_EQ(packed.count, u"3/3"_s);
    const QRegularExpression stamp(u"^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$"_s);
    // mid(5) skips the four-character label and its space, leaving a stamp of the form yyyy/MM/dd
    // HH:mm:ss.
    EXPECT_TRUE(packed.start.startsWith(u"開始時刻 "_s) &&
                stamp.match(packed.start.mid(5)).hasMatch())
        << packed.start.toStdString();
    EXPECT_TRUE(packed.end.startsWith(u"終了時刻 "_s) && stamp.match(packed.end.mid(5)).hasMatch())
        << packed.end.toStdString();

    const QString restored = folder(u"restored"_s);
    const Shown unpacked = runUnattended([&] { DoRecover(nullptr, utf8(backup), utf8(restored)); });
    EXPECT_EQ(unpacked.caption, u"バックアップデータの復元"_s);
    EXPECT_EQ(unpacked.info, u"バックアップデータの復元が終了しました。"_s);
    // The restored folder must hold the same names, and the multibyte content of tenpo.bin must
    // come back byte for byte.
    EXPECT_EQ(TestFiles::FilesIn(restored), TestFiles::FilesIn(dat));
    EXPECT_EQ(TestFiles::ReadAll(restored + u"tenpo.bin"_s),
              TestFiles::ReadAll(dat + u"tenpo.bin"_s));
    // A successful run raises no message at all.
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(BackupTest, ExportLeavesBranchArchivesOutInAnyLetterCase)
{
    const QString dat = folder(u"dat"_s);
    // Each file holds its own name as content; the export must drop the .qel archives whatever
    // their letter case and keep .qelb and ordinary files.
    for (const char *name : {"kelmora.bin", "a.QEL", "b.qel", "c.Qel", "d.qelb"})
        TestFiles::WriteAll(dat + QString::fromUtf8(name), name);
    const QString exported = m_root.filePath(u"export.qele"_s);

    bool result = false;
    const Shown shown =
        runUnattended([&] { result = DoBackupExport(nullptr, utf8(dat), utf8(exported)); });
    EXPECT_TRUE(result);
    EXPECT_EQ(shown.caption, u"データのエクスポート"_s);
    EXPECT_EQ(shown.info, u"データのエクスポートが終了しました。"_s);

    const QString out = folder(u"out"_s);
    Container::Unpack(exported, out);
    // Of the five, a.QEL, b.qel and c.Qel are left out, so only d.qelb and kelmora.bin come back.
    EXPECT_EQ(TestFiles::FilesIn(out), QStringList({u"d.qelb"_s, u"kelmora.bin"_s}));
}

TEST_F(BackupTest, EmptyFolderWritesNothingAndSucceeds)
{
    const QString empty = folder(u"empty"_s);
    QDir().mkpath(empty + u"sub"_s);
    const QString exported = m_root.filePath(u"export.qele"_s);
    // An older export is placed at the target first; with no files to pack, only a subfolder, it
    // must stay untouched while the call still succeeds.
    TestFiles::WriteAll(exported, "older export");

    bool result = false;
    const Shown shown =
        runUnattended([&] { result = DoBackupExport(nullptr, utf8(empty), utf8(exported)); });
    EXPECT_TRUE(result);
    EXPECT_EQ(shown.count, u"0/0"_s);
    EXPECT_EQ(TestFiles::ReadAll(exported), QByteArray("older export"));
}

TEST_F(BackupTest, FailuresAreShownInTheDialogAndExportReportsThem)
{
    // A container whose data ends after its first file.
    const QString src = folder(u"src"_s);
    TestFiles::WriteAll(src + u"a.txt"_s, "first");
    TestFiles::WriteAll(src + u"b.txt"_s, "second");
    const QString whole = m_root.filePath(u"whole.qelb"_s);
    Container::Pack(src, {u"a.txt"_s, u"b.txt"_s}, whole);
    QByteArray inner = Usezlib::DeCompressBytes(TestFiles::ReadAll(whole));
    // Decompress, drop six bytes and recompress: the outer stream stays valid, so the failure
    // comes from the inner layout.
    inner.chop(6);
    const QString damaged = m_root.filePath(u"damaged.qelb"_s);
    TestFiles::WriteAll(damaged, Usezlib::CompressBytes(inner));

    const QString out = folder(u"out"_s);
    const Shown restore = runUnattended([&] { DoRecover(nullptr, utf8(damaged), utf8(out)); });
    EXPECT_EQ(restore.info, u"バックアップデータの復元でエラーが発生しました。"_s);
    // The failure is reported once, as an error titled after the operation, and the file before
    // the damage stays in place.
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0].kind, Seams::MessageKind::Error);
    EXPECT_EQ(m_messages[0].title, u"バックアップデータの復元"_s);
    EXPECT_FALSE(m_messages[0].text.isEmpty());
    EXPECT_EQ(TestFiles::FilesIn(out), QStringList({u"a.txt"_s}));

    m_messages.clear();
    bool result = true;
    // A target inside a folder that does not exist cannot be written, so the export must return
    // false and report it.
    const QString nowhere = m_root.filePath(u"missing/export.qele"_s);
    const Shown exported =
        runUnattended([&] { result = DoBackupExport(nullptr, utf8(src), utf8(nowhere)); });
    EXPECT_FALSE(result);
    EXPECT_EQ(exported.info, u"データのエクスポートでエラーが発生しました。"_s);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0].title, u"データのエクスポート"_s);
}

TEST_F(BackupTest, DialogRefusesToCloseUntilTheWorkHasEnded)
{
    // The dialog is built alone, with no work, to check its own behaviour before SetFinished.
    TFrmInfo dialog(nullptr);
    dialog.show();
    auto *close = dialog.findChild<QPushButton *>(u"BtnClose"_s);
    EXPECT_FALSE(close->isEnabled());
    auto *info = dialog.findChild<QLabel *>(u"LblInfo"_s);
    EXPECT_EQ(info->text(), u"処理を実行しています。\r\n終了までしばらくお待ちください..."_s);
    // Both lines show whole in the box of the message, measured as drawn.
    const QRect need = QFontMetrics(info->font())
                           .boundingRect(QRect(0, 0, info->contentsRect().width(), 1000),
                                         Qt::AlignLeft | Qt::AlignTop, info->text().remove(u'\r'));
    EXPECT_LE(need.height(), info->contentsRect().height());
    EXPECT_LE(need.width(), info->contentsRect().width());

    // Neither close() nor Escape may hide the dialog while the work is unfinished.
    dialog.close();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());

    // Once finished, the close button is enabled and Space on it closes the dialog.
    dialog.SetFinished(true);
    QTest::keyClick(close, Qt::Key_Space);
    EXPECT_FALSE(dialog.isVisible());
}
