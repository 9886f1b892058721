/*
 * Tests slip titles and era years, the drawn slip frame, which staff version the selection dialog
 * lists, and the PDF output of single, one-per-page and four-per-page slip printing. The SlipPrint
 * fixture records every message box, answers file requests with a PDF path in a temporary
 * directory, and wraps the print dialog so a test can set the copy count or act while the dialog
 * is up. Slips come from a loader lambda that fills fixed values per staff number, or fails for
 * numbers listed in `failing`. Printed pages are read back one at a time with pdftotext, blanks
 * removed, so expected texts follow from fillSlip, e.g. staff 7 prints basic pay 200,007.
 */
#include "results/Prkyuyo.h"
#include "results/Prkyuyo2.h"
#include "results/Prkyuyobat.h"

#include "ui_Prkyuyobat.h"

#include "foundation/Confbuf.h"
#include "platform/PrintSeam.h"
#include "platform/Seams.h"
#include "results/Kyuyoclass.h"
#include "tests/common/TestStartup.h"
#include "tests/platform/PdfText.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using Kyuyostore::TLoadResult;
using Kyuyostore::TSlipPeriod;

const TSlipPeriod March2025{true, QDate(2025, 3, 1), QDate(2025, 3, 31), 2025, 3};

// A stored slip of a member: name, basic pay, hours, a transfer payee.
void fillSlip(TKyuyoClass &slip, int hitoNo)
{
    // Each text carries the staff number so a test can count one member's appearances, e.g. 社員3 on
    // its own pages only.
    slip.SetText(QStringLiteral("SIMEI"), QStringLiteral("社員%1").arg(hitoNo));
    slip.SetText(QStringLiteral("KANRI_NO"), QStringLiteral("K%1").arg(hitoNo, 3, 10, QChar('0')));
    slip.SetText(QStringLiteral("COMPANYNAME"), QStringLiteral("本店"));
    // Adding the number keeps every member's amount distinct: staff 7 prints 200,007, which the
    // open-slip test looks for.
    slip.SetInt(QStringLiteral("SIKYU_KIHON"), 200000 + hitoNo);
    slip.SetInt(QStringLiteral("SIKYUGOKEI"), 200000 + hitoNo);
    slip.SetInt(QStringLiteral("SASIHIKISIKYU"), 180000 + hitoNo);
    // Transfer amounts run 170,001 to 170,005 for staff 1 to 5, so the four-per-page test can rule
    // all of them out with the prefix "170,00".
    slip.SetInt(QStringLiteral("FURIKOMISIKYU"), 170000 + hitoNo);
    // The cash amount is the same for all, so "10,000" not appearing proves that no cash split was
    // printed.
    slip.SetInt(QStringLiteral("GENKINSIKYU"), 10000);
    // The payee texts must never reach the page; both print tests check that "振込銀行" and "普通口座" are
    // absent.
    slip.SetText(QStringLiteral("FURIKOMISAKI1"), QStringLiteral("振込銀行%1").arg(hitoNo));
    slip.SetText(QStringLiteral("FURIKOMISAKI2"), QStringLiteral("普通口座%1").arg(hitoNo));
    // The hours are stored as text and must print unchanged as 0.25 and 7.75.
    slip.SetText(QStringLiteral("KINTAI_HEI"), QStringLiteral("0.25"));
    slip.SetText(QStringLiteral("KINTAI_KYU1"), QStringLiteral("7.75"));
    // The open slip must print this pay date as 令和7年3月25日, never with the stored year as "37年".
    slip.SetInt(QStringLiteral("SIKYUBI_Y"), 37);
    slip.SetInt(QStringLiteral("SIKYUBI_M"), 3);
    slip.SetInt(QStringLiteral("SIKYUBI_D"), 25);
}

class SlipPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An assertion in SetUp ends the test at once if startup fails, so no test runs without
        // the seams in place.
        ASSERT_TRUE(startup.Start(TestStartup::Messages));
        // Each message is kept and answered OK at once, so the code under test never waits and a
        // test can check exactly which texts were shown.
        Seams::SetMessageResponder([this](const Seams::Message &m) {
            messages.append(m.text);
            return Seams::IdOk;
        });
        Seams::SetFileResponder([this](const Seams::FileRequest &) { return answer; });
        // onDialog runs first, while printing is under way, then the PDF file is chosen and the
        // copy count is set from `copies` as it stands at that moment.
        PrintSeam::SetPrintResponder([this](QWidget *parent, QPrinter &printer) {
            if (onDialog)
                onDialog();
            const bool ok = PrintSeam::AskPdfFile(parent, printer);
            printer.setCopyCount(copies);
            return ok;
        });
        answer = dir.filePath(QStringLiteral("slips.pdf"));
        source.Period = March2025;
        // `loads` counts every call, including failing ones. A failing number gets a partly filled
        // slip, an error text and its result from `failing`, which may also be None.
        source.LoadSavedSlip = [this](const QString &no, TKyuyoClass &slip, QString &error) {
            const int hitoNo = no.toInt();
            ++loads;
            if (failing.count(hitoNo)) {
                // A read that fails half way leaves part of a slip behind.
                slip.SetText(QStringLiteral("SIMEI"), QStringLiteral("読みかけ"));
                error = QStringLiteral("ディスクの読み取りに失敗しました");
                return failing.at(hitoNo);
            }
            fillSlip(slip, hitoNo);
            return TLoadResult::Stored;
        };
    }
    void TearDown() override
    {
        // The responders are cleared before the startup stops, so no lambda that captures this
        // fixture outlives it.
        PrintSeam::SetPrintResponder({});
        Seams::SetFileResponder({});
        Seams::SetMessageResponder({});
        startup.Stop();
    }

    // The pages' texts as laid out, without blanks: a row's caption and
    // amount stand together.
    QStringList pages() const
    {
        // pdftotext runs once per page with the same first and last page and writes to standard
        // output, so entry 0 is page 1.
        QStringList out;
        for (int p = 1; p <= PdfText::PageCount(answer); ++p)
            out.append(PdfText::Squeezed(PdfText::run(
                QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(p),
                 QStringLiteral("-l"), QString::number(p), answer, QStringLiteral("-")})));
        return out;
    }

    TestStartup startup;
    // A fresh temporary directory for each test, so the PDF of one test is never read by another.
    QTemporaryDir dir;
    QString answer;
    QStringList messages;
    // Copies apply to every print. Tests set this before printing; it defaults to one.
    int copies = 1;
    int loads = 0;
    std::function<void()> onDialog;
    // An empty map means every load succeeds.
    std::map<int, TLoadResult> failing;
    Prkyuyobat::TSlipSource source;
};

