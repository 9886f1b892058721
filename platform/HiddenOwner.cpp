#include "platform/HiddenOwner.h"

#include <QWidget>

THiddenOwner::THiddenOwner(QWidget *owner)
{
    if (!owner || !owner->isVisible())
        return;
    m_owner = owner;
    // The place with the frame: a window moved there stays where it stood,
    // where one placed by its client area would come back shifted by the
    // frame the window manager adds.
    m_place = owner->pos();
    // QDialog::setVisible(false) also quits the dialog's exec(); the plain
    // widget's hide leaves that loop running for when the owner comes back.
    owner->QWidget::setVisible(false);
}

THiddenOwner::~THiddenOwner()
{
    if (!m_owner)
        return;
    // Shown again, a window is placed anew (a dialog centres itself on its
    // owner again) unless it is told where.
    m_owner->move(m_place);
    m_owner->show();
}
