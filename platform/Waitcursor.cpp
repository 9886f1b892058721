/*
 * Holds the wait cursor while a TWaitCursor lives, only under a QGuiApplication, and pauses by
 * running a local event loop until a single-shot timer quits it.
 */
#include "platform/Waitcursor.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEventLoop>
#include <QTimer>

TWaitCursor::TWaitCursor() : m_set(qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
{
    // A run without windows (the seed maker, a benchmark) has no cursor.
    if (m_set)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor()
{
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
}

namespace Waitcursor {

void Pause(int milliseconds, TPauseInput input)
{
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    // Held excludes user input events, so they stay queued until the loop ends.
    loop.exec(input == TPauseInput::Held ? QEventLoop::ExcludeUserInputEvents
                                         : QEventLoop::AllEvents);
}

} // namespace Waitcursor
