// The bands of a report and the printables on them.
#include "platform/ReportBands.h"

#include "platform/Report.h"
#include "platform/ReportFonts.h"
#include "platform/ReportPage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace Report {

// Cell i starts at Left + i × (CellWidth + Gap): with Left 10, CellWidth 5 and Gap 1, the third
// cell (i = 2) starts at 22 mm. The band becomes each label's QObject parent, and the list comes
// back so the caller can set captions. A Count of 0 or less gives an empty list.
QList<TQRLabel *> AddCellRow(TQRBand *band, const TCellRow &row)
{
    QList<TQRLabel *> cells;
    for (int i = 0; i < row.Count; ++i) {
        const QRectF cell(row.Left + i * (row.CellWidth + row.Gap), row.Top, row.CellWidth,
                          row.Height);
        auto *label =
            new TQRLabel(band, row.NamePrefix + QString::number(row.FirstNumber + i), cell);
        // Each cell keeps its geometry, so TQRLabel::Print shrinks a single line that is too wide
        // instead of growing the label.
        label->AutoSize = false;
        label->Alignment = row.Alignment;
        // Without a font in the row, the label keeps the report font its constructor copied.
        if (row.Font)
            label->Font = *row.Font;
        label->Frame.SetAll(row.Framed);
        cells.append(label);
    }
    return cells;
}

} // namespace Report

namespace {

QPen pageUnitsPen(QPen pen)
{
    pen.setWidthF(pen.widthF() * Report::UnitsPerPixel);
    return pen;
}

// Pen and font changes are kept on the page only where they change: every
// change is stored in the prepared page, and a dense page has thousands of
// labels in a handful of fonts.
void usePen(QPainter &painter, const QPen &pen)
{
    // QPainter::setPen is skipped when the pen is equal, so the recorded page stores no redundant
    // state change.
    if (painter.pen() != pen)
        painter.setPen(pen);
}

void useFont(QPainter &painter, const QFont &font)
{
    if (painter.font() != font)
        painter.setFont(font);
}

// Lays text out in lines of rect's width and draws the lines that fit
// whole, placed by the alignment; bottom: below the last line drawn.
// False when a line was left out.
bool drawWholeLines(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
                    const QPen &pen, Qt::Alignment alignment, bool wrap, double &bottom)
{
    // Only the horizontal alignment goes to the layout; the vertical placement is worked out below
    // from the height of the lines that fit.
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    QString lines = text;
    // The layout breaks at a line separator but not at '\n', so each newline becomes a forced line
    // break.
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // Laying out on the painter's device makes the measured heights those the device will draw
    // with.
    QTextLayout layout(lines, font, painter.device());
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    int fitting = 0;
    bool all = true;
    for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
        part.setLineWidth(rect.width());
        if (height + part.height() > rect.height() + 0.01) {
            all = false;
            break;
        }
        part.setPosition(QPointF(0, height));
        height += part.height();
        ++fitting;
    }
    layout.endLayout();
    // The vertical offset uses only the lines that fit: a box at top 0 and 100 high holding 80
    // units of lines starts them at 10 when centred, or at 20 when bottom-aligned.
    double top = rect.top();
    if (alignment & Qt::AlignBottom)
        top = rect.bottom() - height;
    else if (alignment & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - height) / 2;
    // When no line fits, nothing is drawn and bottom stays at the aligned top.
    if (fitting > 0) {
        // The lines stay inside the box; a line too long for it unwrapped
        // stops at its edges.
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.setFont(font);
        painter.setPen(pen);
        // Lines were placed relative to (0, 0), so the whole block is drawn at the box's left edge
        // and the aligned top.
        for (int i = 0; i < fitting; ++i)
            layout.lineAt(i).draw(&painter, QPointF(rect.left(), top));
        painter.restore();
    }
    // TQRMemo::Print passes this bottom as the top of its next line.
    bottom = top + height;
    return all;
}

} // namespace

