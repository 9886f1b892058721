// The notice of working conditions: both pages laid out by the report layer
// and printed to a PDF file as one job, against drawing the same number of
// texts straight onto a QPdfWriter. Prints the time of both and their ratio.

#include "bench/BenchUtil.h"
#include "notice/Noticeprint1.h"
#include "notice/Noticeprint2.h"
#include "platform/IniFiles.h"
#include "platform/Report.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// Each notice gives two pages, so every PDF here has 2 × 20 = 40 pages.
constexpr int Notices = 20;

// This fills a few NOTICE fields in memory. The page builders read them through the ini pointer.
void fill(TMemIniFile &ini)
{
    const QString section = QStringLiteral("NOTICE");
    ini.WriteString(section, QStringLiteral("LblSys1Simei"), QStringLiteral("山田　花子"));
    ini.WriteString(section, QStringLiteral("Edit1S"), QStringLiteral("代表取締役　鈴木一郎"));
    ini.WriteString(section, QStringLiteral("Edit3Basyo1"),
                    QStringLiteral("本店　東京都千代田区丸の内一丁目"));
    ini.WriteString(section, QStringLiteral("LblSys8H1"), QStringLiteral("1,100"));
    ini.WriteBool(section, QStringLiteral("Rbtn1Koshin2"), true);
}

QStringList printNotices(const QString &path, TMemIniFile &ini)
{
    // A single TPrintJob spans all the pages, so the 40 pages go to one PDF file and are finished
    // by one End call.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QStringList texts;
    TPrintJob job(printer, QStringLiteral("雇用条件通知書"));
    for (int i = 0; i < Notices; ++i) {
        // Both pages are built for each notice. Their texts are collected in order (page 1, then
        // page 2) and later redrawn by drawStraight.
        const auto page1 = MakeNoticePage1(nullptr, printer, false, &ini, true);
        const auto page2 = MakeNoticePage2(nullptr, printer, false, &ini);
        Bench::Must(page1 && page2, "preparing the pages");
        texts << page1->QRMain->Page(1).Texts() << page2->QRMain->Page(1).Texts();
        job.Add(*page1->QRMain);
        job.Add(*page2->QRMain);
    }
    job.End();
    return texts;
}

// The same texts, in rows of six cells.
void drawStraight(const QString &path, const QStringList &texts)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    // This gives dots per millimetre. At 1200 dpi it is about 47.2.
    const double mm = writer.resolution() / 25.4;
    painter.setFont(Report::MinchoFont(9));
    // The collected texts are split evenly over the 40 pages by integer division. For example,
    // 1200 texts give 30 per page, and any remainder is not drawn.
    const qsizetype perPage = texts.size() / (2 * Notices);
    for (int page = 0; page < 2 * Notices; ++page) {
        if (page > 0)
            writer.newPage();
        // Texts are laid out in six columns, each 30 mm wide, with rows 5.2 mm apart. For example,
        // t = 7 falls in column 1, row 1, with its corner at (40 mm, 15.2 mm).
        for (qsizetype t = 0; t < perPage; ++t)
            painter.drawText(
                QRectF((10 + (t % 6) * 30) * mm, (10 + (t / 6) * 5.2) * mm, 30 * mm, 5 * mm),
                texts[page * perPage + t]);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform must be set before QApplication is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    TMemIniFile ini(dir.filePath(QStringLiteral("bench.notice")));
    fill(ini);
    QStringList texts;
    // This timing runs first because it fills texts, which the straight drawing needs.
    const double layer =
        Bench::BestMs(3, [&] { texts = printNotices(dir.filePath(QStringLiteral("a.pdf")), ini); });
    const double straight =
        Bench::BestMs(3, [&] { drawStraight(dir.filePath(QStringLiteral("b.pdf")), texts); });
    // The preparation timing builds the pages against a default printer and throws them away.
    // Nothing is printed.
    QPrinter printer;
    const double prepare = Bench::BestMs(3, [&] {
        for (int i = 0; i < Notices; ++i) {
            MakeNoticePage1(nullptr, printer, false, &ini, true);
            MakeNoticePage2(nullptr, printer, false, &ini);
        }
    });
    std::printf("preparing alone %.2f ms\n", prepare);
    std::printf("%d notices of two pages, %lld texts\n", Notices,
                static_cast<long long>(texts.size()));
    // The layer's time is reported against the straight drawing, with a goal ratio of 3.0.
    Bench::Report("notice pages to PDF", layer, "QPainter on QPdfWriter", straight, 3.0);
    return 0;
}
