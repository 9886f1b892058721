#include "platform/Report.h"
#include "platform/Exception.h"
#include "tests/platform/PdfText.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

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

namespace {

QPrinter *pdfPrinter(QPrinter &printer, const QString &path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return &printer;
}

// A one-band report of the given paper holding one line of text per page.
struct PagesReport {
    PagesReport(const QString &name, int pages, QPageSize::PageSizeId paper = QPageSize::A4,
                QPageLayout::Orientation orientation = QPageLayout::Portrait)
    {
        report.PaperSize = paper;
        report.Orientation = orientation;
        auto *detail = new TQRBand(&report, QStringLiteral("QrbDetail"), TQRBandType::Detail, 20);
        auto *label = new TQRLabel(detail, QStringLiteral("QrlName"), {0, 0, 150, 10});
        report.OnNeedData = [this, label, name, pages](bool &more) {
            more = next < pages;
            if (more) {
                label->Caption = QStringLiteral("%1 %2枚目").arg(name).arg(++next);
                if (next > 1)
                    report.NewPage();
            }
        };
        report.OnStartPass = [this] { next = 0; };
    }
    TQuickRep report;
    int next = 0;
};

QString firstLine(const QString &pdf, int page)
{
    return PdfText::Page(pdf, page).section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace

TEST(PrintJob, ReportsAddedToOneJobPrintInOrderEachOnItsOwnPaper)
{
    // The notice's two forms, pay slips, fax sheets: several reports, one file.
    PagesReport notice1(QStringLiteral("通知書一"), 1);
    PagesReport slips(QStringLiteral("給与明細"), 2);
    PagesReport plan(QStringLiteral("計画表"), 1, QPageSize::A3, QPageLayout::Landscape);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    {
        TPrintJob job(*pdfPrinter(printer, pdf), QStringLiteral("雇用条件通知書"));
        job.Print(notice1.report);
        notice1.report.Prepare();
        job.Add(notice1.report); // a prepared report, added again
        job.Print(slips.report);
        job.Print(plan.report);
        job.End();
        EXPECT_EQ(job.PagesTaken(), 5);
    }
    ASSERT_EQ(PdfText::PageCount(pdf), 5);
    EXPECT_EQ(PdfText::Info(pdf, QStringLiteral("Title")), QStringLiteral("雇用条件通知書"));
    const QStringList expected = {QStringLiteral("通知書一 1枚目"),
                                  QStringLiteral("通知書一 1枚目"),
                                  QStringLiteral("給与明細 1枚目"),
                                  QStringLiteral("給与明細 2枚目"), QStringLiteral("計画表 1枚目")};
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(firstLine(pdf, page), expected[page - 1]);
        EXPECT_EQ(PdfText::PageSize(pdf, page), page == 5 ? QStringLiteral("1191 x 842 pts (A3)")
                                                          : QStringLiteral("595 x 842 pts (A4)"));
    }
}

TEST(PrintJob, PrintsTheChosenPageRangeAndMakesTheCopiesItself)
{
    struct Case {
        const char *name;
        int from;
        int to;
        int copies;
        bool collate;
        QList<int> pages;
    };
    const Case cases[] = {
        {"all once", 0, 0, 1, true, {1, 2, 3}},
        {"range, collated copies", 2, 3, 2, true, {2, 3, 2, 3}},
        {"range, uncollated copies", 2, 3, 2, false, {2, 2, 3, 3}},
        {"one page", 3, 3, 1, true, {3}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Two reports of 2 and 1 pages: the range counts over the whole job.
        PagesReport first(QStringLiteral("一"), 2);
        PagesReport second(QStringLiteral("二"), 1);
        const QString pdf = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, pdf);
        if (c.from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(c.from, c.to);
        }
        printer.setCopyCount(c.copies);
        printer.setCollateCopies(c.collate);
        TPrintJob job(printer);
        EXPECT_EQ(printer.copyCount(), 1); // the device never multiplies them again
        job.Print(first.report);
        job.Print(second.report);
        job.End();
        EXPECT_EQ(job.PagesPrinted(), c.pages.size());
        ASSERT_EQ(PdfText::PageCount(pdf), c.pages.size());
        const QStringList names = {QStringLiteral("一 1枚目"), QStringLiteral("一 2枚目"),
                                   QStringLiteral("二 1枚目")};
        for (int i = 0; i < c.pages.size(); ++i)
            EXPECT_EQ(firstLine(pdf, i + 1), names[c.pages[i] - 1]) << "sheet " << i + 1;
    }
}

// A long job never holds the report's pages: each goes to the device as soon
// as it is laid out, the page total still known from the counting pass, and
// the report keeps none afterwards.
TEST(PrintJob, PagesGoToTheDeviceAsTheyAreLaidOut)
{
    RowReport rows(100);
    rows.report.NeedPageTotal = true;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("streamed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    TPrintJob job(*pdfPrinter(printer, pdf));
    int pass = 0;
    rows.report.OnStartPass = [&] {
        ++pass;
        rows.next = 0;
        rows.printedRows = 0;
    };
    QList<int> printedBefore; // at the header of each page of the printing pass
    rows.report.Band(TQRBandType::PageHeader)->BeforePrint = [&](TQRBand &, bool &) {
        if (pass == 2) {
            EXPECT_GT(rows.report.PageTotal(), 1);
            printedBefore << job.PagesPrinted();
        }
    };
    job.Print(rows.report);
    EXPECT_EQ(rows.report.PageCount(), 0);
    job.End();
    const int total = rows.report.PageTotal();
    ASSERT_EQ(printedBefore.size(), total);
    for (int page = 1; page <= total; ++page)
        EXPECT_EQ(printedBefore[page - 1], page - 1) << page;
    EXPECT_EQ(PdfText::PageCount(pdf), total);
    EXPECT_EQ(rows.printedRows, 100);
}

// A band that fails half way ends the job at once: the pages printed so far
// stay the only ones, and nothing more can be added.
TEST(PrintJob, AReportFailingHalfWayEndsTheJob)
{
    RowReport rows(100);
    rows.report.Band(TQRBandType::Detail)->BeforePrint = [&rows](TQRBand &, bool &) {
        if (rows.next == 60)
            throw Exception(QStringLiteral("行を読めません。"));
    };
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    TPrintJob job(*pdfPrinter(printer, dir.filePath(QStringLiteral("cut.pdf"))));
    EXPECT_THROW(job.Print(rows.report), Exception);
    EXPECT_GE(job.PagesPrinted(), 1);
    PagesReport more(QStringLiteral("一"), 1);
    EXPECT_THROW(job.Print(more.report), Exception);
}

TEST(PrintJob, ARangeOutsideTheJobIsAnErrorAndWritesNoFile)
{
    PagesReport report(QStringLiteral("一"), 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("none.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer, pdf);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(5, 6);
    try {
        report.report.Print(printer);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("印刷するページがありません。"));
    }
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST(PrintJob, EveryPrintPathPrintsTheReportsPaperAndOrientation)
{
    // A fresh printer stands on A4 portrait; the report is A3 landscape.
    QTemporaryDir dir;
    const std::pair<const char *, std::function<void(TQuickRep &, QPrinter &)>> paths[] = {
        {"Print", [](TQuickRep &r, QPrinter &p) { r.Print(p); }},
        {"PrintPrepared",
         [](TQuickRep &r, QPrinter &p) {
             r.Prepare();
             r.PrintPrepared(p);
         }},
        {"job", [](TQuickRep &r, QPrinter &p) {
             TPrintJob job(p);
             job.Print(r);
             job.End();
         }}};
    for (const auto &[name, print] : paths) {
        SCOPED_TRACE(name);
        PagesReport plan(QStringLiteral("計画表"), 2, QPageSize::A3, QPageLayout::Landscape);
        const QString pdf = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".pdf"));
        QPrinter printer(QPrinter::HighResolution);
        print(plan.report, *pdfPrinter(printer, pdf));
        ASSERT_EQ(PdfText::PageCount(pdf), 2);
        for (int page = 1; page <= 2; ++page)
            EXPECT_EQ(PdfText::PageSize(pdf, page), QStringLiteral("1191 x 842 pts (A3)"));
    }
}

TEST(ReportPages, PageTotalsAreKnownOnEveryPage)
{
    // "n / m" in the footer of a three-page report; the counting pass must
    // not leave the rows advanced for the printing pass.
    RowReport rows(60);
    rows.report.NeedPageTotal = true;
    int passes = 0;
    rows.report.OnStartPass = [&] {
        rows.next = 0;
        ++passes;
    };
    auto *page = rows.report.findChild<TQRLabel *>(QStringLiteral("QrlPage"));
    page->OnPrint = [&rows](TQRLabel &, QString &text) {
        text = QStringLiteral("%1 / %2").arg(rows.report.PageNumber()).arg(rows.report.PageTotal());
    };
    QTemporaryDir dir;
    const QString pdf = rows.PrintToPdf(dir);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(rows.report.PageTotal(), 3);
    ASSERT_EQ(PdfText::PageCount(pdf), 3);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const QString text = PdfText::Page(pdf, n);
        EXPECT_TRUE(text.contains(QStringLiteral("%1 / 3").arg(n))) << text.toStdString();
    }
    EXPECT_TRUE(PdfText::Page(pdf, 1).contains(QStringLiteral("明細 1 行目")));
    EXPECT_TRUE(PdfText::Page(pdf, 3).contains(QStringLiteral("明細 60 行目")));
}

TEST(ReportText, PdfGivesBackExactlyThePrintedText)
{
    // Characters the CJK fonts draw with the glyph of a look-alike: searching
    // a staff list for "スタッフ一覧" must find it. The last three lines, one
    // in each font, hold digits after Latin letters and letter pairs that a
    // font's own substitutions would draw with glyphs of no character.
    const QStringList lines = {
        QStringLiteral("スタッフ一覧"),    QStringLiteral("日曜日の勤怠"),
        QStringLiteral("9:00～17:00"),     QStringLiteral("〈休憩〉・週1日"),
        QStringLiteral("ＭＳ 明朝の日付"), QStringLiteral("振込 \\1,000"),
        QStringLiteral("Zq01 office 987"), QStringLiteral("Zq01 office 987"),
        QStringLiteral("Zq01 office 987"),
    };
    TQuickRep report;
    auto *band = new TQRBand(&report, QStringLiteral("QrbTitle"), TQRBandType::Title, 200);
    const QFont fonts[] = {Report::GothicFont(12), Report::PGothicFont(12), Report::MinchoFont(12)};
    for (int i = 0; i < lines.size(); ++i) {
        auto *label = new TQRLabel(band, QStringLiteral("QrlLine%1").arg(i), {0, i * 12.0, 150, 10},
                                   lines[i]);
        label->Font = fonts[i % 3];
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    report.Print(*pdfPrinter(printer, pdf));

    QStringList printed = PdfText::Page(pdf, 1).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    printed.removeAll(QStringLiteral("\f"));
    QStringList expected = lines;
    expected[5] = QStringLiteral("振込 ¥1,000"); // the yen sign of the Shift-JIS texts
    EXPECT_EQ(printed, expected);
}

TEST(ReportText, TextDrawnOnACanvasComesBackAsDrawn)
{
    // A wave dash (not the full-width tilde of the lists) on a graph's canvas.
    TQuickRep report;
    auto *band = new TQRBand(&report, QStringLiteral("QrbTitle"), TQRBandType::Title, 50);
    auto *graph = new TQRImage(band, QStringLiteral("QriGraph"), {0, 0, 100, 30});
    {
        QPainter canvas(&graph->Canvas());
        canvas.setFont(Report::PGothicFont(12));
        canvas.drawText(QPointF(10, 40), QStringLiteral("4月〜6月"));
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("canvas.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    report.Print(*pdfPrinter(printer, pdf));
    EXPECT_EQ(PdfText::Page(pdf, 1).trimmed(), QStringLiteral("4月〜6月"));
    // At its size of 12 points, whatever the printer's resolution.
    const QList<PdfText::Word> words = PdfText::Words(pdf, 1);
    ASSERT_EQ(words.size(), 1);
    EXPECT_NEAR(words[0].box.height(), 12 * 1.45, 3);
}

TEST(ReportText, FixedPitchGothicKeepsColumnsAlignedByBlanks)
{
    // Dates padded with blanks and times after them, in "ＭＳ ゴシック" as
    // the forms name it: the times end at one x on every line.
    const QStringList lines = {QStringLiteral(" 1日(月)  9:00"), QStringLiteral("12日(金) 10:00"),
                               QStringLiteral("30日(日) 17:45")};
    TQuickRep report;
    auto *band = new TQRBand(&report, QStringLiteral("QrbTitle"), TQRBandType::Title, 100);
    auto *memo = new TQRMemo(band, QStringLiteral("QrmDays"), {0, 0, 100, 60});
    memo->Font = QFont(QStringLiteral("ＭＳ ゴシック"), 11);
    memo->Lines = lines;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("days.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    report.Print(*pdfPrinter(printer, pdf));

    QList<double> ends;
    for (const PdfText::Word &word : PdfText::Words(pdf, 1))
        if (word.text.contains(QLatin1Char(':')))
            ends.append(word.box.right());
    ASSERT_EQ(ends.size(), 3);
    EXPECT_NEAR(ends[1], ends[0], 0.2);
    EXPECT_NEAR(ends[2], ends[0], 0.2);
}

TEST(ReportText, NothingIsCutSilently)
{
    TQuickRep report;
    auto *band = new TQRBand(&report, QStringLiteral("QrbTitle"), TQRBandType::Title, 100);
    // An amount far wider than its cell prints whole, inside the cell.
    auto *amount = new TQRLabel(band, QStringLiteral("QrlAmount"), {20, 0, 25, 6},
                                QStringLiteral("-12,345,678,901円"));
    amount->AutoSize = false;
    amount->Alignment = Qt::AlignRight | Qt::AlignVCenter;
    amount->Font = Report::GothicFont(12);
    // A memo whose box holds two and a half lines prints two whole lines.
    auto *memo = new TQRMemo(band, QStringLiteral("QrmMemo"), {0, 20, 100, 0});
    memo->Font = Report::GothicFont(10);
    memo->Lines = {QStringLiteral("一行目"), QStringLiteral("二行目"), QStringLiteral("三行目")};
    QFont pageFont = Report::GothicFont(10);
    pageFont.setPixelSize(100); // 10 points in page units
    memo->Geometry.setHeight(QFontMetricsF(pageFont).height() * 2.5 / Report::UnitsPerMm);
    // So does a wrapped label: its second line would be cut in half.
    auto *note = new TQRLabel(band, QStringLiteral("QrlNote"), {0, 60, 100, 0},
                              QStringLiteral("上の行\n下の行"));
    note->AutoSize = false;
    note->WordWrap = true;
    note->Font = Report::GothicFont(10);
    note->Geometry.setHeight(memo->Geometry.height() * 1.5 / 2.5);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cut.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    report.Print(*pdfPrinter(printer, pdf));

    const QString text = PdfText::Page(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("-12,345,678,901円"))) << text.toStdString();
    const double pt = 72 / 25.4;
    for (const PdfText::Word &word : PdfText::Words(pdf, 1)) {
        if (word.text.contains(QStringLiteral("901"))) {
            EXPECT_GE(word.box.left(), 30 * pt - 0.5);
            EXPECT_LE(word.box.right(), 55 * pt + 0.5);
        }
    }
    EXPECT_TRUE(text.contains(QStringLiteral("二行目")));
    EXPECT_FALSE(text.contains(QStringLiteral("三行目")));
    EXPECT_TRUE(text.contains(QStringLiteral("上の行")));
    EXPECT_FALSE(text.contains(QStringLiteral("下の行")));
}

namespace {

// The share of dark pixels in an area.
double darkShare(const QImage &image, const QRect &area)
{
    return double(darkPixels(image, area)) / (area.width() * area.height());
}

// The number of dark stretches along a row, the most of four rows from y
// (one of them may run along a horizontal line of the pattern).
int darkRuns(const QImage &image, int left, int right, int y)
{
    int most = 0;
    for (int row = y; row < y + 4; ++row) {
        int runs = 0;
        bool dark = false;
        for (int x = left; x <= right; ++x) {
            const bool now = qGray(image.pixel(x, row)) < 128;
            runs += now && !dark ? 1 : 0;
            dark = now;
        }
        most = std::max(most, runs);
    }
    return most;
}

// The first page of a prepared report as printed to a PDF file and read back
// at dpi: the whole page, or the area given in pixels of that resolution.
QImage printedPage(const TQuickRep &report, int dpi, const QRect &area = {})
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    report.PrintPrepared(*pdfPrinter(printer, pdf));
    QStringList arguments{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                          QStringLiteral("1"),  QStringLiteral("-l"), QStringLiteral("1")};
    if (!area.isNull())
        arguments << QStringLiteral("-x") << QString::number(area.x()) << QStringLiteral("-y")
                  << QString::number(area.y()) << QStringLiteral("-W")
                  << QString::number(area.width()) << QStringLiteral("-H")
                  << QString::number(area.height());
    const QString png = dir.filePath(QStringLiteral("page"));
    arguments << QStringLiteral("-png") << QStringLiteral("-singlefile") << pdf << png;
    PdfText::run(QStringLiteral("pdftoppm"), arguments);
    return QImage(png + QStringLiteral(".png"));
}

} // namespace

TEST(ReportPages, HatchingLooksTheSameInPreviewAndInThePdf)
{
    // A hatched shape and a hatched bar drawn on an image's canvas, as the
    // annual graph draws them; at the printer's resolution the pattern would
    // shrink to grey dust.
    TQuickRep report;
    auto *band = new TQRBand(&report, QStringLiteral("QrbTitle"), TQRBandType::Title, 200);
    auto *shape = new TQRShape(band, QStringLiteral("QrsHatch"), {10, 10, 80, 40});
    shape->Brush = QBrush(Qt::black, Qt::BDiagPattern);
    shape->Pen = QPen(Qt::NoPen);
    auto *graph = new TQRImage(band, QStringLiteral("QriGraph"), {10, 80, 80, 40});
    {
        QPainter canvas(&graph->Canvas());
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(QBrush(Qt::black, Qt::CrossPattern));
        canvas.drawRect(QRect(QPoint(0, 0), graph->CanvasSize()));
    }
    report.Prepare();
    QImage preview(794, 1123, QImage::Format_RGB32); // A4 at 96 dpi
    preview.fill(Qt::white);
    {
        QPainter painter(&preview);
        Report::DrawPage(painter, report.Page(1), report.PageSizeUnits(), QRectF(preview.rect()));
    }
    const QImage paper = printedPage(report, 96);
    ASSERT_EQ(paper.size(), preview.size());

    const double px = 96 / 25.4;
    for (const QRectF &mm : {QRectF(25, 25, 60, 30), QRectF(25, 95, 60, 30)}) {
        SCOPED_TRACE(mm.top());
        const QRect area = QRectF(mm.topLeft() * px, mm.size() * px).toRect();
        // Lines one screen pixel wide, eight apart: as many lines cross a row
        // of the paper as of the screen, and about as much ink.
        const double onScreen = darkShare(preview, area);
        EXPECT_GT(onScreen, 0.08);
        EXPECT_GT(darkShare(paper, area), onScreen * 0.6);
        EXPECT_LT(darkShare(paper, area), onScreen * 1.8);
        const int lines = darkRuns(preview, area.left(), area.right(), area.center().y());
        EXPECT_GT(lines, 20);
        EXPECT_NEAR(darkRuns(paper, area.left(), area.right(), area.center().y()), lines, 2);
    }
}

TEST(ReportPages, CanvasPensPrintAsWideAsTheCanvasPixels)
{
    // Frames drawn on an image's canvas, as the pay slips draw theirs: a pen
    // of w pixels is w screen pixels (1/96 inch) wide on paper, whatever the
    // printer's resolution; a width-0 pen stays the finest line the device
    // draws.
    TQuickRep report;
    auto *band = new TQRBand(&report, QStringLiteral("QrbTitle"), TQRBandType::Title, 60);
    auto *frame = new TQRImage(band, QStringLiteral("QriBack"), {10, 10, 80, 40});
    struct Case {
        int width; // canvas pixels
        int y;     // of the line on the canvas
    };
    const Case cases[] = {{0, 20}, {1, 50}, {2, 80}, {3, 110}};
    {
        QPainter canvas(&frame->Canvas());
        for (const Case &c : cases) {
            canvas.setPen(QPen(Qt::black, c.width, Qt::SolidLine, Qt::FlatCap));
            canvas.drawLine(QPointF(20, c.y), QPointF(280, c.y));
        }
    }
    report.Prepare();

    // The image's area of the page (20 mm from the paper's corner) at 600 dpi.
    const int dpi = 600;
    const double perMm = dpi / 25.4;
    const QRect area = QRectF(20 * perMm, 20 * perMm, 80 * perMm, 40 * perMm).toRect();
    const QImage paper = printedPage(report, dpi, area);
    ASSERT_EQ(paper.size(), area.size());

    // The same area drawn straight onto an image, as on screen.
    QImage screen(area.size(), QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        Report::DrawPage(painter, report.Page(1), report.PageSizeUnits(),
                         QRectF(-area.x(), -area.y(), 210 * perMm, 297 * perMm));
    }

    const double devicePerPixel = dpi / Report::PixelsPerInch;
    const int column = int(150 * devicePerPixel);
    const std::pair<const char *, const QImage *> outputs[] = {{"paper", &paper},
                                                               {"screen", &screen}};
    for (const auto &[name, image] : outputs) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << name << " width " << c.width);
            const int middle = int(c.y * devicePerPixel);
            const QRect across(column, middle - 30, 1, 61);
            const int thickness = darkPixels(*image, across);
            if (c.width == 0) {
                EXPECT_GE(thickness, 1);
                EXPECT_LE(thickness, 2);
            } else {
                EXPECT_NEAR(thickness, c.width * devicePerPixel, 1.5);
            }
        }
    }
}

