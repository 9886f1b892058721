// Starts and closes the busy-window program around long work (KickAndKill).
#pragma once

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>

#include <memory>

class QProcess;

// Starts the busy-window program before long work and closes it afterwards.
// The program shows its window, says READY on its standard output, and closes
// on the line "2048" on its standard input or when that input ends; since
// only this process holds the input's writing end, the busy window also goes
// away when the main program ends, however it ends.
class TKickAndKill {
public:
    TKickAndKill();
    ~TKickAndKill();
    TKickAndKill(const TKickAndKill &) = delete;
    TKickAndKill &operator=(const TKickAndKill &) = delete;

    // Starts the program with the one argument unless a busy window is already
    // showing or the file is missing; returns once its window shows, or after
    // the ready time without it, when the work goes on without a busy window.
    void Kick(const QString &programPath, const QString &argument);
    // Asks the busy window to close; does nothing when none is showing. Never
    // waits for the program to end.
    void Kill();
    bool IsShowing() const;
    // The process id of the busy window's program, 0 when none is showing.
    qint64 ProcessId() const;

    // How long Kick waits for the busy window (ten seconds unless set).
    void SetReadyTimeout(int milliseconds) { m_readyTimeoutMs = milliseconds; }

private:
    mutable QMutex m_lock;
    int m_readyTimeoutMs = 10000;
    std::unique_ptr<QProcess> m_process;
    QList<QPointer<QProcess>> m_closing; // told to close, not yet ended
};

extern TKickAndKill *KickAndKill;

namespace Mkutil3 {
void InitKickAndKill();
void FreeKickAndKill();
// The busy-window program in the program folder.
QString WaiterPath();
} // namespace Mkutil3
