#include "shell/Runmodal.h"

#include "foundation/Mkcomm.h"
#include "platform/Exception.h"
#include "platform/HiddenOwner.h"

namespace Calendar {

void RunModal(QWidget *owner, const std::function<void()> &screen)
{
    THiddenOwner hidden(owner);
    try {
        screen();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    } catch (const std::exception &e) {
        MKCommon->ErrorMsg(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace Calendar
