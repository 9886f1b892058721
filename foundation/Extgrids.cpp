#include "foundation/Extgrids.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>

#include <algorithm>

QStringList Extgrids::CommaTextItems(const QString &text)
{
    QStringList items;
    const qsizetype n = text.size();
    auto blank = [&](qsizetype i) { return i < n && text.at(i).unicode() <= u' '; };
    qsizetype i = 0;
    while (blank(i))
        ++i;
    while (i < n) {
        QString item;
        if (text.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            const qsizetype start = i;
            while (i < n && text.at(i).unicode() > u' ' && text.at(i) != u',')
                ++i;
            item = text.mid(start, i - start);
        }
        items << item;
        while (blank(i))
            ++i;
        if (i < n && text.at(i) == u',') {
            if (i + 1 == n)
                items << QString();
            do
                ++i;
            while (blank(i));
        }
    }
    return items;
}

// What the paint helpers keep from one paint to the next. A plan grid shows
// the same few shift symbols, numbers and names on every repaint, and laying
// a text out (shaping it, finding the fallback font for kanji and kana) costs
// far more than drawing it: each single-line text is laid out once per font
// and its glyph runs are kept. Border lines are gathered while the cells paint and drawn when
// they are done, with one pen per colour, width and style instead of a pen
// change per cell.
struct TMoreStringGrid::PaintCache {
    struct TextKey {
        QString text;
        int elideWidth; // -1 when the text is not cut to a width
        bool operator==(const TextKey &) const = default;
        friend size_t qHash(const TextKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.elideWidth);
        }
    };
    // Enough for every text of a month's plan; beyond it the texts are laid
    // out afresh rather than kept without end.
    static constexpr qsizetype MaxTexts = 4096;
    struct Laid {
        QList<QGlyphRun> runs; // placed from the line's top left
        QSizeF size;           // the line's width and height as drawText measures them
    };
    // The texts of each font in use: a cell may switch between a few fonts
    // (a bold day number beside its notes), so each keeps its own.
    struct FontTexts {
        QFont font;
        QHash<TextKey, Laid> texts;
    };
    static constexpr size_t MaxFonts = 8;
    std::vector<FontTexts> fonts;

    QHash<TextKey, Laid> &textsOf(const QFont &font)
    {
        for (FontTexts &f : fonts)
            if (f.font == font)
                return f.texts;
        if (fonts.size() >= MaxFonts)
            fonts.erase(fonts.begin());
        fonts.push_back({font, {}});
        return fonts.back().texts;
    }

    struct LinePen {
        QRgb color;
        int width;
        Qt::PenStyle style;
        std::vector<QLine> lines;
        std::vector<QRect> pixels; // thin solid lines, as the pixels they cover
    };
    std::vector<LinePen> pens;
    bool painting = false;
    QRect cellRect; // the cell being painted, in viewport coordinates

    void addLine(const QColor &color, int width, Qt::PenStyle style, const QLine &line)
    {
        const QRgb rgba = color.rgba();
        auto pen = std::find_if(pens.begin(), pens.end(), [&](const LinePen &p) {
            return p.color == rgba && p.width == width && p.style == style;
        });
        if (pen == pens.end())
            pen = pens.insert(pens.end(), LinePen{rgba, width, style, {}, {}});
        if (width == 1 && style == Qt::SolidLine && (line.dx() == 0 || line.dy() == 0)) {
            // A thin line covers the pixels from its first point up to, not
            // including, its last; filling them is quicker than stroking.
            const int x = std::min(line.x1(), line.x2());
            const int y = std::min(line.y1(), line.y2());
            pen->pixels.emplace_back(x, y, std::max(1, std::abs(line.dx())),
                                     std::max(1, std::abs(line.dy())));
        } else {
            pen->lines.push_back(line);
        }
    }
    void clearLines()
    {
        for (LinePen &pen : pens) {
            pen.lines.clear();
            pen.pixels.clear();
        }
    }
};

TMoreStringGrid::TMoreStringGrid(QWidget *parent) : TStringGrid(parent)
{
    m_cache = std::make_unique<PaintCache>();
    ColorFixed = palette().color(QPalette::Button);
    ColorCurFixed = palette().color(QPalette::Highlight);
    ColorNormal = palette().color(QPalette::Base);
    ColorSelected = palette().color(QPalette::Highlight);
    ColorFocused = palette().color(QPalette::Highlight);
}

TMoreStringGrid::~TMoreStringGrid() = default;

