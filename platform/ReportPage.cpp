// Report pages recorded while a report is prepared, and played back onto a
// printer or a preview.
#include "platform/ReportPage.h"

#include <QImage>
#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <vector>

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

namespace {

// Plays the steps of a recorded page onto a painter. Label texts were
// recorded apart from the steps around them: each sets its own pen and font
// and is drawn in the page's plain transformation without clip. So the player
// keeps what the steps last set apart from what stands on the painter, and
// brings the painter back to the steps' state before any other step.
class TPlayer {
public:
    using Data = TQRPage::TData;
    using Kind = Data::Kind;

    TPlayer(QPainter &painter, const Data &page)
        : m_painter(painter), m_page(page), m_base(painter.worldTransform()),
          // A font in points (a canvas's) keeps the size it had on the page:
          // the painter would take its points at the printer's resolution.
          m_pointScale(painter.device() ? double(page.dpi) / painter.device()->logicalDpiY() : 1.0)
    {
    }

    void Play(const Data::Step &step)
    {
        const Data &d = m_page;
        const int i = step.index;
        switch (step.kind) {
        case Kind::TextBox:
            drawTextBox(d.boxes[i]);
            break;
        // Pens and fonts reach the painter only when something draws with them.
        case Kind::Pen:
            m_pen = i;
            break;
        case Kind::Font:
            m_font = i;
            break;
        case Kind::Transform:
            m_transform = i;
            m_moved = false;
            m_painter.setWorldTransform(d.transforms[i] * m_base);
            break;
        case Kind::Brush:
            asRecorded().setBrush(d.brushes[i]);
            break;
        case Kind::BrushOrigin:
            asRecorded().setBrushOrigin(d.points[i]);
            break;
        case Kind::Background:
            asRecorded().setBackground(d.brushes[i]);
            break;
        case Kind::BackgroundMode:
            asRecorded().setBackgroundMode(Qt::BGMode(i));
            break;
        // A clip is set in the transformation of its step.
        case Kind::ClipPath:
            asRecorded().setClipPath(d.paths[i], Qt::ClipOperation(step.count));
            m_clipped = step.count != Qt::NoClip;
            break;
        case Kind::ClipRegion:
            asRecorded().setClipRegion(d.regions[i], Qt::ClipOperation(step.count));
            m_clipped = step.count != Qt::NoClip;
            break;
        case Kind::ClipEnabled:
            asRecorded().setClipping(i != 0);
            m_clipped = i != 0;
            break;
        case Kind::Hints:
            asRecorded().setRenderHints(QPainter::RenderHints(i));
            break;
        case Kind::Opacity:
            asRecorded().setOpacity(d.reals[i]);
            break;
        case Kind::Composition:
            asRecorded().setCompositionMode(QPainter::CompositionMode(i));
            break;
        case Kind::Path:
            asRecorded().drawPath(d.paths[i]);
            break;
        case Kind::Polygon:
            drawPolygon(asRecorded(), d.polygons[i], QPaintEngine::PolygonDrawMode(step.count));
            break;
        case Kind::Rects:
            asRecorded().drawRects(&d.rects[i], step.count);
            break;
        case Kind::Lines:
            asRecorded().drawLines(&d.lines[i], step.count);
            break;
        case Kind::Ellipse:
            asRecorded().drawEllipse(d.rects[i]);
            break;
        case Kind::Points:
            asRecorded().drawPoints(&d.points[i], step.count);
            break;
        case Kind::Pixmap:
            asRecorded().drawPixmap(d.rects[i], d.pixmaps[step.count], d.rects[i + 1]);
            break;
        case Kind::TiledPixmap:
            asRecorded().drawTiledPixmap(d.rects[i], d.pixmaps[step.count],
                                         d.rects[i + 1].topLeft());
            break;
        case Kind::Image:
            asRecorded().drawImage(d.rects[i], d.images[step.count], d.rects[i + 1]);
            break;
        case Kind::Text:
            asRecorded();
            useFont(m_font);
            m_painter.drawText(d.points[i], d.texts[step.count]);
            break;
        }
    }

private:
    // The painter in the state the recorded steps left it: their pen, and
    // their transformation and clip where a label's text put those aside.
    QPainter &asRecorded()
    {
        usePen(m_pen);
        if (m_moved)
            m_painter.setWorldTransform(m_page.transforms[m_transform] * m_base);
        if (m_unclipped)
            m_painter.setClipping(true);
        m_moved = m_unclipped = false;
        return m_painter;
    }

