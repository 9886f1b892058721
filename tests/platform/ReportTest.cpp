#include "platform/Report.h"
#include "tests/platform/PdfText.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Shape = TQRShape::TShapeType;

// A report of a title, rows of detail and a numbered page footer on A4
// portrait with 10 mm margins: 277 mm of height for bands.
struct RowReport {
    explicit RowReport(int rowCount)
    {
        auto *header =
            new TQRBand(&report, QStringLiteral("QrbHeader"), TQRBandType::PageHeader, 10);
        new TQRLabel(header, QStringLiteral("QrlHeader"), {0, 2, 60, 6},
                     QStringLiteral("勤務予定一覧"));
        auto *title = new TQRBand(&report, QStringLiteral("QrbTitle"), TQRBandType::Title, 40);
        auto *titleLabel = new TQRLabel(title, QStringLiteral("QrlTitle"), {0, 10, 100, 10},
                                        QStringLiteral("月間シフト表"));
        titleLabel->Font = Report::GothicFont(18);
        auto *detail = new TQRBand(&report, QStringLiteral("QrbDetail"), TQRBandType::Detail, 10);
        row = new TQRLabel(detail, QStringLiteral("QrlRow"), {5, 2, 80, 6});
        detail->Frame.DrawBottom = true;
        detail->AfterPrint = [this](TQRBand &, bool printed) { printedRows += printed ? 1 : 0; };
        auto *footer =
            new TQRBand(&report, QStringLiteral("QrbFooter"), TQRBandType::PageFooter, 10);
        auto *page = new TQRLabel(footer, QStringLiteral("QrlPage"), {0, 2, 190, 6});
        page->Alignment = Qt::AlignHCenter | Qt::AlignTop;
        page->OnPrint = [this](TQRLabel &, QString &text) {
            text = QStringLiteral("- %1 -").arg(report.PageNumber());
        };
        report.OnNeedData = [this, rowCount](bool &more) {
            more = next < rowCount;
            if (more)
                row->Caption = QStringLiteral("明細 %1 行目").arg(++next);
        };
    }

