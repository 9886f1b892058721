// The rules of the monthly results entry: typed times, the monthly payment
// lock, the month's totals and the copy of the plan.
#pragma once

#include "results/Kinmuyotei.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class TConfigBuffer;
class THitoJisseki;
class THitoJissekiBuf;

// The results entry keeps one staff member's period in a results buffer whose
// row 0 is the day before the period, rows 1..n its days and row n + 1 the day
// after, so that the neighbouring days' times bound what is typed. The screen
// only reads its controls and calls these rules.
namespace Jissekiinput {

// Columns of the entry's day grid.
inline constexpr int ColDate = 0;
inline constexpr int ColKubun = 1;
inline constexpr int ColJikyuType = 2;
inline constexpr int ColStart = 3;
inline constexpr int ColEnd = 5;
inline constexpr int ColCount = 15;

// The "～" columns between a start and its end.
bool IsSeparatorColumn(int col);
// The columns of the eight times: start, end and three breaks.
bool IsTimeColumn(int col);
// Where Enter and Right, and Left, go from a column; NextColumn may give
// ColCount (beyond the last column).
int NextColumn(int col);
int PrevColumn(int col);
// The stored time a time column shows.
QString ColumnTime(const THitoJisseki &row, int col);

// How typed times are rounded: the settings' directions of starts and ends
// and the unit of 15 or 30 minutes.
struct TRounding {
    bool StartUp = false;
    bool EndUp = false;
    int Unit = 30;
    static TRounding FromCache(const TConfigBuffer &cache);
};

// The bounds of a time column of day row (1..n) from the times already stored:
// a start from the previous day's end past midnight to 2400, an end from the
// start to 3600 or the next day's start 24 hours later, a break inside the
// working time and a break's end after its start.
void TimeBounds(THitoJissekiBuf &buf, int row, int col, QString &min, QString &max);
// A typed time of the column as it is kept: read within the bounds, rounded
// and bounded again. A time at or before the lower bound is read as the same
// time of the next day; past the upper bound even so, a start becomes the
// lower bound and an end the upper one, so a typed end never makes a day
// empty. Empty for input that is no time.
QString NormalizeTyped(const QString &typed, int col, const QString &min, const QString &max,
                       const TRounding &rounding);
// Reads the typed time of the column of day row, stores it in the row and
// returns the text kept.
QString StoreTypedTime(THitoJissekiBuf &buf, int row, int col, const QString &typed,
                       const TRounding &rounding);

// A day the staff member may have results on: not before the first editable
// date, with a valid version.
bool IsDayAvailable(const TConfigBuffer &cache, int hitoNo, int day);
// Available and not committed.
bool IsRowEditable(const TConfigBuffer &cache, THitoJissekiBuf &buf, int hitoNo, int day);

// A monthly-paid staff member's period is paid as a whole: once one of its
// monthly-paid days is committed, every monthly-paid day of the period is
// held as committed.
void ApplyMonthlyLock(const TConfigBuffer &cache, THitoJissekiBuf &buf, int hitoNo);
// After a change of a monthly-paid day the whole stored month is to be
// written again, so that every day is paid anew.
void MarkMonthlyChange(const TConfigBuffer &cache, THitoJissekiBuf &buf, int hitoNo, int day);

// Paid-leave minutes of a row: those of the day's version for a row of kind 2.
int YukyuMinutesOfDay(const TConfigBuffer &cache, THitoJissekiBuf &buf, int hitoNo, int day);
// Actual and paid-leave minutes of days 1..n, the outer days left out.
struct TMonthTotals {
    int Jitsudo = 0;
    int Yukyu = 0;
};
TMonthTotals CalcMonthTotals(const TConfigBuffer &cache, THitoJissekiBuf &buf, int hitoNo);

// Whether the plan copy fills the day: an editable row with nothing entered,
// on a day up to today, planned as worked or as paid leave the staff member
// has hours for. The preview shows exactly these days.
bool PlanCopies(const TConfigBuffer &cache, THitoJissekiBuf &buf, int hitoNo, int day,
                const TKinmuYotei &plan, const QDate &today);
// Copies the plans (plans[i] is day i + 1) into the rows they fill, the
// times read as typed; changed is called with each day filled. Returns the
// number of days filled.
int CopyPlan(const TConfigBuffer &cache, THitoJissekiBuf &buf, int hitoNo,
             const QList<TKinmuYotei> &plans, const QDate &today, const TRounding &rounding,
             const std::function<void(int day)> &changed);

} // namespace Jissekiinput
