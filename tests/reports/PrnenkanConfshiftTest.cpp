/*
 * Tests the annual graph (Prnenkan) and the shift list (Prconfshift) at two levels. The pure
 * helpers for scale labels, bar rectangles, amounts, hatch brushes and shift rows are called
 * directly and checked value by value. The full prints run through the PrintedReports fixture,
 * which sends printing to a PDF file in a temporary folder and collects every message the code
 * would show. PdfText then reads the file back for page count, page size, text and word positions.
 * In one case the page is also rendered to a bitmap with pdftoppm.
 */
#include "reports/Prconfshift.h"
#include "reports/Prnenkan.h"

#include "foundation/Masters.h"
#include "foundation/Mkutil3.h"
#include "planning/Scnenkan.h"
#include "platform/PrintSeam.h"
#include "platform/Report.h"
#include "platform/Seams.h"
#include "tests/platform/PdfText.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// ScaleLabels gives ten labels, from the top down in steps of step, so the last label is step
// itself. Below 60000 yen the labels carry one decimal in units of 10000, so 50000 gives "5.0" and
// 5000 gives "0.5". From 60000 up they are rounded whole numbers with grouping, so 50000000 gives
// "5,000".
TEST(NenkanGraph, ScaleLabelsSwitchToWholeNumbersFrom60000Yen)
{
    struct Case {
        int top, step;
        QString first, second, last;
    };
    const Case cases[] = {
        {50000, 5000, "5.0", "4.5", "0.5"},   {10000, 1000, "1.0", "0.9", "0.1"},
        {60000, 6000, "6", "5", "1"}, // 5.4 and 0.6 round to whole numbers
        {1000000, 100000, "100", "90", "10"}, {50000000, 5000000, "5,000", "4,500", "500"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.top);
        // Exactly ten labels are required before first(), [1] and last() are read, so a short list
        // fails cleanly instead of indexing out of range.
        const QStringList labels = Prnenkan::ScaleLabels(c.top, c.step);
        ASSERT_EQ(labels.size(), 10);
        EXPECT_EQ(labels.first(), c.first);
        EXPECT_EQ(labels[1], c.second);
        EXPECT_EQ(labels.last(), c.last);
    }
}

// The plot spans 404 pixels above the bottom edge at 504. An amount equal to the top (1000000)
// reaches y = 100, and 500000 reaches 504 - 202 = 302. Series n takes x from 10 + 20n to 20 + 20n.
// A zero amount gives a bar whose top and bottom are both 504.
TEST(NenkanGraph, BarsStandOnTheBottomInTheirColumnUnit)
{
    const QSize image(73, 504); // column unit 10, plot height 404
    struct Case {
        double amount;
        int series;
        QRect bar;
    };
    const Case cases[] = {
        {0, 0, QRect(QPoint(10, 504), QPoint(20, 504))},
        {1000000, 1, QRect(QPoint(30, 100), QPoint(40, 504))},
        {500000, 2, QRect(QPoint(50, 302), QPoint(60, 504))},
        {333333, 0, QRect(QPoint(10, 369), QPoint(20, 504))}, // 504 - 134.67 truncated
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        // The third argument, 1000000, is the top of the scale that every case is measured
        // against.
        EXPECT_EQ(Prnenkan::BarRect(c.amount, 1000000, image, c.series), c.bar);
    }
    // No scale yet: nothing above the bottom, no division by zero.
    EXPECT_EQ(Prnenkan::ScaleY(500, 0, 504), 504);
}

// The %.Nn pattern prints the amount rounded to N decimals with thousands grouping. Any text
// around the pattern, such as the yen sign, is kept as it is.
TEST(NenkanGraph, AmountsAreGroupedAndSumsCarryTheYenSign)
{
    EXPECT_EQ(Prnenkan::Amount(QStringLiteral("%.0n"), 1234567.4), QStringLiteral("1,234,567"));
    EXPECT_EQ(Prnenkan::Amount(QStringLiteral("¥%.0n"), 9876543), QStringLiteral("¥9,876,543"));
    EXPECT_EQ(Prnenkan::Amount(QStringLiteral("%.1n"), 0.5), QStringLiteral("0.5"));
}

