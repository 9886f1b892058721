// The mail settings file and the password's own file.

#include "distribution/Mailsett.h"
#include "backup/Container.h"
#include "foundation/Usezlib.h"
#include "platform/Paths.h"
#include "tests/common/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Every field differs from its default, so a field lost in the round trip shows up. The password
// also mixes a space, an at sign and non-ASCII text.
TMailInfo filled()
{
    TMailInfo i;
    i.AuthLogin = true;
    i.Port = 587;
    i.SendInterval = 2500;
    i.UserID = QStringLiteral("tanaka");
    i.Password = QStringLiteral("p@ss 秘密");
    i.SMTPServer = QStringLiteral("smtp.example.jp");
    i.UserAgent = QStringLiteral("kelmora 1.0");
    i.OwnAddress = QStringLiteral("shop@example.jp");
    i.ReplyTo = QStringLiteral("reply@example.jp");
    i.SenderName = QStringLiteral("山田 花子");
    return i;
}

void expectSame(const TMailInfo &a, const TMailInfo &b)
{
    EXPECT_EQ(a.AuthLogin, b.AuthLogin);
    EXPECT_EQ(a.Port, b.Port);
    EXPECT_EQ(a.SendInterval, b.SendInterval);
    EXPECT_EQ(a.UserID, b.UserID);
    EXPECT_EQ(a.Password, b.Password);
    EXPECT_EQ(a.SMTPServer, b.SMTPServer);
    EXPECT_EQ(a.UserAgent, b.UserAgent);
    EXPECT_EQ(a.OwnAddress, b.OwnAddress);
    EXPECT_EQ(a.ReplyTo, b.ReplyTo);
    EXPECT_EQ(a.SenderName, b.SenderName);
}

// The lines are joined with CR LF and packed with Usezlib into the setting file, in the layout
// Load expects. With "sjis", only the UTF-8 bytes of the one name are replaced, so the file is
// Shift-JIS only where the lines hold nothing but that name and ASCII.
void writePacked(const QStringList &lines, const QByteArray &encoding = "utf-8")
{
    QString text;
    for (const QString &l : lines)
        text += l + QStringLiteral("\r\n");
    QByteArray bytes = text.toUtf8();
    if (encoding == "sjis") { // the two names used below, in Shift-JIS
        bytes.replace(QStringLiteral("山田").toUtf8(), QByteArray("\x8E\x52\x93\x63"));
    }
    ASSERT_TRUE(TestFiles::WriteAll(Mailsett::SettingFileName(), Usezlib::CompressBytes(bytes)));
}

TEST(MailSettings, SaveAndLoadRoundTripWithThePasswordKeptApart)
{
    TestHome home;
    QString error;
    ASSERT_TRUE(TMailInfo::Save(filled(), error)) << error.toStdString();
    TMailInfo read;
    ASSERT_TRUE(TMailInfo::Load(read, error)) << error.toStdString();
    expectSame(read, filled());

    // Ten lines, CR LF each, in the file's order; the password line empty.
    const QByteArray text =
        Usezlib::DeCompressBytes(TestFiles::ReadAll(Mailsett::SettingFileName()));
    // The line order, traced from filled(): "1" for AuthLogin, then the own address, the server,
    // the user agent, an empty password line, the port, the reply-to, the name, the user id and
    // the interval.
    EXPECT_EQ(text,
              QStringLiteral("1\r\nshop@example.jp\r\nsmtp.example.jp\r\nkelmora 1.0\r\n\r\n587\r\n"
                             "reply@example.jp\r\n山田 花子\r\ntanaka\r\n2500\r\n")
                  .toUtf8());
    // The password sits outside dat/, readable by the owner only.
    const QFileInfo password(Mailsett::PasswordFileName());
    // The password file's path must not lie under the data folder, so anything that copies the
    // data folder leaves it out.
    EXPECT_FALSE(
        password.absoluteFilePath().startsWith(QFileInfo(Paths::DatDir()).absoluteFilePath()));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(password.absoluteFilePath()).constData(), &st), 0);
    // Only the owner's read and write bits may be set.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Every file in the data folder is searched for the password's ASCII part.
    for (const QString &f : TestFiles::FilesIn(Paths::DatDir()))
        EXPECT_FALSE(TestFiles::ReadAll(Paths::DatDir() + f).contains("p@ss")) << f.toStdString();

    // An empty password removes its file.
    TMailInfo noPassword = filled();
    noPassword.Password.clear();
    ASSERT_TRUE(TMailInfo::Save(noPassword, error));
    EXPECT_FALSE(QFile::exists(Mailsett::PasswordFileName()));
}

