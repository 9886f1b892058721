/*
 * Implements the results-entry rules of the header: grid navigation from fixed next/previous
 * tables, the bounds, reading and rounding of typed times, the monthly-pay lock, the month's
 * totals and the plan copy. A typed time goes through TimeBounds, then NormalizeTyped, then
 * storeTime inside StoreTypedTime, and CopyPlan sends plan times down the same path, so copied
 * times obey the same bounds and rounding. The functions keep no state of their own and work on
 * the caller's config cache and results buffer, whose day rows are 1..lastDay between the outer
 * rows.
 */
#include "results/Jissekiinput.h"

#include "foundation/Confbuf.h"
#include "platform/Sysutils.h"
#include "results/Prjissekim.h"

#include <algorithm>

namespace {

using namespace Jissekiinput;

// Index = current column; Enter and Right, then Left.
constexpr int NextMap[ColCount] = {1, 2, 3, 5, 5, 6, 8, 7, 9, 11, 11, 12, 14, 14, 15};
// The separators 4, 7, 10 and 13 are stepped over: Right from 3 lands on 5 and Left from 5 on 3,
// while Right from 14 gives 15, which is ColCount.
constexpr int PrevMap[ColCount] = {0, 0, 1, 2, 3, 3, 5, 6, 6, 8, 9, 9, 11, 12, 12};

// The break (0-2) of a break column, -1 for the others.
int breakOf(int col)
{
    // Columns 6 and 8 give break 0, columns 9 and 11 give break 1, and columns 12 and 14 give
    // break 2.
    return col >= 6 && col <= 14 && !IsSeparatorColumn(col) ? (col - 6) / 3 : -1;
}
bool isBreakStart(int col)
{
    // The starts are 6, 9 and 12, and the other break columns (8, 11, 14) are ends.
    return breakOf(col) >= 0 && (col - 6) % 3 == 0;
}
// The columns whose time ends something: the end and the breaks' ends.
bool isEndColumn(int col)
{
    return col == ColEnd || (breakOf(col) >= 0 && !isBreakStart(col));
}

int hhmm(const QString &text)
{
    return Sysutils::StrToIntDef(text, 0);
}
QString fourDigits(int value)
{
    // Pads to four digits, so 930 gives "0930". This keeps the plain string comparisons of the
    // bounds in time order.
    return QString::asprintf("%4.4d", value);
}

void storeTime(THitoJisseki &row, int col, const QString &text)
{
    // A column that holds no time falls through and stores nothing.
    if (col == ColStart)
        row.SetStart(text);
    else if (col == ColEnd)
        row.SetEnd(text);
    else if (isBreakStart(col))
        row.SetKyukeiStart(breakOf(col), text);
    else if (breakOf(col) >= 0)
        row.SetKyukeiEnd(breakOf(col), text);
}

QString planTime(const TKinmuTime &time, int col)
{
    if (col == ColStart)
        return time.Start;
    if (col == ColEnd)
        return time.End;
    // CopyPlan passes only start, end and break columns, so b is 0-2 here.
    const auto b = size_t(breakOf(col));
    return isBreakStart(col) ? time.RestStart.at(b) : time.RestEnd.at(b);
}

} // namespace

bool Jissekiinput::IsSeparatorColumn(int col)
{
    return col == 4 || col == 7 || col == 10 || col == 13;
}

bool Jissekiinput::IsTimeColumn(int col)
{
    return col >= ColStart && col < ColCount && !IsSeparatorColumn(col);
}

int Jissekiinput::NextColumn(int col)
{
    return col >= 0 && col < ColCount ? NextMap[col] : ColCount;
}

int Jissekiinput::PrevColumn(int col)
{
    return col >= 0 && col < ColCount ? PrevMap[col] : 0;
}

QString Jissekiinput::ColumnTime(const THitoJisseki &row, int col)
{
    if (col == ColStart)
        return row.GetStart();
    if (col == ColEnd)
        return row.GetEnd();
    const int b = breakOf(col);
    if (b < 0)
        return QString();
    return isBreakStart(col) ? row.GetKyukeiStart(b) : row.GetKyukeiEnd(b);
}

