/*
 * Maps a day's wage type 0, 1 or 2 to its fixed long or short name; any other value shows "？？".
 */
#include "foundation/Jikyutype.h"

namespace Jikyutype {

QString GetJikyuTypeName(int type, bool longForm)
{
    switch (type) {
    case 0:
        return longForm ? QStringLiteral("平日単価") : QStringLiteral("平日");
    case 1:
        return longForm ? QStringLiteral("休日単価1") : QStringLiteral("休日1");
    case 2:
        return longForm ? QStringLiteral("休日単価2") : QStringLiteral("休日2");
    default:
        return QStringLiteral("？？");
    }
}

} // namespace Jikyutype
