#include "foundation/Laborcost.h"

#include "foundation/Confbuf.h"
#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"
#include "platform/Exception.h"

namespace Mkcommc {

void CalcPlanCost(const TConfigBuffer &cb, const TQelDataBuffer &plan, int hitoNo, double &cost,
                  int &minutes)
{
    cost = 0;
    minutes = 0;
    QList<int> staff;
    if (hitoNo == -1)
        staff = cb.HitoList;
    else if (cb.HitoList.contains(hitoNo))
        staff = {hitoNo};

    constexpr int PaidLeavePattern = 4;
    qint64 wage = 0; // sum of hourly wages over the quarter hours worked
    qint64 leave = 0;
    qint64 perDayA = 0; // commuting per day, and the monthly commuting once
    qint64 perDayB = 0; // the other allowances per day, and the monthly ones once
    qint64 quarters = 0;
    for (const int s : std::as_const(staff)) {
        qint64 monthly1 = 0;
        qint64 monthly2 = 0;
        bool worked = false;
        for (int d = 1; d <= cb.DayCount; ++d) {
            const THito *version = cb.FindHito(d, s);
            if (!version || !version->VALID)
                continue;
            const THito &h = *version;
            const int leaveQuarters = int(h.YUKYU_LEN * 4);
            if (d == 1) {
                monthly1 = h.KotsuMonth;
                monthly2 = h.TeateMonthSum;
            }
            const int pattern = plan.GetHitoDayState(s, d);
            int type = plan.GetHitoDayFlag(s, d);
            if (type < 0 || type > 2)
                type = 0; // an unknown wage type is paid at the weekday rate
            if (pattern == PaidLeavePattern) {
                leave += h.YUKYU_KIN;
                quarters += leaveQuarters;
            } else if (cb.IsWorkShift(pattern)) {
                bool dayWorked = false;
                for (int t = 1; t <= 96; ++t) {
                    if (plan.GetHitoSagyo(s, d, t) > 0) {
                        ++quarters;
                        wage += h.JikyuSlot[type][t - 1];
                        dayWorked = true;
                    }
                }
                // The part of the shift that runs on past midnight, paid at
                // the rates of the second planning day.
                for (int t = 1; t <= 96; ++t) {
                    if (plan.GetHitoSagyo(s, d + 1, t) < 0) {
                        ++quarters;
                        wage += h.JikyuSlot[type][96 + t - 1];
                        dayWorked = true;
                    }
                }
                if (dayWorked) {
                    worked = true;
                    perDayA += h.KotsuDay;
                    perDayB += type == 0   ? h.TeateDaySum
                               : type == 1 ? h.TeateDaySum1
                                           : h.TeateDaySum2;
                }
            }
        }
        if (worked) {
            perDayA += monthly1;
            perDayB += monthly2;
        }
    }
    cost = double(wage) * 0.25 + double(leave + perDayA + perDayB);
    minutes = int(quarters * 15);
}

void CalcPlanCost(int hitoNo, double &cost, int &minutes)
{
    cost = 0;
    minutes = 0;
    if (ConfigBuffer && QelDataBuffer)
        CalcPlanCost(*ConfigBuffer, *QelDataBuffer, hitoNo, cost, minutes);
}

bool CalcJissekiCost(const TConfigBuffer &cb, int /*hitoNo*/, double &cost, int &minutes,
                     QString &error)
{
    cost = 0;
    minutes = 0;
    // Ordered by staff member, so that each staff member's rows form one run
    // and a monthly-paid one counts exactly once.
    const QString format = QStringLiteral("yyyyMMdd");
    TRecordSet rs(Database);
    try {
        if (!rs.Open(TSqlStatement("QR_SEL_JISSEKI_PERIOD", {cb.PeriodStart.toString(format),
                                                             cb.PeriodEnd.toString(format)}),
                     error))
            return false;
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }

    bool ok = true;
    double total = 0;
    int quarters = 0;
    try {
        int previous = -1;
        bool firstTaken = false;
        for (; rs.NotXOF(); rs.MoveNext()) {
            const int hito = rs.NVLAsInt(QStringLiteral("HITO_NO"), 0);
            if (hito != previous)
                firstTaken = false;
            const int d =
                cb.DateToDay(Fjutil::YYYYMMDDToDate(rs.NVLValue(QStringLiteral("YYYYMMDD"))));
            bool counts = false;
            if (const THito *h = cb.FindHito(d, hito)) {
                counts = h->TSUKIBARAI == 0 || !firstTaken;
                if (h->TSUKIBARAI != 0)
                    firstTaken = true;
            }
            if (counts) {
                quarters = int(quarters + rs.NVLAsDouble(QStringLiteral("KINTAI_HEI"), 0) +
                               rs.NVLAsDouble(QStringLiteral("KINTAI_KYU1"), 0) +
                               rs.NVLAsDouble(QStringLiteral("KINTAI_KYU2"), 0) +
                               rs.NVLAsDouble(QStringLiteral("KINTAI_YUKYU"), 0));
                total += rs.NVLAsInt(QStringLiteral("SASIHIKISIKYU"), 0);
            }
            previous = hito;
        }
    } catch (const Exception &e) {
        error = e.Message();
        ok = false;
    }
    cost = total;
    minutes = quarters * 15;
    return ok;
}

bool CalcJissekiCost(int hitoNo, double &cost, int &minutes, QString &error)
{
    if (!ConfigBuffer) {
        cost = 0;
        minutes = 0;
        error = QStringLiteral("月のマスタが読み込まれていません。");
        return false;
    }
    return CalcJissekiCost(*ConfigBuffer, hitoNo, cost, minutes, error);
}

} // namespace Mkcommc