TEST(ReportLayout, ARowOfEqualCellsIsLaidOutFromTheFormsPixels)
{
    // Seven day cells of 40 pixels from x = 20, 2 pixels apart.
    TQuickRep report;
    report.LeftMargin = report.TopMargin = 0;
    auto *band = new TQRBand(&report, QStringLiteral("QrbTitle"), TQRBandType::Title, 50);
    Report::TCellRow row;
    row.NamePrefix = QStringLiteral("QrlDay");
    row.Count = 7;
    row.Left = Report::PxToMm(20);
    row.CellWidth = Report::PxToMm(40);
    row.Gap = Report::PxToMm(2);
    row.Top = Report::PxToMm(10);
    row.Height = Report::PxToMm(20);
    row.Font = Report::GothicFont(10);
    const QList<TQRLabel *> cells = Report::AddCellRow(band, row);
    ASSERT_EQ(cells.size(), 7);
    const QStringList days = {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"),
                              QStringLiteral("水"), QStringLiteral("木"), QStringLiteral("金"),
                              QStringLiteral("土")};
    for (int i = 0; i < 7; ++i)
        report.findChild<TQRLabel *>(QStringLiteral("QrlDay%1").arg(i + 1))->Caption = days[i];
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("row.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    report.Print(*pdfPrinter(printer, pdf));

    const QList<PdfText::Word> words = PdfText::Words(pdf, 1);
    ASSERT_EQ(words.size(), 7);
    const double pt = 72.0 / 96; // points per pixel
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(words[i].text, days[i]);
        EXPECT_NEAR(words[i].box.center().x(), (20 + i * 42 + 20) * pt, 0.5);
    }
}

TEST(PrintJob, PreviewShowsEveryPageOnTheReportsPaper)
{
    PagesReport plan(QStringLiteral("計画表"), 3, QPageSize::A3, QPageLayout::Landscape);
    int pages = 0;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    plan.report.Preview(nullptr, [&](QPrintPreviewDialog &dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            auto *widget = dialog.findChild<QPrintPreviewWidget *>();
            ASSERT_NE(widget, nullptr);
            widget->updatePreview();
            pages = widget->pageCount();
            orientation = widget->orientation() == QPageLayout::Landscape ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait;
            dialog.accept();
        });
    });
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(orientation, QPageLayout::Landscape);
}
