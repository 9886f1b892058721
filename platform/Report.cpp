// The report: its bands laid out page after page, and its pages printed or
// previewed.
#include "platform/Report.h"

#include "platform/Exception.h"
#include "platform/ReportBands.h"
#include "platform/ReportPage.h"
#include "platform/Seams.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <memory>

namespace {

// Converts each coordinate and size of a millimetre rectangle to report units.
QRectF toUnits(const QRectF &mm)
{
    return {Report::MmToUnits(mm.x()), Report::MmToUnits(mm.y()), Report::MmToUnits(mm.width()),
            Report::MmToUnits(mm.height())};
}

} // namespace

// Lays the bands out page after page while the report is prepared.
class TQuickRep::TLayout {
public:
    // Counting: band and data events run and pages are counted, nothing is drawn.
    // With a sink, each page goes to it as soon as it is finished and none is
    // kept, so that a job of any length holds one page at a time.
    TLayout(TQuickRep &report, bool counting, const PageSink *sink = nullptr)
        : m_report(report), m_sink(sink), m_counting(counting)
    {
        // The flow's bottom limit, left edge and width are fixed once per layout from the page
        // size minus the margins.
        const QSizeF page = report.PageSizeUnits();
        m_pageBottom = page.height() - Report::MmToUnits(report.BottomMargin);
        m_left = Report::MmToUnits(report.LeftMargin);
        m_width = page.width() - m_left - Report::MmToUnits(report.RightMargin);
        // Only direct children that are bands take part, in child order, which printSubDetails
        // follows.
        for (QObject *child : report.children())
            if (auto *band = dynamic_cast<TQRBand *>(child))
                m_bands.append(band);
        m_footer = report.Band(TQRBandType::PageFooter);
    }
    ~TLayout() { m_painter.reset(); }

    void Run()
    {
        if (TQRBand *title = m_report.Band(TQRBandType::Title))
            printBand(*title);
        TQRBand *detail = m_report.Band(TQRBandType::Detail);
        // Without OnNeedData, the detail band prints exactly once, or never when there is none.
        // With it, records run until the handler sets more to false, since more starts true on
        // each record.
        for (int record = 0;; ++record) {
            bool more = true;
            if (m_report.OnNeedData)
                m_report.OnNeedData(more);
            else
                more = record == 0 && detail;
            if (!more)
                break;
            if (detail) {
                printBand(*detail);
                printSubDetails(*detail);
            }
        }
        if (TQRBand *summary = m_report.Band(TQRBandType::Summary))
            printBand(*summary);
        if (!m_pageOpen)
            startPage(); // even an empty report has its one page
        // The last page is ended with last set, so its footer prints only when LastPageFooter is
        // set.
        endPage(true);
    }

    int PageNumber() const { return m_pageCount; }

    void NewPage()
    {
        if (!m_pageOpen)
            return; // nothing placed yet: the first page is still to come
        endPage(false);
        startPage();
    }

    // Moves the kept pages out; after a run with a sink the list is empty.
    QList<TQRPage> TakePages() { return std::move(m_pages); }

private:
    double footerHeight() const
    {
        // Only an enabled footer reserves room at the foot of the flow.
        return m_footer && m_footer->Enabled ? Report::MmToUnits(m_footer->Height) : 0.0;
    }

    void startPage()
    {
        // Counting passes count pages too, which gives the total without recording anything.
        ++m_pageCount;
        m_pageOpen = true;
        if (!m_counting) {
            m_recorder = std::make_unique<TQRPageRecorder>(m_report.PageSizeUnits());
            m_painter = std::make_unique<QPainter>(m_recorder.get());
            m_painter->setRenderHint(QPainter::NonCosmeticBrushPatterns);
        }
        m_y = Report::MmToUnits(m_report.TopMargin);
        // The page header is skipped on page 1 unless FirstPageHeader is set; the column header
        // prints on every page.
        if (TQRBand *header = m_report.Band(TQRBandType::PageHeader))
            if (m_pageCount > 1 || m_report.FirstPageHeader)
                printBand(*header);
        if (TQRBand *columns = m_report.Band(TQRBandType::ColumnHeader))
            printBand(*columns);
    }

