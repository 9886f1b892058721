/*
 * Tests the monthly results report in three parts: the per-day field texts built from one results
 * row, the paid-leave minutes for a day, and whole print runs to a PDF over the fixture's month
 * cache. The pure tests build rows in memory with makeRow. The print tests store rows through
 * THitoJissekiBuf, call PrintJissekiMonth with staff numbers as text, and read the PDF's text
 * back. SetUp installs file and print responders, and TearDown clears them so later tests do not
 * inherit them.
 */
#include "reports/Prjissekim.h"

#include "foundation/Confbuf.h"
#include "foundation/Mkutil3.h"
#include "platform/PrintSeam.h"
#include "platform/Seams.h"
#include "results/Prjissekim.h"
#include "tests/foundation/MonthCacheFixture.h"
#include "tests/platform/PdfText.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One day's input. Fields left out stay zero or empty, and times are four-digit texts that may
// pass 2400 for times after midnight, as 2630 does.
struct DayInput {
    int kubun = 0;
    int jikyuType = 0;
    QString start, end;
    QStringList breaks; // start, end, start, end ...
    int jflag = 0;
};

THitoJisseki makeRow(const DayInput &in)
{
    THitoJisseki row;
    row.SetKubun(in.kubun);
    row.SetJikyuType(in.jikyuType);
    row.SetStart(in.start);
    row.SetEnd(in.end);
    // Only complete start/end pairs are applied: pair k fills break slot k, and an odd trailing
    // start is dropped.
    for (int i = 0; i + 1 < in.breaks.size(); i += 2) {
        row.SetKyukeiStart(i / 2, in.breaks[i]);
        row.SetKyukeiEnd(i / 2, in.breaks[i + 1]);
    }
    row.JFLAG = in.jflag;
    // CalcTimes derives the times from the fields set above, so it must come after all the
    // setters. Clearing the modified flag then makes the row look freshly read rather than edited.
    row.CalcTimes();
    row.SetModified(false); // as loaded
    return row;
}

