// One hundred dense A3 landscape plan pages (a staff name and 64 cells per
// row, 30 rows, headers and rules) prepared by the report layer and printed
// to a PDF file as one job, against drawing the same labels straight onto a
// QPdfWriter. Prints the time of both, their ratio, and the memory of the
// prepared pages.

#include "bench/BenchUtil.h"
#include "platform/Report.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

// Sizes in millimetres: each cell is (400 − 40) / 64 = 5.625 mm wide, so the name and the 64 cells
// fill 400 mm, and 100 pages of 31 rows give 3100 data rows.
constexpr int Pages = 100;
constexpr int RowsPerPage = 31;
constexpr int Cells = 64;
constexpr double NameWidth = 40;                          // mm
constexpr double CellWidth = (400.0 - NameWidth) / Cells; // A3 landscape less 10 mm margins
constexpr double RowHeight = 8.5;

// The five marks cycle on (row * 7 + cell) % 5, and the fifth is empty, so some cells print
// nothing; for example, row 1, cell 0 gives 7 % 5 = 2, the third mark.
QString cellText(int row, int cell)
{
    static const QString marks[] = {QStringLiteral("出"), QStringLiteral("休"), QStringLiteral("9"),
                                    QStringLiteral("17"), QString()};
    return marks[(row * 7 + cell) % 5];
}

// The row is padded to four digits, so row 7 becomes 0007 in the name.
QString staffName(int row)
{
    return QStringLiteral("スタッフ%1 山田").arg(row, 4, 10, QLatin1Char('0'));
}

// The peak resident size of the process so far, used as kilobytes; it never falls, so a difference
// of two readings is the peak added between them.
long maxRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The report layer's plan: a page header with a title and a page count, and a detail band whose 65
// labels are refilled for each row by OnNeedData.
struct PlanReport {
    PlanReport()
    {
        report.PaperSize = QPageSize::A3;
        report.Orientation = QPageLayout::Landscape;
        report.NeedPageTotal = true;
        // Every pass starts again at the first row, so a pass run again, as the page total may
        // need, feeds the same 3100 rows.
        report.OnStartPass = [this] { row = 0; };
        auto *header =
            new TQRBand(&report, QStringLiteral("QrbHeader"), TQRBandType::PageHeader, 12);
        auto *title = new TQRLabel(header, QStringLiteral("QrlTitle"), {0, 0, 200, 8},
                                   QStringLiteral("令和7年5月分 シフト予定計画表"));
        title->Font = Report::GothicFont(14);
        auto *page = new TQRLabel(header, QStringLiteral("QrlPage"), {300, 0, 100, 8});
        page->Alignment = Qt::AlignRight | Qt::AlignTop;
        // The page text is set only as each page is printed, from the report's current page number
        // and its total.
        page->OnPrint = [this](TQRLabel &, QString &text) {
            text = QStringLiteral("%1 / %2").arg(report.PageNumber()).arg(report.PageTotal());
        };
        auto *detail =
            new TQRBand(&report, QStringLiteral("QrbDetail"), TQRBandType::Detail, RowHeight);
        detail->Frame.DrawBottom = true;
        name = new TQRLabel(detail, QStringLiteral("QrlName"), {0, 1, NameWidth, 6});
        name->AutoSize = false;
        Report::TCellRow cellRow;
        cellRow.NamePrefix = QStringLiteral("QrlCell");
        cellRow.Count = Cells;
        cellRow.Left = NameWidth;
        cellRow.Top = 1;
        cellRow.CellWidth = CellWidth;
        cellRow.Height = 6;
        cellRow.Font = Report::GothicFont(8);
        cells = Report::AddCellRow(detail, cellRow);
        // Stops the data after 3100 rows; otherwise it writes the row's name and cell captions
        // into the shared labels, then moves on to the next row.
        report.OnNeedData = [this](bool &more) {
            more = row < Pages * RowsPerPage;
            if (!more)
                return;
            name->Caption = staffName(row);
            for (int c = 0; c < Cells; ++c)
                cells[c]->Caption = cellText(row, c);
            ++row;
        };
    }
    TQuickRep report;
    TQRLabel *name = nullptr;
    QList<TQRLabel *> cells;
    int row = 0;
};