TEST(SlipTexts, TitlesAndPayYearFollowTheRealEra)
{
    struct Case {
        TSlipPeriod period;
        bool withName;
        const char *title;
    };
    // The first two dates fall either side of the era change on 2019-05-01. The third uses a
    // single day. The last one leaves out the "給与明細書" suffix.
    const Case cases[] = {
        {{true, QDate(2017, 8, 21), QDate(2017, 9, 20), 2017, 9},
         true,
         "平成 29 年 9 月分 給与明細書"},
        {{true, QDate(2019, 5, 1), QDate(2019, 5, 31), 2019, 5},
         true,
         "令和 1 年 5 月分 給与明細書"},
        {{false, QDate(2025, 3, 25), QDate(2025, 3, 25), 2025, 3},
         true,
         "令和 7 年 3 月 25 日分 給与明細書"},
        {March2025, false, "令和 7 年 3 月分"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(Prkyuyo::SlipTitle(c.period, c.withName), QString::fromUtf8(c.title));
    }

    TKyuyoClass slip;
    Kyuyoclass::BuildSlipSet(slip);
    // Stores a pay date in the slip and returns the era name joined to the printed year field, so
    // the era and the year are judged together.
    const auto year = [&slip](int stored, int month, int day) {
        slip.SetInt(QStringLiteral("SIKYUBI_Y"), stored);
        slip.SetInt(QStringLiteral("SIKYUBI_M"), month);
        slip.SetInt(QStringLiteral("SIKYUBI_D"), day);
        return Prkyuyo::PayEraName(slip) +
               Prkyuyo::FieldText(slip, *slip.Find(QStringLiteral("SIKYUBI_Y")));
    };
    EXPECT_EQ(year(37, 3, 25), QStringLiteral("令和7")); // stored 37 is 2025
    EXPECT_EQ(year(29, 4, 25), QStringLiteral("平成29"));
    EXPECT_EQ(year(31, 4, 30), QStringLiteral("平成31"));
    EXPECT_EQ(year(31, 5, 1), QStringLiteral("令和1"));
    EXPECT_EQ(year(0, 0, 0), QStringLiteral("0")); // no pay date typed yet
}

TEST(SlipTexts, FrameLinesStandWhereTheColumnsExpectThem)
{
    QImage image(237, 603, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        Prkyuyo2::DrawSlipFrame(p, image.size());
    }
    // A pixel counts as dark below mid grey. Checks also test y - 1 (or x - 1) because an
    // antialiased line may land on either of two rows.
    const auto dark = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // Dark pixels along a horizontal line from x to the right edge.
    const auto darkShare = [&](int y, int from) {
        int n = 0;
        for (int x = from; x < 230; ++x)
            n += dark(x, y) || dark(x, y - 1);
        return double(n) / (230 - from);
    };
    struct Line {
        int y;
        bool fromEdge; // drawn from x = 0, else from x = 29
        bool dotted;
    };
    const Line lines[] = {{25, true, false},   {42, false, true},   {93, true, false},
                          {110, false, true},  {297, false, true},  {314, false, false},
                          {348, false, false}, {365, true, false},  {399, false, true},
                          {416, false, false}, {450, false, false}, {552, false, true},
                          {569, false, false}, {586, true, false}};
    for (const Line &l : lines) {
        SCOPED_TRACE(l.y);
        const double share = darkShare(l.y, 40);
        // A dotted line must be clearly broken yet clearly present; the bounds 0.3 and 0.8 allow
        // for dash length and antialiasing.
        if (l.dotted) {
            EXPECT_GT(share, 0.3);
            EXPECT_LT(share, 0.8);
        } else {
            EXPECT_GT(share, 0.95);
        }
        // Left of the caption rule only the lines from the edge.
        EXPECT_EQ(dark(15, l.y) || dark(15, l.y - 1), l.fromEdge);
    }
    // Between the bands: no row lines, the caption rule absent, the amount rule present.
    EXPECT_FALSE(dark(100, 357));
    EXPECT_FALSE(dark(29, 357) || dark(28, 357));
    EXPECT_TRUE(dark(29, 200) || dark(28, 200));
    // y = 595 lies below the last line at 586; there the amount rule at x 157/158 continues but
    // the caption rule does not.
    EXPECT_TRUE(dark(158, 595) || dark(157, 595));
    EXPECT_FALSE(dark(29, 595) || dark(28, 595));
    // The outline.
    EXPECT_TRUE(dark(1, 300));
    EXPECT_TRUE(dark(235, 300));
}

// A cached month of March 2025 with a version list per member.
THito staffVersion(int no, const QString &name, const QDate &from, int tsukibarai)
{
    THito v;
    v.HITO_NO = no;
    v.HITO_NAME = name;
    v.KANRI_NO = QStringLiteral("K%1").arg(no);
    v.YYYYMMDD = from;
    v.TSUKIBARAI = tsukibarai;
    return v;
}

// Days before switchDay use version 0 and later days use the last version. Member 3 with switchDay
// 21 maps days 1–20 to 日給 and days 21–32 to 月給へ. With switchDay 1 every day uses the last version.
void addStaff(TConfigBuffer &cache, int no, std::vector<THito> versions, int switchDay)
{
    THitoMonth month;
    month.Versions = std::move(versions);
    for (int d = 1; d <= 32; ++d)
        month.DayVersion[size_t(d - 1)] = qint8(d < switchDay ? 0 : month.Versions.size() - 1);
    // Assigning replaces any month already cached for that number.
    cache.HitoVersions[no] = month;
}

TEST(SlipTexts, MembersAreListedByTheVersionTheSlipScreenShows)
{
    TConfigBuffer cache;
    cache.PeriodStart = QDate(2025, 3, 1);
    cache.PeriodEnd = QDate(2025, 3, 31);
    cache.DayCount = 31;
    const QDate old(2020, 4, 1);
    addStaff(cache, 1, {staffVersion(1, QStringLiteral("月給"), old, 1)}, 1);
    // Hired on the 15th: the days before hold a blank stand-in of that date.
    addStaff(cache, 2, {staffVersion(2, QStringLiteral("途中入社"), QDate(2025, 3, 15), 1)}, 1);
    addStaff(cache, 3,
             {staffVersion(3, QStringLiteral("日給"), old, 0),
              staffVersion(3, QStringLiteral("月給へ"), QDate(2025, 3, 21), 1)},
             21);
    addStaff(cache, 4, {staffVersion(4, QStringLiteral("日給のみ"), old, 0)}, 1);
    const TSlipPeriod day10{false, QDate(2025, 3, 10), QDate(2025, 3, 10), 2025, 3};
    struct Case {
        int no;
        const TSlipPeriod &period;
        const char *name; // null: none
    };
    // The month period lists member 3 by the later version, but day 10 lists the earlier one.
    // Member 2, hired on the 15th, has no version on day 10, and member 9 is not cached, so both
    // give null. Member 4 has only a version with TSUKIBARAI 0 and is still listed for the month.
    const Case cases[] = {
        {1, March2025, "月給"},  {2, March2025, "途中入社"}, {3, March2025, "月給へ"},
        {3, day10, "日給"},      {4, March2025, "日給のみ"}, {2, day10, nullptr},
        {9, March2025, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.no);
        const THito *v = Prkyuyobat::ListedVersion(cache, c.period, c.no);
        if (!c.name) {
            EXPECT_EQ(v, nullptr);
            continue;
        }
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->HITO_NAME, QString::fromUtf8(c.name));
    }

    // The dialog draws its items from the same versions.
    TConfigBuffer *loaded = ConfigBuffer;
    // The dialog reads the global ConfigBuffer, so it is pointed at this cache and the old pointer
    // is put back afterwards.
    ConfigBuffer = &cache;
    Prkyuyobat::TSlipSource source{March2025, {}};
    {
        TFrmPRKyuyobat dialog(nullptr, source);
        dialog.Form()->LBSelect->addItems({"2", "9"});
        // The item "2" shows its listed version's number and name. The item "9" has no version, so
        // it shows two blanks and "?".
        EXPECT_EQ(dialog.ItemTexts(0), (QStringList{QStringLiteral("    1"), QStringLiteral("K2"),
                                                    QStringLiteral("途中入社")}));
        EXPECT_EQ(dialog.ItemTexts(1), (QStringList{QString(), QString(), QStringLiteral("?")}));
    }
    ConfigBuffer = loaded;
}

