// The pay slip of one staff member computed from the results and the month cache.
#pragma once

#include "foundation/Confbuf.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class TKyuyoClass;

// The pay slip of one staff member computed from the results rows and the
// staff versions of a month cache. Money is summed in integers: the basic pay
// in quarter yen (the rate of each worked quarter hour), hours in quarter
// hours, paid-leave hours in hundredths; the basic pay is rounded once.
namespace Kyuyocalc {

// What the results rows add to a slip, before the totals.
struct TSlipSums {
    std::array<qint64, 3> Quarters{}; // worked quarter hours by wage type
    qint64 YukyuHundredths = 0;       // paid-leave hours x 100
    qint64 KihonQuarterYen = 0;       // basic pay x 4
    std::array<qint64, 5> Teate{};    // allowances 0-4
    qint64 HolidayTeate1 = 0;
    qint64 HolidayTeate2 = 0;
};

// One results row as the calculation reads it.
struct TResultDay {
    QDate Date;
    int Kubun = 0;
    int JikyuType = 0;
    QString SlotText;
};

// Adds one results row under the staff version of its day.
void AddDay(const TResultDay &day, const THito &version, TSlipSums &sums);

// A pay amount in whole yen from hundredths of a yen: a fraction above the
// threshold (hundredths, 0-100) rounds up, one at or below it is dropped.
qint64 RoundFraction(qint64 hundredths, int threshold);

// The totals of a slip from its current values: insurance and deduction
// sums, the rounded basic pay, taxable and non-taxable pay, net pay by the
// way of payment. Zeroes what does not apply to the version.
void CalcTotals(TKyuyoClass &slip, const THito &version, int roundThreshold);

// The day number of a "yyyymmdd" text within the cache's pay period; 0 when
// the text is no date of the period.
int TextToDay(const TConfigBuffer &cache, const QString &yyyymmdd);

struct TSlipResult {
    bool Calculated = false;
    std::optional<THito> Version;       // the staff version the slip was made with
    QList<QDate> DaysWithoutVersion;    // results rows left out: no staff version
    QList<QDate> WorkedDaysWithoutTime; // 出勤 rows with no worked quarter hour
};

// Calculates a slip into the cleared sets: a monthly one for a 6-character
// key (the cache's pay period) or a daily one for a "yyyymmdd" key. A daily
// slip keeps the pay date it had (keepPayDate) or takes today. Not
// calculated: a daily key on which the member is paid monthly or has no
// version, a monthly period without a monthly version, or an unreadable
// table (error set).
TSlipResult CalculateSlip(const TConfigBuffer &cache, TKyuyoClass &keys, TKyuyoClass &slip,
                          const QString &key, int hitoNo, const QDate &keepPayDate, QString &error);

} // namespace Kyuyocalc
