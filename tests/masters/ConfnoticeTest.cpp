/*
 * Tests the labour-conditions notice exchange and one guard on the name fields that feed it.
 * Confnotice::WriteNoticeIni fills the STAFF and SYSTEM sections of an ini from a staff record,
 * the system settings and the shift patterns, and NoticeTextOf keeps every other section of such
 * text. OpenNotice writes that file under a "~notice" name in the temporary folder and hands its
 * path to the notice library through the call set by SetNoticeCall. It then stores what comes back
 * in M_HITO.NOTICE_DATA and removes the file. The NoticeExchange fixture adds two staff members
 * and swaps that call for lambdas that record what they read.
 */
#include "masters/Confnotice.h"
#include "foundation/Fjutil.h"
#include "masters/Confform.h"
#include "masters/Confhito.h"
#include "platform/IniFiles.h"
#include "platform/Paths.h"
#include "platform/Seams.h"
#include "tests/masters/MastersFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Times are HHMM text and may pass 2400 for hours after midnight; only the first rest period is
// set.
TKinmuTime kinmu(const char *start, const char *end, const char *restStart = "",
                 const char *restEnd = "")
{
    TKinmuTime t;
    t.Start = QString::fromLatin1(start);
    t.End = QString::fromLatin1(end);
    t.RestStart[0] = QString::fromLatin1(restStart);
    t.RestEnd[0] = QString::fromLatin1(restEnd);
    return t;
}

// ClearHito resets the record first. The record date and the contract start get the same value,
// and the contract end is left as cleared.
TMHito member(int no, const char *name)
{
    TMHito h;
    TConfigHitoBuffer::ClearHito(h);
    h.HITO_NO = no;
    h.HITO_NAME = QString::fromUtf8(name);
    h.FURIGANA = u"ﾔﾏﾀﾞ"_qs;
    h.YYYYMMDD = h.KEIYAKU_SYMD = u"20230401"_qs;
    return h;
}

// Pattern 3 works 0900 to 1800 with a rest from 1200 to 1300. Pattern 5 has BUNRUI 1 and no times,
// and the keys below show it written with no hours.
QList<TMShift> patterns()
{
    TMShift day;
    day.SHIFT_NO = 3;
    day.KinmuTime = kinmu("0900", "1800", "1200", "1300");
    TMShift off;
    off.SHIFT_NO = 5;
    off.BUNRUI = 1;
    return {day, off};
}

