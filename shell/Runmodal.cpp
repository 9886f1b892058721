#include "shell/Runmodal.h"

#include "foundation/Mkcomm.h"
#include "platform/Exception.h"

#include <QWidget>
#include <QWindow>

namespace Calendar {

void RunModal(QWidget *owner, const std::function<void()> &screen)
{
    // Shown again, a window is placed anew by the window system unless it
    // is told where: the owner comes back where the user left it.
    const QPoint place = owner ? owner->geometry().topLeft() : QPoint();
    if (owner)
        owner->hide();
    try {
        screen();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    } catch (const std::exception &e) {
        MKCommon->ErrorMsg(QString::fromLocal8Bit(e.what()));
    }
    if (owner) {
        // Told to the window itself, the place goes with the window when it
        // is mapped again, instead of the window system choosing one.
        if (QWindow *window = owner->windowHandle())
            window->setPosition(place);
        owner->show();
    }
}

} // namespace Calendar