TEST_F(SlipPrint, OpenSlipPrintsBothCopiesWithoutTheTransferDestination)
{
    TKyuyoClass slip;
    Kyuyoclass::BuildSlipSet(slip);
    fillSlip(slip, 7);
    // One A4 page carries the slip and its 控 copy, which is why each title, name and pay date is
    // counted twice.
    PrintOpenSlip(nullptr, slip, March2025);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_EQ(PdfText::PageCount(answer), 1);
    EXPECT_EQ(PdfText::Info(answer, QStringLiteral("Page size")),
              QStringLiteral("595 x 842 pts (A4)"));
    const QString text = pages().value(0);
    EXPECT_EQ(text.count(QStringLiteral("令和7年3月分給与明細書")), 2);
    EXPECT_EQ(text.count(QStringLiteral("社員7")), 2);
    EXPECT_EQ(text.count(QStringLiteral("支給日令和7年3月25日")), 2);
    EXPECT_FALSE(text.contains(QStringLiteral("37年")));
    for (const char *expected : {"キリトリ線", "控", "御中", "受領印", "様", "0.25", "7.75",
                                 "200,007", "170,007", "その他控除１", "15分=0.25h"}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected)));
    }
    // The always-shown totals print 0; zero amounts print nothing.
    EXPECT_TRUE(text.contains(QStringLiteral("課税支給額0")));
    EXPECT_TRUE(text.contains(QStringLiteral("控除合計0")));
    // The caption is followed directly by a line end: a zero amount prints nothing after it.
    EXPECT_TRUE(text.contains(QStringLiteral("健康保険\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("振込銀行")));
    EXPECT_FALSE(text.contains(QStringLiteral("普通口座")));
}

TEST_F(SlipPrint, OnePerPageCopiesAreCollated)
{
    // With three slips and two copies, pages come out 1, 2, 3, 1, 2, 3, as i % 3 + 1 checks.
    copies = 2;
    PrintSlipsOnePerPage(nullptr, {"1", "2", "3"}, source);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    const QStringList texts = pages();
    ASSERT_EQ(texts.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(texts[i].contains(QStringLiteral("社員%1").arg(i % 3 + 1)));
    }
    EXPECT_EQ(loads, 3); // each slip is read once, whatever the copies
}

TEST_F(SlipPrint, FourPerPagePadsTheLastPageAndLeavesOutPayDateAndSplit)
{
    // Five slips at four per page give two landscape pages, with one slip on the second.
    PrintSlipsFourPerPage(nullptr, {"1", "2", "3", "4", "5"}, source);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    const QStringList texts = pages();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(PdfText::PageSize(answer, 2), QStringLiteral("842 x 595 pts (A4)"));
    EXPECT_EQ(texts[0].count(QStringLiteral("令和7年3月分")), 4);
    EXPECT_EQ(texts[1].count(QStringLiteral("令和7年3月分")), 1);
    EXPECT_TRUE(texts[1].contains(QStringLiteral("社員5")));
    EXPECT_EQ(texts[1].count(QStringLiteral("本店")), 1);
    // The captions are drawn in all four columns of the last page, even though only one column
    // holds a slip.
    EXPECT_EQ(texts[1].count(QStringLiteral("基本給")), 4); // the captions of every column
    for (const QString &text : texts) {
        EXPECT_FALSE(text.contains(QStringLiteral("支給日")));
        EXPECT_FALSE(text.contains(QStringLiteral("25日")));
        EXPECT_FALSE(text.contains(QStringLiteral("170,00"))); // transfer amount
        EXPECT_FALSE(text.contains(QStringLiteral("10,000"))); // cash amount
        EXPECT_FALSE(text.contains(QStringLiteral("振込銀行")));
        EXPECT_TRUE(text.contains(QStringLiteral("0.25")));
    }
}

TEST_F(SlipPrint, UnreadableSlipsAreLeftOutAndNamed)
{
    // Staff 2 fails with an error text and staff 4 returns None; both must be left out and named
    // together in one message.
    failing = {{2, TLoadResult::Failed}, {4, TLoadResult::None}};
    for (bool four : {false, true}) {
        SCOPED_TRACE(four);
        messages.clear();
        // The old PDF is removed so pages() reads only this run's output.
        QFile::remove(answer);
        if (four)
            PrintSlipsFourPerPage(nullptr, {"1", "2", "3", "4", "5"}, source);
        else
            PrintSlipsOnePerPage(nullptr, {"1", "2", "3", "4", "5"}, source);
        const QString all = pages().join(u'|');
        // One-per-page prints the three readable slips on three pages, each name twice;
        // four-per-page fits them on one page, each name once.
        ASSERT_EQ(pages().size(), four ? 1 : 3);
        // Nobody's values twice, nothing of the half-read slip.
        for (int no : {1, 3, 5})
            EXPECT_EQ(all.count(QStringLiteral("社員%1").arg(no)), four ? 1 : 2);
        EXPECT_FALSE(all.contains(QStringLiteral("社員2")));
        EXPECT_FALSE(all.contains(QStringLiteral("読みかけ")));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("スタッフ番号 2")));
        EXPECT_TRUE(messages[0].contains(QStringLiteral("ディスクの読み取りに失敗しました")));
        EXPECT_TRUE(messages[0].contains(QStringLiteral("スタッフ番号 4")));
        EXPECT_FALSE(messages[0].contains(QStringLiteral("スタッフ番号 3")));
    }

    // Nobody printable: no file at all, and the message says why.
    failing = {{2, TLoadResult::Failed}};
    messages.clear();
    QFile::remove(answer);
    PrintSlipsFourPerPage(nullptr, {"2"}, source);
    // No file is written at all, rather than an empty PDF.
    EXPECT_FALSE(QFile::exists(answer));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("印刷できる給与明細書がありません")));
}

