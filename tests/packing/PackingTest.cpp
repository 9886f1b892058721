/*
 * Tests PackArchive and UnpackArchive in a temporary folder. The Seams message responder is
 * replaced so that each message is recorded in m_messages and answered with IdOk instead of being
 * shown. One test packs a folder into an archive that sits inside that same folder, twice, and
 * then unpacks it. Others pack an empty folder, check that failures report an error under the
 * given title while the old archive is kept, and check that a link inside the folder refuses the
 * pack.
 */
#include "packing/Packing.h"
#include "foundation/Usezlib.h"
#include "platform/Seams.h"
#include "tests/common/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PackingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda captures this, so TearDown must clear it; otherwise a later caller would
        // reach a destroyed fixture.
        Seams::SetMessageResponder([this](const Seams::Message &m) {
            m_messages.append(m);
            return Seams::IdOk;
        });
    }
    // Setting an empty responder drops the lambda that holds this fixture.
    void TearDown() override { Seams::SetMessageResponder({}); }

    QString path(const QString &relative) const { return m_root.filePath(relative); }

    QTemporaryDir m_root;
    QList<Seams::Message> m_messages;
};

} // namespace

TEST_F(PackingTest, ShutdownArchiveInsideTheDataFolderRoundTrips)
{
    // As at shutdown: dat/ packed into kelmora.qel inside dat/ itself, with
    // the database's working copy still lying there.
    const QString dat = path(u"dat/"_s);
    TestFiles::WriteAll(dat + u"kelmora.bin"_s, QByteArray(20000, 'd'));
    TestFiles::WriteAll(dat + u"kelmora.tmp"_s, "working copy");
    TestFiles::WriteAll(dat + u"本店.qel"_s, "branch archive");
    const QString archive = dat + u"kelmora.qel"_s;
    const QByteArray title = u"[Kumora] 終了処理中"_s.toUtf8();

    // The archive is the target and also lies in the source folder, so the pack must skip it. The
    // second pack proves that the first archive is not nested inside the second.
    ASSERT_TRUE(PackArchive(nullptr, dat.toUtf8(), archive.toUtf8(), title, 1));
    // Packing again must not take the first archive into the second.
    ASSERT_TRUE(PackArchive(nullptr, dat.toUtf8(), archive.toUtf8(), title, 1));

    const QString iotmp = path(u"iotmp/"_s); // made by the unpack
    ASSERT_TRUE(UnpackArchive(nullptr, archive.toUtf8(), iotmp.toUtf8(), "", 0));
    // Both the working copy kelmora.tmp and kelmora.qel itself are expected to be missing. Only
    // the .bin and the other .qel come back, so only those two are left out of the pack.
    EXPECT_EQ(TestFiles::FilesIn(iotmp), QStringList({u"kelmora.bin"_s, u"本店.qel"_s}));
    EXPECT_EQ(TestFiles::ReadAll(iotmp + u"kelmora.bin"_s), QByteArray(20000, 'd'));
    // No message at all means that both packs and the unpack went through without reporting
    // anything.
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(PackingTest, EmptyFolderGivesAnArchiveThatHoldsNothing)
{
    const QString open = path(u"open/"_s);
    QDir().mkpath(open);
    const QString archive = path(u"branch.qel"_s);
    TestFiles::WriteAll(archive, "stale contents");

    ASSERT_TRUE(PackArchive(nullptr, open.toUtf8(), archive.toUtf8(), "閉じています", 1));
    // The stale contents are replaced. Decompressed, the archive is exactly four zero bytes, which
    // is what an archive with no entries looks like.
    EXPECT_EQ(Usezlib::DeCompressBytes(TestFiles::ReadAll(archive)), QByteArray(4, '\0'));
}

TEST_F(PackingTest, FailuresAreShownUnderTheTitleAndReported)
{
    const QByteArray title = u"取込元データファイルを初期化しています。"_s.toUtf8();
    EXPECT_FALSE(UnpackArchive(nullptr, path(u"missing.qele"_s).toUtf8(),
                               path(u"iotmp/"_s).toUtf8(), title, 0));
    // One failure gives exactly one message, of Error kind, carrying the title passed to
    // UnpackArchive.
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0].kind, Seams::MessageKind::Error);
    EXPECT_EQ(m_messages[0].title, QString::fromUtf8(title));

    const QString archive = path(u"kept.qel"_s);
    TestFiles::WriteAll(archive, "old archive");
    EXPECT_FALSE(
        PackArchive(nullptr, path(u"no-such-folder/"_s).toUtf8(), archive.toUtf8(), title, 1));
    EXPECT_EQ(m_messages.size(), 2);
    // A failed pack must leave the earlier archive byte for byte, so nothing may be written to the
    // target before the source has been read.
    EXPECT_EQ(TestFiles::ReadAll(archive), QByteArray("old archive"));
}

// A link in the data folder would carry a file from outside it into the
// shutdown archive or a branch archive: the pack is refused naming the link.
TEST_F(PackingTest, ALinkInTheFolderRefusesThePackNamingIt)
{
    const QString dat = path(u"dat/"_s);
    TestFiles::WriteAll(dat + u"kelmora.bin"_s, "data");
    TestFiles::WriteAll(path(u"secret.txt"_s), "outside the data folder");
    // Asserted, so that a platform where the link cannot be made stops the test instead of passing
    // without the link.
    ASSERT_TRUE(QFile::link(path(u"secret.txt"_s), dat + u"linked.bin"_s));
    const QString archive = path(u"kelmora.qel"_s);
    TestFiles::WriteAll(archive, "old archive");

    EXPECT_FALSE(PackArchive(nullptr, dat.toUtf8(), archive.toUtf8(), "", 1));
    ASSERT_EQ(m_messages.size(), 1);
    // The streamed text is printed only on failure, to show what the message said instead.
    EXPECT_TRUE(m_messages[0].text.contains(u"linked.bin"_s)) << m_messages[0].text.toStdString();
    EXPECT_EQ(TestFiles::ReadAll(archive), QByteArray("old archive"));
}