// Dark runs along a row (vertical false) or a column of the image.
int darkRuns(const QImage &image, int at, bool vertical)
{
    int runs = 0;
    bool dark = false;
    const int length = vertical ? image.height() : image.width();
    for (int i = 0; i < length; ++i) {
        // A pixel counts as dark when its grey level is below 128.
        const bool now = qGray(vertical ? image.pixel(at, i) : image.pixel(i, at)) < 128;
        // A run is counted where dark follows light. Because dark starts false, a run touching the
        // first pixel also counts once.
        runs += now && !dark ? 1 : 0;
        dark = now;
    }
    return runs;
}

// The Hatch(1) brush is painted over a 64 by 64 image, with the painter scaled so that one report
// pixel maps to one image pixel. A grid line every 4 pixels gives 64 / 4 = 16 lines each way.
TEST(NenkanGraph, PlannedBarsAreASquareGridEveryFourReportPixels)
{
    // 64 report pixels each way, one report pixel to one image pixel.
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // The rectangle is given in report units, so the painter is scaled down by UnitsPerPixel
        // to land on image pixels.
        painter.scale(1 / Report::UnitsPerPixel, 1 / Report::UnitsPerPixel);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Prnenkan::Hatch(1));
        painter.drawRect(QRectF(0, 0, 64 * Report::UnitsPerPixel, 64 * Report::UnitsPerPixel));
    }
    int fullRows = 0, fullColumns = 0;
    for (int i = 0; i < 64; ++i) {
        // A row counts as a full grid line only when it is a single dark run that also covers
        // column 1. This separates a grid line from a row that merely crosses one.
        fullRows += darkRuns(image, i, false) == 1 && qGray(image.pixel(1, i)) < 128 ? 1 : 0;
        fullColumns += darkRuns(image, i, true) == 1 && qGray(image.pixel(i, 1)) < 128 ? 1 : 0;
    }
    EXPECT_EQ(fullRows, 16);
    EXPECT_EQ(fullColumns, 16);
    // Row 2 and column 2 lie between grid lines, so they cross all 16 perpendicular lines and show
    // 16 separate runs.
    EXPECT_EQ(darkRuns(image, 2, false), 16);
    EXPECT_EQ(darkRuns(image, 2, true), 16);
}

// Builds a TMShift whose symbol is the first character of its name. Rests are taken as start/end
// pairs: at most three pairs fill RestStart/RestEnd[0..2], and an odd last element is ignored.
TMShift pattern(const QString &name, int bunrui, const QString &start, const QString &end,
                const QStringList &rests = {})
{
    TMShift s;
    s.SHIFT_NAME = name;
    s.SHIFT_KIGO = name.left(1);
    s.BUNRUI = bunrui;
    s.COLOR = 0x0000FF; // red in the stored BGR order
    s.KinmuTime.Start = start;
    s.KinmuTime.End = end;
    for (int i = 0; i + 1 < rests.size() && i < 6; i += 2) {
        s.KinmuTime.RestStart[i / 2] = rests[i];
        s.KinmuTime.RestEnd[i / 2] = rests[i + 1];
    }
    return s;
}

// The day pattern works 9:00 to 18:00 with a 12:00 to 13:00 rest, so 9 hours of work minus 1 hour
// of rest gives 8 hours actually worked. Rest slots with no times show only the separator.
TEST(ShiftList, RowsShowTimesRestsAndSums)
{
    const TMShift day = pattern(QStringLiteral("日勤"), 0, "900", "1800", {"1200", "1300"});
    const TMShift off = pattern(QStringLiteral("公休"), 1, "", "");
    const TMShift night = pattern(QStringLiteral("夜勤"), 0, "2200", "3000");

    // The number is right-aligned to three characters, so 1 prints as "  1" and 12 as " 12".
    Prconfshift::TShiftRow r = Prconfshift::ShiftRow(&day, 1);
    EXPECT_FALSE(r.Empty);
    EXPECT_EQ(r.No, QStringLiteral("  1"));
    EXPECT_EQ(r.Bunrui, QStringLiteral("出勤"));
    EXPECT_EQ(r.Color, QColor(Qt::red));
    EXPECT_EQ(r.Kinmu, QStringLiteral("　 9:00～　18:00"));
    EXPECT_EQ(r.Kyukei[0], QStringLiteral("　12:00～　13:00"));
    EXPECT_EQ(r.Kyukei[1], QStringLiteral("～"));
    EXPECT_EQ(r.KinmuSum, QStringLiteral(" 9時間00分"));
    EXPECT_EQ(r.KyukeiSum, QStringLiteral(" 1時間00分"));
    EXPECT_EQ(r.JitsudoSum, QStringLiteral(" 8時間00分"));

    // BUNRUI 1 shows as 休み. Its empty times print just the separator, and it gets no rest sum.
    r = Prconfshift::ShiftRow(&off, 12);
    EXPECT_EQ(r.No, QStringLiteral(" 12"));
    EXPECT_EQ(r.Bunrui, QStringLiteral("休み"));
    EXPECT_EQ(r.Kinmu, QStringLiteral("～"));
    EXPECT_EQ(r.KyukeiSum, QString());

    // An end of 3000 lies past midnight and prints as the next day's 6:00 (30 - 24). The span from
    // 22:00 is 8 hours with no rest.
    r = Prconfshift::ShiftRow(&night, 3);
    EXPECT_EQ(r.Kinmu, QStringLiteral("　22:00～翌 6:00"));
    EXPECT_EQ(r.Kyukei[2], QStringLiteral("～"));
    EXPECT_EQ(r.KyukeiSum, QString());
    EXPECT_EQ(r.JitsudoSum, QStringLiteral(" 8時間00分"));

    // A null pattern gives a row marked Empty with blank texts; the list uses it as a separator
    // line.
    r = Prconfshift::ShiftRow(nullptr, 6);
    EXPECT_TRUE(r.Empty);
    EXPECT_TRUE(r.No.isEmpty() && r.Name.isEmpty() && r.Kinmu.isEmpty());
}

