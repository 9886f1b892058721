#include "foundation/Laborcost.h"

#include "foundation/Confbuf.h"
#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "platform/Exception.h"

#include <algorithm>

namespace Mkcommc {

namespace {

// A stored day text of eight digits as its number, which orders as the text
// does and gives it back; 0 for any other text, which is then kept as text.
int dayKey(const QString &day)
{
    if (day.size() != 8 || day.front() == u'0')
        return 0;
    int key = 0;
    for (const QChar c : day) {
        if (c < u'0' || c > u'9')
            return 0;
        key = key * 10 + (c.unicode() - u'0');
    }
    return key;
}

// The stored text of a row's day.
QString dayText(const TJissekiCostRow &row)
{
    return row.DayKey ? QString::number(row.DayKey) : row.Day;
}

bool dayBefore(const TJissekiCostRow &row, int key, const QString &day)
{
    return row.DayKey && key ? row.DayKey < key : dayText(row) < day;
}

bool dayAfter(const TJissekiCostRow &row, int key, const QString &day)
{
    return row.DayKey && key ? row.DayKey > key : dayText(row) > day;
}

} // namespace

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
                // The day rows read in place: the year's view counts twelve
                // months of every member's slots. A row the plan does not
                // hold reads as the buffer's getter has it, -1 in every slot.
                const qint32 *today = plan.HitoSagyoRow(s, d);
                const qint32 *next = plan.HitoSagyoRow(s, d + 1);
                const auto slot = [](const qint32 *row, int t) { return row ? row[t] : -1; };
                bool dayWorked = false;
                for (int t = 1; t <= 96; ++t) {
                    if (slot(today, t) > 0) {
                        ++quarters;
                        wage += h.JikyuSlot[type][t - 1];
                        dayWorked = true;
                    }
                }
                // The part of the shift that runs on past midnight, paid at
                // the rates of the second planning day.
                for (int t = 1; t <= 96; ++t) {
                    if (slot(next, t) < 0) {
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

bool ReadJissekiCostRows(const QDate &first, const QDate &last, std::vector<TJissekiCostRow> &rows,
                         QString &error)
{
    rows.clear();
    const QString format = QStringLiteral("yyyyMMdd");
    // A year of a shop's results is a hundred thousand rows: they are read
    // straight from the database, their columns found once.
    TDirectRecordSet rs(Database);
    bool ok = true;
    try {
        if (!rs.Open(TSqlStatement("QR_SEL_JISSEKI_PERIOD",
                                   {first.toString(format), last.toString(format)}),
                     error))
            return false;
        const int hito = rs.Column(QStringLiteral("HITO_NO"));
        const int date = rs.Column(QStringLiteral("YYYYMMDD"));
        const int hours[] = {
            rs.Column(QStringLiteral("KINTAI_HEI")), rs.Column(QStringLiteral("KINTAI_KYU1")),
            rs.Column(QStringLiteral("KINTAI_KYU2")), rs.Column(QStringLiteral("KINTAI_YUKYU"))};
        const int pay = rs.Column(QStringLiteral("SASIHIKISIKYU"));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            TJissekiCostRow row;
            row.HitoNo = int(rs.Integer(hito));
            const QString day = rs.Text(date);
            row.DayKey = dayKey(day);
            if (!row.DayKey)
                row.Day = day;
            row.Hours = {rs.Real(hours[0]), rs.Real(hours[1]), rs.Real(hours[2]),
                         rs.Real(hours[3])};
            row.Pay = int(rs.Integer(pay));
            rows.push_back(row);
        }
    } catch (const Exception &e) {
        error = e.Message();
        ok = false;
    }
    // Read in the table's own order, which walks its pages once, and put in
    // order here: following the key's order would look up every row apart.
    std::sort(rows.begin(), rows.end(), [](const TJissekiCostRow &a, const TJissekiCostRow &b) {
        if (a.HitoNo != b.HitoNo)
            return a.HitoNo < b.HitoNo;
        return a.DayKey && b.DayKey ? a.DayKey < b.DayKey : dayText(a) < dayText(b);
    });
    return ok;
}

void CountJissekiCost(const TConfigBuffer &cb, const std::vector<TJissekiCostRow> &rows,
                      double &cost, int &minutes)
{
    // Each staff member's rows form one run, so that a monthly-paid one
    // counts exactly once.
    const QString format = QStringLiteral("yyyyMMdd");
    const QString first = cb.PeriodStart.toString(format), last = cb.PeriodEnd.toString(format);
    const int firstKey = dayKey(first), lastKey = dayKey(last);
    double total = 0;
    int quarters = 0;
    int previous = -1;
    bool firstTaken = false;
    for (const TJissekiCostRow &row : rows) {
        if (dayBefore(row, firstKey, first) || dayAfter(row, lastKey, last))
            continue; // the same bounds as the period's query
        if (row.HitoNo != previous)
            firstTaken = false;
        bool counts = false;
        const QDate date = row.DayKey
                               ? QDate(row.DayKey / 10000, row.DayKey / 100 % 100, row.DayKey % 100)
                               : Fjutil::YYYYMMDDToDate(row.Day);
        if (const THito *h = cb.FindHito(cb.DateToDay(date), row.HitoNo)) {
            counts = h->TSUKIBARAI == 0 || !firstTaken;
            if (h->TSUKIBARAI != 0)
                firstTaken = true;
        }
        if (counts) {
            quarters = int(quarters + row.Hours[0] + row.Hours[1] + row.Hours[2] + row.Hours[3]);
            total += row.Pay;
        }
        previous = row.HitoNo;
    }
    cost = total;
    minutes = quarters * 15;
}

bool CalcJissekiCost(const TConfigBuffer &cb, int /*hitoNo*/, double &cost, int &minutes,
                     QString &error)
{
    // The rows read before a failure still count.
    std::vector<TJissekiCostRow> rows;
    const bool ok = ReadJissekiCostRows(cb.PeriodStart, cb.PeriodEnd, rows, error);
    CountJissekiCost(cb, rows, cost, minutes);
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
