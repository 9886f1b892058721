// Planned and actual labour cost and working minutes of a month.
#pragma once

#include <QString>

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
// The same for the program's month (ConfigBuffer).
[[nodiscard]] bool CalcJissekiCost(int hitoNo, double &cost, int &minutes, QString &error);

} // namespace Mkcommc
