#include "platform/Report.h"

#include "platform/Exception.h"
#include "platform/Pdfmend.h"
#include "platform/Seams.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QLibrary>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>

namespace Report {

namespace {

// The key under which a font name is looked up: full- and half-width forms,
// case and blanks do not matter ("ＭＳ ｺﾞｼｯｸ" is "MS Gothic" is "msゴシック").
QString fontKey(const QString &family)
{
    QString key = family.normalized(QString::NormalizationForm_KC).toLower();
    key.remove(QLatin1Char(' '));
    return key;
}

const QStringList &monoGothic()
{
    static const QStringList families = {QStringLiteral("Noto Sans Mono CJK JP")};
    return families;
}
const QStringList &gothic()
{
    static const QStringList families = {QStringLiteral("Noto Sans CJK JP")};
    return families;
}
const QStringList &mincho()
{
    static const QStringList families = {QStringLiteral("Noto Serif CJK JP"),
                                         QStringLiteral("Noto Sans CJK JP")};
    return families;
}

} // namespace

QStringList FontFamilies(const QString &family)
{
    // The fonts of the forms and their relatives, by what they look like.
    static const QHash<QString, const QStringList *> table = [] {
        const std::pair<const char *, const QStringList &> entries[] = {
            {"ＭＳ ゴシック", monoGothic()}, {"MS Gothic", monoGothic()},
            {"Osaka－等幅", monoGothic()},   {"ＭＳ Ｐゴシック", gothic()},
            {"MS PGothic", gothic()},        {"MS UI Gothic", gothic()},
            {"メイリオ", gothic()},          {"Meiryo", gothic()},
            {"Meiryo UI", gothic()},         {"Osaka", gothic()},
            {"ＭＳ 明朝", mincho()},         {"MS Mincho", mincho()},
            {"ＭＳ Ｐ明朝", mincho()},       {"MS PMincho", mincho()},
        };
        QHash<QString, const QStringList *> byKey;
        for (const auto &[name, families] : entries)
            byKey.insert(fontKey(QString::fromUtf8(name)), &families);
        return byKey;
    }();
    // Printables look their font up for every text; most ask for the same few.
    static QHash<QString, QStringList> known;
    if (const auto found = known.constFind(family); found != known.constEnd())
        return *found;
    const QStringList *families = table.value(fontKey(family));
    const QStringList result = families ? *families : QStringList{family};
    known.insert(family, result);
    return result;
}

QFont Font(const QString &family, double points)
{
    QFont font;
    font.setFamilies(FontFamilies(family));
    font.setPointSizeF(points);
    font.setStyleHint(QFont::SansSerif);
    // Each character is drawn with its own glyph. The proportional CJK fonts
    // would otherwise replace digits after Latin letters and letter pairs
    // such as "ffi" by glyphs of no character, which the PDF's text map
    // cannot name: "Zq01" would read back as "Zq".
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QFont GothicFont(double points)
{
    return Font(QStringLiteral("ＭＳ ゴシック"), points);
}

QFont PGothicFont(double points)
{
    return Font(QStringLiteral("ＭＳ Ｐゴシック"), points);
}

QFont MinchoFont(double points)
{
    return Font(QStringLiteral("ＭＳ 明朝"), points);
}

QString PrintedText(QString text)
{
    return text.replace(QLatin1Char('\\'), QChar(0x00A5));
}

QBrush PageBrush(QBrush brush)
{
    const Qt::BrushStyle style = brush.style();
    if (style >= Qt::Dense1Pattern && style <= Qt::DiagCrossPattern)
        brush.setTransform(brush.transform() * QTransform::fromScale(UnitsPerPixel, UnitsPerPixel));
    return brush;
}

void DrawPage(QPainter &painter, const TQRPage &page, const QSizeF &pageSize, const QRectF &target)
{
    if (pageSize.isEmpty())
        return;
    painter.save();
    // Patterns follow the page's scale, as they do on screen; at the device's
    // resolution they would shrink to grey dust on paper.
    painter.setRenderHint(QPainter::NonCosmeticBrushPatterns);
    painter.translate(target.topLeft());
    painter.scale(target.width() / pageSize.width(), target.height() / pageSize.height());
    page.Play(painter);
    painter.restore();
}

QList<TQRLabel *> AddCellRow(TQRBand *band, const TCellRow &row)
{
    QList<TQRLabel *> cells;
    for (int i = 0; i < row.Count; ++i) {
        const QRectF cell(row.Left + i * (row.CellWidth + row.Gap), row.Top, row.CellWidth,
                          row.Height);
        auto *label =
            new TQRLabel(band, row.NamePrefix + QString::number(row.FirstNumber + i), cell);
        label->AutoSize = false;
        label->Alignment = row.Alignment;
        if (row.Font)
            label->Font = *row.Font;
        label->Frame.SetAll(row.Framed);
        cells.append(label);
    }
    return cells;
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

bool recordText(QPainter &painter, const QRectF &rect, int flags, const QString &text,
                const QFont &font, const QPen &pen);
double textAdvance(const QFont &font, const QString &text);
// Lays text out in lines of rect's width and draws the lines that fit
// whole, placed by the alignment; bottom: below the last line drawn.
// False when a line was left out.
bool drawWholeLines(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
                    const QPen &pen, Qt::Alignment alignment, bool wrap, double &bottom);

// Pen and font changes are kept on the page only where they change: every
// change is stored in the prepared page, and a dense page has thousands of
// labels in a handful of fonts.
void usePen(QPainter &painter, const QPen &pen)
{
    if (painter.pen() != pen)
        painter.setPen(pen);
}

void useFont(QPainter &painter, const QFont &font)
{
    if (painter.font() != font)
        painter.setFont(font);
}

void paintFrameLines(QPainter &painter, const QRectF &rect, const TQRFrame &frame)
{
    if (!frame.Any() || frame.Width <= 0)
        return;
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
    // Made again only when the printable's font changed.
    if (m_pageFontMade && m_pageFontOf == Font && m_pageFontOf.families() == Font.families())
        return m_pageFont;
    QFont font = Font;
    if (const QStringList families = font.families(); !families.isEmpty())
        font.setFamilies(Report::FontFamilies(families.first()));
    const double points = Font.pointSizeF() > 0 ? Font.pointSizeF() : 9.0;
    font.setPixelSize(std::max(1, int(std::lround(points * Report::UnitsPerInch / 72.0))));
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
    const QFont font = pageFont();
    const QFontMetricsF metrics(font);
    const double width = textAdvance(font, text);
    QRectF result(rect.x(), rect.y(), width, std::max(rect.height(), metrics.height()));
    if (Alignment & Qt::AlignRight)
        result.moveRight(rect.right());
    else if (Alignment & Qt::AlignHCenter)
        result.moveLeft(rect.center().x() - width / 2);
    return result;
}

namespace {

// The width of a text in a font. The cells of a report repeat a few texts
// (times, marks, names) thousands of times; each is measured once.
double textAdvance(const QFont &font, const QString &text)
{
    static QHash<QString, double> known;
    const QString key = font.families().value(0) + QChar(1) + QString::number(font.pixelSize()) +
                        QChar(1) + QString::number(font.weight()) +
                        (font.italic() ? QStringLiteral("i") : QString()) + QChar(1) + text;
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    if (known.size() > 20000)
        known.clear();
    const double advance = QFontMetricsF(font).horizontalAdvance(text);
    known.insert(key, advance);
    return advance;
}

// The font at the largest pixel size at which text takes no more than width.
QFont fittedFont(QFont font, const QString &text, double width)
{
    double advance = textAdvance(font, text);
    if (advance <= width + 0.01 || width <= 0)
        return font;
    int pixels = std::max(1, int(std::floor(font.pixelSize() * width / advance)));
    for (;;) {
        font.setPixelSize(pixels);
        advance = textAdvance(font, text);
        if (advance <= width + 0.01 || pixels == 1)
            return font;
        --pixels;
    }
}

bool drawWholeLines(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
                    const QPen &pen, Qt::Alignment alignment, bool wrap, double &bottom)
{
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    QString lines = text;
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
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
    double top = rect.top();
    if (alignment & Qt::AlignBottom)
        top = rect.bottom() - height;
    else if (alignment & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - height) / 2;
    if (fitting > 0) {
        // The lines stay inside the box; a line too long for it unwrapped
        // stops at its edges.
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.setFont(font);
        painter.setPen(pen);
        for (int i = 0; i < fitting; ++i)
            layout.lineAt(i).draw(&painter, QPointF(rect.left(), top));
        painter.restore();
    }
    bottom = top + height;
    return all;
}

} // namespace

void TQRLabel::Print(QPainter &painter, const QRectF &rect)
{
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
    if (!AutoSize && !WordWrap && !text.contains(QLatin1Char('\n')))
        font = fittedFont(font, text, area.width());
    const QPen pen(FontColor);
    if (WordWrap) {
        double bottom = 0;
        drawWholeLines(painter, area, text, font, pen, Alignment, true, bottom);
    } else if (!text.isEmpty() && !recordText(painter, area, int(Alignment), text, font, pen)) {
        useFont(painter, font);
        usePen(painter, pen);
        painter.drawText(area, int(Alignment), text);
    }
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
    const Qt::Alignment alignment = (Alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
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

// The drawing of a page as it is made: a paint device whose engine keeps
// every drawing step and state change in order, to be replayed onto the
// printer with the printer's own transformation.
struct TQRPage::TData {
    enum class Kind {
        Pen,
        Brush,
        BrushOrigin,
        Font,
        Background,
        BackgroundMode,
        Transform,
        ClipPath,
        ClipRegion,
        ClipEnabled,
        Hints,
        Opacity,
        Composition,
        Path,
        Polygon,
        Rects,
        Lines,
        Ellipse,
        Points,
        Pixmap,
        TiledPixmap,
        Image,
        Text,
        TextBox
    };
    // A label's text, laid out only when the page is drawn: in page
    // coordinates, without clip, with its own font and pen.
    struct TextBox {
        QRectF rect;
        int flags;
        int text;
        int font;
        int pen;
    };
    std::vector<TextBox> boxes;
    int dpi = 96; // of the page while it was drawn
    struct Step {
        Kind kind;
        int index; // into the list of its kind, or a value
        int count = 0;
    };
    std::vector<Step> steps;
    std::vector<QPen> pens;
    std::vector<QBrush> brushes;
    std::vector<QFont> fonts;
    std::vector<QTransform> transforms;
    std::vector<QPainterPath> paths;
    std::vector<QRegion> regions;
    std::vector<QPolygonF> polygons;
    std::vector<QRectF> rects;
    std::vector<QLineF> lines;
    std::vector<QPointF> points;
    std::vector<QPixmap> pixmaps;
    std::vector<QImage> images;
    std::vector<QString> texts;
    std::vector<qreal> reals;
};

TQRPage::TQRPage() = default;

qsizetype TQRPage::MemoryBytes() const
{
    if (!m_data)
        return 0;
    const TData &d = *m_data;
    qsizetype bytes = sizeof(TData) + qsizetype(d.steps.capacity() * sizeof(TData::Step)) +
                      qsizetype(d.rects.capacity() * sizeof(QRectF)) +
                      qsizetype(d.points.capacity() * sizeof(QPointF)) +
                      qsizetype(d.lines.capacity() * sizeof(QLineF)) +
                      qsizetype(d.texts.capacity() * sizeof(QString));
    for (const QString &text : d.texts)
        bytes += text.capacity() * 2 + 16;
    bytes += qsizetype((d.pens.size() + d.brushes.size() + d.fonts.size()) * 64 +
                       d.transforms.size() * sizeof(QTransform));
    for (const QPolygonF &polygon : d.polygons)
        bytes += polygon.capacity() * sizeof(QPointF) + 16;
    for (const QPainterPath &path : d.paths)
        bytes += path.elementCount() * 24 + 32;
    for (const QImage &image : d.images)
        bytes += image.sizeInBytes();
    return bytes;
}

QStringList TQRPage::Texts() const
{
    return m_data ? QStringList(m_data->texts.cbegin(), m_data->texts.cend()) : QStringList();
}

void TQRPage::Play(QPainter &painter) const
{
    if (!m_data)
        return;
    const TData &d = *m_data;
    painter.save();
    const QTransform base = painter.worldTransform();
    using Kind = TData::Kind;
    // What the recorded steps last set, and what is set on the painter:
    // label texts set their own pen and font, and need the page's plain
    // transformation without clip. Fonts are set only when text comes.
    int pen = -1;
    int font = -1;
    int transform = -1;
    bool clipped = false;
    int painterPen = -1;
    int painterFont = -1;
    bool moved = false;     // the plain transformation stands for label texts
    bool unclipped = false; // the clip is off for label texts
    const auto usePen = [&](int wanted) {
        if (painterPen != wanted) {
            painter.setPen(wanted >= 0 ? d.pens[wanted] : QPen());
            painterPen = wanted;
        }
    };
    // A font in points (a canvas's) keeps the size it had on the page: the
    // painter would take its points at the printer's resolution.
    const double pointScale =
        painter.device() ? double(d.dpi) / painter.device()->logicalDpiY() : 1.0;
    const auto useFont = [&](int wanted) {
        if (painterFont == wanted)
            return;
        QFont font = wanted >= 0 ? d.fonts[wanted] : QFont();
        if (font.pixelSize() <= 0)
            font.setPointSizeF(font.pointSizeF() * pointScale);
        painter.setFont(font);
        painterFont = wanted;
    };
    const auto backToSteps = [&] {
        usePen(pen);
        if (moved)
            painter.setWorldTransform(d.transforms[transform] * base);
        if (unclipped)
            painter.setClipping(true);
        moved = unclipped = false;
    };
    for (const TData::Step &step : d.steps) {
        const int i = step.index;
        switch (step.kind) {
        case Kind::TextBox: {
            const TData::TextBox &box = d.boxes[i];
            if (!moved && transform >= 0 && !d.transforms[transform].isIdentity()) {
                painter.setWorldTransform(base);
                moved = true;
            }
            if (!unclipped && clipped) {
                painter.setClipping(false);
                unclipped = true;
            }
            usePen(box.pen);
            useFont(box.font);
            painter.drawText(box.rect, box.flags, d.texts[box.text]);
            continue;
        }
        case Kind::Pen:
            pen = i;
            break;
        case Kind::Font:
            font = i;
            break;
        case Kind::Transform:
            transform = i;
            moved = false;
            painter.setWorldTransform(d.transforms[i] * base);
            break;
        default: // a clip is set in the transformation of its step
            backToSteps();
            break;
        }
        switch (step.kind) {
        case Kind::TextBox:
        case Kind::Pen:
        case Kind::Font:
        case Kind::Transform:
            break;
        case Kind::Brush:
            painter.setBrush(d.brushes[i]);
            break;
        case Kind::BrushOrigin:
            painter.setBrushOrigin(d.points[i]);
            break;
        case Kind::Background:
            painter.setBackground(d.brushes[i]);
            break;
        case Kind::BackgroundMode:
            painter.setBackgroundMode(Qt::BGMode(i));
            break;
        case Kind::ClipPath:
            clipped = step.count != Qt::NoClip;
            painter.setClipPath(d.paths[i], Qt::ClipOperation(step.count));
            break;
        case Kind::ClipRegion:
            clipped = step.count != Qt::NoClip;
            painter.setClipRegion(d.regions[i], Qt::ClipOperation(step.count));
            break;
        case Kind::ClipEnabled:
            clipped = i != 0;
            painter.setClipping(i != 0);
            break;
        case Kind::Hints:
            painter.setRenderHints(QPainter::RenderHints(i));
            break;
        case Kind::Opacity:
            painter.setOpacity(d.reals[i]);
            break;
        case Kind::Composition:
            painter.setCompositionMode(QPainter::CompositionMode(i));
            break;
        case Kind::Path:
            painter.drawPath(d.paths[i]);
            break;
        case Kind::Polygon: {
            const QPolygonF &polygon = d.polygons[i];
            const auto mode = QPaintEngine::PolygonDrawMode(step.count);
            if (mode == QPaintEngine::PolylineMode)
                painter.drawPolyline(polygon);
            else if (mode == QPaintEngine::ConvexMode)
                painter.drawConvexPolygon(polygon);
            else
                painter.drawPolygon(polygon, mode == QPaintEngine::OddEvenMode ? Qt::OddEvenFill
                                                                               : Qt::WindingFill);
            break;
        }
        case Kind::Rects:
            painter.drawRects(&d.rects[i], step.count);
            break;
        case Kind::Lines:
            painter.drawLines(&d.lines[i], step.count);
            break;
        case Kind::Ellipse:
            painter.drawEllipse(d.rects[i]);
            break;
        case Kind::Points:
            painter.drawPoints(&d.points[i], step.count);
            break;
        case Kind::Pixmap:
            painter.drawPixmap(d.rects[i], d.pixmaps[step.count], d.rects[i + 1]);
            break;
        case Kind::TiledPixmap:
            painter.drawTiledPixmap(d.rects[i], d.pixmaps[step.count], d.rects[i + 1].topLeft());
            break;
        case Kind::Image:
            painter.drawImage(d.rects[i], d.images[step.count], d.rects[i + 1]);
            break;
        case Kind::Text:
            useFont(font);
            painter.drawText(d.points[i], d.texts[step.count]);
            break;
        }
    }
    painter.restore();
}

namespace {

class TPageEngine : public QPaintEngine {
public:
    using Data = TQRPage::TData;
    using Kind = Data::Kind;

    TPageEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::shared_ptr<Data> data = std::make_shared<Data>();

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        const DirtyFlags flags = state.state();
        Data &d = *data;
        if (flags & DirtyPen)
            push(Kind::Pen, add(d.pens, state.pen()));
        if (flags & DirtyBrush)
            push(Kind::Brush, add(d.brushes, state.brush()));
        if (flags & DirtyBrushOrigin)
            push(Kind::BrushOrigin, add(d.points, state.brushOrigin()));
        if (flags & DirtyFont)
            setFont(state.font());
        if (flags & DirtyBackground)
            push(Kind::Background, add(d.brushes, state.backgroundBrush()));
        if (flags & DirtyBackgroundMode)
            push(Kind::BackgroundMode, int(state.backgroundMode()));
        if (flags & DirtyTransform)
            push(Kind::Transform, add(d.transforms, state.transform()));
        if (flags & DirtyClipEnabled)
            push(Kind::ClipEnabled, state.isClipEnabled() ? 1 : 0);
        if (flags & DirtyClipRegion)
            push(Kind::ClipRegion, add(d.regions, state.clipRegion()), int(state.clipOperation()));
        if (flags & DirtyClipPath)
            push(Kind::ClipPath, add(d.paths, state.clipPath()), int(state.clipOperation()));
        if (flags & DirtyHints)
            push(Kind::Hints, int(state.renderHints()));
        if (flags & DirtyOpacity)
            push(Kind::Opacity, add(d.reals, state.opacity()));
        if (flags & DirtyCompositionMode)
            push(Kind::Composition, int(state.compositionMode()));
    }

    void drawPath(const QPainterPath &path) override { push(Kind::Path, add(data->paths, path)); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        push(Kind::Polygon, add(data->polygons, QPolygonF(QList<QPointF>(points, points + count))),
             int(mode));
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon.append(points[i]);
        push(Kind::Polygon, add(data->polygons, polygon), int(mode));
    }
    void drawRects(const QRectF *rects, int count) override
    {
        addAll(Kind::Rects, data->rects, rects, count);
    }
    void drawRects(const QRect *rects, int count) override
    {
        addAll(Kind::Rects, data->rects, rects, count);
    }
    void drawLines(const QLineF *lines, int count) override
    {
        addAll(Kind::Lines, data->lines, lines, count);
    }
    void drawLines(const QLine *lines, int count) override
    {
        addAll(Kind::Lines, data->lines, lines, count);
    }
    void drawEllipse(const QRectF &rect) override { push(Kind::Ellipse, add(data->rects, rect)); }
    void drawEllipse(const QRect &rect) override { drawEllipse(QRectF(rect)); }
    void drawPoints(const QPointF *points, int count) override
    {
        addAll(Kind::Points, data->points, points, count);
    }
    void drawPoints(const QPoint *points, int count) override
    {
        addAll(Kind::Points, data->points, points, count);
    }
    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &source) override
    {
        const int first = add(data->rects, rect);
        add(data->rects, source);
        push(Kind::Pixmap, first, add(data->pixmaps, pixmap));
    }
    void drawTiledPixmap(const QRectF &rect, const QPixmap &pixmap, const QPointF &offset) override
    {
        const int first = add(data->rects, rect);
        add(data->rects, QRectF(offset, QSizeF())); // the offset as the next rectangle
        push(Kind::TiledPixmap, first, add(data->pixmaps, pixmap));
    }
    void drawImage(const QRectF &rect, const QImage &image, const QRectF &source,
                   Qt::ImageConversionFlags) override
    {
        const int first = add(data->rects, rect);
        add(data->rects, source);
        push(Kind::Image, first, add(data->images, image));
    }
    void addTextBox(const QRectF &rect, int flags, const QString &text, const QFont &font,
                    const QPen &pen)
    {
        Data &d = *data;
        if (m_boxPen < 0 || d.pens[m_boxPen] != pen)
            m_boxPen = add(d.pens, pen);
        push(Kind::TextBox, add(d.boxes, Data::TextBox{rect, flags, add(d.texts, text),
                                                       fontIndex(font), m_boxPen}));
    }

    void drawTextItem(const QPointF &point, const QTextItem &item) override
    {
        if (item.font() != m_font)
            setFont(item.font());
        push(Kind::Text, add(data->points, point), add(data->texts, item.text()));
    }

private:
    template <class T> static int add(std::vector<T> &list, const T &value)
    {
        list.push_back(value);
        return int(list.size()) - 1;
    }
    void push(Kind kind, int index, int count = 0) { data->steps.push_back({kind, index, count}); }
    // Shapes given in whole or in fractional coordinates, kept fractional.
    template <class T, class From>
    void addAll(Kind kind, std::vector<T> &list, const From *items, int count)
    {
        const int first = int(list.size());
        for (int i = 0; i < count; ++i)
            list.push_back(T(items[i]));
        push(kind, first, count);
    }
    // The few fonts of a page are kept once each.
    int fontIndex(const QFont &font)
    {
        auto &fonts = data->fonts;
        auto found = std::find(fonts.begin(), fonts.end(), font);
        return found != fonts.end() ? int(found - fonts.begin()) : add(fonts, font);
    }
    void setFont(const QFont &font)
    {
        m_font = font;
        push(Kind::Font, fontIndex(font));
    }

    QFont m_font;
    int m_boxPen = -1;

public:
    void Reset()
    {
        m_font = QFont();
        m_boxPen = -1;
    }
};

} // namespace

// The paint device a page is drawn on while it is prepared.
class TQRPageRecorder : public QPaintDevice {
public:
    explicit TQRPageRecorder(const QSizeF &units) : m_size(units.toSize()) {}
    ~TQRPageRecorder() override
    {
        // A painter still open ends before its engine goes.
        if (paintingActive())
            qWarning("TQRPageRecorder: destroyed while painting");
    }

    QPaintEngine *paintEngine() const override { return &m_engine; }

    void AddText(const QRectF &rect, int flags, const QString &text, const QFont &font,
                 const QPen &pen)
    {
        m_engine.addTextBox(rect, flags, text, font, pen);
    }

    TQRPage Take()
    {
        TQRPage page;
        m_engine.data->steps.shrink_to_fit();
        m_engine.data->dpi = logicalDpiY();
        page.m_data = std::move(m_engine.data);
        m_engine.data = std::make_shared<TQRPage::TData>();
        m_engine.Reset();
        return page;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // The resolution of a picture, so that canvases drawn as pictures
        // replay onto the page at their own size.
        static const int dpi = QPicture().logicalDpiX();
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return int(m_size.width() / Report::UnitsPerMm);
        case PdmHeightMM:
            return int(m_size.height() / Report::UnitsPerMm);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    mutable TPageEngine m_engine;
};

namespace {

// Records a label's text on a page being prepared, to be laid out when the
// page is drawn; false where the painter is not plainly on such a page.
bool recordText(QPainter &painter, const QRectF &rect, int flags, const QString &text,
                const QFont &font, const QPen &pen)
{
    auto *recorder = dynamic_cast<TQRPageRecorder *>(painter.device());
    if (!recorder || !painter.worldTransform().isIdentity() || painter.hasClipping())
        return false;
    recorder->AddText(rect, flags, text, font, pen);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------

// Lays the bands out page after page while the report is prepared.
class TQuickRep::TLayout {
public:
    // Counting: band and data events run and pages are counted, nothing is drawn.
    // With a sink, each page goes to it as soon as it is finished and none is
    // kept, so that a job of any length holds one page at a time.
    TLayout(TQuickRep &report, bool counting, const PageSink *sink = nullptr)
        : m_report(report), m_sink(sink), m_counting(counting)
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
        if (!m_pageOpen)
            startPage(); // even an empty report has its one page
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

    QList<TQRPage> TakePages() { return std::move(m_pages); }

private:
    double footerHeight() const
    {
        return m_footer && m_footer->Enabled ? Report::MmToUnits(m_footer->Height) : 0.0;
    }

    void startPage()
    {
        ++m_pageCount;
        m_pageOpen = true;
        if (!m_counting) {
            m_recorder = std::make_unique<TQRPageRecorder>(m_report.PageSizeUnits());
            m_painter = std::make_unique<QPainter>(m_recorder.get());
            m_painter->setRenderHint(QPainter::NonCosmeticBrushPatterns);
        }
        m_y = Report::MmToUnits(m_report.TopMargin);
        if (TQRBand *header = m_report.Band(TQRBandType::PageHeader))
            if (m_pageCount > 1 || m_report.FirstPageHeader)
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
        // Finish the page now: it is complete once it is ended.
        m_painter.reset();
        m_pageOpen = false;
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
            if (!m_pageOpen) {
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
        if (m_counting)
            return;
        QPainter &painter = *m_painter;
        const QRectF area(m_left, top, m_width, Report::MmToUnits(band.Height));
        painter.save();
        if (!band.Transparent)
            painter.fillRect(area, band.Color);
        for (TQRPrintable *item : band.Printables())
            if (item->Enabled)
                item->Print(painter, toUnits(item->Geometry).translated(area.topLeft()));
        paintFrameLines(painter, area, band.Frame);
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
    prepare(nullptr);
}

void TQuickRep::Prepare(const PageSink &sink)
{
    prepare(&sink);
}

void TQuickRep::prepare(const PageSink *sink)
{
    if (m_layout)
        throw Exception(QStringLiteral("レポートは作成中です。"));
    FreePages();
    m_pageTotal = 0;
    const auto pass = [this, sink](bool counting) {
        if (OnStartPass)
            OnStartPass();
        TLayout layout(*this, counting, counting ? nullptr : sink);
        m_layout = &layout;
        try {
            layout.Run();
        } catch (...) {
            m_layout = nullptr;
            throw;
        }
        m_layout = nullptr;
        m_pageTotal = layout.PageNumber();
        if (!counting)
            m_pages = layout.TakePages();
    };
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
    if (m_printed.isEmpty())
        m_printed.resize(0x10000);
    for (const QChar c : text)
        m_printed.setBit(c.unicode());
}

QString TQuickRep::PrintedChars() const
{
    QString chars;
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
    return m_pages.at(number - 1);
}

void TQuickRep::FreePages()
{
    m_pages.clear();
    m_pages.squeeze();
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
    if (m_pages.isEmpty())
        Prepare();
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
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
                Seams::ShowMessage(&dialog, {Seams::MessageKind::Error, QStringLiteral("エラー"),
                                             e.Message(), Seams::IdOk});
            }
        });
    if (setup)
        setup(dialog);
    dialog.exec();
}

// ---------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------
// The text map of PDF files. The PDF writer maps each glyph back to the
// lowest code point the font draws with it, so a CJK font gives "⽇" for 日,
// "〜" for ～, an em space for the ideographic space. The mended map takes
// the character that was printed instead.

namespace {

enum class FontKind { Gothic, MonoGothic, Mincho };

// Groups of characters the font draws with one glyph, by member.
using Aliases = QHash<char16_t, QList<char16_t>>;

const Aliases &fontAliases(FontKind kind)
{
    static std::map<FontKind, Aliases> cache;
    auto found = cache.find(kind);
    if (found != cache.end())
        return found->second;
    const QFont font = kind == FontKind::MonoGothic ? Report::GothicFont(10)
                       : kind == FontKind::Mincho   ? Report::MinchoFont(10)
                                                    : Report::PGothicFont(10);
    const QRawFont raw = QRawFont::fromFont(font);
    QString all;
    for (char32_t u = 0x20; u < 0x10000; ++u)
        if (u < 0xD800 || u >= 0xE000)
            all.append(QChar(char16_t(u)));
    QList<quint32> glyphs(all.size());
    int count = int(all.size());
    raw.glyphIndexesForChars(all.constData(), int(all.size()), glyphs.data(), &count);
    QHash<quint32, QList<char16_t>> byGlyph;
    for (int i = 0; i < count; ++i)
        if (glyphs[i] != 0)
            byGlyph[glyphs[i]].append(all[i].unicode());
    Aliases aliases;
    for (const QList<char16_t> &group : std::as_const(byGlyph))
        if (group.size() > 1)
            for (char16_t member : group)
                aliases.insert(member, group);
    return cache.emplace(kind, std::move(aliases)).first->second;
}

// Characters of Japanese texts come before their look-alikes: ASCII, kana,
// CJK punctuation (the wave dash excepted: Japanese texts carry the
// full-width tilde), ideographs and full-width forms.
int preference(char16_t c)
{
    if ((c >= 0x20 && c < 0x7F) || (c >= 0x3000 && c <= 0x30FF && c != 0x301C) ||
        (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF))
        return 0;
    return 1;
}

char16_t mendedChar(char16_t shown, const Aliases &aliases, const QSet<char16_t> &printed)
{
    const auto group = aliases.constFind(shown);
    if (group == aliases.constEnd())
        return shown;
    QList<char16_t> candidates;
    for (char16_t c : *group)
        if (printed.contains(c))
            candidates.append(c);
    if (candidates.isEmpty())
        candidates = *group;
    return *std::min_element(candidates.cbegin(), candidates.cend(), [](char16_t a, char16_t b) {
        return std::pair(preference(a), a) < std::pair(preference(b), b);
    });
}

QString fromHex(const QString &hex)
{
    QString text;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        text.append(QChar(char16_t(hex.mid(i, 4).toUShort(nullptr, 16))));
    return text;
}

QString toHex(const QString &text)
{
    QString hex;
    for (const QChar c : text)
        hex += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return hex;
}

// Rewrites the bfchar and bfrange sections of a ToUnicode CMap as bfchar
// sections of mended characters. False when nothing changes.
bool mendCMap(const QString &cmap, QString &mended, const Aliases &aliases,
              const QSet<char16_t> &printed)
{
    static const QRegularExpression section(
        QStringLiteral("\\d+\\s+beginbf(char|range)(.*?)endbf\\1\\s*"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression token(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]"));
    std::map<uint, QString> map;
    qsizetype first = -1;
    QString rest = cmap;
    qsizetype removed = 0;
    for (auto it = section.globalMatch(cmap); it.hasNext();) {
        const auto match = it.next();
        if (first < 0)
            first = match.capturedStart();
        rest.remove(match.capturedStart() - removed, match.capturedLength());
        removed += match.capturedLength();
        QStringList tokens;
        for (auto t = token.globalMatch(match.captured(2)); t.hasNext();) {
            const auto m = t.next();
            tokens.append(m.captured(0).startsWith(QLatin1Char('<')) ? m.captured(1)
                                                                     : m.captured(0));
        }
        if (match.captured(1) == QLatin1String("char")) {
            for (qsizetype i = 0; i + 1 < tokens.size(); i += 2)
                map[tokens[i].toUInt(nullptr, 16)] = fromHex(tokens[i + 1]);
            continue;
        }
        for (qsizetype i = 0; i + 2 < tokens.size();) {
            const uint from = tokens[i].toUInt(nullptr, 16);
            const uint to = tokens[i + 1].toUInt(nullptr, 16);
            i += 2;
            if (tokens[i] == QLatin1String("[")) {
                ++i;
                for (uint cid = from; i < tokens.size() && tokens[i] != QLatin1String("]"); ++i)
                    map[cid++] = fromHex(tokens[i]);
                ++i;
            } else {
                QString text = fromHex(tokens[i++]);
                for (uint cid = from; cid <= to && !text.isEmpty(); ++cid) {
                    map[cid] = text;
                    text.back() = QChar(char16_t(text.back().unicode() + 1));
                }
            }
        }
    }
    if (first < 0)
        return false;
    bool changed = false;
    for (auto &[cid, text] : map) {
        if (text.size() != 1)
            continue;
        const char16_t mendedText = mendedChar(text[0].unicode(), aliases, printed);
        if (mendedText != text[0].unicode()) {
            text = QString(QChar(mendedText));
            changed = true;
        }
    }
    if (!changed)
        return false;
    QString sections;
    auto entry = map.cbegin();
    while (entry != map.cend()) {
        QString lines;
        int n = 0;
        for (; entry != map.cend() && n < 100; ++entry, ++n)
            lines += QStringLiteral("<%1> <%2>\n")
                         .arg(entry->first, 4, 16, QLatin1Char('0'))
                         .arg(toHex(entry->second));
        sections += QStringLiteral("%1 beginbfchar\n%2endbfchar\n").arg(n).arg(lines.toUpper());
    }
    mended = rest.insert(first, sections);
    return true;
}

} // namespace

namespace {

// The mending module, loaded once; null with the reason when it is missing.
TMendPdfTextMaps mendModule(QString &why)
{
    static QString failure;
    static const TMendPdfTextMaps entry = [] {
        // Beside the program first (the build and the installed program put it
        // there), then wherever the system finds libraries.
        for (const QString &name :
             {QCoreApplication::applicationDirPath() + QStringLiteral("/kpdfmend"),
              QStringLiteral("kpdfmend")}) {
            QLibrary module(name);
            if (auto found =
                    reinterpret_cast<TMendPdfTextMaps>(module.resolve(KELMORA_MEND_PDF_ENTRY)))
                return found; // the module stays loaded for the rest of the run
            failure = module.errorString();
        }
        return TMendPdfTextMaps{};
    }();
    why = failure;
    return entry;
}

} // namespace

bool Report::MendPdfText(const QString &path, const QString &printed, QString &error)
{
    const QString failed =
        QStringLiteral("PDFファイル %1 の文字情報を書き込めませんでした。").arg(path);
    QString why;
    const TMendPdfTextMaps mendFile = mendModule(why);
    if (!mendFile) {
        error = failed + QLatin1Char('\n') + why;
        return false;
    }
    QSet<char16_t> printedSet;
    for (const QChar c : printed)
        printedSet.insert(c.unicode());
    const TMendTextMap mend = [&printedSet](const QString &name, const QString &cmap,
                                            QString &mended) {
        const FontKind kind = name.contains(u"Mono")    ? FontKind::MonoGothic
                              : name.contains(u"Serif") ? FontKind::Mincho
                                                        : FontKind::Gothic;
        return mendCMap(cmap, mended, fontAliases(kind), printedSet);
    };
    if (!mendFile(path, mend, why)) {
        error = failed + QLatin1Char('\n') + why;
        return false;
    }
    return true;
}