    QString PrintToPdf(const QTemporaryDir &dir)
    {
        const QString path = dir.filePath(QStringLiteral("rows.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        report.Print(printer);
        return path;
    }

    TQuickRep report;
    TQRLabel *row = nullptr;
    int next = 0;
    int printedRows = 0;
};

int darkPixels(const QImage &image, const QRect &area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

} // namespace

TEST(ReportLayout, TitleDetailsAndPageFooterPrintOverSeveralPages)
{
    // Page 1: header, title and footer leave 217 mm (21 rows); later pages 257 mm (25 rows).
    RowReport rows(60);
    QTemporaryDir dir;
    const QString pdf = rows.PrintToPdf(dir);

    ASSERT_EQ(PdfText::PageCount(pdf), 3);
    EXPECT_EQ(rows.printedRows, 60);
    struct Case {
        int page;
        int first;
        int last;
    };
    const Case cases[] = {{1, 1, 21}, {2, 22, 46}, {3, 47, 60}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        const QString text = PdfText::Page(pdf, c.page);
        EXPECT_TRUE(text.contains(QStringLiteral("勤務予定一覧")));
        EXPECT_EQ(text.contains(QStringLiteral("月間シフト表")), c.page == 1);
        EXPECT_TRUE(text.contains(QStringLiteral("明細 %1 行目").arg(c.first)));
        EXPECT_TRUE(text.contains(QStringLiteral("明細 %1 行目").arg(c.last)));
        EXPECT_FALSE(text.contains(QStringLiteral("明細 %1 行目").arg(c.first - 1)));
        EXPECT_FALSE(text.contains(QStringLiteral("明細 %1 行目").arg(c.last + 1)));
        EXPECT_TRUE(PdfText::Squeezed(text).contains(QStringLiteral("-%1-").arg(c.page)));
        // The title comes under the page header on the first page.
        if (c.page == 1) {
            EXPECT_LT(text.indexOf(QStringLiteral("勤務予定一覧")),
                      text.indexOf(QStringLiteral("月間シフト表")));
        }
    }
}

TEST(ReportLayout, NewPageFromNeedDataStartsTheNextKeyUnderItsOwnHeader)
{
    // One page per staff member: the data event moves to the next member and
    // breaks the page; the header then already shows the new member.
    const QStringList staff = {QStringLiteral("山田"), QStringLiteral("佐藤")};
    TQuickRep report;
    int key = 0;
    int day = 0;
    auto *header = new TQRBand(&report, QStringLiteral("QrbHeader"), TQRBandType::PageHeader, 15);
    auto *name = new TQRLabel(header, QStringLiteral("QrlStaff"), {0, 2, 80, 6});
    name->OnPrint = [&](TQRLabel &, QString &text) {
        text = QStringLiteral("スタッフ氏名：") + staff[key];
    };
    auto *detail = new TQRBand(&report, QStringLiteral("QrbDetail"), TQRBandType::Detail, 8);
    auto *row = new TQRLabel(detail, QStringLiteral("QrlDetail"), {0, 1, 80, 6});
    detail->BeforePrint = [&](TQRBand &, bool &) {
        row->Caption = QStringLiteral("%1 の %2 日目").arg(staff[key]).arg(day + 1);
    };
    detail->AfterPrint = [&](TQRBand &, bool) { ++day; };
    report.OnNeedData = [&](bool &more) {
        if (day < 3) {
            more = true;
            return;
        }
        more = ++key < staff.size();
        if (more) {
            day = 0;
            report.NewPage();
        }
    };

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("staff.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    report.Print(printer);

    ASSERT_EQ(PdfText::PageCount(pdf), 2);
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const QString text = PdfText::Page(pdf, page);
        const QString own = staff[page - 1];
        const QString other = staff[2 - page];
        EXPECT_TRUE(text.contains(QStringLiteral("スタッフ氏名：") + own));
        EXPECT_TRUE(text.contains(own + QStringLiteral(" の 3 日目")));
        EXPECT_FALSE(text.contains(other));
    }
}

TEST(ReportLayout, SubDetailRowsRunningOntoANewPageRepeatTheirMaster)
{
    // Two work types; the first has more staff rows than a page holds.
    struct Group {
        QString name;
        int rows;
    };
    const QList<Group> groups = {{QStringLiteral("レジ"), 33}, {QStringLiteral("品出し"), 2}};
    TQuickRep report;
    int group = 0;
    int subRow = 0;
    int masterAfterPrints = 0;
    auto *master = new TQRBand(&report, QStringLiteral("QrbDetail"), TQRBandType::Detail, 17);
    auto *groupName = new TQRLabel(master, QStringLiteral("LblSagyo"), {0, 4, 80, 6});
    master->BeforePrint = [&](TQRBand &, bool &) {
        groupName->Caption = QStringLiteral("担当作業名：") + groups[group].name;
    };
    master->AfterPrint = [&](TQRBand &, bool) { ++masterAfterPrints; };
    auto *sub = new TQRBand(&report, QStringLiteral("QrbSubDetail"), TQRBandType::SubDetail, 8.5);
    sub->Master = master;
    sub->ReprintMasterOnNewPage = true;
    auto *staff = new TQRLabel(sub, QStringLiteral("QrlTanto"), {0, 1, 80, 6});
    sub->OnNeedData = [&](TQRBand &, bool &more) {
        more = subRow < groups[group].rows;
        if (more) {
            staff->Caption = QStringLiteral("%1 担当 %2").arg(groups[group].name).arg(++subRow);
        } else {
            subRow = 0;
            ++group;
        }
    };
    report.OnNeedData = [&](bool &more) { more = group < groups.size(); };

    report.Prepare();
    ASSERT_EQ(report.PageCount(), 2);
    EXPECT_EQ(masterAfterPrints, 2); // repeating a master does not advance its records

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("groups.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    report.PrintPrepared(printer);
    // 277 mm hold the master (17 mm) and 30 rows of 8.5 mm: rows 31 to 33
    // continue under the repeated master.
    const QString first = PdfText::Page(pdf, 1);
    const QString second = PdfText::Page(pdf, 2);
    EXPECT_TRUE(first.contains(QStringLiteral("レジ 担当 30")));
    EXPECT_FALSE(first.contains(QStringLiteral("レジ 担当 31")));
    EXPECT_TRUE(second.startsWith(QStringLiteral("担当作業名：レジ")));
    EXPECT_TRUE(second.contains(QStringLiteral("レジ 担当 33")));
    EXPECT_TRUE(second.contains(QStringLiteral("担当作業名：品出し")));
    EXPECT_LT(second.indexOf(QStringLiteral("レジ 担当 33")),
              second.indexOf(QStringLiteral("担当作業名：品出し")));
}

TEST(ReportLayout, SuppressedBandsTakeNoRoom)
{
    // Without a title 257 mm hold 25 rows of 10 mm: the 25 shown of 50 fit
    // one page only when the hidden ones keep no room.
    RowReport rows(50);
    rows.report.Band(TQRBandType::Title)->Enabled = false;
    rows.report.Band(TQRBandType::Detail)->BeforePrint = [&rows](TQRBand &, bool &print) {
        print = rows.next % 2 == 0;
    };
    rows.report.Prepare();
    EXPECT_EQ(rows.printedRows, 25);
    EXPECT_EQ(rows.report.PageCount(), 1);
}

TEST(ReportLayout, AutoSizedLabelsGrowAwayFromTheirAlignedEdge)
{
    TQuickRep report;
    auto *band = new TQRBand(&report, QStringLiteral("QrbTitle"), TQRBandType::Title, 20);
    TQRLabel label(band, QStringLiteral("QrlDateTime"), {});
    const QRectF box(1000, 100, 200, 50);
    const QString text = QStringLiteral("作成日 令和 7年5月3日14時5分");
    struct Case {
        Qt::Alignment alignment;
        double anchor;
    };
    const Case cases[] = {{Qt::AlignLeft, box.left()},
                          {Qt::AlignRight, box.right()},
                          {Qt::AlignHCenter, box.center().x()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.alignment));
        label.Alignment = c.alignment;
        const QRectF used = label.PrintRect(box, text);
        EXPECT_GT(used.width(), box.width());
        const double anchor = c.alignment == Qt::AlignLeft    ? used.left()
                              : c.alignment == Qt::AlignRight ? used.right()
                                                              : used.center().x();
        EXPECT_NEAR(anchor, c.anchor, 0.01);
    }
    label.AutoSize = false;
    EXPECT_EQ(label.PrintRect(box, text), box);
}

TEST(ReportPages, PageIsStretchedOverTheWholeTargetWithoutKeepingItsAspect)
{
    // A page filled black from corner to corner must cover a square target
    // exactly, whatever the target's resolution.
    TQuickRep report;
    report.TopMargin = report.BottomMargin = report.LeftMargin = report.RightMargin = 0;
    auto *band = new TQRBand(&report, QStringLiteral("QrbTitle"), TQRBandType::Title, 297);
    auto *fill = new TQRShape(band, QStringLiteral("QrsFill"), {0, 0, 210, 297});
    fill->Brush = QBrush(Qt::black);
    report.Prepare();
    ASSERT_EQ(report.PageCount(), 1);

    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        Report::DrawPage(painter, report.Page(1), report.PageSizeUnits(), QRectF(0, 0, 200, 200));
    }
    EXPECT_EQ(darkPixels(image, QRect(1, 1, 198, 198)), 198 * 198);
    EXPECT_LT(qGray(image.pixel(199, 199)), 128);
}

TEST(ReportPages, JapaneseTextAndCanvasDrawingReachThePage)
{
    TQuickRep report;
    report.PaperSize = QPageSize::A4;
    auto *band = new TQRBand(&report, QStringLiteral("QrbTitle"), TQRBandType::Title, 100);
    auto *label = new TQRLabel(band, QStringLiteral("QrlYear"), {0, 0, 100, 20},
                               QStringLiteral("勤務予定表"));
    label->Font = Report::GothicFont(36);
    auto *image = new TQRImage(band, QStringLiteral("QriDetail"), {0, 50, 190, 40});
    {
        QPainter canvas(&image->Canvas());
        canvas.fillRect(QRect(QPoint(0, 0), image->CanvasSize()), Qt::black);
    }
    report.Prepare();

    QImage page(595, 842, QImage::Format_RGB32); // A4 at 72 dpi: 1 pixel = 1 point
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        Report::DrawPage(painter, report.Page(1), report.PageSizeUnits(), QRectF(page.rect()));
    }
    const double mm = 72 / 25.4;
    EXPECT_GT(darkPixels(page, QRectF(10 * mm, 10 * mm, 90 * mm, 15 * mm).toRect()), 200);
    EXPECT_EQ(darkPixels(page, QRectF(12 * mm, 62 * mm, 186 * mm, 36 * mm).toRect()),
              QRectF(12 * mm, 62 * mm, 186 * mm, 36 * mm).toRect().width() *
                  QRectF(12 * mm, 62 * mm, 186 * mm, 36 * mm).toRect().height());
    EXPECT_EQ(darkPixels(page, QRectF(10 * mm, 110 * mm, 190 * mm, 20 * mm).toRect()), 0);
}
