#include "masters/Confshiftsub.h"

namespace Confshiftsub {

namespace {

// The bounds and the rounding direction of each input column.
struct TColumnRule {
    int minCol;           // the cell holding the lower bound; -1 for none
    const char *fixedMax; // a fixed upper bound, or null
    int maxCol;           // else the cell holding the upper bound
    bool isStart;         // rounded like start times (10019), else like end times (10020)
};

bool ruleOf(int col, TColumnRule &rule)
{
    switch (col) {
    case 1:
        rule = {-1, "2400", -1, true};
        return true;
    case 3:
        rule = {1, "3600", -1, false};
        return true;
    case 4:
    case 7:
    case 10:
        rule = {1, nullptr, 3, true};
        return true;
    case 6:
    case 9:
    case 12:
        rule = {col - 2, nullptr, 3, false};
        return true;
    default:
        return false;
    }
}

constexpr int InputColumns[8] = {1, 3, 4, 6, 7, 9, 10, 12};

} // namespace

bool IsSeparatorColumn(int col)
{
    return col >= 2 && col < KinmuColumns && (col - 2) % 3 == 0;
}

int NextColumn(int col)
{
    static constexpr int next[KinmuColumns] = {1, 3, 3, 4, 6, 6, 7, 9, 9, 10, 12, 12, 13};
    return col >= 0 && col < KinmuColumns ? next[col] : KinmuColumns;
}

int PrevColumn(int col)
{
    static constexpr int prev[KinmuColumns] = {0, 0, 1, 1, 3, 4, 4, 6, 7, 7, 9, 10, 10};
    return col >= 0 && col < KinmuColumns ? prev[col] : 0;
}

QString CommitTimeCell(int col, const QString &typed, const QStringList &row,
                       const TMSystem &settings)
{
    TColumnRule rule;
    if (!ruleOf(col, rule))
        return QString();
    const QString min = rule.minCol < 0 ? QString() : row.value(rule.minCol);
    const QString max = rule.fixedMax ? QString::fromLatin1(rule.fixedMax) : row.value(rule.maxCol);
    const bool roundUp = rule.isStart ? settings.RoundStartUp : settings.RoundEndUp;
    const QString bound = Fjutil::NormalizeTimeInput(typed, min, max);
    return Fjutil::NormalizeTimeInput(Fjutil::RoundTimeText(bound, roundUp, settings.RoundMinutes),
                                      min, max);
}

TKinmuTime RowToKinmuTime(const QStringList &row)
{
    TKinmuTime t;
    t.Start = row.value(1);
    t.End = row.value(3);
    for (int i = 0; i < 3; ++i) {
        t.RestStart[i] = row.value(4 + 3 * i);
        t.RestEnd[i] = row.value(6 + 3 * i);
    }
    return t;
}

QStringList KinmuTimeToRow(const TKinmuTime &time)
{
    QStringList row(KinmuColumns);
    row[1] = time.Start;
    row[3] = time.End;
    for (int i = 0; i < 3; ++i) {
        row[4 + 3 * i] = time.RestStart[i];
        row[6 + 3 * i] = time.RestEnd[i];
    }
    return row;
}

bool IsTimeRowValid(const TKinmuTime &time)
{
    const QStringList row = KinmuTimeToRow(time);
    bool any = false;
    for (int col : InputColumns)
        any = any || !row[col].isEmpty();
    if (!any)
        return true;
    // HHMM texts of four digits order as the times do.
    if (time.Start.size() != 4 || time.End.size() != 4 || time.Start >= time.End)
        return false;
    QString lastEnd = time.Start;
    for (int i = 0; i < 3; ++i) {
        const QString &s = time.RestStart[i];
        const QString &e = time.RestEnd[i];
        if (s.isEmpty() && e.isEmpty())
            continue;
        if (s.size() != 4 || e.size() != 4 || s < lastEnd || e < s || e > time.End)
            return false;
        lastEnd = e;
    }
    return true;
}

QString TimeRowErrorText()
{
    return QStringLiteral("休憩時間は勤務時間帯の中に、重ならないように順に設定してください。");
}

} // namespace Confshiftsub
