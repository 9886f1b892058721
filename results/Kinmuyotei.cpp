/*
 * Builds one staff member's planned day from the schedule buffers and moves it to and from a
 * comma-separated text. LoadFromPlan reads the day's pattern and, for a working day, turns the
 * work-type slots of that day and the next into times through Fjutil::SlotsToKinmuTime. FromText
 * reads back every field ToText writes except the trailing "DUMMY", which it never reads.
 */
#include "results/Kinmuyotei.h"

#include "foundation/Confbuf.h"
#include "foundation/Databuf.h"
#include "platform/Sysutils.h"

#include <array>
#include <cmath>

TKinmuYotei TKinmuYotei::LoadFromPlan(int hitoNo, int day, const TConfigBuffer &cache,
                                      const TQelDataBuffer &schedule)
{
    TKinmuYotei plan;
    const int shift = schedule.GetHitoDayState(hitoNo, day);
    if (!cache.IsWorkShift(shift)) {
        // 4 is the built-in paid-leave pattern; every other day off is absence.
        plan.Kubun = shift == 4 ? 2 : 4;
        return plan;
    }
    plan.Kubun = 1;
    plan.JikyuType = schedule.GetHitoDayFlag(hitoNo, day);
    // Indices 0-95 take the day's schedule slots 1-96 and 96-191 those of the next day, so quarter
    // hours worked after midnight come after the day's own.
    std::array<int, Fjutil::SlotCount> marks{};
    for (int j = 0; j < 96; ++j) {
        marks[size_t(j)] = schedule.GetHitoSagyo(hitoNo, day, j + 1) > 0 ? 1 : 0;
        // A negative work type on the next day continues this day's shift.
        marks[size_t(96 + j)] = schedule.GetHitoSagyo(hitoNo, day + 1, j + 1) < 0 ? 1 : 0;
    }
    plan.Time = Fjutil::SlotsToKinmuTime(marks);
    return plan;
}

TKinmuYotei TKinmuYotei::LoadFromPlan(int hitoNo, int day)
{
    return LoadFromPlan(hitoNo, day, *ConfigBuffer, *QelDataBuffer);
}

QString TKinmuYotei::ToText() const
{
    QStringList fields{QString::number(Kubun), QString::number(JikyuType), Time.Start, Time.End};
    for (int i = 0; i < 3; ++i)
        fields << Time.RestStart.at(size_t(i)) << Time.RestEnd.at(size_t(i));
    fields << QStringLiteral("DUMMY");
    return fields.join(u',');
}

TKinmuYotei TKinmuYotei::FromText(const QString &text)
{
    const QStringList fields = text.split(u',');
    auto field = [&fields](int i) { return i < fields.size() ? fields.at(i) : QString(); };
    auto time = [&field](int i) {
        const QString t = field(i).trimmed();
        // A missing field or one of spaces gives an empty time. "900" comes back as "0900", and a
        // text that does not read becomes "0000".
        return t.isEmpty() ? QString() : QString::asprintf("%4.4d", Sysutils::StrToIntDef(t, 0));
    };
    TKinmuYotei plan;
    plan.Kubun = Sysutils::StrToIntDef(field(0), 0);
    plan.JikyuType = Sysutils::StrToIntDef(field(1), 0);
    plan.Time.Start = time(2);
    plan.Time.End = time(3);
    for (int i = 0; i < 3; ++i) {
        plan.Time.RestStart[size_t(i)] = time(4 + 2 * i);
        plan.Time.RestEnd[size_t(i)] = time(5 + 2 * i);
    }
    return plan;
}

int Kinmuyotei::YukyuMinutes(const THito &version)
{
    // YUKYU_LEN was read as stored hundredths / 100: rounding gives the
    // stored whole number back.
    const qint64 hundredths = std::llround(version.YUKYU_LEN * 100);
    // Example: 7.5 hours gives 750 hundredths and 750 * 60 / 100 = 450 minutes; 7.33 gives 43980 /
    // 100 = 439.
    return int(hundredths * 60 / 100);
}
