/*
 * Tests TIniFileControl, the program ini that keeps three caption words under [CAPTION], together
 * with Mkcommc's setup and release of the global IniFileControl. It also tests TSagyoNinzuCounter
 * and TGridEditTracker. TestHome gives each test its own dat folder, where the ini is written.
 */
#include "foundation/Progini.h"
#include "foundation/Sharedstate.h"

#include "platform/IniFiles.h"
#include "tests/common/TestHome.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Reads the raw bytes, so the tests compare the exact file content, CRLF line ends included.
QString captionsOf(const QString &path)
{
    return QString::fromUtf8(TestFiles::ReadAll(path));
}

} // namespace

TEST(ProgramIni, AFirstStartWritesTheThreeDefaults)
{
    TestHome home;
    // Creates the global; FreeIniFileControl must follow and sets it back to null.
    Mkcommc::InitIniFileControl();
    ASSERT_NE(IniFileControl, nullptr);
    const QString path = IniFileControl->FileName();
    EXPECT_TRUE(path.startsWith(home.Dat()));
    EXPECT_TRUE(path.endsWith(QStringLiteral(".ini")));
    EXPECT_EQ(IniFileControl->DaiBunrui, QStringLiteral("導入先"));
    EXPECT_EQ(IniFileControl->ChuBunrui, QStringLiteral("＃＃＃＃＃"));
    EXPECT_EQ(IniFileControl->ShoBunrui, QStringLiteral("グループ"));
    // A first start writes only the caption section, in the order DAI, CHU, SHO, with CRLF endings
    // and a trailing blank line.
    EXPECT_EQ(captionsOf(path),
              QStringLiteral("[CAPTION]\r\nDAIBUNRUI=導入先\r\nCHUBUNRUI=＃＃＃＃＃\r\n"
                             "SHOBUNRUI=グループ\r\n\r\n"));
    Mkcommc::FreeIniFileControl();
    EXPECT_EQ(IniFileControl, nullptr);
}

TEST(ProgramIni, AStoredCaptionIsKeptAndTheMissingOnesAreAdded)
{
    TestHome home;
    QString path;
    {
        // Scoped so the probe is gone before the test writes its own file content.
        TIniFileControl probe; // only to learn the file's name
        path = probe.FileName();
    }
    ASSERT_TRUE(TestFiles::WriteAll(
        path, QStringLiteral("[Other]\r\nx=1\r\n[caption]\r\nChuBunrui=エリア\r\n").toUtf8()));

    TIniFileControl ini;
    EXPECT_EQ(ini.DaiBunrui, QStringLiteral("導入先"));
    EXPECT_EQ(ini.ChuBunrui, QStringLiteral("エリア"));
    // On rewrite, keys are upper-cased, the stored key comes first, the missing ones are appended,
    // and a blank line separates the sections.
    EXPECT_EQ(captionsOf(path),
              QStringLiteral("[Other]\r\nx=1\r\n\r\n[caption]\r\nCHUBUNRUI=エリア\r\n"
                             "DAIBUNRUI=導入先\r\nSHOBUNRUI=グループ\r\n\r\n"));

    // A renamed level is saved at once.
    ini.ShoBunrui = QStringLiteral("売場");
    // WriteString saves at once, and a separate TMemIniFile reads the value back from disk.
    ini.WriteString(QStringLiteral("CAPTION"), QStringLiteral("SHOBUNRUI"), ini.ShoBunrui);
    TMemIniFile reread(path);
    EXPECT_EQ(reread.ReadString(QStringLiteral("CAPTION"), QStringLiteral("SHOBUNRUI"), QString()),
              QStringLiteral("売場"));
}

TEST(SagyoNinzuCounter, CountsDistinctStaffPerWorkType)
{
    TSagyoNinzuCounter counter;
    counter.AddSagyo(1);
    counter.AddSagyo(2);
    // Staff are counted as distinct pairs of the second and third arguments. Type 1 gets (5,100)
    // twice and (5,101), which makes 2; type 2 gets (5,100) and (6,100), also 2.
    counter.AddStaff(1, 5, 100);
    counter.AddStaff(1, 5, 100);
    counter.AddStaff(1, 5, 101);
    counter.AddStaff(2, 5, 100);
    counter.AddStaff(2, 6, 100);
    counter.AddStaff(3, 5, 100); // never added: ignored
    EXPECT_EQ(counter.GetStaffCount(1), 2);
    EXPECT_EQ(counter.GetStaffCount(2), 2);
    EXPECT_EQ(counter.GetStaffCount(3), 0);

    counter.AddSagyo(1); // already present: its staff stay
    EXPECT_EQ(counter.GetStaffCount(1), 2);

    // ClearStaff empties the counts but keeps the work types, so type 2 still accepts staff.
    counter.ClearStaff();
    EXPECT_EQ(counter.GetStaffCount(1), 0);
    EXPECT_EQ(counter.GetStaffCount(2), 0);
    counter.AddStaff(2, 1, 1);
    EXPECT_EQ(counter.GetStaffCount(2), 1);

    // Clear drops the work types too, so the AddStaff for type 2 that follows is ignored.
    counter.Clear();
    counter.AddStaff(2, 1, 1);
    EXPECT_EQ(counter.GetStaffCount(2), 0);
}

TEST(GridEditTracker, AnEditIsDoneWhenTheSameTextComesTwice)
{
    TGridEditTracker tracker;
    tracker.setSentinel(QStringLiteral("\x01\x02\x03\x04\x05\x06\x07\x08\x09"));
    // Reset takes the maximum length that maxLength reports and forgets any earlier text.
    tracker.Reset(9);
    EXPECT_EQ(tracker.maxLength(), 9);
    EXPECT_FALSE(tracker.IsEditDone(QString()));
    // The first call with a text is never done. "120" given twice in a row is, and after Reset it
    // starts over.
    EXPECT_FALSE(tracker.IsEditDone(QStringLiteral("12")));
    EXPECT_FALSE(tracker.IsEditDone(QStringLiteral("120")));
    EXPECT_TRUE(tracker.IsEditDone(QStringLiteral("120")));
    tracker.Reset(9);
    EXPECT_FALSE(tracker.IsEditDone(QStringLiteral("120")));
}
