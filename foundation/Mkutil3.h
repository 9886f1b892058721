#pragma once

#include <QString>

// Starts the busy-window program before long work and closes it afterwards.
class TKickAndKill {
public:
    TKickAndKill();
    ~TKickAndKill();
    // Starts the program with the one argument unless a busy window is already
    // showing or the file is missing; returns once its window shows.
    void Kick(const QString &programPath, const QString &argument);
    // Asks the busy window to close; does nothing when none is showing.
    void Kill();
    bool IsShowing() const;
};

extern TKickAndKill *KickAndKill;

namespace Mkutil3 {
void InitKickAndKill();
void FreeKickAndKill();
// The busy-window program in the program folder.
QString WaiterPath();
} // namespace Mkutil3