// Draws to a page with no margins, so every position adds the 10 mm margin itself; at 1200 dpi one
// millimetre is 1200 / 25.4 ≈ 47.2 units.
void drawStraight(const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF()));
    QPainter painter(&writer);
    const double mm = writer.resolution() / 25.4;
    QFont title = Report::GothicFont(14);
    QFont cellFont = Report::GothicFont(8);
    QFont nameFont = Report::GothicFont(9);
    for (int page = 0; page < Pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.setFont(title);
        painter.drawText(QRectF(10 * mm, 10 * mm, 200 * mm, 8 * mm),
                         QStringLiteral("令和7年5月分 シフト予定計画表"));
        // Numbers the pages as 1 to Pages, a fixed total.
        painter.drawText(QRectF(310 * mm, 10 * mm, 100 * mm, 8 * mm), Qt::AlignRight,
                         QStringLiteral("%1 / %2").arg(page + 1).arg(Pages));
        for (int r = 0; r < RowsPerPage; ++r) {
            const int row = page * RowsPerPage + r;
            const double top = (22 + r * RowHeight) * mm;
            painter.setFont(nameFont);
            painter.drawText(QRectF(10 * mm, top + mm, NameWidth * mm, 6 * mm), staffName(row));
            painter.setFont(cellFont);
            for (int c = 0; c < Cells; ++c)
                painter.drawText(
                    QRectF((10 + NameWidth + c * CellWidth) * mm, top + mm, CellWidth * mm, 6 * mm),
                    Qt::AlignCenter, cellText(row, c));
            painter.drawLine(QPointF(10 * mm, top + RowHeight * mm),
                             QPointF(410 * mm, top + RowHeight * mm));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the widgets and printing run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString reportPdf = dir.filePath(QStringLiteral("report.pdf"));
    const QString straightPdf = dir.filePath(QStringLiteral("straight.pdf"));

    const long rssBefore = maxRssKb();
    qint64 pageBytes = 0;
    int pageCount = 0;
    {
        PlanReport plan;
        plan.report.Prepare();
        pageCount = plan.report.PageCount();
        for (int page = 1; page <= pageCount; ++page)
            pageBytes += plan.report.Page(page).MemoryBytes();
    }
    const long rssPrepared = maxRssKb();

    // Each of the three runs builds a new report and prints it as a whole job; the best time is
    // kept.
    const double reportMs = Bench::BestMs(3, [&] {
        PlanReport plan;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(reportPdf);
        TPrintJob job(printer, QStringLiteral("シフト予定計画表"));
        job.Print(plan.report);
        job.End();
    });
    // With BENCH_PHASES set, preparation, printing of the prepared pages and the PDF text mending
    // are timed on their own; the mending runs on a file the job has already mended.
    if (qEnvironmentVariableIsSet("BENCH_PHASES")) {
        PlanReport plan;
        const double prepareMs = Bench::BestMs(1, [&] { plan.report.Prepare(); });
        const double printMs = Bench::BestMs(1, [&] {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(reportPdf);
            plan.report.PrintPrepared(printer);
        });
        QString error;
        const double mendMs = Bench::BestMs(1, [&] {
            Bench::Must(Report::MendPdfText(reportPdf, QStringLiteral("日"), error), "mend");
        });
        std::printf("prepare %.0f ms, print %.0f ms, mend again %.0f ms\n", prepareMs, printMs,
                    mendMs);
    }
    const double straightMs = Bench::BestMs(3, [&] { drawStraight(straightPdf); });

    if (const QString keep = qEnvironmentVariable("BENCH_KEEP_PDF"); !keep.isEmpty())
        QFile::copy(reportPdf, keep);
    Bench::Report("report: 100 A3 pages to PDF", reportMs, "straight onto QPdfWriter", straightMs,
                  1.5);
    // std::max keeps the per-page average from dividing by zero when no page was prepared.
    std::printf(
        "pages %d; prepared pages %.1f KB each; peak memory %ld KB, %ld KB more after preparing\n",
        pageCount, pageBytes / 1024.0 / std::max(1, pageCount), rssPrepared,
        rssPrepared - rssBefore);
    std::printf("PDF sizes: report %lld KB, straight %lld KB\n", QFile(reportPdf).size() / 1024,
                QFile(straightPdf).size() / 1024);
    return 0;
}
