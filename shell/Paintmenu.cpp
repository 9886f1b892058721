/*
 * TMenuPaintBox draws one menu item and turns mouse and key input into hovered, clicked and
 * stepped signals. TPaintedMenu connects each added item to those signals, keeps at most one item
 * highlighted, and loads that item's page into the shared explanation panel. Each item accepts its
 * own mouse moves, so the form's filter only sees moves off the items, and that is how leaving the
 * items clears the highlight. Actions are stored by item number and run on a click, whether it
 * comes from the mouse or the keyboard.
 */
#include "shell/Paintmenu.h"

#include "foundation/Captions.h"
#include "foundation/Formhelp.h"
#include "foundation/Mkcomm.h"
#include "platform/Exception.h"
#include "platform/FitText.h"

#include <QBitmap>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>
#include <utility>

TMenuPaintBox::TMenuPaintBox(QWidget *parent) : QWidget(parent)
{
    // Mouse tracking delivers moves with no button held, so hovering alone can raise the
    // highlight.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(185, 41);
    setFocusPolicy(Qt::StrongFocus);
}

int TMenuPaintBox::ItemNumber() const
{
    // The 8 characters skipped are "PaintBox": "PaintBox41" gives "41", so 41; a name with no
    // number after it gives 0.
    return objectName().mid(8).toInt();
}

void TMenuPaintBox::setHighlighted(bool on)
{
    // Skipping an unchanged state avoids a repaint on every mouse move.
    if (m_highlighted == on)
        return;
    m_highlighted = on;
    update();
}

void TMenuPaintBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    p.setPen(QColor(128, 128, 128));
    p.setBrush(!enabled        ? QColor(240, 240, 240)
               : m_highlighted ? QColor(255, 202, 228)
                               : QColor(236, 255, 255));
    // The half-pixel inset puts the 1-pixel border on pixel centres, so it is not clipped at the
    // edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    // An item whose screen the program does not have yet shows greyed.
    p.setOpacity(enabled ? 1.0 : 0.35);
    if (!m_icon.isNull())
        p.drawPixmap(m_iconOffset, m_icon);
    p.setOpacity(1.0);
    p.setPen(enabled ? QColor(Qt::black) : QColor(150, 150, 150));
    // The caption starts at x 40, past the icon, and ends CaptionMargin short of the right edge:
    // in a 185-wide box it gets 185 - 40 - 6 = 139 pixels, and the font is shrunk to fit there.
    const QRect room(40, 0, width() - 40 - CaptionMargin, height());
    p.setFont(FitText::Fitted(font(), m_caption, room.size()));
    p.drawText(room, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_caption);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 8, 8);
    }
}

void TMenuPaintBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Only plain keys or keypad keys choose the item; with Ctrl or Alt held the key goes on to
        // the base class.
        if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
            break;
        event->accept();
        emit clicked(this);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        event->accept();
        emit stepped(this, event->key());
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void TMenuPaintBox::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
    // Reached by the keyboard, the item shows its explanation as under the
    // mouse; the focus a window hands its first item when it opens does not,
    // so the menu opens on its default page.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        emit hovered(this);
}

void TMenuPaintBox::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TMenuPaintBox::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (isEnabled())
        emit hovered(this);
}

void TMenuPaintBox::mouseMoveEvent(QMouseEvent *event)
{
    // Taken here: passed on to the form, it would end the highlight at once.
    event->accept();
    emit hovered(this);
}

void TMenuPaintBox::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // The click counts only when the button is released inside the box, so dragging off the box
    // cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(this);
}

TPaintedMenu::TPaintedMenu(QWidget *form, const TExplanationPanel &panel)
    : QObject(form), m_form(form), m_panel(panel)
{
    // Moving over the form's own background (not an item) ends the highlight.
    form->setMouseTracking(true);
    form->installEventFilter(this);
}

void TPaintedMenu::AddItem(TMenuPaintBox *item, const QString &caption, const QPixmap &icon)
{
    item->setCaption(caption);
    item->setIcon(icon);
    m_items << item;
    connect(item, &TMenuPaintBox::hovered, this, &TPaintedMenu::ShowMenuExplanation);
    connect(item, &TMenuPaintBox::clicked, this, &TPaintedMenu::Click);
    connect(item, &TMenuPaintBox::stepped, this, &TPaintedMenu::Step);
}