// Load is given a record full of values while no files exist. It still returns true and resets
// every field to its default.
TEST(MailSettings, MissingOrDamagedFilesKeepTheDefaults)
{
    TestHome home;
    QString error;
    TMailInfo read = filled();
    ASSERT_TRUE(TMailInfo::Load(read, error));
    EXPECT_FALSE(read.AuthLogin);
    EXPECT_EQ(read.Port, 25);
    EXPECT_EQ(read.SendInterval, 1500);
    EXPECT_EQ(read.UserAgent, Mailsett::DefaultUserAgent());
    EXPECT_TRUE(read.SMTPServer.isEmpty() && read.Password.isEmpty() && read.SenderName.isEmpty());

    // Nine lines: the nine are taken, the interval stays at its default.
    writePacked({"1", "a@b.jp", "smtp.b.jp", "agent", "", "2525", "", "山田", "user"});
    EXPECT_FALSE(TMailInfo::Load(read, error));
    EXPECT_FALSE(error.isEmpty());
    // The lines read before the failure stay in the record even though Load reports an error.
    EXPECT_EQ(read.Port, 2525);
    EXPECT_EQ(read.UserID, QStringLiteral("user"));
    EXPECT_EQ(read.SendInterval, 1500);

    // A port that is no number stops the reading there.
    writePacked({"0", "a@b.jp", "smtp.b.jp", "agent", "", "x25", "", "", "", "1000"});
    EXPECT_FALSE(TMailInfo::Load(read, error));
    EXPECT_EQ(read.SMTPServer, QStringLiteral("smtp.b.jp"));
    EXPECT_EQ(read.Port, 25);

    // Content that is not zlib-packed cannot be unpacked, and Load fails.
    ASSERT_TRUE(TestFiles::WriteAll(Mailsett::SettingFileName(), "not packed"));
    EXPECT_FALSE(TMailInfo::Load(read, error));
}

TEST(MailSettings, AnOldFileWithThePasswordIsReadAndMovedOutAtTheNextSave)
{
    TestHome home;
    // The fifth line still holds the password, as older files did, and the name is in Shift-JIS.
    writePacked(
        {"1", "a@b.jp", "smtp.b.jp", "agent", "oldsecret", "25", "", "山田", "user", "1500"},
        "sjis");
    QString error;
    TMailInfo read;
    ASSERT_TRUE(TMailInfo::Load(read, error)) << error.toStdString();
    // With no password file, the password is taken from the fifth line of the setting file, and
    // the Shift-JIS name is decoded.
    EXPECT_EQ(read.Password, QStringLiteral("oldsecret"));
    EXPECT_EQ(read.SenderName, QStringLiteral("山田"));
    // A read-only file is overwritten and stays writable.
    QFile::setPermissions(Mailsett::SettingFileName(), QFile::ReadOwner);
    ASSERT_TRUE(TMailInfo::Save(read, error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(Mailsett::SettingFileName()).permissions() & QFile::WriteOwner);
    EXPECT_FALSE(TestFiles::ReadAll(Mailsett::SettingFileName()).isEmpty());
    // The new setting file no longer holds the password once it is unpacked, and the next Load
    // still finds it in its own file.
    EXPECT_FALSE(Usezlib::DeCompressBytes(TestFiles::ReadAll(Mailsett::SettingFileName()))
                     .contains("oldsecret"));
    TMailInfo again;
    ASSERT_TRUE(TMailInfo::Load(again, error));
    EXPECT_EQ(again.Password, QStringLiteral("oldsecret"));
}

TEST(MailSettings, AFailedSaveSaysSoAndLeavesTheOldFile)
{
    TestHome home;
    QString error;
    ASSERT_TRUE(TMailInfo::Save(filled(), error));
    const QByteArray before = TestFiles::ReadAll(Mailsett::SettingFileName());
    TMailInfo changed = filled();
    changed.SMTPServer = QString(5000, u'x');
    {
        FileSizeCap cap(16);
        EXPECT_FALSE(TMailInfo::Save(changed, error));
    }
    EXPECT_FALSE(error.isEmpty());
    // The capped write fails, and the old setting file stays byte for byte as it was.
    EXPECT_EQ(TestFiles::ReadAll(Mailsett::SettingFileName()), before);
}

TEST(MailSettings, ABackupOfTheDataFolderDoesNotCarryThePassword)
{
    TestHome home;
    QString error;
    ASSERT_TRUE(TMailInfo::Save(filled(), error));
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("backup.qelb"));
    // Everything in the data folder is packed and unpacked again, which is what a backup would
    // carry.
    Container::Pack(Paths::DatDir(), Container::ListFiles(Paths::DatDir(), false, target), target);
    const QString unpacked = out.filePath(QStringLiteral("unpacked"));
    ASSERT_TRUE(QDir().mkpath(unpacked));
    Container::Unpack(target, unpacked);
    const QStringList files = TestFiles::FilesIn(unpacked);
    ASSERT_TRUE(files.contains(QStringLiteral("setting3.bin")));
    for (const QString &f : files) {
        QByteArray bytes = TestFiles::ReadAll(unpacked + u'/' + f);
        // setting3.bin is zlib-packed and a plain byte search would miss text inside it, so it is
        // unpacked before searching.
        if (f == QStringLiteral("setting3.bin"))
            bytes = Usezlib::DeCompressBytes(bytes);
        EXPECT_FALSE(bytes.contains("p@ss")) << f.toStdString();
    }
}

} // namespace
