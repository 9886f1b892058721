#include "platform/Waitcursor.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

TWaitCursor::TWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

namespace Waitcursor {

void Pause(int milliseconds, TPauseInput input)
{
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(input == TPauseInput::Held ? QEventLoop::ExcludeUserInputEvents
                                         : QEventLoop::AllEvents);
}

} // namespace Waitcursor
