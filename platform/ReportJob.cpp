// One print job for the pages of any number of reports.
#include "platform/Report.h"

#include "platform/Exception.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <utility>

TPrintJob::TPrintJob(QPrinter &printer, const QString &title) : m_printer(printer)
{
    if (!title.isEmpty())
        printer.setDocName(title);
    m_copies = std::max(1, printer.copyCount());
    m_collate = printer.collateCopies();
    if (printer.printRange() == QPrinter::PageRange)
        m_range = printer.pageRanges();
    printer.setCopyCount(1);
}

TPrintJob::~TPrintJob()
{
    endQuietly();
}

void TPrintJob::endQuietly()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
}

void TPrintJob::Add(const TQuickRep &report)
{
    checkOpen();
    for (int number = 1; number <= report.PageCount(); ++number)
        takePage(report, report.Page(number));
    notePrinted(report);
}

// The pages go to the device as they are laid out: a long job holds one page
// at a time (and those kept for further collated copies), not the whole
// report.
void TPrintJob::Print(TQuickRep &report)
{
    checkOpen();
    try {
        report.Prepare([this, &report](const TQRPage &page) { takePage(report, page); });
    } catch (...) {
        // A report that fails half way leaves no printout that looks complete.
        if (!m_ended) {
            m_ended = true;
            m_printer.abort();
            endQuietly();
        }
        throw;
    }
    notePrinted(report);
}

void TPrintJob::checkOpen() const
{
    if (m_ended)
        throw Exception(QStringLiteral("印刷は終了しています。"));
}

void TPrintJob::notePrinted(const TQuickRep &report)
{
    if (m_printed.isEmpty())
        m_printed.resize(0x10000);
    for (const QChar c : report.PrintedChars())
        m_printed.setBit(c.unicode());
}

void TPrintJob::takePage(const TQuickRep &report, const TQRPage &picture)
{
    ++m_taken;
    if (!m_range.isEmpty() && !m_range.contains(m_taken))
        return;
    const TJobPage page{picture, report.PageSizeUnits(), report.PaperSize, report.Orientation};
    for (int copy = 0; copy < (m_collate ? 1 : m_copies); ++copy)
        printPage(page);
    if (m_collate && m_copies > 1)
        m_kept.append(page);
}

void TPrintJob::printPage(const TJobPage &page)
{
    try {
        const QPageLayout layout(QPageSize(page.Paper), page.Orientation, QMarginsF());
        if (!m_painter) {
            m_printer.setFullPage(true);
            m_printer.setPageLayout(layout);
            m_painter = std::make_unique<QPainter>();
            if (!m_painter->begin(&m_printer)) {
                m_painter.reset();
                throw Exception(QStringLiteral("印刷を開始できませんでした。"));
            }
        } else {
            // A printer that cannot change its paper within a job keeps it;
            // the page is then stretched over what it has.
            if (!m_printer.pageLayout().isEquivalentTo(layout))
                m_printer.setPageLayout(layout);
            if (!m_printer.newPage())
                throw Exception(QStringLiteral("印刷中にエラーが発生しました。"));
        }
        Report::DrawPage(*m_painter, page.Picture, page.Units,
                         QRectF(0, 0, m_printer.width(), m_printer.height()));
        ++m_sheets;
    } catch (...) {
        // A job cut short is withdrawn where the printer can, rather than
        // leaving a printout that looks complete.
        m_ended = true;
        m_printer.abort();
        endQuietly();
        throw;
    }
}

void TPrintJob::End()
{
    if (m_ended)
        return;
    for (int copy = 1; copy < m_copies; ++copy)
        for (const TJobPage &page : std::as_const(m_kept))
            printPage(page);
    m_kept.clear();
    m_ended = true;
    if (!m_painter)
        throw Exception(QStringLiteral("印刷するページがありません。"));
    const bool ended = m_painter->end();
    m_painter.reset();
    if (!ended || m_printer.printerState() == QPrinter::Error)
        throw Exception(QStringLiteral("印刷中にエラーが発生しました。"));
    if (m_printer.outputFormat() == QPrinter::PdfFormat && !m_printer.outputFileName().isEmpty()) {
        QString printed;
        for (qsizetype i = 0; i < m_printed.size(); ++i)
            if (m_printed.testBit(i))
                printed.append(QChar(char16_t(i)));
        QString error;
        if (!Report::MendPdfText(m_printer.outputFileName(), printed, error))
            throw Exception(error);
    }
}
