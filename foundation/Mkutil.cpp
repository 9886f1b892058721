/*
 * Painting helpers for Qt widgets. TKillBK switches off a widget's background erase and restores
 * the old attributes when destroyed, and can pause and resume its repaints. TDrawBackup copies a
 * painter's font, brush and pen so they can be put back. TDraw turns its state bits into a style
 * option and has the application style draw a button bevel or check box indicator. TDrawCross
 * keeps the last mouse point in m_last, marks thin strips around the old and new points as dirty,
 * and a transparent child layer of the grid's viewport then draws XOR lines at m_last.
 */
#include "foundation/Mkutil.h"

#include "platform/StringGrid.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

// ----- TKillBK -----

TKillBK::TKillBK(QWidget *control)
    : m_control(control), m_wasOpaque(control->testAttribute(Qt::WA_OpaquePaintEvent)),
      m_hadNoBackground(control->testAttribute(Qt::WA_NoSystemBackground))
{
    // Qt then skips clearing the widget before paintEvent, so its own painting must cover the
    // whole area; the initializer has already saved the old values for the destructor.
    control->setAttribute(Qt::WA_OpaquePaintEvent);
    control->setAttribute(Qt::WA_NoSystemBackground);
}

TKillBK::~TKillBK()
{
    // m_control is a QPointer and is null if the widget died first; nothing is restored then.
    if (m_control) {
        m_control->setAttribute(Qt::WA_OpaquePaintEvent, m_wasOpaque);
        m_control->setAttribute(Qt::WA_NoSystemBackground, m_hadNoBackground);
    }
}

void TKillBK::BeginUpdate()
{
    // Calls are not counted: one EndUpdate re-enables painting after any number of BeginUpdate
    // calls and asks for a single repaint.
    if (m_control)
        m_control->setUpdatesEnabled(false);
}

void TKillBK::EndUpdate()
{
    if (m_control) {
        m_control->setUpdatesEnabled(true);
        m_control->update();
    }
}

// ----- TDrawBackup -----

void TDrawBackup::Backup(const QPainter *painter)
{
    // Only these three are kept; transform, clipping and composition mode are left as they are.
    m_font = painter->font();
    m_brush = painter->brush();
    m_pen = painter->pen();
}

void TDrawBackup::Recover(QPainter *painter) const
{
    painter->setFont(m_font);
    painter->setBrush(m_brush);
    painter->setPen(m_pen);
}

// ----- TDraw -----

void TDraw::Button(QPainter *painter, const QRect &rect) const
{
    QStyleOptionButton opt;
    opt.rect = rect;
    opt.palette = QApplication::palette();
    // For example, PushedBit|CheckedBit with InactiveBit clear gives Enabled|Sunken|On.
    opt.state = (GetActive() ? QStyle::State_Enabled : QStyle::State_None) |
                (GetPressed() ? QStyle::State_Sunken : QStyle::State_Raised);
    if (GetChecked())
        opt.state |= QStyle::State_On;
    if (GetFlat())
        opt.features |= QStyleOptionButton::Flat;
    // Only the bevel is drawn, with no label or focus frame.
    QApplication::style()->drawControl(QStyle::CE_PushButtonBevel, &opt, painter);
}

void TDraw::ButtonEx(QPainter *painter, const QRect &rect, int inset) const
{
    // Each side moves in by inset: inset 2 on (0,0,20×10) gives (2,2,16×6); a negative inset grows
    // the rect.
    Button(painter, rect.adjusted(inset, inset, -inset, -inset));
}

void TDraw::CheckBox(QPainter *painter, const QRect &rect) const
{
    QStyleOptionButton opt;
    opt.rect = rect;
    opt.palette = QApplication::palette();
    // Unlike Button, pressing adds Sunken without Raised, and checked picks On or Off.
    opt.state = (GetActive() ? QStyle::State_Enabled : QStyle::State_None) |
                (GetChecked() ? QStyle::State_On : QStyle::State_Off);
    if (GetPressed())
        opt.state |= QStyle::State_Sunken;
    if (GetFlat())
        opt.features |= QStyleOptionButton::Flat;
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, painter);
}

void TDraw::CheckBoxEx(QPainter *painter, const QRect &rect, int inset) const
{
    CheckBox(painter, rect.adjusted(inset, inset, -inset, -inset));
}

namespace {

// One line of text, "&" shown as it is, on whatever lies under it.
void drawAligned(QPainter *painter, const QRect &rect, int alignment, const QString &text)
{
    // The old mode is put back afterwards, so the caller's painter comes out unchanged;
    // transparent mode leaves the area behind the glyphs unfilled.
    const Qt::BGMode old = painter->backgroundMode();
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->drawText(rect, alignment | Qt::TextSingleLine, text);
    painter->setBackgroundMode(old);
}

} // namespace