namespace ReportBands {

void PaintFrame(QPainter &painter, const QRectF &rect, const TQRFrame &frame)
{
    // With no side chosen or a width of 0 or less, nothing is drawn and the painter's pen is left
    // as it was.
    if (!frame.Any() || frame.Width <= 0)
        return;
    // Flat caps end each line exactly at the corner, not half a pen width beyond it.
    usePen(painter,
           QPen(frame.Color, frame.Width * Report::UnitsPerPixel, frame.Style, Qt::FlatCap));
    if (frame.DrawTop)
        painter.drawLine(rect.topLeft(), rect.topRight());
    if (frame.DrawBottom)
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    if (frame.DrawLeft)
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (frame.DrawRight)
        painter.drawLine(rect.topRight(), rect.bottomRight());
}

} // namespace ReportBands

// ---------------------------------------------------------------------------

TQRPrintable::TQRPrintable(TQRBand *band, const QString &name, const QRectF &geometryMm)
    : QObject(band), Geometry(geometryMm)
{
    // The report's forms look printables up by this object name.
    setObjectName(name);
    // The report font is copied once here; later changes to the report's Font do not reach
    // printables that already exist.
    if (band && band->Report())
        Font = band->Report()->Font;
}

TQRBand *TQRPrintable::Band() const
{
    // The band is the parent set by the constructor; this is null when the printable was made
    // without a band.
    return static_cast<TQRBand *>(parent());
}

TQuickRep *TQRPrintable::Report() const
{
    return Band() ? Band()->Report() : nullptr;
}

// Caches the page font, keyed by the Font it was made from. The families are compared as well as
// the font.
QFont TQRPrintable::pageFont() const
{
    // Made again only when the printable's font changed.
    if (m_pageFontMade && m_pageFontOf == Font && m_pageFontOf.families() == Font.families())
        return m_pageFont;
    QFont font = Font;
    // The first family goes through the report font table to the installed fonts.
    if (const QStringList families = font.families(); !families.isEmpty())
        font.setFamilies(Report::FontFamilies(families.first()));
    const double points = Font.pointSizeF() > 0 ? Font.pointSizeF() : 9.0;
    // Points become page units at 10 per point: 9 pt gives a 90-unit pixel size. A font without a
    // point size (pointSizeF not above 0) falls back to 9 pt, and the size is never below 1.
    font.setPixelSize(std::max(1, int(std::lround(points * Report::UnitsPerInch / 72.0))));
    // Without hinting, glyph advances scale exactly, so widths measured here match what prints.
    font.setHintingPreference(QFont::PreferNoHinting);
    m_pageFontMade = true;
    m_pageFontOf = Font;
    m_pageFont = font;
    return font;
}

void TQRPrintable::paintBackground(QPainter &painter, const QRectF &rect) const
{
    if (!Transparent)
        painter.fillRect(rect, Color);
}

void TQRPrintable::paintFrame(QPainter &painter, const QRectF &rect) const
{
    ReportBands::PaintFrame(painter, rect, Frame);
}

// ---------------------------------------------------------------------------

TQRLabel::TQRLabel(TQRBand *band, const QString &name, const QRectF &geometryMm,
                   const QString &caption)
    : TQRPrintable(band, name, geometryMm), Caption(caption)
{
}

// Returns rect unchanged unless the label autosizes without wrapping. Otherwise the width is the
// text's advance and the height is at least one line. Right alignment keeps the right edge: with
// rect x 100 and width 200, a text 80 wide lands at x 220. Centred alignment keeps the centre.
QRectF TQRLabel::PrintRect(const QRectF &rect, const QString &text) const
{
    if (!AutoSize || WordWrap)
        return rect;
    const QFont font = pageFont();
    const QFontMetricsF metrics(font);
    const double width = ReportFonts::TextAdvance(font, text);
    QRectF result(rect.x(), rect.y(), width, std::max(rect.height(), metrics.height()));
    if (Alignment & Qt::AlignRight)
        result.moveRight(rect.right());
    else if (Alignment & Qt::AlignHCenter)
        result.moveLeft(rect.center().x() - width / 2);
    return result;
}