// ----- cross-hair -----

void TMoreStringGrid::invalidateCross(QPoint point)
{
    if (point.x() < 0 || point.y() < 0)
        return;
    const int w = std::max(1, CrossLineWidth);
    if (CrossDrawH)
        viewport()->update(0, point.y() + CrossOffsetV - w, viewport()->width(), 2 * w + 1);
    if (CrossDrawV)
        viewport()->update(point.x() + CrossOffsetH - w, 0, 2 * w + 1, viewport()->height());
}

// The lines are painted over the cells after every paint, so moving them only
// repaints the thin strips they leave and enter.
void TMoreStringGrid::DoDrawCross(int x, int y)
{
    if (!CrossDrawH && !CrossDrawV)
        return;
    invalidateCross(m_lastCrossPoint);
    m_lastCrossPoint = (x >= 0 && y >= 0) ? QPoint(x, y) : QPoint(-1, -1);
    invalidateCross(m_lastCrossPoint);
}

void TMoreStringGrid::paintEvent(QPaintEvent *event)
{
    // Lines left over from a paint that a handler broke off belong to cells
    // that may have moved since.
    m_cache->clearLines();
    const QScopedValueRollback<bool> painting(m_cache->painting, true);
    TStringGrid::paintEvent(event);
}

void TMoreStringGrid::PaintOverCells(QPainter &p)
{
    for (PaintCache::LinePen &pen : m_cache->pens) {
        const QColor color = QColor::fromRgba(pen.color);
        if (!pen.pixels.empty()) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawRects(pen.pixels.data(), int(pen.pixels.size()));
        }
        if (!pen.lines.empty()) {
            p.setPen(QPen(color, pen.width, pen.style, Qt::FlatCap));
            p.drawLines(pen.lines.data(), int(pen.lines.size()));
        }
    }
    m_cache->clearLines();
    if (m_lastCrossPoint.x() < 0 || m_lastCrossPoint.y() < 0 || (!CrossDrawH && !CrossDrawV))
        return;
    // Inverting keeps the lines visible over every cell colour.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, std::max(1, CrossLineWidth), Qt::SolidLine, Qt::FlatCap));
    const int y = m_lastCrossPoint.y() + CrossOffsetV;
    const int x = m_lastCrossPoint.x() + CrossOffsetH;
    if (CrossDrawH)
        p.drawLine(0, y, viewport()->width(), y);
    if (CrossDrawV)
        p.drawLine(x, 0, x, viewport()->height());
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TMoreStringGrid::mouseMoveEvent(QMouseEvent *event)
{
    TStringGrid::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    DoDrawCross(pos.x(), pos.y());
}

bool TMoreStringGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave && m_lastCrossPoint.x() >= 0)
        DoDrawCross(-1, -1);
    return TStringGrid::viewportEvent(event);
}

// The lines stand over cells that are about to move away under them: they go
// before the cells scroll, so that the strips they leave move along with the
// cells and repaint there, and no whole repaint is needed.
void TMoreStringGrid::TopLeftChanging()
{
    if (m_lastCrossPoint.x() >= 0 && m_lastCrossPoint.y() >= 0)
        DoDrawCross(-1, -1);
}

// ----- selection and painting -----

bool TMoreStringGrid::SelectCell(int col, int row)
{
    const bool result = TStringGrid::SelectCell(col, row);
    // The headings of the current row and column are painted in
    // ColorCurFixed, so both the old and the new ones repaint.
    if (col != Col()) {
        for (int r = 0; r < FixedRows(); ++r) {
            UpdateCell(Col(), r);
            UpdateCell(col, r);
        }
    }
    if (row != Row()) {
        for (int c = 0; c < FixedCols(); ++c) {
            UpdateCell(c, Row());
            UpdateCell(c, row);
        }
    }
    return result;
}

// Unless DefaultDrawing or FullCustomDrawing is set, a cell that the screen
// paints is filled with its state colour first.
QColor TMoreStringGrid::CellBackground(int col, int row, DrawState state) const
{
    if (DefaultDrawing())
        return TStringGrid::CellBackground(col, row, state);
    if (FullCustomDrawing || !HasDrawCellListener() || !UsingCanvas())
        return QColor();
    return prefillColor(col, row, state);
}

QColor TMoreStringGrid::prefillColor(int col, int row, DrawState state) const
{
    if (state & StateFixed)
        return (col == Col() || row == Row()) ? ColorCurFixed : ColorFixed;
    if (state & StateFocused)
        return ColorFocused;
    if (state & StateSelected)
        return ColorSelected;
    return ColorNormal;
}

