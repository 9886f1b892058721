// The printed shift-pattern master list.
#pragma once

#include "reports/Prdriver.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>

struct TMShift;
class TQRBand;
class TQRLabel;
class TQRShape;

namespace Prconfshift {

// The texts of one printed row of the shift-pattern list. A null pattern is
// the empty row between the system patterns and the user's.
struct TShiftRow {
    bool Empty = true;
    QString No, Name, Bunrui, Kigo, Kinmu, KinmuSum, KyukeiSum, JitsudoSum;
    std::array<QString, 3> Kyukei;
    QColor Color = Qt::white;
};

// The row of a pattern printed with the given running number (from 1).
TShiftRow ShiftRow(const TMShift *shift, int number);

} // namespace Prconfshift

// The printed shift-pattern list: A3 portrait, a header on every page and one
// row per pattern, numbered again from 1 after the empty row.
class TFrmPRConfShift : public TReportForm {
public:
    explicit TFrmPRConfShift(QWidget *owner);

    // The patterns to print (not owned; they must outlive the printing).
    void SetList(const QList<const TMShift *> &list);
    QString Title() const;

private:
    void detailBeforePrint();

    QList<const TMShift *> m_list;
    int m_index = 0;
    int m_count = 0;
    int m_number = 0;
    TQRLabel *QrlTitle;
    TQRLabel *QrlDateTime;
    TQRLabel *QrlNo, *QrlName, *QrlBunrui, *QrlKigo, *QrlKinmu;
    std::array<TQRLabel *, 3> QrlKyukei;
    TQRLabel *QrlKinmuSum, *QrlKyukeiSum, *QrlJitsudoSum;
    TQRShape *QrsColor;
};

// Prints the patterns (system patterns, a null entry, then the user's) to a
// printer or a PDF file chosen in the print dialog.
void PrintConfShift(QWidget *owner, const QList<const TMShift *> &shifts);