void TQRLabel::Print(QPainter &painter, const QRectF &rect)
{
    // The handler's text is mapped by PrintedText afterwards, so a backslash it inserts also
    // prints as a yen sign.
    QString text = Caption;
    if (OnPrint)
        OnPrint(*this, text);
    text = Report::PrintedText(text);
    QFont font = pageFont();
    QRectF area = rect;
    if (AutoSize && !WordWrap) {
        // Aligned in its own geometry the text lands where it lands in the
        // grown one; only a background or a frame needs the text's width.
        if (Transparent && !Frame.Any())
            area.setHeight(std::max(rect.height(), QFontMetricsF(font).height()));
        else
            area = PrintRect(rect, text);
    }
    paintBackground(painter, area);
    // Only a fixed-size single line gets a smaller font to fit its width; wrapped text is clipped
    // instead.
    if (!AutoSize && !WordWrap && !text.contains(QLatin1Char('\n')))
        font = ReportFonts::FittedFont(font, text, area.width());
    const QPen pen(FontColor);
    if (WordWrap) {
        double bottom = 0;
        drawWholeLines(painter, area, text, font, pen, Alignment, true, bottom);
    } else if (!text.isEmpty() &&
               !TQRPageRecorder::RecordText(painter, area, int(Alignment), text, font, pen)) {
        // Reached only when RecordText returns false. Font and pen are set only where they differ.
        useFont(painter, font);
        usePen(painter, pen);
        painter.drawText(area, int(Alignment), text);
    }
    // The frame is painted after the text so that it lies on top.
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
    const QFont font = pageFont();
    const QPen pen(FontColor);
    // Lines stack downwards from the box's top, so any vertical alignment is replaced by top.
    const Qt::Alignment alignment = (Alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    // Each line is laid out in the room left below the previous one, and drawWholeLines moves y to
    // its bottom. The first line that does not fit whole stops all later lines.
    double y = rect.top();
    for (const QString &line : Lines)
        if (!drawWholeLines(painter, QRectF(rect.left(), y, rect.width(), rect.bottom() - y),
                            Report::PrintedText(line), font, pen, alignment, WordWrap, y))
            break;
    paintFrame(painter, rect);
}

// ---------------------------------------------------------------------------

TQRShape::TQRShape(TQRBand *band, const QString &name, const QRectF &geometryMm, TShapeType shape)
    : TQRPrintable(band, name, geometryMm), Shape(shape)
{
}

void TQRShape::Print(QPainter &painter, const QRectF &rect)
{
    usePen(painter, pageUnitsPen(Pen));
    // The brush goes through PageBrush so its pattern scales with the page; it is set only when it
    // differs, like the pen.
    if (const QBrush brush = Report::PageBrush(Brush); painter.brush() != brush)
        painter.setBrush(brush);
    switch (Shape) {
    case TShapeType::Rectangle:
        painter.drawRect(rect);
        break;
    case TShapeType::Circle:
        painter.drawEllipse(rect);
        break;
    case TShapeType::HorLine:
        // A horizontal rule runs through the vertical centre of the geometry; the vertical rule
        // below runs through the horizontal centre.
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
}

// ---------------------------------------------------------------------------

TQRImage::TQRImage(TQRBand *band, const QString &name, const QRectF &geometryMm)
    : TQRPrintable(band, name, geometryMm)
{
}

QSize TQRImage::CanvasSize() const
{
    // 96 pixels per inch is about 3.78 per millimetre: a 50 mm geometry gives a 189-pixel canvas.
    // Each side is at least 1 pixel.
    const double perMm = 96.0 / 25.4;
    return {std::max(1, int(std::lround(Geometry.width() * perMm))),
            std::max(1, int(std::lround(Geometry.height() * perMm)))};
}

void TQRImage::Print(QPainter &painter, const QRectF &rect)
{
    paintBackground(painter, rect);
    // The bitmap is stretched over rect, whatever its aspect ratio.
    if (!Picture.isNull())
        painter.drawImage(rect, Picture);
    if (!m_canvas.isNull()) {
        const QSize canvas = CanvasSize();
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.translate(rect.topLeft());
        // Maps canvas pixels onto rect so the recorded drawing replays as vectors: a 189-pixel
        // canvas over 1417 units is scaled by about 7.5.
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
    // Children come back in creation order; the dynamic_cast keeps only printables.
    for (QObject *child : children())
        if (auto *printable = dynamic_cast<TQRPrintable *>(child))
            result.append(printable);
    return result;
}
