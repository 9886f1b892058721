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

void Pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace Waitcursor
