#include "foundation/Extgrids.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionButton>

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

TMoreStringGrid::TMoreStringGrid(QWidget *parent) : TStringGrid(parent)
{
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
    TStringGrid::paintEvent(event);
    if (m_lastCrossPoint.x() < 0 || m_lastCrossPoint.y() < 0 || (!CrossDrawH && !CrossDrawV))
        return;
    QPainter p(viewport());
    // Inverting keeps the lines visible over every cell colour.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, std::max(1, CrossLineWidth), Qt::SolidLine, Qt::FlatCap));
    const int y = m_lastCrossPoint.y() + CrossOffsetV;
    const int x = m_lastCrossPoint.x() + CrossOffsetH;
    if (CrossDrawH)
        p.drawLine(0, y, viewport()->width(), y);
    if (CrossDrawV)
        p.drawLine(x, 0, x, viewport()->height());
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

void TMoreStringGrid::TopLeftChanged()
{
    // The lines stood over cells that have moved away under them.
    if (m_lastCrossPoint.x() >= 0 && m_lastCrossPoint.y() >= 0) {
        m_lastCrossPoint = QPoint(-1, -1);
        viewport()->update();
    }
    TStringGrid::TopLeftChanged();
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
    if (!DefaultDrawing() && !FullCustomDrawing)
        p->fillRect(m_paintRect, prefillColor(col, row, state));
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
    if (!p)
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

namespace {

// Draws with a pen of its own and gives the painter its pen back.
void drawWithPen(QPainter *p, int width, const QColor &color, Qt::PenStyle style, const QLine &line)
{
    const QPen old = p->pen();
    p->setPen(QPen(color, std::max(1, width), style, Qt::FlatCap));
    p->drawLine(line);
    p->setPen(old);
}

} // namespace

void TMoreStringGrid::LineRB(const QRect &rect, int width, const QColor &color, Qt::PenStyle right,
                             Qt::PenStyle bottom)
{
    QPainter *p = UsingCanvas();
    if (!p)
        return;
    drawWithPen(p, width, color, right,
                QLine(rect.right(), rect.top(), rect.right(), rect.bottom()));
    drawWithPen(p, width, color, bottom,
                QLine(rect.left(), rect.bottom(), rect.right(), rect.bottom()));
}

void TMoreStringGrid::LineRBHH(const QRect &rect, int width, const QColor &color,
                               Qt::PenStyle right, Qt::PenStyle bottom)
{
    QPainter *p = UsingCanvas();
    if (!p)
        return;
    const int middle = rect.top() + rect.height() / 2;
    drawWithPen(p, width, color, right,
                QLine(rect.right(), middle + 1, rect.right(), rect.bottom()));
    drawWithPen(p, width, color, bottom,
                QLine(rect.left(), rect.bottom(), rect.right(), rect.bottom()));
}

void TMoreStringGrid::LineH(const QRect &rect, int offset, int width, const QColor &color)
{
    QPainter *p = UsingCanvas();
    if (!p)
        return;
    const int y = offset >= 0 ? rect.top() + offset : rect.bottom() + 1 + offset;
    drawWithPen(p, width, color, Qt::SolidLine, QLine(rect.left(), y, rect.right(), y));
}

void TMoreStringGrid::LineV(const QRect &rect, int offset, int width, const QColor &color)
{
    QPainter *p = UsingCanvas();
    if (!p)
        return;
    const int x = offset >= 0 ? rect.left() + offset : rect.right() + 1 + offset;
    drawWithPen(p, width, color, Qt::SolidLine, QLine(x, rect.top(), x, rect.bottom()));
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