    void drawTextBox(const Data::TextBox &box)
    {
        if (!m_moved && m_transform >= 0 && !m_page.transforms[m_transform].isIdentity()) {
            m_painter.setWorldTransform(m_base);
            m_moved = true;
        }
        if (!m_unclipped && m_clipped) {
            m_painter.setClipping(false);
            m_unclipped = true;
        }
        usePen(box.pen);
        useFont(box.font);
        m_painter.drawText(box.rect, box.flags, m_page.texts[box.text]);
    }

    static void drawPolygon(QPainter &painter, const QPolygonF &polygon,
                            QPaintEngine::PolygonDrawMode mode)
    {
        if (mode == QPaintEngine::PolylineMode)
            painter.drawPolyline(polygon);
        else if (mode == QPaintEngine::ConvexMode)
            painter.drawConvexPolygon(polygon);
        else
            painter.drawPolygon(polygon, mode == QPaintEngine::OddEvenMode ? Qt::OddEvenFill
                                                                           : Qt::WindingFill);
    }

    void usePen(int wanted)
    {
        if (m_painterPen != wanted) {
            m_painter.setPen(wanted >= 0 ? m_page.pens[wanted] : QPen());
            m_painterPen = wanted;
        }
    }

    void useFont(int wanted)
    {
        if (m_painterFont == wanted)
            return;
        QFont font = wanted >= 0 ? m_page.fonts[wanted] : QFont();
        if (font.pixelSize() <= 0)
            font.setPointSizeF(font.pointSizeF() * m_pointScale);
        m_painter.setFont(font);
        m_painterFont = wanted;
    }

    QPainter &m_painter;
    const Data &m_page;
    const QTransform m_base;
    const double m_pointScale;
    // What the recorded steps last set, and what is set on the painter.
    int m_pen = -1;
    int m_font = -1;
    int m_transform = -1;
    bool m_clipped = false;
    int m_painterPen = -1;
    int m_painterFont = -1;
    bool m_moved = false;     // the plain transformation stands for label texts
    bool m_unclipped = false; // the clip is off for label texts
};

} // namespace

void TQRPage::Play(QPainter &painter) const
{
    if (!m_data)
        return;
    painter.save();
    TPlayer player(painter, *m_data);
    for (const TData::Step &step : m_data->steps)
        player.Play(step);
    painter.restore();
}

// Keeps every drawing step and state change of a page in order.
class TQRPageRecorder::TEngine : public QPaintEngine {
public:
    using Data = TQRPage::TData;
    using Kind = Data::Kind;

    TEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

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

TQRPageRecorder::TQRPageRecorder(const QSizeF &units)
    : m_size(units.toSize()), m_engine(std::make_unique<TEngine>())
{
}

TQRPageRecorder::~TQRPageRecorder()
{
    // A painter still open ends before its engine goes.
    if (paintingActive())
        qWarning("TQRPageRecorder: destroyed while painting");
}

QPaintEngine *TQRPageRecorder::paintEngine() const
{
    return m_engine.get();
}

bool TQRPageRecorder::RecordText(QPainter &painter, const QRectF &rect, int flags,
                                 const QString &text, const QFont &font, const QPen &pen)
{
    auto *recorder = dynamic_cast<TQRPageRecorder *>(painter.device());
    if (!recorder || !painter.worldTransform().isIdentity() || painter.hasClipping())
        return false;
    recorder->m_engine->addTextBox(rect, flags, text, font, pen);
    return true;
}

TQRPage TQRPageRecorder::Take()
{
    TQRPage page;
    m_engine->data->steps.shrink_to_fit();
    m_engine->data->dpi = logicalDpiY();
    page.m_data = std::move(m_engine->data);
    m_engine->data = std::make_shared<TQRPage::TData>();
    m_engine->Reset();
    return page;
}

int TQRPageRecorder::metric(PaintDeviceMetric metric) const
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

namespace Report {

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

} // namespace Report
