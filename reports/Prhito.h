// The printed staff month sheet: one staff member's planned month on a page.
#pragma once

#include "foundation/Prcomm.h"
#include "reports/Prdriver.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TConfigBuffer;
class TQRImage;
class TQRLabel;

namespace Prhito {

// The date cell of a day row: "%2d/%d  " cut to six characters, then the
// weekday letter (" 9/5  月", "12/15 月").
QString DateCellText(const QDate &date);
// The symbol of one quarter hour of the plan: empty for no work, the work
// type's symbol (the placeholder for one the month does not know), underlined
// when the value is negative (work of the shift that began the day before).
QString SlotText(int value, const TConfigBuffer &cache, bool &underline);

} // namespace Prhito

// The staff month sheet: A3 landscape, for each staff member a page with one
// row per day of the period, the day's shift and start time and a ruler of
// the day's 96 quarter hours showing the planned work types.
class TFrmPRHito : public TReportForm {
public:
    explicit TFrmPRHito(QWidget *owner);

    // The staff numbers, one page each in this order.
    void SetKeys(const QStringList &keys);

private:
    void startPass();
    void QRMainNeedData(bool &more);
    void QrbHeaderBeforePrint();
    void QrbDetailBeforePrint();
    int currentKey() const;

    TPRComm m_comm;
    QStringList m_keys;
    int m_rowIndex = 0;
    int m_keyIndex = 0;
    int m_rowCount = 0;
    TQRLabel *QrlYear, *QrlDateTime, *QrlTanto, *QrlStaff;
    TQRLabel *QrlDetail, *QrlShift, *QrlShift2;
    QList<TQRLabel *> Quote; // Quote1 … Quote96
    TQRImage *QriDetail;
    bool m_rulerDrawn = false;
};

// Prints the staff month sheet of each staff member in the list (HITO_NO
// texts), to a printer or a PDF file; nothing for an empty list.
void PrintHitoMonth(QWidget *owner, const QStringList &keys);
