// One day's plan of a staff member as the results entry previews and copies it.
#pragma once

#include "foundation/Fjutil.h"

#include <QString>

class TConfigBuffer;
class TQelDataBuffer;
struct THito;

// The plan of one staff member's day as the results know it: the result kind
// it stands for (1 worked, 2 paid leave, 4 absent), the wage type and the
// planned times. The results entry keeps one per day of the period as text.
struct TKinmuYotei {
    int Kubun = 0;
    int JikyuType = 0;
    TKinmuTime Time;

    // The plan of day (1..n of the cache's period) from the schedule buffer:
    // a day without a working pattern is paid leave on the paid-leave pattern
    // 4 and absent otherwise; a working day takes its wage-type flag and its
    // times from the work-type slots, a shift continued into the next day
    // ending after 2400.
    static TKinmuYotei LoadFromPlan(int hitoNo, int day, const TConfigBuffer &cache,
                                    const TQelDataBuffer &schedule);
    static TKinmuYotei LoadFromPlan(int hitoNo, int day);

    // Kind, wage type, start, end, the three rests' starts and ends, then
    // "DUMMY", comma separated.
    QString ToText() const;
    // The fields of ToText in order: numbers that do not read are 0, every
    // time that is not empty is written again with four digits.
    static TKinmuYotei FromText(const QString &text);

    bool operator==(const TKinmuYotei &) const = default;
};

namespace Kinmuyotei {

// Minutes of a day of paid leave of the version: its hours are kept in
// hundredths of an hour, so whole numbers give the minutes without a
// floating product losing one; a part of a minute is dropped.
int YukyuMinutes(const THito &version);

} // namespace Kinmuyotei