// SetUp installs the responders: messages are recorded and answered with IdOk, the file request
// returns the current answer, and printing asks for a PDF file. The file lambda reads answer only
// when it is called, so setting answer last, or clearing it inside a test, still takes effect.
// TearDown removes the responders in reverse order before FreeKickAndKill.
class PrintedReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        Mkutil3::InitKickAndKill();
        Seams::SetMessageResponder([this](const Seams::Message &m) {
            messages.append(m.text);
            return Seams::IdOk;
        });
        Seams::SetFileResponder([this](const Seams::FileRequest &) { return answer; });
        PrintSeam::SetPrintResponder(&PrintSeam::AskPdfFile);
        answer = dir.filePath(QStringLiteral("out.pdf"));
    }
    void TearDown() override
    {
        PrintSeam::SetPrintResponder({});
        Seams::SetFileResponder({});
        Seams::SetMessageResponder({});
        Mkutil3::FreeKickAndKill();
    }

    QTemporaryDir dir;
    QString answer;
    QStringList messages;
};

// The list is 5 system patterns (the fifth with BUNRUI 1), a null separator, then 33 overnight
// user patterns. That is 39 rows on an A3 portrait page.
TEST_F(PrintedReports, ShiftListNumbersAgainAfterTheEmptyRowAndRepeatsItsHeader)
{
    QList<TMShift> store;
    for (int i = 1; i <= 5; ++i)
        store.append(pattern(QStringLiteral("システム%1").arg(i), i == 5, "900", "1700"));
    for (int i = 1; i <= 33; ++i)
        store.append(pattern(QStringLiteral("利用者%1").arg(i), 0, "2200", "3000"));
    QList<const TMShift *> list;
    for (int i = 0; i < 5; ++i)
        list.append(&store[i]);
    list.append(nullptr);
    for (int i = 5; i < store.size(); ++i)
        list.append(&store[i]);

    PrintConfShift(nullptr, list);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_EQ(PdfText::PageCount(answer), 2);
    EXPECT_EQ(PdfText::Info(answer, QStringLiteral("Page size")),
              QStringLiteral("842 x 1191 pts (A3)"));
    const QString one = PdfText::Page(answer, 1), two = PdfText::Page(answer, 2);
    for (const QString &page : {one, two}) {
        EXPECT_TRUE(page.contains(QStringLiteral("勤務体系の登録")));
        EXPECT_TRUE(page.contains(QStringLiteral("休憩時間合計")));
    }
    // 5 system rows, the empty row and 29 user rows fill the first page.
    EXPECT_TRUE(one.contains(QStringLiteral("システム5")));
    // The first page holds 5 + 1 + 29 = 35 rows, so user pattern 30 starts page two.
    EXPECT_TRUE(one.contains(QStringLiteral("利用者29")));
    EXPECT_FALSE(one.contains(QStringLiteral("利用者30")));
    EXPECT_TRUE(two.contains(QStringLiteral("利用者30")));
    EXPECT_TRUE(one.contains(QStringLiteral("休み")));
    EXPECT_TRUE(one.contains(QStringLiteral("翌 6:00")));
    // Numbering: 1 to 5, then 1 again for the first user pattern.
    const QList<PdfText::Word> words = PdfText::Words(answer, 1);
    QStringList numbers;
    // Words left of x = 60 that parse as positive integers are taken to be the row-number column.
    for (const PdfText::Word &w : words)
        if (w.box.left() < 60 && w.text.toInt() > 0)
            numbers.append(w.text);
    ASSERT_GE(numbers.size(), 7);
    EXPECT_EQ(numbers.mid(0, 7).join(u','), QStringLiteral("1,2,3,4,5,1,2"));
}

