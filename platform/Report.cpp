#include "platform/Report.h"

#include "platform/Exception.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <cmath>

namespace Report {

namespace {
QFont reportFont(const QStringList &families, double points)
{
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(points);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
} // namespace

QFont GothicFont(double points)
{
    return reportFont({QStringLiteral("Noto Sans CJK JP")}, points);
}

QFont MinchoFont(double points)
{
    return reportFont({QStringLiteral("Noto Serif CJK JP"), QStringLiteral("Noto Sans CJK JP")},
                      points);
}

void DrawPage(QPainter &painter, const QPicture &page, const QSizeF &pageSize, const QRectF &target)
{
    if (pageSize.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / pageSize.width(), target.height() / pageSize.height());
    // A picture replays scaled by its target's resolution over its own; take
    // that out so that page units map onto the target as asked.
    const QPaintDevice *device = painter.device();
    painter.scale(double(page.logicalDpiX()) / device->logicalDpiX(),
                  double(page.logicalDpiY()) / device->logicalDpiY());
    painter.drawPicture(0, 0, page);
    painter.restore();
}

} // namespace Report

namespace {

QRectF toUnits(const QRectF &mm)
{
    return {Report::MmToUnits(mm.x()), Report::MmToUnits(mm.y()), Report::MmToUnits(mm.width()),
            Report::MmToUnits(mm.height())};
}

QPen pageUnitsPen(QPen pen)
{
    pen.setWidthF(pen.widthF() * Report::UnitsPerPixel);
    return pen;
}

void paintFrameLines(QPainter &painter, const QRectF &rect, const TQRFrame &frame)
{
    if (!frame.Any() || frame.Width <= 0)
        return;
    painter.save();
    QPen pen(frame.Color, frame.Width * Report::UnitsPerPixel, frame.Style, Qt::FlatCap);
    painter.setPen(pen);
    if (frame.DrawTop)
        painter.drawLine(rect.topLeft(), rect.topRight());
    if (frame.DrawBottom)
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    if (frame.DrawLeft)
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (frame.DrawRight)
        painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.restore();
}

} // namespace

// ---------------------------------------------------------------------------

TQRPrintable::TQRPrintable(TQRBand *band, const QString &name, const QRectF &geometryMm)
    : QObject(band), Geometry(geometryMm)
{
    setObjectName(name);
    if (band && band->Report())
        Font = band->Report()->Font;
}

TQRBand *TQRPrintable::Band() const
{
    return static_cast<TQRBand *>(parent());
}

TQuickRep *TQRPrintable::Report() const
{
    return Band() ? Band()->Report() : nullptr;
}

QFont TQRPrintable::pageFont() const
{
    QFont font = Font;
    const double points = Font.pointSizeF() > 0 ? Font.pointSizeF() : 9.0;
    font.setPixelSize(std::max(1, int(std::lround(points * Report::UnitsPerInch / 72.0))));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void TQRPrintable::paintBackground(QPainter &painter, const QRectF &rect) const
{
    if (!Transparent)
        painter.fillRect(rect, Color);
}

void TQRPrintable::paintFrame(QPainter &painter, const QRectF &rect) const
{
    paintFrameLines(painter, rect, Frame);
}

// ---------------------------------------------------------------------------

TQRLabel::TQRLabel(TQRBand *band, const QString &name, const QRectF &geometryMm,
                   const QString &caption)
    : TQRPrintable(band, name, geometryMm), Caption(caption)
{
}

QRectF TQRLabel::PrintRect(const QRectF &rect, const QString &text) const
{
    if (!AutoSize || WordWrap)
        return rect;
    const QFontMetricsF metrics(pageFont());
    const double width = metrics.horizontalAdvance(text);
    QRectF result(rect.x(), rect.y(), width, std::max(rect.height(), metrics.height()));
    if (Alignment & Qt::AlignRight)
        result.moveRight(rect.right());
    else if (Alignment & Qt::AlignHCenter)
        result.moveLeft(rect.center().x() - width / 2);
    return result;
}

void TQRLabel::Print(QPainter &painter, const QRectF &rect)
{
    QString text = Caption;
    if (OnPrint)
        OnPrint(*this, text);
    const QRectF area = PrintRect(rect, text);
    paintBackground(painter, area);
    painter.save();
    painter.setFont(pageFont());
    painter.setPen(FontColor);
    int flags = int(Alignment);
    if (WordWrap)
        flags |= Qt::TextWordWrap;
    if (!AutoSize || WordWrap)
        painter.setClipRect(area, Qt::IntersectClip);
    painter.drawText(area, flags, text);
    painter.restore();
    paintFrame(painter, area);
}

// ---------------------------------------------------------------------------

TQRMemo::TQRMemo(TQRBand *band, const QString &name, const QRectF &geometryMm)
    : TQRPrintable(band, name, geometryMm)
{
}

void TQRMemo::Print(QPainter &painter, const QRectF &rect)
{
    paintBackground(painter, rect);
    painter.save();
    const QFont font = pageFont();
    painter.setFont(font);
    painter.setPen(FontColor);
    painter.setClipRect(rect, Qt::IntersectClip);
    const QFontMetricsF metrics(font);
    double y = rect.top();
    const int flags = int(Alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop |
                      (WordWrap ? int(Qt::TextWordWrap) : 0);
    for (const QString &line : Lines) {
        if (y >= rect.bottom())
            break;
        const QRectF lineRect(rect.left(), y, rect.width(), rect.bottom() - y);
        const QRectF used =
            painter.boundingRect(lineRect, flags, line.isEmpty() ? QStringLiteral(" ") : line);
        painter.drawText(lineRect, flags, line);
        y += std::max(used.height(), metrics.height());
    }
    painter.restore();
    paintFrame(painter, rect);
}

// ---------------------------------------------------------------------------

TQRShape::TQRShape(TQRBand *band, const QString &name, const QRectF &geometryMm, TShapeType shape)
    : TQRPrintable(band, name, geometryMm), Shape(shape)
{
}

void TQRShape::Print(QPainter &painter, const QRectF &rect)
{
    painter.save();
    painter.setPen(pageUnitsPen(Pen));
    painter.setBrush(Brush);
    switch (Shape) {
    case TShapeType::Rectangle:
        painter.drawRect(rect);
        break;
    case TShapeType::Circle:
        painter.drawEllipse(rect);
        break;
    case TShapeType::HorLine:
        painter.drawLine(QPointF(rect.left(), rect.center().y()),
                         QPointF(rect.right(), rect.center().y()));
        break;
    case TShapeType::VertLine:
        painter.drawLine(QPointF(rect.center().x(), rect.top()),
                         QPointF(rect.center().x(), rect.bottom()));
        break;
    case TShapeType::TopAndBottom:
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        break;
    case TShapeType::RightAndLeft:
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.drawLine(rect.topRight(), rect.bottomRight());
        break;
    }
    painter.restore();
}

// ---------------------------------------------------------------------------

TQRImage::TQRImage(TQRBand *band, const QString &name, const QRectF &geometryMm)
    : TQRPrintable(band, name, geometryMm)
{
}

QSize TQRImage::CanvasSize() const
{
    const double perMm = 96.0 / 25.4;
    return {std::max(1, int(std::lround(Geometry.width() * perMm))),
            std::max(1, int(std::lround(Geometry.height() * perMm)))};
}

void TQRImage::Print(QPainter &painter, const QRectF &rect)
{
    paintBackground(painter, rect);
    if (!Picture.isNull())
        painter.drawImage(rect, Picture);
    if (!m_canvas.isNull()) {
        const QSize canvas = CanvasSize();
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.translate(rect.topLeft());
        painter.scale(rect.width() / canvas.width(), rect.height() / canvas.height());
        painter.drawPicture(0, 0, m_canvas);
        painter.restore();
    }
    paintFrame(painter, rect);
}

// ---------------------------------------------------------------------------

TQRBand::TQRBand(TQuickRep *report, const QString &name, TQRBandType type, double heightMm)
    : QObject(report), BandType(type), Height(heightMm)
{
    setObjectName(name);
}

TQuickRep *TQRBand::Report() const
{
    return static_cast<TQuickRep *>(parent());
}

QList<TQRPrintable *> TQRBand::Printables() const
{
    QList<TQRPrintable *> result;
    for (QObject *child : children())
        if (auto *printable = dynamic_cast<TQRPrintable *>(child))
            result.append(printable);
    return result;
}

// ---------------------------------------------------------------------------

// Lays the bands out page after page while the report is prepared.
class TQuickRep::TLayout {
public:
    explicit TLayout(TQuickRep &report) : m_report(report)
    {
        const QSizeF page = report.PageSizeUnits();
        m_pageBottom = page.height() - Report::MmToUnits(report.BottomMargin);
        m_left = Report::MmToUnits(report.LeftMargin);
        m_width = page.width() - m_left - Report::MmToUnits(report.RightMargin);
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
        if (!m_painter)
            startPage(); // even an empty report has its one page
        endPage(true);
    }

    int PageNumber() const { return m_pages.size(); }

    void NewPage()
    {
        if (!m_painter)
            return; // nothing placed yet: the first page is still to come
        endPage(false);
        startPage();
    }

    QList<QPicture> TakePages() { return std::move(m_pages); }

private:
    double footerHeight() const
    {
        return m_footer && m_footer->Enabled ? Report::MmToUnits(m_footer->Height) : 0.0;
    }

    void startPage()
    {
        m_pages.append(QPicture());
        m_painter = std::make_unique<QPainter>(&m_pages.last());
        m_y = Report::MmToUnits(m_report.TopMargin);
        if (TQRBand *header = m_report.Band(TQRBandType::PageHeader))
            if (m_pages.size() > 1 || m_report.FirstPageHeader)
                printBand(*header);
        if (TQRBand *columns = m_report.Band(TQRBandType::ColumnHeader))
            printBand(*columns);
    }

    void endPage(bool last)
    {
        if (m_footer && (!last || m_report.LastPageFooter)) {
            bool print = m_footer->Enabled;
            if (m_footer->BeforePrint)
                m_footer->BeforePrint(*m_footer, print);
            if (print)
                paintBand(*m_footer, m_pageBottom - Report::MmToUnits(m_footer->Height));
            if (m_footer->AfterPrint)
                m_footer->AfterPrint(*m_footer, print);
        }
        // Finish the picture now: a page is complete once it is ended.
        m_painter.reset();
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
            if (!m_painter) {
                startPage();
            } else if (!fixedAtTop && m_y + height > m_pageBottom - footerHeight() + 0.01) {
                endPage(false);
                startPage();
                if (reprintOnBreak)
                    reprint(*reprintOnBreak);
            }
            paintBand(band, m_y);
            m_y += height;
        }
        if (band.AfterPrint)
            band.AfterPrint(band, print);
    }

    // A master band repeated above its rows on a new page: drawn again, its
    // records do not advance.
    void reprint(TQRBand &band)
    {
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
        QPainter &painter = *m_painter;
        const QRectF area(m_left, top, m_width, Report::MmToUnits(band.Height));
        painter.save();
        if (!band.Transparent)
            painter.fillRect(area, band.Color);
        for (TQRPrintable *item : band.Printables()) {
            if (!item->Enabled)
                continue;
            painter.save();
            item->Print(painter, toUnits(item->Geometry).translated(area.topLeft()));
            painter.restore();
        }
        paintFrameLines(painter, area, band.Frame);
        painter.restore();
    }

    TQuickRep &m_report;
    QList<TQRBand *> m_bands;
    TQRBand *m_footer = nullptr;
    QList<QPicture> m_pages;
    std::unique_ptr<QPainter> m_painter;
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
    for (QObject *child : children())
        if (auto *band = dynamic_cast<TQRBand *>(child); band && band->BandType == type)
            return band;
    return nullptr;
}

QSizeF TQuickRep::PaperSizeMm() const
{
    const QSizeF size = QPageSize::size(PaperSize, QPageSize::Millimeter);
    return Orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QSizeF TQuickRep::PageSizeUnits() const
{
    const QSizeF mm = PaperSizeMm();
    return {Report::MmToUnits(mm.width()), Report::MmToUnits(mm.height())};
}

void TQuickRep::Prepare()
{
    if (m_layout)
        throw Exception(QStringLiteral("レポートは作成中です。"));
    m_pages.clear();
    TLayout layout(*this);
    m_layout = &layout;
    try {
        layout.Run();
    } catch (...) {
        m_layout = nullptr;
        throw;
    }
    m_layout = nullptr;
    m_pages = layout.TakePages();
}

int TQuickRep::PageCount() const
{
    return m_pages.size();
}

const QPicture &TQuickRep::Page(int number) const
{
    return m_pages.at(number - 1);
}

void TQuickRep::FreePages()
{
    m_pages.clear();
}

int TQuickRep::PageNumber() const
{
    return m_layout ? m_layout->PageNumber() : m_pages.size();
}

void TQuickRep::NewPage()
{
    if (m_layout)
        m_layout->NewPage();
}

void TQuickRep::Print(QPrinter &printer)
{
    Prepare();
    PrintPrepared(printer);
}

void TQuickRep::PrintPrepared(QPrinter &printer) const
{
    if (!ReportTitle.isEmpty())
        printer.setDocName(ReportTitle);
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Exception(QStringLiteral("印刷を開始できませんでした。"));
    const QRectF target = painter.viewport();
    for (int page = 1; page <= PageCount(); ++page) {
        if (page > 1 && !printer.newPage()) {
            painter.end();
            throw Exception(QStringLiteral("印刷中にエラーが発生しました。"));
        }
        Report::DrawPage(painter, Page(page), PageSizeUnits(), target);
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw Exception(QStringLiteral("印刷中にエラーが発生しました。"));
}

void TQuickRep::Preview(QWidget *parent, const std::function<void(QPrintPreviewDialog &)> &setup)
{
    if (m_pages.isEmpty())
        Prepare();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(PaperSize));
    printer.setPageOrientation(Orientation);
    printer.setFullPage(true);
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(
        &dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter *target) {
            QPainter painter(target);
            for (int page = 1; page <= PageCount(); ++page) {
                if (page > 1)
                    target->newPage();
                Report::DrawPage(painter, Page(page), PageSizeUnits(), painter.viewport());
            }
        });
    if (setup)
        setup(dialog);
    dialog.exec();
}