void TMoreStringGrid::DrawCell(int col, int row, const QRect &rect, DrawState state)
{
    QPainter *p = UsingCanvas();
    if (!HasDrawCellListener() || !p) {
        TStringGrid::DrawCell(col, row, rect, state);
        return;
    }
    m_cache->cellRect = rect;
    if (m_doubleBuffered) {
        // The cell is composed at the origin; the window's back buffer takes
        // the place of the screen-sized bitmap. The grid restores the painter
        // after each cell.
        m_paintRect = QRect(0, 0, rect.width(), rect.height());
        m_bltRect = rect;
        p->translate(rect.topLeft());
    } else {
        m_paintRect = rect;
    }
    // The state colour is in place already (CellBackground).
    TStringGrid::DrawCell(col, row, m_paintRect, state);
}

void TMoreStringGrid::Blt()
{
    // Nothing left to copy: the picture painted at the origin already lies in
    // the window's back buffer at m_bltRect, which the screen shows at once.
}

void TMoreStringGrid::SetDoubleBuffered(bool on)
{
    if (on == m_doubleBuffered)
        return;
    m_doubleBuffered = on;
    InvalidateGrid();
}

void TMoreStringGrid::UpdateCell(int col, int row)
{
    InvalidateCell(col, row);
}

void TMoreStringGrid::BeginUpdate()
{
    if (isVisible())
        setUpdatesEnabled(false);
}

void TMoreStringGrid::EndUpdate()
{
    if (isVisible()) {
        setUpdatesEnabled(true);
        viewport()->update();
    }
}

void TMoreStringGrid::AssignFont(const QFont &font)
{
    setFont(font);
    if (QPainter *p = UsingCanvas())
        p->setFont(font);
}

// ----- paint helpers -----

void TMoreStringGrid::drawText(const QRect &rect, int flags, const QString &text, bool ellipsis)
{
    QPainter *p = UsingCanvas();
    if (!p || text.isEmpty())
        return;
    if ((flags & Qt::TextSingleLine || !ellipsis) &&
        drawCachedText(p, rect, flags | Qt::TextSingleLine, text, ellipsis))
        return;
    if (!ellipsis) {
        p->drawText(rect, flags | Qt::TextSingleLine, text);
        return;
    }
    const QFontMetrics fm(p->font());
    if (flags & Qt::TextSingleLine) {
        p->drawText(rect, flags, fm.elidedText(text, Qt::ElideRight, rect.width()));
        return;
    }
    // Several lines, as typed: each line is cut on its own, none is wrapped.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (QString &line : lines)
        line = fm.elidedText(line, Qt::ElideRight, rect.width());
    p->drawText(rect, flags, lines.join(u'\n'));
}

static void drawRuns(QPainter *p, const QPointF &topLeft, const QList<QGlyphRun> &runs)
{
    for (const QGlyphRun &run : runs)
        p->drawGlyphRun(topLeft, run);
}

// A single line from the cache, placed in the rectangle as drawText would
// place it. Only the screen's own raster painting is served this way: a
// printer lays its texts out at its own resolution.
bool TMoreStringGrid::drawCachedText(QPainter *p, const QRect &rect, int flags, const QString &text,
                                     bool ellipsis)
{
    if (!m_cache->painting || !p->paintEngine() || p->paintEngine()->type() != QPaintEngine::Raster)
        return false;
    PaintCache &cache = *m_cache;
    const QFont &font = p->font();
    QHash<PaintCache::TextKey, PaintCache::Laid> &texts = cache.textsOf(font);
    const PaintCache::TextKey key{text, ellipsis ? rect.width() : -1};
    auto it = texts.constFind(key);
    if (it == texts.constEnd()) {
        if (texts.size() >= PaintCache::MaxTexts)
            texts.clear();
        QString shown =
            ellipsis ? QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()) : text;
        // One line: line breaks show as blanks.
        for (QChar &ch : shown)
            if (ch == u'\n' || ch == u'\r' || ch == QChar::LineSeparator)
                ch = u' ';
        QTextLayout layout(shown, font);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1 << 24);
        layout.endLayout();
        // The line's own extent, not rounded, places it as drawText does.
        it = texts.insert(key, {layout.glyphRuns(),
                                QSizeF(line.naturalTextWidth(), line.ascent() + line.descent())});
    }
    const QSizeF size = it->size;
    qreal x = rect.left();
    if (flags & Qt::AlignRight)
        x = rect.right() + 1 - size.width();
    else if (flags & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - size.width()) / 2;
    qreal y = rect.top();
    if (flags & Qt::AlignBottom)
        y = rect.bottom() + 1 - size.height();
    else if (flags & Qt::AlignVCenter)
        y = rect.top() + (rect.height() - size.height()) / 2;
    if (size.width() > rect.width() || size.height() > rect.height()) {
        // What does not fit is cut at the rectangle, as drawText does.
        p->save();
        p->setClipRect(rect, Qt::IntersectClip);
        drawRuns(p, QPointF(x, y), it->runs);
        p->restore();
    } else {
        drawRuns(p, QPointF(x, y), it->runs);
    }
    return true;
}