void TDraw::DrawLT(QPainter *p, const QRect &r, const QString &t)
{
    drawAligned(p, r, Qt::AlignLeft | Qt::AlignTop, t);
}
void TDraw::DrawCT(QPainter *p, const QRect &r, const QString &t)
{
    drawAligned(p, r, Qt::AlignHCenter | Qt::AlignTop, t);
}
void TDraw::DrawRT(QPainter *p, const QRect &r, const QString &t)
{
    drawAligned(p, r, Qt::AlignRight | Qt::AlignTop, t);
}
void TDraw::DrawLC(QPainter *p, const QRect &r, const QString &t)
{
    drawAligned(p, r, Qt::AlignLeft | Qt::AlignVCenter, t);
}
void TDraw::DrawCC(QPainter *p, const QRect &r, const QString &t)
{
    drawAligned(p, r, Qt::AlignCenter, t);
}
void TDraw::DrawRC(QPainter *p, const QRect &r, const QString &t)
{
    drawAligned(p, r, Qt::AlignRight | Qt::AlignVCenter, t);
}
void TDraw::DrawLB(QPainter *p, const QRect &r, const QString &t)
{
    drawAligned(p, r, Qt::AlignLeft | Qt::AlignBottom, t);
}
void TDraw::DrawCB(QPainter *p, const QRect &r, const QString &t)
{
    drawAligned(p, r, Qt::AlignHCenter | Qt::AlignBottom, t);
}
void TDraw::DrawRB(QPainter *p, const QRect &r, const QString &t)
{
    drawAligned(p, r, Qt::AlignRight | Qt::AlignBottom, t);
}

// ----- TDrawCross -----

// The transparent layer over the grid's cells on which the lines are painted.
class TDrawCross::Layer : public QWidget {
public:
    Layer(TDrawCross *cross, QWidget *parent) : QWidget(parent), m_cross(cross)
    {
        // Mouse events pass through to the viewport, so the grid still gets its moves. The
        // geometry is set once here, and eventFilter follows later resizes.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(parent->rect());
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QPoint last = m_cross->m_last;
        // (-1,-1) means no cross is shown, so nothing is drawn.
        if (last.x() < 0 || last.y() < 0)
            return;
        QPainter p(this);
        // XOR with white inverts the pixels under the lines, so they show on any cell colour; the
        // pen is at least 1 wide.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, std::max(1, m_cross->PenWidth), Qt::SolidLine, Qt::FlatCap));
        if (m_cross->DrawH)
            p.drawLine(0, last.y() + m_cross->OffsetY, width(), last.y() + m_cross->OffsetY);
        if (m_cross->DrawV)
            p.drawLine(last.x() + m_cross->OffsetX, 0, last.x() + m_cross->OffsetX, height());
    }

private:
    TDrawCross *m_cross;
};

TDrawCross::TDrawCross(TStringGrid *grid) : m_grid(grid)
{
    // The layer is a child of the viewport, so the viewport's destruction also destroys it.
    m_layer = new Layer(this, grid->viewport());
    // Connected with this object as context, so the listeners go with it.
    connect(grid, &TStringGrid::OnMouseMove, this, [this](TStringGrid *, QMouseEvent *event) {
        const QPoint pos = event->position().toPoint();
        DoDrawCross(pos.x(), pos.y());
    });
    connect(grid, &TStringGrid::OnTopLeftChanged, this, [this](TStringGrid *sender) {
        // The lines stood over cells that have moved away under them.
        if (m_last.x() >= 0 && m_last.y() >= 0) {
            // The point is cleared before the repaint, so the layer draws nothing over the moved
            // cells.
            m_last = QPoint(-1, -1);
            sender->viewport()->update();
        }
    });
    // The filter is needed to follow viewport resizes and to clear the cross when the mouse
    // leaves.
    grid->viewport()->installEventFilter(this);
}

TDrawCross::~TDrawCross()
{
    // If the grid is already gone, its viewport destroyed the layer, and deleting m_layer again
    // would free it twice.
    if (m_grid) {
        m_grid->viewport()->removeEventFilter(this);
        delete m_layer;
    }
}

bool TDrawCross::eventFilter(QObject *watched, QEvent *event)
{
    if (m_grid && watched == m_grid->viewport()) {
        if (event->type() == QEvent::Resize)
            m_layer->setGeometry(m_grid->viewport()->rect());
        else if (event->type() == QEvent::Leave && m_last.x() >= 0)
            DoDrawCross(-1, -1);
    }
    // Events are only observed, never consumed, so the grid handles them as usual.
    return false;
}

void TDrawCross::invalidate(QPoint point)
{
    if (point.x() < 0 || point.y() < 0)
        return;
    // The strip is 2w+1 wide around the line: with w=1, y=50 and OffsetY=0, rows 49 to 51 are
    // repainted.
    const int w = std::max(1, PenWidth);
    if (DrawH)
        m_layer->update(0, point.y() + OffsetY - w, m_layer->width(), 2 * w + 1);
    if (DrawV)
        m_layer->update(point.x() + OffsetX - w, 0, 2 * w + 1, m_layer->height());
}

void TDrawCross::DoDrawCross(int x, int y)
{
    if ((!DrawH && !DrawV) || !m_grid)
        return;
    // The layer only draws at m_last, so marking the old strip dirty lets the cells repaint there
    // without the old line.
    invalidate(m_last);
    // Any negative coordinate becomes (-1,-1), which hides the cross.
    m_last = (x >= 0 && y >= 0) ? QPoint(x, y) : QPoint(-1, -1);
    invalidate(m_last);
}

void TDrawCross::BeginUpdate()
{
    // This pauses the whole grid; EndUpdate repaints only the viewport once.
    if (m_grid)
        m_grid->setUpdatesEnabled(false);
}

void TDrawCross::EndUpdate()
{
    if (m_grid) {
        m_grid->setUpdatesEnabled(true);
        m_grid->viewport()->update();
    }
}
