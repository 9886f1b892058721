#include "shell/Runmodal.h"

#include "foundation/Mkcomm.h"
#include "platform/Exception.h"

#include <QWidget>

namespace Calendar {

void RunModal(QWidget *owner, const std::function<void()> &screen)
{
    if (owner)
        owner->hide();
    try {
        screen();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    } catch (const std::exception &e) {
        MKCommon->ErrorMsg(QString::fromLocal8Bit(e.what()));
    }
    if (owner)
        owner->show();
}

} // namespace Calendar