    void endPage(bool last)
    {
        // On every page but the last the footer always gets its events; it is drawn at a fixed
        // place, its height above the bottom margin.
        if (m_footer && (!last || m_report.LastPageFooter)) {
            bool print = m_footer->Enabled;
            if (m_footer->BeforePrint)
                m_footer->BeforePrint(*m_footer, print);
            if (print)
                paintBand(*m_footer, m_pageBottom - Report::MmToUnits(m_footer->Height));
            if (m_footer->AfterPrint)
                m_footer->AfterPrint(*m_footer, print);
        }
        // Finish the page now: it is complete once it is ended.
        m_painter.reset();
        m_pageOpen = false;
        // Counting passes have no recorder, so their pages are neither noted nor kept.
        if (m_recorder) {
            const TQRPage page = m_recorder->Take();
            m_recorder.reset();
            for (const QString &text : page.Texts())
                m_report.NoteText(text);
            if (m_sink)
                (*m_sink)(page);
            else
                m_pages.append(page);
        }
    }

    // Prints a band where the flow stands, breaking to a new page when it
    // does not fit. Page headers and column headers never break.
    void printBand(TQRBand &band, TQRBand *reprintOnBreak = nullptr)
    {
        bool print = band.Enabled;
        if (band.BeforePrint)
            band.BeforePrint(band, print);
        if (print) {
            const double height = Report::MmToUnits(band.Height);
            const bool fixedAtTop = band.BandType == TQRBandType::PageHeader ||
                                    band.BandType == TQRBandType::ColumnHeader;
            // A page opens only when the first band actually prints.
            if (!m_pageOpen) {
                startPage();
            } else if (!fixedAtTop && m_y + height > m_pageBottom - footerHeight() + 0.01) {
                endPage(false);
                startPage();
                // The master is drawn again below the new page's headers, before the sub-detail
                // row.
                if (reprintOnBreak)
                    reprint(*reprintOnBreak);
            }
            paintBand(band, m_y);
            m_y += height;
        }
        // AfterPrint runs whether or not the band printed and receives the final decision.
        if (band.AfterPrint)
            band.AfterPrint(band, print);
    }

    // A master band repeated above its rows on a new page: drawn again, its
    // records do not advance.
    void reprint(TQRBand &band)
    {
        // Unlike printBand, a reprint never breaks the page and calls no AfterPrint.
        bool print = band.Enabled;
        if (band.BeforePrint)
            band.BeforePrint(band, print);
        if (!print)
            return;
        paintBand(band, m_y);
        m_y += Report::MmToUnits(band.Height);
    }

    void printSubDetails(TQRBand &master)
    {
        // Each sub-detail of this master runs until its OnNeedData leaves more false, before the
        // next one starts; one without OnNeedData prints nothing.
        for (TQRBand *sub : m_bands) {
            if (sub->BandType != TQRBandType::SubDetail || sub->Master != &master)
                continue;
            for (;;) {
                bool more = false;
                if (sub->OnNeedData)
                    sub->OnNeedData(*sub, more);
                if (!more)
                    break;
                printBand(*sub, sub->ReprintMasterOnNewPage ? &master : nullptr);
            }
        }
    }

    void paintBand(TQRBand &band, double top)
    {
        // Counting passes stop here, so band events still run and heights still move the flow.
        if (m_counting)
            return;
        QPainter &painter = *m_painter;
        const QRectF area(m_left, top, m_width, Report::MmToUnits(band.Height));
        painter.save();
        // Only a band that is not transparent is filled; the frame is drawn last, over the items.
        if (!band.Transparent)
            painter.fillRect(area, band.Color);
        for (TQRPrintable *item : band.Printables())
            if (item->Enabled)
                item->Print(painter, toUnits(item->Geometry).translated(area.topLeft()));
        ReportBands::PaintFrame(painter, area, band.Frame);
        painter.restore();
    }

    TQuickRep &m_report;
    const PageSink *m_sink = nullptr;
    QList<TQRBand *> m_bands;
    TQRBand *m_footer = nullptr;
    QList<TQRPage> m_pages;
    std::unique_ptr<TQRPageRecorder> m_recorder;
    std::unique_ptr<QPainter> m_painter;
    bool m_counting = false;
    bool m_pageOpen = false;
    int m_pageCount = 0;
    double m_y = 0;
    double m_pageBottom = 0;
    double m_left = 0;
    double m_width = 0;
};

// ---------------------------------------------------------------------------

TQuickRep::TQuickRep(QObject *parent, const QString &name) : QObject(parent)
{
    setObjectName(name);
}

TQuickRep::~TQuickRep() = default;

TQRBand *TQuickRep::Band(TQRBandType type) const
{
    // The first child band of the given type wins, so only that one is used where Band looks it
    // up.
    for (QObject *child : children())
        if (auto *band = dynamic_cast<TQRBand *>(child); band && band->BandType == type)
            return band;
    return nullptr;
}