TEST(NoticeIni, KeysFromTheRecordAndTheSettings)
{
    TMHito h = member(7, "山田 花子");
    h.SikyuHoho.KenkoHoken = true;
    h.SikyuHoho.KoyoHoken = true;
    h.JikyuTime = {0, 2200, 2400, 2400, 2400, 2400};
    h.Jikyu[0] = {1000, 1250};
    h.Jikyu[2] = {0, 0, 0, 0, 0, 1500};
    h.TeateIsDay = {true, false};
    h.TeateValue = {300, 5000};
    h.HolidayTeate1 = 800;
    // Sunday own time across midnight, Monday a pattern, Tuesday a day off,
    // Wednesday a pattern that is gone, Thursday own time that is empty.
    h.ShiftNo = {1, 3, 5, 99, 1, 0, 3};
    h.UserTime[0] = kinmu("2200", "2700", "2400", "2500");
    h.KEIYAKU_EYMD = u"20240331"_qs;
    TMSystem system;
    system.TeateNames = {u"通勤手当"_qs, u"皆勤"_qs};
    system.ClosingDay = 20;
    system.PayMonthOffset = 1;
    system.PayDay = 25;

    TMemIniFile ini{QString()};
    Confnotice::WriteNoticeIni(ini, h, system, patterns());
    // Times are written as numbers, so 0900 becomes 900, and a day without hours gets -1.
    // KyukeiSum is the rest in minutes: 2400 to 2500 gives 60. Jikyu keys are Jikyu2 followed by
    // the kind and then the slot, so Jikyu[2][5] gives Jikyu225. SYSTEM takes the closing day, the
    // pay month offset and the pay day. An allowance name that was not given is still written,
    // empty.
    const std::vector<std::tuple<const char *, const char *, const char *>> expected{
        {"STAFF", "Hito_Name", "山田 花子"},
        {"STAFF", "Furigana", "ﾔﾏﾀﾞ"},
        {"STAFF", "KenkoHoken", "1"},
        {"STAFF", "KoseiNenkin", "0"},
        {"STAFF", "KoyoHoken", "1"},
        {"STAFF", "JikyuSTime1", "2200"},
        {"STAFF", "Jikyu200", "1000"},
        {"STAFF", "Jikyu201", "1250"},
        {"STAFF", "Jikyu225", "1500"},
        {"STAFF", "TeateKindIsDay0", "1"},
        {"STAFF", "TeateKindIsDay1", "0"},
        {"STAFF", "TeateValue0", "300"},
        {"STAFF", "TeateValue1", "5000"},
        {"STAFF", "HolidayTeate1", "800"},
        {"STAFF", "HolidayTeate2", "0"},
        {"STAFF", "ShiftTimeS0", "2200"},
        {"STAFF", "ShiftTimeE0", "2700"},
        {"STAFF", "KyukeiSum0", "60"},
        {"STAFF", "ShiftTimeS1", "900"},
        {"STAFF", "ShiftTimeE1", "1800"},
        {"STAFF", "KyukeiSum1", "60"},
        {"STAFF", "ShiftTimeS2", "-1"},
        {"STAFF", "KyukeiSum2", "0"},
        // The gone pattern never takes the day before's hours.
        {"STAFF", "ShiftTimeS3", "-1"},
        {"STAFF", "ShiftTimeE3", "-1"},
        {"STAFF", "KyukeiSum3", "0"},
        {"STAFF", "ShiftTimeS4", "-1"},
        {"STAFF", "ShiftTimeE6", "1800"},
        {"STAFF", "KeiyakuSYMD", "20230401"},
        {"STAFF", "KeiyakuEYMD", "20240331"},
        {"SYSTEM", "TeateName0", "通勤手当"},
        {"SYSTEM", "TeateName7", ""},
        {"SYSTEM", "Shimebi", "20"},
        {"SYSTEM", "Shiharaibi1", "1"},
        {"SYSTEM", "Shiharaibi2", "25"},
    };
    // The default "?" tells a missing key apart from one written empty, as TeateName7 must be.
    for (const auto &[section, key, value] : expected)
        EXPECT_EQ(ini.ReadString(QString::fromLatin1(section), QString::fromLatin1(key), u"?"_qs),
                  QString::fromUtf8(value))
            << key;

    QStringList keys;
    ini.ReadSection(u"STAFF"_qs, keys);
    // The 70 keys are five header keys, four for each of six pay slots, eight pairs of allowance
    // keys, two holiday allowances, three for each weekday and the two contract dates. The slot
    // keys are grouped by slot: the start time first, then the three kinds.
    EXPECT_EQ(keys.size(), 5 + 6 * 4 + 8 * 2 + 2 + 7 * 3 + 2);
    EXPECT_EQ(keys.mid(0, 9), (QStringList{u"Hito_Name"_qs, u"Furigana"_qs, u"KenkoHoken"_qs,
                                           u"KoseiNenkin"_qs, u"KoyoHoken"_qs, u"JikyuSTime0"_qs,
                                           u"Jikyu200"_qs, u"Jikyu210"_qs, u"Jikyu220"_qs}));
    EXPECT_EQ(keys.last(), u"KeiyakuEYMD"_qs);

    // A contract without end, also one read without its end date.
    for (const QString &end : {QString::fromLatin1(OpenContractEnd), QString()}) {
        h.KEIYAKU_EYMD = end;
        Confnotice::WriteNoticeIni(ini, h, system, patterns());
        EXPECT_EQ(ini.ReadString(u"STAFF"_qs, u"KeiyakuEYMD"_qs, {}), u"99999999"_qs);
    }
}

