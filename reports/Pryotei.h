// The printed weekly attendee schedule: seven days of saved plan summaries.
#pragma once

#include "reports/Prdriver.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class TQRLabel;
class TQRMemo;
class TRecordSet;

namespace Pryotei {

// One day column of the week.
struct TDayColumn {
    QString Date;      // "5 (月)"
    QString Ninzu;     // "出勤者(3 名)"
    QStringList Lines; // " 9:00～ レ 山田花子", one per planned staff member
    bool Framed = true;
};

// The memo lines of a day's saved summary (the YOTEI comma text): blank,
// start time, blank, work-type symbol, blank, the name cut to 12 bytes.
QStringList MemoLines(const QString &yotei);
// The column of date in a week ending at last: blank and unframed after
// last; otherwise the date, the count and the lines of the saved summary
// (none: a day never saved, with a count of 0).
TDayColumn DayColumn(const QDate &date, const QDate &last, const std::optional<QString> &yotei);
// Reads the saved summary of the date: nullopt in yotei when the day has no
// row. False with the error text when the table cannot be read.
[[nodiscard]] bool ReadDay(TRecordSet &rs, const QDate &date, std::optional<QString> &yotei,
                           QString &error);

} // namespace Pryotei

// The weekly attendee schedule: one A4 landscape page with seven day columns
// of the staff planned to work, read from the saved plan summaries.
class TFrmPRYotei : public TReportForm {
public:
    explicit TFrmPRYotei(QWidget *owner);

    void SetDates(const QDate &first, const QDate &last);

private:
    void QrbTitleBeforePrint();

    QDate m_first, m_last;
    // The hidden date formats of the range title.
    QString LblCaption01, LblCaption02;
    TQRLabel *QrlFromTo, *QrlSakuseiDate;
    std::array<TQRLabel *, 7> QrlDate{}, QrlNinzu{};
    std::array<TQRMemo *, 7> Qrm{};
};

// Prints the week from first to last (the dialog passes seven days) to a
// printer or a PDF file. A day whose summary cannot be read stops the print
// with the database's message.
void PrintYoteiWeek(QWidget *owner, const QDate &first, const QDate &last);
