/*
 * Runs a screen callback so that an Exception or std::exception escaping it becomes an error
 * message. With an owner, the run goes through Mkcommc::HideWhile; without one, it runs directly.
 */
#include "shell/Runmodal.h"

#include "foundation/Formhelp.h"
#include "foundation/Mkcomm.h"
#include "platform/Exception.h"

#include <QWidget>

namespace Calendar {

void RunModal(QWidget *owner, const std::function<void()> &screen)
{
    const auto run = [&screen] {
        try {
            screen();
        } catch (const Exception &e) {
            MKCommon->ErrorMsg(e.Message());
        } catch (const std::exception &e) {
            MKCommon->ErrorMsg(QString::fromLocal8Bit(e.what()));
        }
    };
    if (owner)
        Mkcommc::HideWhile(owner, run);
    else
        run();
}

} // namespace Calendar