void TPaintedMenu::SetAction(int itemNumber, std::function<void()> action)
{
    // A second action for the same number replaces the first.
    m_actions[itemNumber] = std::move(action);
}

TMenuPaintBox *TPaintedMenu::Item(int itemNumber) const
{
    // The first item with the number wins; null when no item has it.
    for (TMenuPaintBox *item : m_items)
        if (item->ItemNumber() == itemNumber)
            return item;
    return nullptr;
}

void TPaintedMenu::loadPage(int page)
{
    // The page is recorded before loading, so ShownPage reports it even when loading throws.
    m_shownPage = page;
    // A page of fewer lines must not leave lines of the page before it.
    for (QLabel *label : m_panel.labels)
        if (label)
            label->clear();
    // A failed load is reported but does not stop the menu; the labels stay cleared.
    try {
        Mkcommc::LoadExplanationPage(ExplanationModule, page, m_panel.picture, m_panel.labels,
                                     m_panel.background);
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    }
    // The pictures are the menu's icons: their bottom-left pixel is the key
    // colour, which shows the panel through.
    if (m_panel.picture && page > 0) {
        QPixmap picture = m_panel.picture->pixmap();
        if (!picture.isNull()) {
            const QImage image = picture.toImage();
            picture.setMask(QBitmap::fromImage(
                image.createMaskFromColor(image.pixel(0, image.height() - 1), Qt::MaskInColor)));
            m_panel.picture->setPixmap(picture);
        }
    }
}

void TPaintedMenu::ShowMenuExplanation(TMenuPaintBox *item)
{
    if (!item) {
        ShowDefaultExplanation();
        return;
    }
    // Repeated hovers over the same item, one for each mouse move, do not reload its page.
    if (item == m_highlighted)
        return;
    if (m_highlighted)
        m_highlighted->setHighlighted(false);
    m_highlighted = item;
    item->setHighlighted(true);
    loadPage(item->ItemNumber());
}

// m_highlighted is left as it is, so a later hover on the same item does not reload its page.
void TPaintedMenu::ShowDefaultExplanation()
{
    loadPage(0);
}

void TPaintedMenu::ClearHighlight()
{
    if (m_highlighted)
        m_highlighted->setHighlighted(false);
    m_highlighted = nullptr;
}

void TPaintedMenu::Click(TMenuPaintBox *item)
{
    // An item with no action gives an empty function, so the click does nothing but clear the
    // highlight.
    const auto action = m_actions.value(item->ItemNumber());
    if (action)
        action();
    // The action may run a whole screen; the highlight is cleared after it returns, and the item
    // is repainted even when it was not the highlighted one.
    ClearHighlight();
    item->update();
}

void TPaintedMenu::Step(TMenuPaintBox *from, int key)
{
    const QRect at = from->geometry();
    TMenuPaintBox *best = nullptr;
    // Pairs compare by their first member, then their second, so the nearer column wins before the
    // nearer height.
    std::pair<int, int> bestDistance;
    for (TMenuPaintBox *item : m_items) {
        if (item == from || item->isHidden() || !item->isEnabled())
            continue;
        const QRect g = item->geometry();
        const int dx = g.left() - at.left();
        const int dy = g.top() - at.top();
        std::pair<int, int> distance; // the nearer column first, then the nearer height
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Up and Down only consider items with the same left edge, on the right side of the
            // current one.
            if (dx != 0 || (key == Qt::Key_Up ? dy >= 0 : dy <= 0))
                continue;
            distance = {0, std::abs(dy)};
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Example for Right from (10,50): (200,50) gives (190,0), (200,100) gives (190,50),
            // and (400,50) gives (390,0), so (200,50) is chosen.
            if (key == Qt::Key_Left ? dx >= 0 : dx <= 0)
                continue;
            distance = {std::abs(dx), std::abs(dy)};
            break;
        default:
            // Any other key moves nothing.
            return;
        }
        if (!best || distance < bestDistance) {
            best = item;
            bestDistance = distance;
        }
    }
    // With the tab reason, focusInEvent emits hovered, so the new item also shows its explanation;
    // when no item qualifies, the focus stays.
    if (best)
        best->setFocus(Qt::TabFocusReason);
}

bool TPaintedMenu::eventFilter(QObject *watched, QEvent *event)
{
    // The event is still passed on, so the form handles the move as usual.
    if (watched == m_form && event->type() == QEvent::MouseMove)
        ClearHighlight();
    return QObject::eventFilter(watched, event);
}
