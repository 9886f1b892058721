#include "platform/IniFiles.h"
#include "platform/Exception.h"
#include "tests/common/TestHome.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

TEST(MemIniFile, WritesUtf8WithCrLfAndReadsItBack)
{
    TestHome home(false);
    const QString path = home.Path(QStringLiteral("probe.ini"));
    {
        TMemIniFile ini(path);
        ini.WriteString(QStringLiteral("CAPTION"), QStringLiteral("DAIBUNRUI"),
                        QStringLiteral("導入先"));
        ini.WriteInteger(QStringLiteral("Mail"), QStringLiteral("Port"), 25);
        ini.WriteBool(QStringLiteral("Mail"), QStringLiteral("Auth"), true);
        ini.UpdateFile();
    }
    EXPECT_EQ(
        TestFiles::ReadAll(path),
        QStringLiteral("[CAPTION]\r\nDAIBUNRUI=導入先\r\n\r\n[Mail]\r\nPort=25\r\nAuth=1\r\n\r\n")
            .toUtf8());

    TMemIniFile again(path);
    EXPECT_EQ(again.ReadString(QStringLiteral("caption"), QStringLiteral("daibunrui"), QString()),
              QStringLiteral("導入先"));
    EXPECT_EQ(again.ReadInteger(QStringLiteral("Mail"), QStringLiteral("Port"), 0), 25);
    EXPECT_TRUE(again.ReadBool(QStringLiteral("Mail"), QStringLiteral("Auth"), false));
    EXPECT_EQ(again.ReadInteger(QStringLiteral("Mail"), QStringLiteral("Missing"), 7), 7);
}

TEST(MemIniFile, ReadsAShiftJisFileFromAnOlderInstallation)
{
    TestHome home(false);
    const QString path = home.Path(QStringLiteral("kqsfax.ini"));
    QStringEncoder sjis("Shift_JIS");
    ASSERT_TRUE(sjis.isValid());
    const QByteArray bytes = sjis.encode(QStringLiteral("[FAX]\r\nTITLE=スタッフ募集\r\n"));
    ASSERT_TRUE(TestFiles::WriteAll(path, bytes));

    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("FAX"), QStringLiteral("TITLE"), QString()),
              QStringLiteral("スタッフ募集"));
}

TEST(MemIniFile, AFileThatCannotBeWrittenRaisesAndAMissingOneReadsEmpty)
{
    TestHome home(false);
    TMemIniFile ini(home.Path(QStringLiteral("no-such-folder/x.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")),
              QStringLiteral("d"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("v"));
    EXPECT_THROW(ini.UpdateFile(), Exception);
}