Jissekiinput::TRounding Jissekiinput::TRounding::FromCache(const TConfigBuffer &cache)
{
    return {cache.RoundStartUp, cache.RoundEndUp, cache.RoundMinutes};
}

void Jissekiinput::TimeBounds(THitoJissekiBuf &buf, int row, int col, QString &min, QString &max)
{
    // Reading rows row - 1 and row + 1 needs the outer rows, so row must be a day row 1..n.
    const THitoJisseki &r = *buf.GetItem(row);
    min.clear();
    max.clear();
    if (col == ColStart) {
        // A shift of the day before that ran past midnight holds its hours.
        const QString previousEnd = buf.GetItem(row - 1)->GetEnd();
        // A previous end of "2630" gives a lower bound of "0230". An end at or before 2400 leaves
        // the start unbounded below.
        if (previousEnd.size() == 4 && previousEnd > QStringLiteral("2400"))
            min = fourDigits(hhmm(previousEnd) - 2400);
        max = QStringLiteral("2400");
    } else if (col == ColEnd) {
        min = r.GetStart();
        max = QStringLiteral("3600");
        // A next start of "0800" caps the end at "3200". std::min compares the texts, which is
        // valid because both have four digits.
        const QString nextStart = buf.GetItem(row + 1)->GetStart();
        if (!nextStart.isEmpty())
            max = std::min(max, fourDigits(hhmm(nextStart) + 2400));
    } else if (isBreakStart(col)) {
        min = r.GetStart();
        max = r.GetEnd();
    } else if (breakOf(col) >= 0) {
        // A break's end may not precede its own start and may not pass the day's end.
        min = r.GetKyukeiStart(breakOf(col));
        max = r.GetEnd();
    }
}

QString Jissekiinput::NormalizeTyped(const QString &typed, int col, const QString &min,
                                     const QString &max, const TRounding &rounding)
{
    QString t = Fjutil::NormalizeTimeInput(typed, min, max);
    // NormalizeTimeInput falls back to the lower bound when the next-day
    // reading passes the upper one; for an end that would be an empty day.
    if (isEndColumn(col) && !t.isEmpty() && t == min && min != max)
        t = max;
    // Ends, including the break ends, round by EndUp, and starts by StartUp.
    const bool up = isEndColumn(col) ? rounding.EndUp : rounding.StartUp;
    t = Fjutil::RoundTimeText(t, up, rounding.Unit);
    if (t.isEmpty())
        return t;
    // Rounding only moves a time that is in bounds already, so the bounds
    // now hold it; the next-day reading is not applied a second time.
    if (t <= min)
        t = min;
    if (t > max)
        t = max;
    return t;
}

QString Jissekiinput::StoreTypedTime(THitoJissekiBuf &buf, int row, int col, const QString &typed,
                                     const TRounding &rounding)
{
    QString min, max;
    TimeBounds(buf, row, col, min, max);
    const QString kept = NormalizeTyped(typed, col, min, max, rounding);
    // An empty result is stored as well, which clears the cell.
    storeTime(*buf.GetItem(row), col, kept);
    return kept;
}

bool Jissekiinput::IsDayAvailable(const TConfigBuffer &cache, int hitoNo, int day)
{
    return day >= 1 && day <= cache.DayCount && !cache.IsBeforeEditStart(day) &&
           cache.IsHitoValid(day, hitoNo);
}

bool Jissekiinput::IsRowEditable(const TConfigBuffer &cache, THitoJissekiBuf &buf, int hitoNo,
                                 int day)
{
    // The day < Count() check keeps GetItem inside the buffer.
    return IsDayAvailable(cache, hitoNo, day) && day < buf.Count() &&
           buf.GetItem(day)->IsEditable();
}

namespace {

bool monthlyPaid(const TConfigBuffer &cache, int hitoNo, int day)
{
    const THito *v = cache.FindHito(day, hitoNo);
    return v && v->TSUKIBARAI != 0;
}

// The days 1..n that the buffer holds rows for.
int lastDay(const TConfigBuffer &cache, THitoJissekiBuf &buf)
{
    return std::min(cache.DayCount, buf.Count() - 1);
}

} // namespace

