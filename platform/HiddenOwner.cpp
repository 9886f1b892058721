#include "platform/HiddenOwner.h"

#include <QWidget>
#include <QWindow>

THiddenOwner::THiddenOwner(QWidget *owner)
{
    if (!owner || !owner->isVisible())
        return;
    m_owner = owner;
    m_place = owner->geometry().topLeft();
    // QDialog::setVisible(false) also quits the dialog's exec(); the plain
    // widget's hide leaves that loop running for when the owner comes back.
    owner->QWidget::setVisible(false);
}

THiddenOwner::~THiddenOwner()
{
    if (!m_owner)
        return;
    // Shown again, a window is placed anew by the window system unless it is
    // told where; told to the window itself, the place goes with it.
    if (QWindow *window = m_owner->windowHandle())
        window->setPosition(m_place);
    m_owner->show();
}