TEST(NoticeIni, StoredTextKeepsEverySectionButTheStaffData)
{
    const QString file = u"[NOTICE]\r\nEdit1=時給\r\n\r\n[STAFF]\r\nHito_Name=x\r\n\r\n"
                         "[SYSTEM]\r\nShimebi=20\r\n\r\n[EXTRA]\r\nA=1\r\n\r\n"_qs;
    // STAFF and SYSTEM are dropped together with their trailing blank lines, and the other
    // sections keep their order. Text holding only STAFF yields nothing.
    EXPECT_EQ(Confnotice::NoticeTextOf(file),
              u"[NOTICE]\r\nEdit1=時給\r\n\r\n[EXTRA]\r\nA=1\r\n\r\n"_qs);
    EXPECT_EQ(Confnotice::NoticeTextOf(u"[STAFF]\r\nA=1\r\n"_qs), QString());
}

class NoticeExchange : public MastersTest {
protected:
    // Each member and its history row go in one transaction, and the ASSERT stops the test if
    // either insert fails.
    void SetUp() override
    {
        MastersTest::SetUp();
        for (const TMHito &h : {member(1, "一郎"), member(2, "二郎")}) {
            TSqlStatements list{TConfigHitoBuffer::BuildSqlInsHito(h),
                                TConfigHitoBuffer::BuildSqlInsRireki(h)};
            QString error;
            ASSERT_TRUE(Fjutil::ExecuteSQLListTrans(list, error)) << error.toStdString();
        }
    }
    // Both the call and the responder were set through static setters, so they are cleared before
    // the base teardown and cannot reach later tests.
    void TearDown() override
    {
        Confnotice::SetNoticeCall({});
        Seams::SetMessageResponder({});
        MastersTest::TearDown();
    }
    // The library stand-in: checks the file, remembers what it held and
    // adds the typed text as the library does when its dialog closes.
    void library(const QString &typed, int result = 0)
    {
        // Besides the path, the call must receive 0 as its second argument. The file must sit in
        // the temporary folder under a ~notice name, and of the masked permission bits only owner
        // read and write may be set. Edit1 is read with "-" as the sign that no notice is stored.
        // Any typed text is written back and the file rewritten, and the permissions after that
        // rewrite are kept for the test to check.
        Confnotice::SetNoticeCall([this, typed, result](void *, int blank, const char *path) {
            EXPECT_EQ(blank, 0);
            seenPath = QString::fromUtf8(path);
            EXPECT_TRUE(seenPath.startsWith(Paths::TmpDir() + u"~notice"_qs))
                << seenPath.toStdString();
            EXPECT_EQ(QFile::permissions(seenPath) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
            TMemIniFile ini(seenPath);
            seenNotice = ini.ReadString(u"NOTICE"_qs, u"Edit1"_qs, u"-"_qs);
            seenName = ini.ReadString(u"STAFF"_qs, u"Hito_Name"_qs, {});
            if (!typed.isEmpty())
                ini.WriteString(u"NOTICE"_qs, u"Edit1"_qs, typed);
            ini.UpdateFile();
            modeAfterRewrite = QFile::permissions(seenPath);
            return result;
        });
    }
    // Opens the notice for member 1 or 2 with default system settings and no shift patterns, and
    // returns OpenNotice's result.
    bool open(int no)
    {
        TMSystem system;
        return Confnotice::OpenNotice(nullptr, member(no, no == 1 ? "一郎" : "二郎"), system, {});
    }
    QStringList leftInTmp() const
    {
        // Hidden files are listed too, so any ~notice file left behind shows up.
        return QDir(Paths::TmpDir()).entryList({u"~notice*"_qs}, QDir::Files | QDir::Hidden);
    }
    QString seenPath, seenNotice, seenName;
    QFile::Permissions modeAfterRewrite;
};

TEST_F(NoticeExchange, TypedTextComesBackForThatMemberOnly)
{
    library(u"時給千円"_qs);
    // The first open finds no stored notice. The rewrite kept owner-only permissions, and the file
    // is gone once OpenNotice returns.
    EXPECT_TRUE(open(1));
    EXPECT_EQ(seenName, u"一郎"_qs);
    EXPECT_EQ(seenNotice, u"-"_qs);
    EXPECT_EQ(modeAfterRewrite & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(QFile::exists(seenPath));
    EXPECT_EQ(leftInTmp(), QStringList());

    // With nothing typed, the lambda adds no text. Member 1 sees the text stored by the first open
    // and member 2 sees none. Member 2's file held only staff and system data, so that column
    // stays NULL.
    library(QString());
    EXPECT_TRUE(open(1));
    EXPECT_EQ(seenNotice, u"時給千円"_qs);
    EXPECT_TRUE(open(2));
    EXPECT_EQ(seenNotice, u"-"_qs);
    EXPECT_EQ(value(u"SELECT NOTICE_DATA IS NULL FROM M_HITO WHERE HITO_NO = 2"_qs), u"1"_qs);

    // Other sections the library keeps survive; the staff data is never stored.
    exec(u"UPDATE M_HITO SET NOTICE_DATA = ? WHERE HITO_NO = 1"_qs,
         {u"[NOTICE]\r\nEdit1=a\r\n\r\n[EXTRA]\r\nB=2\r\n\r\n"_qs});
    library(u"b"_qs);
    EXPECT_TRUE(open(1));
    EXPECT_EQ(value(u"SELECT NOTICE_DATA FROM M_HITO WHERE HITO_NO = 1"_qs),
              u"[NOTICE]\r\nEdit1=b\r\n\r\n[EXTRA]\r\nB=2\r\n\r\n"_qs);
}

TEST_F(NoticeExchange, FileIsGoneAfterAnErrorInTheLibrary)
{
    // An exception from the library call makes OpenNotice return false and show the exception's
    // message, and the file is still removed.
    Confnotice::SetNoticeCall([this](void *, int, const char *path) -> int {
        seenPath = QString::fromUtf8(path);
        EXPECT_TRUE(QFile::exists(seenPath));
        throw std::runtime_error("library failed");
    });
    QStringList shown;
    Seams::SetMessageResponder([&shown](const Seams::Message &m) {
        shown << m.text;
        return Seams::IdOk;
    });
    EXPECT_FALSE(open(1));
    EXPECT_EQ(shown, QStringList{u"library failed"_qs});
    EXPECT_FALSE(QFile::exists(seenPath));
    EXPECT_EQ(leftInTmp(), QStringList());
}

TEST_F(NoticeExchange, FailedSaveAsksAgainAndKeepsTheText)
{
    library(u"残す"_qs);
    exec(u"CREATE TRIGGER refuse BEFORE UPDATE OF NOTICE_DATA ON M_HITO "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END"_qs);
    int questions = 0;
    // The trigger refuses the save, so the user is asked what to do. The file is already gone at
    // each question, so the text is held in memory. The first Yes retries and fails again; the
    // second drops the trigger first and succeeds.
    Seams::SetMessageResponder([&](const Seams::Message &m) {
        if (m.kind != Seams::MessageKind::Query)
            return int(Seams::IdOk);
        ++questions;
        EXPECT_TRUE(m.text.startsWith(u"労働条件通知書の入力内容を保存できませんでした。"_qs));
        EXPECT_FALSE(QFile::exists(seenPath));
        if (questions == 1)
            return int(Seams::IdYes); // still refused
        exec(u"DROP TRIGGER refuse"_qs);
        return int(Seams::IdYes);
    });
    EXPECT_TRUE(open(1));
    EXPECT_EQ(questions, 2);
    EXPECT_TRUE(value(u"SELECT NOTICE_DATA FROM M_HITO WHERE HITO_NO = 1"_qs).contains(u"残す"_qs));

    // No discards knowingly.
    exec(u"CREATE TRIGGER refuse BEFORE UPDATE OF NOTICE_DATA ON M_HITO "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END"_qs);
    Seams::SetMessageResponder([](const Seams::Message &m) {
        return int(m.kind == Seams::MessageKind::Query ? Seams::IdNo : Seams::IdOk);
    });
    library(u"捨てる"_qs);
    // Answering No gives up the typed text: OpenNotice returns false and no file remains.
    EXPECT_FALSE(open(1));
    EXPECT_EQ(leftInTmp(), QStringList());
}

TEST_F(NoticeExchange, RealLibraryOpensTheMembersNotice)
{
    // ModalCloser with no entries closes the library's TFrmNotice dialog. By then the real library
    // has written a NOTICE section for member 2.
    ModalCloser closer;
    EXPECT_TRUE(open(2));
    EXPECT_EQ(closer.opened, QStringList{u"TFrmNotice"_qs});
    EXPECT_TRUE(
        value(u"SELECT NOTICE_DATA FROM M_HITO WHERE HITO_NO = 2"_qs).startsWith(u"[NOTICE]"_qs));
    EXPECT_EQ(leftInTmp(), QStringList());
}

TEST_F(NoticeExchange, StaffMasterButtonHandsOverTheShownMember)
{
    library(QString());
    // The staff buffer is opened before the form is built and closed after it leaves scope. The
    // print button passes the first member shown, 一郎, to the library.
    ConfigHitoBuffer->Open();
    {
        TconfhitoForm form(nullptr);
        form.show();
        QCoreApplication::processEvents();
        auto *button = form.findChild<QPushButton *>(u"BtnPrint"_qs);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled());
        button->click();
        EXPECT_EQ(seenName, u"一郎"_qs);
    }
    ConfigHitoBuffer->Close();
}

// A name with a line break, stored before the name fields kept to one line,
// would add keys to the exchange file: the notice does not open, and says why.
TEST_F(NoticeExchange, ANameHoldingALineBreakNeverReachesTheFile)
{
    bool called = false;
    // Records whether the library is ever reached.
    Confnotice::SetNoticeCall([&called](void *, int, const char *) -> int {
        called = true;
        return 0;
    });
    QStringList shown;
    Seams::SetMessageResponder([&shown](const Seams::Message &m) {
        shown << m.text;
        return Seams::IdOk;
    });
    TMSystem system;
    EXPECT_FALSE(
        Confnotice::OpenNotice(nullptr, member(1, "一郎\r\n[NOTICE]\r\nEdit1=x"), system, {}));
    EXPECT_FALSE(called);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(u"改行を含む値はファイルに書き込めません。"_qs))
        << shown[0].toStdString();
    EXPECT_EQ(leftInTmp(), QStringList());
}

// The name fields of the setting screens go into such files.
TEST(NameField, APastedNameStaysOnOneLine)
{
    QLineEdit edit;
    // Line breaks are stripped from the pasted text, and it is cut to 20 bytes, which drops the
    // final x. The name therefore cannot start a new line or section in an ini file.
    Confform::LimitBytes(&edit, 20);
    edit.insert(u"山田\r\n[NOTICE]\r\nEdit1=x"_qs);
    EXPECT_EQ(edit.text(), u"山田[NOTICE]Edit1="_qs);
    // A password is set as the login will take it, pasted line end and all.
    QLineEdit password;
    password.setEchoMode(QLineEdit::Password);
    Confform::LimitBytes(&password, 20);
    // A password field keeps the pasted line end as it was typed.
    password.insert(u"pw\n"_qs);
    EXPECT_EQ(password.text(), u"pw\n"_qs);
}

} // namespace
