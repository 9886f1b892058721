/*
 * Tests the plan reports: the staff month sheet, the shift plan by work type and the weekly
 * schedule. Each is tested first through its pure helpers, then by printing the PlanTest shop's
 * September 2005 to a PDF and reading back each page's text. The fixture routes file and print
 * choices to a temporary PDF and fixes the branch name hook. plan() fills a staff member's day in
 * the fixture's buffer before printing. Failed runs must give one message and leave no PDF.
 */
#include "reports/Prhito.h"
#include "reports/Prshift.h"
#include "reports/Pryotei.h"

#include "planning/Scnenkan.h"
#include "platform/CommaText.h"
#include "platform/PrintSeam.h"
#include "tests/planning/PlanFixture.h"
#include "tests/platform/PdfText.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The shop of the plan tests in September 2005 (30 days), printing to a PDF
// file whatever printers this machine has.
class PlanReports : public PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        Mkcommc::LoadCommonCaptions();
        // The lambda reads pdf each time it is called, so pdf can be set after it is installed.
        Seams::SetFileResponder([this](const Seams::FileRequest &) { return pdf; });
        PrintSeam::SetPrintResponder(&PrintSeam::AskPdfFile);
        // Fixing the branch name lets the shift plan's page be checked for 本店.
        Scnenkan::SetBranchNameHook([] { return QStringLiteral("本店"); });
        pdf = dir.filePath(QStringLiteral("plan.pdf"));
    }
    void TearDown() override
    {
        // KELMORA_KEEP_PDF names a folder to keep each test's printout in, to
        // look at the pages.
        if (qEnvironmentVariableIsSet("KELMORA_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("KELMORA_KEEP_PDF") + "/" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                 ".pdf");
        Scnenkan::SetBranchNameHook({});
        PrintSeam::SetPrintResponder({});
        Seams::SetFileResponder({});
        PlanTest::TearDown();
    }

    // A working day: the pattern and its work type over the quarter hours
    // first … last (1-96), negative for work that belongs to the day before.
    void plan(int staff, int day, int shift, int sagyo, int first, int last)
    {
        // The pattern is set once, then the work type goes into each slot from first to last
        // inclusive. Slot s starts at (s − 1) × 15 minutes, so slots 37 to 68 are 32 quarter hours
        // from 9:00.
        buf().SetHitoDayState(staff, day, shift);
        for (int s = first; s <= last; ++s)
            buf().SetHitoSagyo(staff, day, s, sagyo);
    }
    // This returns the list position rather than the staff number, because NextStaffRow works on
    // positions. It is -1 when the member is absent.
    int position(int staff) const { return int(ConfigBuffer->HitoList.indexOf(staff)); }
    QString page(int n) const { return PdfText::Page(pdf, n); }

    QTemporaryDir dir;
    QString pdf;
};

TEST_F(PlanReports, DateCellIsMonthSlashDayCutToSixThenTheWeekday)
{
    struct Case {
        QDate date;
        QString text;
    };
    const Case cases[] = {{{2005, 9, 5}, " 9/5  月"},
                          {{2005, 9, 15}, " 9/15 木"},
                          {{2005, 12, 1}, "12/1  木"},
                          {{2005, 12, 25}, "12/25 日"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Month/day is padded to six characters: " 9/5" gets two blanks and "12/25" gets one, then
        // the weekday follows.
        EXPECT_EQ(Prhito::DateCellText(c.date), c.text);
    }
}

TEST_F(PlanReports, QuarterHourShowsTheWorkTypeUnderlinedForTheDayBefore)
{
    loadSeptember();
    struct Case {
        int value;
        QString text;
        bool underline;
    };
    const Case cases[] = {{Regi, "レ", false},
                          {-Shina, "品", true},
                          {99, "?", false},
                          {-99, "?", true},
                          {0, "", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // underline starts opposite the expected value, which proves that SlotText sets it both
        // ways.
        bool underline = !c.underline;
        // Per the cases, a negative value is that work type for the day before and is shown
        // underlined. An unknown type shows ?, and 0 shows nothing.
        EXPECT_EQ(Prhito::SlotText(c.value, *ConfigBuffer, underline), c.text);
        EXPECT_EQ(underline, c.underline);
    }
}

TEST_F(PlanReports, StaffRowsOfAWorkTypeSkipOthersAndThoseWithoutAVersionOnDayOne)
{
    addHito(4, QStringLiteral("高橋"), QStringLiteral("タカハシ"));
    addRireki({.hitoNo = 4, .ymd = QStringLiteral("20050910"), .mySagyo = Regi});
    loadSeptember();
    const QList<int> &staff = ConfigBuffer->HitoList;
    ASSERT_TRUE(staff.contains(4));
    // The members of レジ in list order: 1 and 3, never 4 who joins on the 10th.
    QList<int> regi;
    // NextStaffRow returns the first position at or after the given one whose member holds the
    // work type and has a version on day 1, or -1 if there is none. Restarting from pos + 1 walks
    // every match.
    for (int pos = Prshift::NextStaffRow(*ConfigBuffer, 0, Regi); pos >= 0;
         pos = Prshift::NextStaffRow(*ConfigBuffer, pos + 1, Regi))
        regi.append(staff[pos]);
    QList<int> expected = {1, 3};
    // The expected numbers are put in list order, whatever order HitoList keeps them in.
    std::sort(expected.begin(), expected.end(),
              [&](int a, int b) { return position(a) < position(b); });
    EXPECT_EQ(regi, expected);
    EXPECT_EQ(Prshift::NextStaffRow(*ConfigBuffer, 0, Shina), position(2));
    // Starting past the end of the list gives -1, and so does a work type no member holds.
    EXPECT_EQ(Prshift::NextStaffRow(*ConfigBuffer, int(staff.size()), Regi), -1);
    EXPECT_EQ(Prshift::NextStaffRow(*ConfigBuffer, 0, 77), -1);
}

TEST(WeeklySchedule, MemoLinesKeepBlankTimesAndCutNamesTo12Bytes)
{
    // Builds one person's entry, time, symbol and name, as comma text.
    const auto entry = [](const char *time, const char *kigo, const char *name) {
        return CommaText::Join(
            {QString::fromUtf8(time), QString::fromUtf8(kigo), QString::fromUtf8(name)});
    };
    struct Case {
        const char *name;
        QString yotei;
        QStringList lines;
    };
    const Case cases[] = {
        {"repeated start time",
         CommaText::Join({entry(" 9:00～", "レ", "山田"), entry("       ", "品", "佐藤")}),
         {"  9:00～ レ 山田", "         品 佐藤"}},
        {"long names",
         CommaText::Join({entry("10:00～", "レ", "長谷川五郎左衛門"),
                          entry("       ", "レ", "ﾊｾｶﾞﾜｺﾞﾛｳｻﾞｴﾓﾝ")}),
         {" 10:00～ レ 長谷川五郎左", "         レ ﾊｾｶﾞﾜｺﾞﾛｳｻﾞｴ"}},
        {"empty", QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each line has one leading blank, then time, symbol and name separated by blanks. A blank
        // time keeps its width so the symbols line up. Names are cut to 12 bytes: six kanji, or
        // twelve half-width kana.
        EXPECT_EQ(Pryotei::MemoLines(c.yotei), c.lines);
    }
}

TEST(WeeklySchedule, DaysAfterTheLastDateAreBlankAndUnframed)
{
    const QDate last(2005, 9, 30);
    // A date after last blanks every text and drops the frame, even though a saved entry is
    // passed.
    const Pryotei::TDayColumn after =
        Pryotei::DayColumn(last.addDays(1), last, QStringLiteral("x"));
    EXPECT_TRUE(after.Date.isEmpty() && after.Ninzu.isEmpty() && after.Lines.isEmpty());
    EXPECT_FALSE(after.Framed);

    // A day never saved still shows its date and no one.
    const Pryotei::TDayColumn unsaved = Pryotei::DayColumn(last, last, std::nullopt);
    EXPECT_TRUE(unsaved.Framed);
    EXPECT_EQ(unsaved.Ninzu, QStringLiteral("出勤者(0 名)"));
    EXPECT_TRUE(unsaved.Lines.isEmpty());
}

TEST_F(PlanReports, StaffMonthSheetPrintsOnePagePerStaffMemberWithEveryDay)
{
    loadSeptember();
    plan(1, 5, Day, Regi, 37, 68);
    plan(1, 6, Night, -Shina, 1, 8); // the end of a night shift of the 5th
    // Two keys give one page per member, each listing all 30 days and no 1 October.
    PrintHitoMonth(nullptr, {QStringLiteral("1"), QStringLiteral("2")});
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_EQ(PdfText::PageCount(pdf), 2);
    EXPECT_EQ(PdfText::Info(pdf, QStringLiteral("Page size")),
              QStringLiteral("1191 x 842 pts (A3)"));
    const QString first = PdfText::Squeezed(page(1)), second = PdfText::Squeezed(page(2));
    for (const QString &text : {first, second}) {
        EXPECT_TRUE(text.contains(QStringLiteral("予定表")));
        EXPECT_TRUE(text.contains(QStringLiteral("9/1木")));
        EXPECT_TRUE(text.contains(QStringLiteral("9/30金")));
        EXPECT_FALSE(text.contains(QStringLiteral("10/1")));
        EXPECT_TRUE(text.contains(QStringLiteral("23時")));
    }
    EXPECT_TRUE(first.contains(QStringLiteral("山田")));
    EXPECT_FALSE(first.contains(QStringLiteral("佐藤")));
    EXPECT_TRUE(second.contains(QStringLiteral("佐藤")));
    // Staff 1's fifth day: the pattern, its start and 32 quarter hours of レジ.
    EXPECT_TRUE(first.contains(QStringLiteral("9/5月")));
    EXPECT_TRUE(first.contains(QStringLiteral("9:00~")));
    EXPECT_EQ(first.count(QStringLiteral("レ")), 32 + 1); // the slots and the own work type
    EXPECT_EQ(second.count(QStringLiteral("レ")), 0);
    EXPECT_EQ(first.count(QStringLiteral("品")), 8);
}

TEST_F(PlanReports, ShiftPlanRepeatsTheWorkTypeHeadingWhenItsRowsRunOntoTheNextPage)
{
    // 30 more members of レジ: with 1 and 3, 32 rows; 26 fit on a page.
    for (int no = 10; no < 40; ++no) {
        addHito(no, QStringLiteral("店員%1").arg(no), QStringLiteral("テンイン"));
        addRireki({.hitoNo = no, .ymd = QStringLiteral("20050101"), .mySagyo = Regi});
    }
    loadSeptember();
    plan(1, 1, Day, Regi, 37, 68);
    // The last argument is the print mode: 0 here, and 1 in the time-mode test.
    PrintShiftPlan(nullptr, {QString::number(Regi), QString::number(Shina)}, 0);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_EQ(PdfText::PageCount(pdf), 2);
    const QString first = PdfText::Squeezed(page(1)), second = PdfText::Squeezed(page(2));
    EXPECT_TRUE(first.contains(QStringLiteral("シフト予定計画表")));
    EXPECT_TRUE(first.contains(QStringLiteral("本店")));
    EXPECT_TRUE(first.contains(QStringLiteral("担当作業名：レジ")));
    EXPECT_TRUE(second.contains(QStringLiteral("担当作業名：レジ")));
    EXPECT_TRUE(second.contains(QStringLiteral("担当作業名：品出し")));
    int rows = 0;
    for (int no = 10; no < 40; ++no)
        rows += first.contains(QStringLiteral("店員%1").arg(no)) +
                second.contains(QStringLiteral("店員%1").arg(no));
    EXPECT_EQ(rows, 30);
    // Page 1 carries exactly 26 staff rows of the work type, new and existing members together.
    EXPECT_EQ(first.count(QStringLiteral("店員")) + first.count(QStringLiteral("山田")) +
                  first.count(QStringLiteral("鈴木")),
              26);
    // A 30-day period: no 31st column; symbol mode prints the pattern.
    EXPECT_TRUE(first.contains(QStringLiteral("３０日")));
    EXPECT_FALSE(first.contains(QStringLiteral("３１日")));
    EXPECT_FALSE(first.contains(QStringLiteral("9:00~")));
}

TEST_F(PlanReports, ShiftPlanInTimeModePrintsStartTimesAndNothingForDaysOff)
{
    loadSeptember();
    plan(1, 1, Day, Regi, 37, 68);
    plan(1, 2, Late, Regi, 65, 96);
    // Rest sets only the day state. Time mode prints nothing for it, so the only start times are
    // 9:00~ from slot 37 and 16:00~ from slot 65.
    buf().SetHitoDayState(1, 3, Rest);
    PrintShiftPlan(nullptr, {QString::number(Regi)}, 1);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    const QString text = PdfText::Squeezed(page(1));
    EXPECT_TRUE(text.contains(QStringLiteral("9:00~")));
    EXPECT_TRUE(text.contains(QStringLiteral("16:00~")));
    EXPECT_EQ(text.count(QStringLiteral(":00~")), 2);
}

TEST_F(PlanReports, WeeklyScheduleReadsSavedDaysAcrossTwoBusinessMonths)
{
    loadSeptember();
    // Writes one day's row straight into TR_CAL_YOTEI as comma text of entries, each entry itself
    // comma text.
    const auto save = [this](const char *ymd, const QStringList &entries) {
        exec(QStringLiteral(
                 "INSERT INTO TR_CAL_YOTEI (YYYYMMDD, YOTEI, UPDATEDATE) VALUES (?, ?, ?)"),
             {QString::fromLatin1(ymd), CommaText::Join(entries), QStringLiteral("20050901")});
    };
    save("20050928",
         {CommaText::Join({" 9:00～", "レ", "山田"}), CommaText::Join({"       ", "品", "佐藤"})});
    save("20051001", {CommaText::Join({"22:00～", "レ", "鈴木"})});
    // The seven days run past September into October on one A4 landscape page. Their counts are 2
    // on the 28th, 1 on 1 October and 0 on the other five days.
    PrintYoteiWeek(nullptr, QDate(2005, 9, 28), QDate(2005, 10, 4));
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_EQ(PdfText::PageCount(pdf), 1);
    EXPECT_EQ(PdfText::Info(pdf, QStringLiteral("Page size")),
              QStringLiteral("842 x 595 pts (A4)"));
    const QString text = page(1);
    EXPECT_TRUE(PdfText::Squeezed(text).contains(QStringLiteral("週間予定表")));
    EXPECT_TRUE(text.contains(QStringLiteral("28 (水)")));
    EXPECT_TRUE(text.contains(QStringLiteral("4 (火)")));
    EXPECT_EQ(text.count(QStringLiteral("出勤者(2 名)")), 1);
    EXPECT_EQ(text.count(QStringLiteral("出勤者(1 名)")), 1);
    EXPECT_EQ(text.count(QStringLiteral("出勤者(0 名)")), 5);
    EXPECT_TRUE(text.contains(QStringLiteral("鈴木")));

    // A shorter range leaves the columns after its last day blank.
    PrintYoteiWeek(nullptr, QDate(2005, 9, 28), QDate(2005, 9, 30));
    // With the range ending on 30 September, only three columns print a count.
    EXPECT_EQ(page(1).count(QStringLiteral("出勤者(")), 3);
}

TEST_F(PlanReports, WeeklyScheduleWithAnUnreadableDayPrintsNothingAndSaysWhyOnce)
{
    loadSeptember();
    // Without the table the first day's read fails. The run reports once and never opens the PDF.
    exec(QStringLiteral("DROP TABLE TR_CAL_YOTEI"));
    PrintYoteiWeek(nullptr, QDate(2005, 9, 28), QDate(2005, 10, 4));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("TR_CAL_YOTEI"))) << messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(PlanReports, AFailedJobLeavesNoPdfBehind)
{
    loadSeptember();
    QList<QString> keys;
    for (int i = 0; i < 20; ++i)
        keys << QStringLiteral("1") << QStringLiteral("2");
    {
        // The cap lasts only for this block, so it covers the print run alone. Forty keys make a
        // job that fails under it, and the failure must leave one message and no partial PDF.
        const FileSizeCap cap(20000);
        PrintHitoMonth(nullptr, keys);
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(PlanReports, EmptyKeyListsPrintNothing)
{
    loadSeptember();
    // Neither report may ask for a file or write one when given an empty key list.
    PrintHitoMonth(nullptr, {});
    PrintShiftPlan(nullptr, {}, 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

} // namespace