void Jissekiinput::ApplyMonthlyLock(const TConfigBuffer &cache, THitoJissekiBuf &buf, int hitoNo)
{
    const int n = lastDay(cache, buf);
    bool locked = false;
    // The search stops at the first monthly-paid day that is no longer editable.
    for (int i = 1; i <= n && !locked; ++i)
        locked = monthlyPaid(cache, hitoNo, i) && !buf.GetItem(i)->IsEditable();
    if (!locked)
        return;
    for (int i = 1; i <= n; ++i)
        if (monthlyPaid(cache, hitoNo, i))
            buf.GetItem(i)->SetCommitted();
}

void Jissekiinput::MarkMonthlyChange(const TConfigBuffer &cache, THitoJissekiBuf &buf, int hitoNo,
                                     int day)
{
    // Day 0 and days that are not monthly paid change nothing.
    if (day <= 0 || !monthlyPaid(cache, hitoNo, day))
        return;
    const int n = lastDay(cache, buf);
    for (int i = 1; i <= n; ++i)
        if (buf.GetItem(i)->Loaded)
            buf.GetItem(i)->SetModified(true);
}

int Jissekiinput::YukyuMinutesOfDay(const TConfigBuffer &cache, THitoJissekiBuf &buf, int hitoNo,
                                    int day)
{
    if (day < 1 || day >= buf.Count() || !buf.GetItem(day)->IsYukyu())
        return 0;
    const THito *v = cache.FindHito(day, hitoNo);
    return v ? Kinmuyotei::YukyuMinutes(*v) : 0;
}

Jissekiinput::TMonthTotals Jissekiinput::CalcMonthTotals(const TConfigBuffer &cache,
                                                         THitoJissekiBuf &buf, int hitoNo)
{
    TMonthTotals totals;
    if (buf.Count() == 0)
        return totals;
    buf.CalcTotals();
    // The outer days are loaded only to bound the typed times.
    totals.Jitsudo = buf.JitsudoSum - buf.GetItem(0)->JitsudoMinutes();
    if (buf.Count() > 1)
        totals.Jitsudo -= buf.GetItem(buf.Count() - 1)->JitsudoMinutes();
    const int n = lastDay(cache, buf);
    for (int i = 1; i <= n; ++i)
        totals.Yukyu += YukyuMinutesOfDay(cache, buf, hitoNo, i);
    return totals;
}

bool Jissekiinput::PlanCopies(const TConfigBuffer &cache, THitoJissekiBuf &buf, int hitoNo, int day,
                              const TKinmuYotei &plan, const QDate &today)
{
    // JKUBUN 0 means nothing has been entered yet; days after today are never filled.
    if (!IsRowEditable(cache, buf, hitoNo, day) || buf.GetItem(day)->JKUBUN != 0 ||
        cache.DayToDate(day) > today)
        return false;
    if (plan.Kubun == 1)
        return true;
    if (plan.Kubun != 2)
        return false;
    const THito *v = cache.FindHito(day, hitoNo);
    return v && Kinmuyotei::YukyuMinutes(*v) > 0;
}

int Jissekiinput::CopyPlan(const TConfigBuffer &cache, THitoJissekiBuf &buf, int hitoNo,
                           const QList<TKinmuYotei> &plans, const QDate &today,
                           const TRounding &rounding, const std::function<void(int day)> &changed)
{
    // The start is stored before the end, and both before the breaks, because each column's bounds
    // read the times already stored in the row.
    static constexpr int Order[] = {ColStart, ColEnd, 6, 8, 9, 11, 12, 14};
    int copied = 0;
    // Days past the end of the plan list are not touched.
    const int n = std::min(lastDay(cache, buf), int(plans.size()));
    for (int day = 1; day <= n; ++day) {
        const TKinmuYotei &plan = plans.at(day - 1);
        if (!PlanCopies(cache, buf, hitoNo, day, plan, today))
            continue;
        THitoJisseki &row = *buf.GetItem(day);
        // A paid-leave plan (kind 2) sets only the kind and copies no times.
        row.SetKubun(plan.Kubun);
        if (plan.Kubun == 1) {
            row.SetJikyuType(plan.JikyuType);
            for (int col : Order)
                StoreTypedTime(buf, day, col, planTime(plan.Time, col), rounding);
        }
        ++copied;
        if (changed)
            changed(day);
    }
    return copied;
}