// With answer cleared, the file request gets an empty name. The print must then write nothing into
// the folder and show no message.
TEST_F(PrintedReports, CancelledShiftListPrintsNothing)
{
    answer.clear();
    const TMShift s = pattern(QStringLiteral("日勤"), 0, "900", "1800");
    PrintConfShift(nullptr, {&s});
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Every month has a budget (yosan) of 600000, so the year totals 7,200,000. Results (jisseki) of
// 500000 for January to June total 3,000,000. Plans (yotei) are 900000 + 730000 + 10 × 400000 =
// 5,630,000, whose twelfth, 469,166.67, prints as 469,167.
TEST_F(PrintedReports, GraphPrintsOneLandscapePageWithTitleSumsAndMonths)
{
    Scnenkan::InitNenkanCounter();
    QStringList row{QStringLiteral("給与対象月")};
    for (int m = 1; m <= 12; ++m) {
        const int key = Scnenkan::MonthKey(2026, m);
        row.append(QString::number(key));
        NenkanCounter->SetYosan(key, 600000);
        NenkanCounter->SetYotei(key, m == 7 ? 730000 : m == 1 ? 900000 : 400000);
        NenkanCounter->SetJisseki(key, m <= 6 ? 500000 : 0);
    }
    NenkanCounter->CalcAverages();

    PrintNenkanGraph(nullptr, row, QStringLiteral("本店"));
    // The counter is freed right after printing, so the second PrintNenkanGraph call below finds
    // no annual figures.
    Scnenkan::FreeNenkanCounter();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_EQ(PdfText::PageCount(answer), 1);
    EXPECT_EQ(PdfText::Info(answer, QStringLiteral("Page size")),
              QStringLiteral("842 x 595 pts (A4)"));
    const QString text = PdfText::Squeezed(PdfText::Page(answer, 1));
    for (const char *expected :
         {"２０２６年１月度", "２０２６年１２月度", "年間人件費推移グラフ", "本/支店名：本店",
          "年間予算金額合計：¥7,200,000", "年間実績金額合計：¥3,000,000", "2026年1月", "2026年12月",
          "月平均", "730,000", "469,167", "※実績総額は給", "(万円)", "100"}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected)));
    }
    EXPECT_FALSE(text.contains(u'\\'));

    // January's planned bar (0.9 of the scale's top, 10^6 yen) as printed:
    // its horizontal lines 4 report pixels (about 1.06 mm) apart. The image
    // of the month stands at 37.5 mm and 37.8 mm of the page; the planned
    // bar takes its pixels 30 to 40 across and 140 to 504 down.
    const int dpi = 192;
    const double perMm = dpi / 25.4;
    const QRect area = QRectF(45.9 * perMm, 80 * perMm, 1.7 * perMm, 85 * perMm).toRect();
    const QString png = dir.filePath(QStringLiteral("bar"));
    PdfText::run(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-x"),
                  QString::number(area.x()), QStringLiteral("-y"), QString::number(area.y()),
                  QStringLiteral("-W"), QString::number(area.width()), QStringLiteral("-H"),
                  QString::number(area.height()), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), answer, png});
    const QImage bar(png + QStringLiteral(".png"));
    ASSERT_EQ(bar.size(), area.size());
    int lines = 0;
    // The largest number of dark runs down any column of the crop is taken as the count of
    // horizontal hatch and grid lines.
    for (int x = 0; x < bar.width(); ++x)
        lines = std::max(lines, darkRuns(bar, x, true));
    // 85 mm / 1.06 mm, and the scale's grid lines that fall between them.
    EXPECT_GE(lines, 76);
    EXPECT_LE(lines, 90);

    // Without the annual figures nothing prints and the reason is shown.
    QFile::remove(answer);
    PrintNenkanGraph(nullptr, row, QStringLiteral("本店"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("年間の集計がありません。")});
    EXPECT_FALSE(QFile::exists(answer));
}

} // namespace
