#include "foundation/Mkutil3.h"

#include "platform/Paths.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

TKickAndKill *KickAndKill = nullptr;

TKickAndKill::TKickAndKill() = default;

TKickAndKill::~TKickAndKill()
{
    Kill();
    // Give the closing programs a moment to end by themselves; a QProcess
    // that is destroyed while its program runs kills it.
    for (const QPointer<QProcess> &process : std::as_const(m_closing)) {
        if (process) {
            process->waitForFinished(2000);
            delete process.data();
        }
    }
}

void TKickAndKill::Kick(const QString &programPath, const QString &argument)
{
    QMutexLocker locker(&m_lock);
    if (m_process || !QFileInfo(programPath).isFile())
        return;

    // Program and argument go to the program as they are, one argument each,
    // whatever blanks they hold: no command line is parsed.
    auto process = std::make_unique<QProcess>();
    process->setProgram(programPath);
    process->setArguments({argument});
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QIODevice::ReadWrite);

    // A busy window that does not come within the time is not waited for
    // longer: the work matters more than its decoration.
    const QDeadlineTimer deadline(m_readyTimeoutMs);
    QByteArray said;
    if (process->waitForStarted(int(deadline.remainingTime()))) {
        while (!said.contains("READY\n")) {
            if (deadline.hasExpired() || !process->waitForReadyRead(int(deadline.remainingTime())))
                break;
            said += process->readAllStandardOutput();
        }
    }
    if (said.contains("READY\n")) {
        m_process = std::move(process);
        return;
    }
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(1000);
    }
}

void TKickAndKill::Kill()
{
    QMutexLocker locker(&m_lock);
    if (!m_process)
        return;
    // The line is five bytes into a pipe: written at once, not waited for.
    m_process->write("2048\n");
    m_process->waitForBytesWritten(1000);
    m_process->closeWriteChannel();
    // The program ends by itself; its QProcess goes once it has.
    QProcess *process = m_process.release();
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    m_closing.removeAll(nullptr);
    m_closing.append(process);
}

bool TKickAndKill::IsShowing() const
{
    QMutexLocker locker(&m_lock);
    return m_process != nullptr;
}

qint64 TKickAndKill::ProcessId() const
{
    QMutexLocker locker(&m_lock);
    return m_process ? m_process->processId() : 0;
}

namespace Mkutil3 {
void InitKickAndKill()
{
    if (!KickAndKill)
        KickAndKill = new TKickAndKill;
}
void FreeKickAndKill()
{
    delete KickAndKill;
    KickAndKill = nullptr;
}
QString WaiterPath()
{
    return Paths::ProgramDir() + QStringLiteral("waiter");
}
} // namespace Mkutil3
