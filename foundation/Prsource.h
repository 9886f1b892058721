// What the print helpers read of the loaded month, and where the month registers it.
#pragma once

#include <QDate>
#include <QString>

// What the print helpers read of the loaded month: the period and the staff,
// work types and employment types of the master-data cache. The cache hands
// itself in through Prcomm::SetSource when it loads a month.
class TPRCommSource {
public:
    virtual ~TPRCommSource() = default;

    struct THitoInfo {
        QString HitoName;
        int MySagyoNo = 0;
        int KubunNo = 0;
    };

    virtual QDate PeriodStart() const = 0;
    virtual int DayCount() const = 0;
    // The first day of the displayed business month.
    virtual QDate BusinessMonth() const = 0;
    // The staff member's version on day 1 of the period.
    virtual bool HitoOnFirstDay(int hitoNo, THitoInfo &info) const = 0;
    virtual bool SagyoName(int sagyoNo, QString &name) const = 0;
    virtual bool KubunKigo(int kubunNo, QString &kigo) const = 0;
};

namespace Prcomm {
void SetSource(const TPRCommSource *source); // not owned; null: nothing loaded
const TPRCommSource *Source();
} // namespace Prcomm