void TMoreStringGrid::DrawLT(const QRect &rect, const QString &text)
{
    drawText(rect, Qt::AlignLeft | Qt::AlignTop, text, false);
}

void TMoreStringGrid::DrawLC(const QRect &rect, const QString &text)
{
    drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text, false);
}

void TMoreStringGrid::DrawLB(const QRect &rect, const QString &text)
{
    drawText(rect, Qt::AlignLeft | Qt::AlignBottom, text, false);
}

void TMoreStringGrid::DrawCT(const QRect &rect, const QString &text)
{
    drawText(rect, Qt::AlignHCenter | Qt::AlignTop, text, false);
}

void TMoreStringGrid::DrawCC(const QRect &rect, const QString &text)
{
    drawText(rect, Qt::AlignCenter, text, false);
}

void TMoreStringGrid::DrawCB(const QRect &rect, const QString &text)
{
    drawText(rect, Qt::AlignHCenter | Qt::AlignBottom, text, false);
}

void TMoreStringGrid::DrawRT(const QRect &rect, const QString &text)
{
    drawText(rect, Qt::AlignRight | Qt::AlignTop, text, false);
}

void TMoreStringGrid::DrawRC(const QRect &rect, const QString &text)
{
    drawText(rect, Qt::AlignRight | Qt::AlignVCenter, text, false);
}

void TMoreStringGrid::DrawRB(const QRect &rect, const QString &text)
{
    drawText(rect, Qt::AlignRight | Qt::AlignBottom, text, false);
}

void TMoreStringGrid::DrawLTE(const QRect &rect, const QString &text)
{
    drawText(rect, Qt::AlignLeft | Qt::AlignTop, text, true);
}

void TMoreStringGrid::DrawLCE(const QRect &rect, const QString &text)
{
    drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text, true);
}

void TMoreStringGrid::DrawCCE(const QRect &rect, const QString &text)
{
    drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text, true);
}

void TMoreStringGrid::Button(const QRect &rect, bool pushed)
{
    QPainter *p = UsingCanvas();
    if (!p)
        return;
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = rect;
    opt.state = QStyle::State_Enabled | (pushed ? QStyle::State_Sunken : QStyle::State_Raised);
    if (ControlFlat)
        opt.features |= QStyleOptionButton::Flat;
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, p, this);
}

void TMoreStringGrid::ButtonEx(const QRect &rect, bool pushed, const QString &caption,
                               const QColor &color)
{
    QPainter *p = UsingCanvas();
    if (!p)
        return;
    Button(rect, pushed);
    const QPen old = p->pen();
    p->setPen(color);
    DrawCC(rect, caption);
    p->setPen(old);
}

void TMoreStringGrid::CheckBox(const QRect &rect, bool marked, bool enabled)
{
    QPainter *p = UsingCanvas();
    if (!p)
        return;
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = rect;
    opt.state = (marked ? QStyle::State_On : QStyle::State_Off) |
                (enabled ? QStyle::State_Enabled : QStyle::State_None);
    if (ControlFlat)
        opt.features |= QStyleOptionButton::Flat;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, p, this);
}

void TMoreStringGrid::FillBack(const QRect &rect, const QColor &color)
{
    if (QPainter *p = UsingCanvas())
        p->fillRect(rect, color);
}