TEST(JissekiReport, DayFieldsOverResultKindsTimesAndBreaks)
{
    const Prjissekim::TReportTexts texts;
    const QDate sunday(2025, 3, 2);
    THito version;
    version.YUKYU_LEN = 7.5;
    struct Case {
        const char *what;
        DayInput in;
        bool hasVersion;
        QStringList fields; // 1 .. 11
    };
    const Case cases[] = {
        {"worked with lunch",
         {1, 0, "0900", "1800", {"1200", "1300"}, JissekiFlag::Calculated},
         true,
         {"出勤", "平日単価", "　 9:00～　18:00", "　12:00～　13:00", "～", "～", " 計算済",
          " 9時間00分", " 1時間00分", " 8時間00分", ""}},
        {"night past midnight on holiday rate",
         {1, 2, "2200", "2630", {"2400", "2415"}},
         true,
         {"出勤", "休日単価2", "　22:00～翌 2:30", "翌 0:00～翌 0:15", "～", "～", " ",
          " 4時間30分", "      15分", " 4時間15分", ""}},
        {"paid leave with a version",
         {2, 1, "", "", {}, 0},
         true,
         {"有休", "", "～", "～", "～", "～", " ", "", "", "", " 7時間30分"}},
        {"paid leave without a version",
         {2},
         false,
         {"有休", "", "～", "～", "～", "～", " ", "", "", "", ""}},
        {"day off", {3}, true, {"休み", "", "～", "～", "～", "～", " ", "", "", "", ""}},
        {"absent committed",
         {4, 0, "", "", {}, JissekiFlag::Committed},
         true,
         {"欠勤", "", "～", "～", "～", "～", " 確定済", "", "", "", ""}},
        {"nothing entered", {0}, true, {"　　", "", "～", "～", "～", "～", " ", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const THitoJisseki row = makeRow(c.in);
        // A null version gives 0 minutes, which is why the paid-leave case without a version has
        // an empty last field.
        const int yukyu = Prjissekim::YukyuMinutes(row, c.hasVersion ? &version : nullptr);
        const QStringList f =
            Prjissekim::DayFields(row, Prjissekim::DateText(sunday, texts), yukyu, texts);
        ASSERT_EQ(f.size(), Prjissekim::FieldCount);
        EXPECT_EQ(f[0], QStringLiteral("3月2日 日"));
        // Times past 24:00 print with 翌 and the hour less 24, so 2630 shows as 翌 2:30. For
        // example, 22:00 to 26:30 is 4時間30分, and less the 15 minutes of break that gives 4時間15分.
        EXPECT_EQ(f.mid(1, 11), c.fields);
        EXPECT_EQ(f[12], QString());
    }
}

TEST(JissekiReport, PaidLeaveMinutesCountOnlyOnPaidLeaveDaysWithAVersion)
{
    THito version;
    version.YUKYU_LEN = 7.5;
    THitoJisseki leave, worked;
    leave.SetKubun(2);
    worked.SetKubun(1);
    // 7.5 hours × 60 = 450 minutes. A worked day gives 0, and so does a paid-leave day without a
    // version.
    EXPECT_EQ(Prjissekim::YukyuMinutes(leave, &version), 450);
    EXPECT_EQ(Prjissekim::YukyuMinutes(worked, &version), 0);
    EXPECT_EQ(Prjissekim::YukyuMinutes(leave, nullptr), 0);
}

// A March of 31 days; 山田 (7.5 hours of paid leave, KANRI_NO A-01), 佐藤
// (no stored rows) and 鈴木 (joins on 10 March); staff number 9 has no
// version at all.
class JissekiPrint : public MonthCache {
protected:
    // KickAndKill must exist before its timeout is set. The file responder reads answer through
    // this when it is called, so filling answer after installing the responder still takes effect.
    void SetUp() override
    {
        MonthCache::SetUp();
        Mkutil3::InitKickAndKill();
        KickAndKill->SetReadyTimeout(0);
        Seams::SetFileResponder([this](const Seams::FileRequest &) { return answer; });
        PrintSeam::SetPrintResponder(&PrintSeam::AskPdfFile);
        answer = dir.filePath(QStringLiteral("out.pdf"));
        addSagyo(5, QStringLiteral("レジ"), 1);
        addHito(1, QStringLiteral("山田"), QStringLiteral("ヤマダ"));
        addHito(2, QStringLiteral("佐藤"), QStringLiteral("サトウ"));
        addHito(3, QStringLiteral("鈴木"), QStringLiteral("スズキ"));
        exec(QStringLiteral("UPDATE M_HITO SET KANRI_NO = 'A-01' WHERE HITO_NO = 1"));
        addRireki({.hitoNo = 1, .ymd = QStringLiteral("20000101"), .yukyuLen = 750, .mySagyo = 5});
        addRireki({.hitoNo = 2, .ymd = QStringLiteral("20000101"), .mySagyo = 5});
        addRireki({.hitoNo = 3, .ymd = QStringLiteral("20250310"), .mySagyo = 5});
        load(2025, 3);
        ASSERT_EQ(ConfigBuffer->DayCount, 31);
    }
    void TearDown() override
    {
        PrintSeam::SetPrintResponder({});
        Seams::SetFileResponder({});
        Mkutil3::FreeKickAndKill();
        MonthCache::TearDown();
    }

    // Stores the given days (1-based) of a staff member through the results rows.
    void store(int hitoNo, const std::map<int, DayInput> &days)
    {
        // Loading the whole period first lets GetItem(day - 1) reach each day's row.
        const QStringList dates = Prjissekim::PeriodDates(*ConfigBuffer);
        THitoJissekiBuf buf;
        buf.Open();
        QString error;
        // A failed ASSERT here returns only from this helper, and the calling test goes on. The
        // streamed error explains why it failed.
        ASSERT_TRUE(buf.Load(hitoNo, dates, error)) << error.toStdString();
        for (const auto &[day, in] : days) {
            THitoJisseki *row = buf.GetItem(day - 1);
            row->SetKubun(in.kubun);
            row->SetJikyuType(in.jikyuType);
            row->SetStart(in.start);
            row->SetEnd(in.end);
            for (int i = 0; i + 1 < in.breaks.size(); i += 2) {
                row->SetKyukeiStart(i / 2, in.breaks[i]);
                row->SetKyukeiEnd(i / 2, in.breaks[i + 1]);
            }
            row->CalcTimes();
            // Unlike makeRow's rows, these are marked modified before Save.
            row->SetModified(true);
        }
        ASSERT_TRUE(buf.Save(error)) << error.toStdString();
    }

    QTemporaryDir dir;
    QString answer;
};

TEST_F(JissekiPrint, EachStaffMemberGetsOneA3PageWithTheirOwnTotals)
{
    // 山田: two worked days (8h and 4h15) and two days of paid leave, one of
    // them also worked, so the grand total adds both.
    store(1, {{1, {1, 0, "0900", "1800", {"1200", "1300"}}},
              {2, {1, 0, "2200", "2630", {"2400", "2415"}}},
              {3, {2}},
              {4, {2, 0, "0900", "1000"}}});
    // 鈴木 works once after joining.
    store(3, {{12, {1, 0, "1000", "1200"}}});

    // Staff number 9 has no version, yet it still gets a page, so four keys give four pages.
    PrintJissekiMonth(nullptr, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                QStringLiteral("9")});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_EQ(PdfText::PageCount(answer), 4);
    // 842 × 1191 points is A3 in portrait.
    EXPECT_EQ(PdfText::Info(answer, QStringLiteral("Page size")),
              QStringLiteral("842 x 1191 pts (A3)"));
    const QString yamada = PdfText::Squeezed(PdfText::Page(answer, 1));
    const QString sato = PdfText::Squeezed(PdfText::Page(answer, 2));
    const QString suzuki = PdfText::Squeezed(PdfText::Page(answer, 3));
    // The net total is 8h00 + 4h15 + 1h00 = 13h15, and paid leave is 2 × 7h30 = 15h00, so the
    // grand total is 28h15.
    for (const char *expected :
         {"勤務実績", "管理NO：", "A-01", "氏名：", "山田", "実働時間合計：13時間15分",
          "有休時間合計：15時間00分", "総合計：28時間15分", "3月1日土", "3月31日月", "休憩時間合計",
          "翌2:30", "7時間30分", "有休"}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(yamada.contains(QString::fromUtf8(expected)));
    }
    // A member without stored rows: every day blank, zero totals.
    for (const char *expected :
         {"佐藤", "実働時間合計：0時間00分", "総合計：0時間00分", "3月31日月"}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(sato.contains(QString::fromUtf8(expected)));
    }
    EXPECT_FALSE(sato.contains(QStringLiteral("平日単価")));
    // No version on day 1: the placeholder for the number and the name.
    const QString unknown = PdfText::Page(answer, 4);
    // The count is taken on the unsqueezed page text.
    EXPECT_EQ(unknown.count(u'?'), 2) << unknown.toStdString(); // 管理NO and 氏名
    EXPECT_TRUE(suzuki.contains(QStringLiteral("実働時間合計：2時間00分")));
    EXPECT_FALSE(suzuki.contains(QStringLiteral("山田")));
}

TEST_F(JissekiPrint, AFailedReadShowsTheErrorOnceAndPrintsNothing)
{
    // With the results table renamed every load fails. The run must still give one message for the
    // whole list and create no file.
    exec(QStringLiteral("ALTER TABLE M_HITO_JISSEKI RENAME TO M_HITO_JISSEKI_GONE"));
    PrintJissekiMonth(nullptr, {QStringLiteral("1"), QStringLiteral("2")});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("M_HITO_JISSEKI")))
        << messages.first().toStdString();
    EXPECT_FALSE(QFile::exists(answer));
}

TEST_F(JissekiPrint, AnEmptyListAsksForNoPrinter)
{
    bool asked = false;
    // The responder only records that it was asked, so the test shows that an empty list ends the
    // run before any printer choice.
    PrintSeam::SetPrintResponder([&](QWidget *, QPrinter &) {
        asked = true;
        return false;
    });
    PrintJissekiMonth(nullptr, {});
    EXPECT_FALSE(asked);
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