QSizeF TQuickRep::PaperSizeMm() const
{
    const QSizeF size = QPageSize::size(PaperSize, QPageSize::Millimeter);
    // Landscape swaps the width and height of the paper's portrait size.
    return Orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QSizeF TQuickRep::PageSizeUnits() const
{
    const QSizeF mm = PaperSizeMm();
    return {Report::MmToUnits(mm.width()), Report::MmToUnits(mm.height())};
}

void TQuickRep::Prepare()
{
    prepare(nullptr);
}

void TQuickRep::Prepare(const PageSink &sink)
{
    prepare(&sink);
}

void TQuickRep::prepare(const PageSink *sink)
{
    // A band or data event cannot start another Prepare while a layout runs.
    if (m_layout)
        throw Exception(QStringLiteral("レポートは作成中です。"));
    FreePages();
    m_pageTotal = 0;
    // Each pass runs a fresh layout, with OnStartPass called first so the caller can reset its
    // data.
    const auto pass = [this, sink](bool counting) {
        if (OnStartPass)
            OnStartPass();
        // The counting pass never calls the sink, so the sink sees each page once.
        TLayout layout(*this, counting, counting ? nullptr : sink);
        m_layout = &layout;
        try {
            layout.Run();
        } catch (...) {
            m_layout = nullptr;
            throw;
        }
        m_layout = nullptr;
        // During the drawing pass PageTotal is the counted total when NeedPageTotal is set, else
        // 0; afterwards it is the drawing pass's own count.
        m_pageTotal = layout.PageNumber();
        if (!counting)
            m_pages = layout.TakePages();
    };
    // NeedPageTotal costs a full extra run of the band and data events.
    if (NeedPageTotal)
        pass(true);
    pass(false);
}

int TQuickRep::PageTotal() const
{
    return m_pageTotal;
}

void TQuickRep::NoteText(const QString &text)
{
    // Sized once to 65536 bits, one per UTF-16 code unit.
    if (m_printed.isEmpty())
        m_printed.resize(0x10000);
    for (const QChar c : text)
        m_printed.setBit(c.unicode());
}

QString TQuickRep::PrintedChars() const
{
    QString chars;
    // Characters come out once each in code unit order: printed text "bab" gives "ab".
    for (qsizetype i = 0; i < m_printed.size(); ++i)
        if (m_printed.testBit(i))
            chars.append(QChar(char16_t(i)));
    return chars;
}

int TQuickRep::PageCount() const
{
    return m_pages.size();
}

const TQRPage &TQuickRep::Page(int number) const
{
    // Pages are numbered from 1 to PageCount.
    return m_pages.at(number - 1);
}

void TQuickRep::FreePages()
{
    m_pages.clear();
    m_pages.squeeze();
}

int TQuickRep::PageNumber() const
{
    // While a layout runs, this is the page being laid out; afterwards it is the number of kept
    // pages, which is 0 after a prepare to a sink.
    return m_layout ? m_layout->PageNumber() : m_pages.size();
}

void TQuickRep::NewPage()
{
    // Outside a layout NewPage does nothing.
    if (m_layout)
        m_layout->NewPage();
}

void TQuickRep::Print(QPrinter &printer)
{
    TPrintJob job(printer, ReportTitle);
    job.Print(*this);
    job.End();
}

void TQuickRep::PrintPrepared(QPrinter &printer) const
{
    TPrintJob job(printer, ReportTitle);
    job.Add(*this);
    job.End();
}

void TQuickRep::Preview(QWidget *parent, const std::function<void(QPrintPreviewDialog &)> &setup)
{
    // A report prepared to a sink keeps no pages, so it is prepared again here.
    if (m_pages.isEmpty())
        Prepare();
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    // Full-page mode with zero margins makes the printer page match the report page, whose margins
    // the layout already applies.
    printer.setPageLayout(QPageLayout(QPageSize(PaperSize), Orientation, QMarginsF()));
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(
        &dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this, &dialog](QPrinter *target) {
            // The preview and printing from it draw the pages as any job does.
            try {
                TPrintJob job(*target, ReportTitle);
                job.Add(*this);
                job.End();
            } catch (const Exception &e) {
                // An Exception while drawing is shown over the preview; the slot does not catch
                // other exception types.
                Seams::ShowMessage(&dialog, {Seams::MessageKind::Error, QStringLiteral("エラー"),
                                             e.Message(), Seams::IdOk});
            }
        });
    if (setup)
        setup(dialog);
    dialog.exec();
}
