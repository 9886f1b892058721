// Planned and actual labour cost and working minutes of a month.
#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <vector>

class TConfigBuffer;
class TQelDataBuffer;

namespace Mkcommc {

// The planned labour cost (yen) and working minutes of the cache's period,
// from the plan and the staff versions of the cache: for one staff member of
// the cache's list, or for all of them with -1.
void CalcPlanCost(const TConfigBuffer &cache, const TQelDataBuffer &plan, int hitoNo, double &cost,
                  int &minutes);
// The same for the program's month (ConfigBuffer and QelDataBuffer); 0 when
// none is made.
void CalcPlanCost(int hitoNo, double &cost, int &minutes);
// The actual labour cost and working minutes of the cache's period from the
// stored results, for every staff member (the argument is not read). False
// with the error text when the results cannot be read; the sums then hold
// only the rows read before the failure.
[[nodiscard]] bool CalcJissekiCost(const TConfigBuffer &cache, int hitoNo, double &cost,
                                   int &minutes, QString &error);
// One stored results row as the actual labour cost counts it.
struct TJissekiCostRow {
    int HitoNo = 0;
    int DayKey = 0;                // YYYYMMDD as a number when stored as eight digits, else 0
    QString Day;                   // the stored text when it is not eight digits
    std::array<double, 4> Hours{}; // KINTAI_HEI, KINTAI_KYU1, KINTAI_KYU2, KINTAI_YUKYU
    int Pay = 0;                   // SASIHIKISIKYU
};
// The results rows of the days first..last that count for the actual cost,
// ordered by staff member and date. False with the error text when they
// cannot be read; the rows then hold those read before the failure.
[[nodiscard]] bool ReadJissekiCostRows(const QDate &first, const QDate &last,
                                       std::vector<TJissekiCostRow> &rows, QString &error);
// The actual labour cost and working minutes of the cache's period from such
// rows; rows of other days are passed over, so that one read of a year serves
// each of its months.
void CountJissekiCost(const TConfigBuffer &cache, const std::vector<TJissekiCostRow> &rows,
                      double &cost, int &minutes);
// The same for the program's month (ConfigBuffer).
[[nodiscard]] bool CalcJissekiCost(int hitoNo, double &cost, int &minutes, QString &error);

} // namespace Mkcommc
