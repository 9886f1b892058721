/*
 * Tests TMemIniFile, which holds an ini in memory and writes it on UpdateFile as UTF-8 with CRLF
 * lines and a blank line after each section. The tests also cover case-insensitive reads,
 * Shift_JIS files, writes that fail, and entries refused for line breaks. Each test works in a
 * TestHome folder and checks the bytes on disk through TestFiles.
 */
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
        // A true bool is written as 1.
        ini.WriteBool(QStringLiteral("Mail"), QStringLiteral("Auth"), true);
        // Nothing reaches the disk until UpdateFile. The scope then ends the object before the
        // file is read.
        ini.UpdateFile();
    }
    EXPECT_EQ(
        TestFiles::ReadAll(path),
        QStringLiteral("[CAPTION]\r\nDAIBUNRUI=導入先\r\n\r\n[Mail]\r\nPort=25\r\nAuth=1\r\n\r\n")
            .toUtf8());

    TMemIniFile again(path);
    // Section and key names match regardless of case.
    EXPECT_EQ(again.ReadString(QStringLiteral("caption"), QStringLiteral("daibunrui"), QString()),
              QStringLiteral("導入先"));
    EXPECT_EQ(again.ReadInteger(QStringLiteral("Mail"), QStringLiteral("Port"), 0), 25);
    EXPECT_TRUE(again.ReadBool(QStringLiteral("Mail"), QStringLiteral("Auth"), false));
    // A missing key returns the given default.
    EXPECT_EQ(again.ReadInteger(QStringLiteral("Mail"), QStringLiteral("Missing"), 7), 7);
}

TEST(MemIniFile, ReadsAShiftJisFileFromAnOlderInstallation)
{
    TestHome home(false);
    const QString path = home.Path(QStringLiteral("kqsfax.ini"));
    QStringEncoder sjis("Shift_JIS");
    ASSERT_TRUE(sjis.isValid());
    // The text is written as Shift_JIS bytes, not UTF-8, and the reader must still decode the
    // kana.
    const QByteArray bytes = sjis.encode(QStringLiteral("[FAX]\r\nTITLE=スタッフ募集\r\n"));
    ASSERT_TRUE(TestFiles::WriteAll(path, bytes));

    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("FAX"), QStringLiteral("TITLE"), QString()),
              QStringLiteral("スタッフ募集"));
}

TEST(MemIniFile, AFileThatCannotBeWrittenRaisesAndAMissingOneReadsEmpty)
{
    TestHome home(false);
    // The folder does not exist: reads give their defaults, and only UpdateFile fails, with an
    // Exception.
    TMemIniFile ini(home.Path(QStringLiteral("no-such-folder/x.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")),
              QStringLiteral("d"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("v"));
    EXPECT_THROW(ini.UpdateFile(), Exception);
}

// A line break in a value, key or section would add lines of its own to the
// file: the write is refused, nothing changes, and the next UpdateFile says
// so instead of writing.
TEST(MemIniFile, AnEntryThatWouldBreakItsLineIsRefusedAndReportedByTheUpdate)
{
    TestHome home(false);
    const QString path = home.Path(QStringLiteral("book.ini"));
    const QByteArray before = "[20250101090000]\r\nTO=商事\r\n\r\n";
    ASSERT_TRUE(TestFiles::WriteAll(path, before));
    struct Case {
        const char *what;
        QString section, ident, value;
    };
    // Written as it stands, the first case would add a TOMAIL key and a new section to the file.
    const Case cases[] = {
        {"CR LF in the value", QStringLiteral("20250101090000"), QStringLiteral("TO"),
         QStringLiteral("取引先\r\nTOMAIL=evil@example.jp\r\n[20990101000000]")},
        {"LF alone", QStringLiteral("20250101090000"), QStringLiteral("TO"),
         QStringLiteral("a\nb")},
        {"CR alone", QStringLiteral("20250101090000"), QStringLiteral("TO"),
         QStringLiteral("a\rb")},
        {"in the key", QStringLiteral("20250101090000"), QStringLiteral("TO\r\nX"),
         QStringLiteral("v")},
        {"in the section", QStringLiteral("NEW\n[OTHER"), QStringLiteral("TO"),
         QStringLiteral("v")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TMemIniFile ini(path);
        // WriteString returns false and keeps the refused text to report on the next UpdateFile.
        EXPECT_FALSE(ini.WriteString(c.section, c.ident, c.value));
        EXPECT_FALSE(ini.RefusedText().isEmpty());
        // What was in memory stays as it was.
        EXPECT_EQ(ini.ReadString(QStringLiteral("20250101090000"), QStringLiteral("TO"), QString()),
                  QStringLiteral("商事"));
        QStringList sections;
        ini.ReadSections(sections);
        EXPECT_EQ(sections, QStringList{QStringLiteral("20250101090000")});
        // The update throws with the refusal message and leaves the file's bytes unchanged.
        try {
            ini.UpdateFile();
            ADD_FAILURE() << "the update wrote a file after a refused write";
        } catch (const Exception &e) {
            EXPECT_TRUE(
                e.Message().startsWith(QStringLiteral("改行を含む値はファイルに書き込めません。")))
                << e.Message().toStdString();
        }
        EXPECT_EQ(TestFiles::ReadAll(path), before);
        // Told once: the ini goes on to take and write clean entries.
        EXPECT_TRUE(ini.RefusedText().isEmpty());
        EXPECT_TRUE(ini.WriteString(QStringLiteral("20250101090000"), QStringLiteral("TOTEL"),
                                    QStringLiteral("03-1111\t内線")));
        EXPECT_NO_THROW(ini.UpdateFile());
        EXPECT_EQ(TMemIniFile(path).ReadString(QStringLiteral("20250101090000"),
                                               QStringLiteral("TOTEL"), QString()),
                  QStringLiteral("03-1111\t内線"));
        // Restoring the file gives each case the same start.
        ASSERT_TRUE(TestFiles::WriteAll(path, before));
    }
}