// A thin solid or patterned line that lies inside the cell being painted
// joins the batch drawn when the cells are done; any other line is drawn at
// once with a pen of its own, and the painter gets its pen back.
void TMoreStringGrid::drawLine(QPainter *p, int width, const QColor &color, Qt::PenStyle style,
                               const QLine &line)
{
    // A side left out (LineRB with no pen for it) draws nothing.
    if (style == Qt::NoPen)
        return;
    width = std::max(1, width);
    if (m_cache->painting && width == 1 && p->transform().type() <= QTransform::TxTranslate) {
        const QLine mapped = p->transform().map(line);
        const QRect &cell = m_cache->cellRect;
        if (cell.contains(mapped.p1()) && cell.contains(mapped.p2())) {
            m_cache->addLine(color, width, style, mapped);
            return;
        }
    }
    const QPen old = p->pen();
    p->setPen(QPen(color, width, style, Qt::FlatCap));
    p->drawLine(line);
    p->setPen(old);
}

void TMoreStringGrid::LineRB(const QRect &rect, int width, const QColor &color, Qt::PenStyle right,
                             Qt::PenStyle bottom)
{
    QPainter *p = UsingCanvas();
    if (!p)
        return;
    drawLine(p, width, color, right, QLine(rect.right(), rect.top(), rect.right(), rect.bottom()));
    drawLine(p, width, color, bottom,
             QLine(rect.left(), rect.bottom(), rect.right(), rect.bottom()));
}

void TMoreStringGrid::LineRBHH(const QRect &rect, int width, const QColor &color,
                               Qt::PenStyle right, Qt::PenStyle bottom)
{
    QPainter *p = UsingCanvas();
    if (!p)
        return;
    const int middle = rect.top() + rect.height() / 2;
    drawLine(p, width, color, right, QLine(rect.right(), middle + 1, rect.right(), rect.bottom()));
    drawLine(p, width, color, bottom,
             QLine(rect.left(), rect.bottom(), rect.right(), rect.bottom()));
}

void TMoreStringGrid::LineH(const QRect &rect, int offset, int width, const QColor &color)
{
    QPainter *p = UsingCanvas();
    if (!p)
        return;
    const int y = offset >= 0 ? rect.top() + offset : rect.bottom() + 1 + offset;
    drawLine(p, width, color, Qt::SolidLine, QLine(rect.left(), y, rect.right(), y));
}

void TMoreStringGrid::LineV(const QRect &rect, int offset, int width, const QColor &color)
{
    QPainter *p = UsingCanvas();
    if (!p)
        return;
    const int x = offset >= 0 ? rect.left() + offset : rect.right() + 1 + offset;
    drawLine(p, width, color, Qt::SolidLine, QLine(x, rect.top(), x, rect.bottom()));
}

// ----- rows and events -----

void TMoreStringGrid::GridClear()
{
    for (int r = FixedRows(); r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c)
            SetCells(c, r, QString());
    SetRowCount(FixedRows() + 1);
    FocusCell(FixedCols(), FixedRows());
    m_incRowCount = FixedCols();
}

void TMoreStringGrid::IncRow()
{
    // The count starts at FixedCols after GridClear, so the first call after
    // it takes the empty row that GridClear left.
    if (FixedCols() < m_incRowCount)
        SetRowCount(RowCount() + 1);
    ++m_incRowCount;
}

void TMoreStringGrid::SetCells(int row, const QString &commaText)
{
    SetRowTexts(row, Extgrids::CommaTextItems(commaText));
}

void TMoreStringGrid::SetCellWidths(const QString &commaList)
{
    const QStringList items = Extgrids::CommaTextItems(commaList);
    for (int i = 0; i < items.size() && i < ColCount(); ++i) {
        bool ok = false;
        const int width = items[i].trimmed().toInt(&ok);
        if (!ok)
            return;
        SetColWidths(i, width);
    }
}

void TMoreStringGrid::Kick()
{
    emit OnKickByOther(this);
}

// ----- TGridScrollLink -----

void TGridScrollLink::follow(TStringGrid *from, TStringGrid *to, bool rows)
{
    const QPointer<TStringGrid> target(to);
    connect(from, &TStringGrid::OnTopLeftChanged, this, [this, target, rows](TStringGrid *sender) {
        if (m_moving || !target)
            return;
        const QScopedValueRollback<bool> moving(m_moving, true);
        if (rows)
            target->SetTopRow(sender->TopRow());
        else
            target->SetLeftCol(sender->LeftCol());
    });
}

void TGridScrollLink::LinkRows(TStringGrid *a, TStringGrid *b)
{
    follow(a, b, true);
    follow(b, a, true);
}

void TGridScrollLink::LinkCols(TStringGrid *a, TStringGrid *b)
{
    follow(a, b, false);
    follow(b, a, false);
}
