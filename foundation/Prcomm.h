// The helper every report form carries: titles, names, rulers and day lines of printouts.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "foundation/Prsource.h"

class QObject;
class QPainter;
class QPrinter;
class QPrintPreviewDialog;
class TQuickRep;

// The helper every report form carries: full-width texts, the creation-date
// line and title, names from the cache with a placeholder for missing ones,
// and the ruler and day grid lines of the plan reports.
class TPRComm {
public:
    TPRComm() = default;

    QDate TargetDate;
    int TargetMonth = 0;
    // Paging counters of the report forms' band events; only zeroed here.
    int ItemIndex = 0;
    int ListIndex = 0;
    int ItemCount = 0;
    // Pixels of one hour of the time ruler or one day of the day grid, and of
    // one quarter hour of the ruler; the report form sets them before drawing.
    double UnitWidth = 0;
    double SubUnitWidth = 0;

    void SetTargetDate(const QDate &date);

    // Digits, Latin letters, signs, the blank and half-width katakana in
    // their full-width forms; everything else as it is.
    QString ToZenkaku(const QString &text) const;
    QString GetSakuseiDate() const;
    QString GetTitle(const QString &title) const;
    QString GetHitoName(int hitoNo) const;
    QString GetSagyoName(int hitoNo) const;
    QString GetHitoKubunKigo(int hitoNo) const;
    QString GetSagyoNameByNo(int sagyoNo) const;

    // Hour lines over quarter-hour dots, and day lines with a dotted middle,
    // on the canvas of a report image (with its current brush and pen colour).
    void DrawTimeRuler(QPainter &canvas, int width, int height) const;
    void DrawDayLines(QPainter &canvas, int width, int height) const;
    // Day-of-month and weekday captions of the 31 day columns of a month
    // report (labels dayPrefix1 … dayPrefix31 and weekdayPrefix1 … 31).
    void SetDayLabels(QObject *form, const QString &dayPrefix, const QString &weekdayPrefix) const;
    // The preview window over the desktop's work area, with the given caption.
    void SetupPreview(QPrintPreviewDialog &preview, const QString &caption) const;
};

// Makes the report print on the printer chosen in the print dialog: its
// printer index becomes the position of that printer's name in the list.
void SetQRPrinterIndex(TQuickRep &report, const QPrinter &printer);

namespace Prcomm {
// The first position of name in the printer list, or -1.
int PrinterIndexOf(const QStringList &printers, const QString &name);
} // namespace Prcomm
