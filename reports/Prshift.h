// The printed monthly shift plan: the staff of each work type over the period.
#pragma once

#include "foundation/Prcomm.h"
#include "reports/Prdriver.h"

#include <QList>
#include <QString>
#include <QStringList>

class TConfigBuffer;
class TQRImage;
class TQRLabel;

namespace Prshift {

// The position in the cache's ordered staff list, from position from on, of
// the next staff member whose version on day 1 of the period has the work
// type as their own; -1 when there is none. Staff who join later in the
// period have no such version and are left out.
int NextStaffRow(const TConfigBuffer &cache, int from, int sagyoNo);
// A day cell of a staff row: the shift text of the day (the pattern's symbol,
// or the start time in time mode), empty past the period's last day.
QString DayCellText(int hitoNo, int day, int dayCount, bool symbolMode);

} // namespace Prshift

// The monthly shift plan: A3 landscape, for each chosen work type a heading
// with its name and the 31 day columns, then one row per staff member whose
// own work type it is, with the shift of every day. A work type whose rows
// run onto the next page gets its heading again there.
class TFrmPRShift : public TReportForm {
public:
    explicit TFrmPRShift(QWidget *owner);

    // The work types (SAGYO_NO texts) in print order, and whether days print
    // as pattern symbols (0) or start times (any other value).
    void SetKeys(const QStringList &keys, int displaySwitch);

private:
    void startPass();
    void QrbSubDetailNeedData(bool &more);
    void QrbDetailBeforePrint();
    void QrbSubDetailBeforePrint();
    void endWorkType();

    TPRComm m_comm;
    QStringList m_keys;
    int m_sagyoIndex = 0;
    int m_staffPos = 0;
    int m_displaySwitch = 0;
    TQRLabel *QrlYear, *QrlDateTime, *QrlShiten, *LblSagyo, *QrlKeitai, *QrlTanto;
    QList<TQRLabel *> QrlShift; // QrlShift1 … QrlShift31
    TQRImage *QriDetail, *QriSubDetail;
    bool m_linesDrawn = false;
};

// Prints the monthly shift plan of the work types in the list (SAGYO_NO
// texts), to a printer or a PDF file; nothing for an empty list.
void PrintShiftPlan(QWidget *owner, const QStringList &keys, int displaySwitch);