TEST_F(SlipPrint, DialogAsksForAChoiceAndCannotCloseWhilePrinting)
{
    TFrmPRKyuyobat dialog(nullptr, source);
    Ui::TFrmPRKyuyobat *ui = dialog.Form();
    ui->LBSelect->addItems({"1", "2", "3"});
    dialog.show();

    // OK with nothing selected only warns and prints nothing.
    ui->BtnOK->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("印刷対象のスタッフが選択されていません。")});
    EXPECT_FALSE(QFile::exists(answer));

    messages.clear();
    bool closedWhilePrinting = true;
    // Runs while the print dialog is up: the controls must be locked, and both close() and
    // reject() must leave the dialog shown.
    onDialog = [&] {
        EXPECT_FALSE(ui->BtnOK->isEnabled());
        EXPECT_FALSE(ui->LBSelect->isEnabled());
        dialog.close();
        dialog.reject();
        closedWhilePrinting = !dialog.isVisible();
    };
    // All three members with RbtnGroup checked print on a single page.
    ui->CBSelectAll->click();
    ui->RbtnGroup->setChecked(true);
    ui->BtnOK->click();
    EXPECT_FALSE(closedWhilePrinting);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(ui->BtnOK->isEnabled());
    EXPECT_EQ(PdfText::PageCount(answer), 1);

    // Without a loaded month a member has no listed version: "?".
    EXPECT_EQ(dialog.ItemTexts(0).value(2), QStringLiteral("?"));
    // Cleared so that Cancel no longer triggers the print-time checks.
    onDialog = {};
    ui->BtnCancel->click();
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
