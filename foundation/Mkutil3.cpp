#include "foundation/Mkutil3.h"

#include "platform/Paths.h"

// Placeholder until the busy window exists: the work runs without it.
TKickAndKill *KickAndKill = nullptr;

TKickAndKill::TKickAndKill() = default;
TKickAndKill::~TKickAndKill() = default;
void TKickAndKill::Kick(const QString &, const QString &) {}
void TKickAndKill::Kill() {}
bool TKickAndKill::IsShowing() const { return false; }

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
