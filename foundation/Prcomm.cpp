/*
 * Turns what the registered month source reports into printable texts and draws the grid lines of
 * the plan reports. Every lookup goes through Prcomm::Source(): with no source, or a number the
 * source does not know, names come out as the placeholder. A staff member without a work type or
 * employment type gives an empty text instead. The drawing methods read UnitWidth and
 * SubUnitWidth, so the report form must set those before it draws.
 */
#include "foundation/Prcomm.h"

#include "foundation/Captions.h"
#include "foundation/Fjutil.h"
#include "foundation/Formhelp.h"
#include "platform/Clock.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/Report.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

#include <cmath>

namespace {

// The placeholder of a name the month does not know.
QString hatenaText()
{
    return MKCommCaptions && !MKCommCaptions->hatena.isEmpty() ? MKCommCaptions->hatena : QStringLiteral("?");
}

// The weekday letter of a date, Sunday first.
QString weekdayText(const QDate &date)
{
    // QDate numbers Monday 1 to Sunday 7; % 7 + 1 turns that into Sunday 1 to Saturday 7, e.g.
    // Sunday 7 → 0 → 1 and Monday 1 → 2.
    return Mkcommc::GetWeekdayText(date.dayOfWeek() % 7 + 1);
}

// The displayed business month as "令和7年 5月分".
QString businessMonthText()
{
    // Empty without a source or a valid month, so GetTitle then starts with a lone blank.
    if (!Prcomm::Source())
        return {};
    const QDate month = Prcomm::Source()->BusinessMonth();
    return month.isValid() ? Era::FormatDateTime(QStringLiteral("ggge'年' m'月分'"), month) : QString();
}

} // namespace

void TPRComm::SetTargetDate(const QDate &date)
{
    TargetDate = date;
    TargetMonth = date.isValid() ? date.month() : 0;
}

QString TPRComm::ToZenkaku(const QString &text) const
{
    return Fjutil::ToFullWidth(text);
}

QString TPRComm::GetSakuseiDate() const
{
    // A caption of its own replaces the built-in era format; an empty caption counts as none.
    const QString format = MKCommCaptions && !MKCommCaptions->GetSakuseiDate.isEmpty()
                               ? MKCommCaptions->GetSakuseiDate
                               : QStringLiteral("'作成日 'ggg' 'e'年'm'月'd'日'h'時'n'分'");
    return Era::FormatDateTime(format, Clock::Now());
}

QString TPRComm::GetTitle(const QString &title) const
{
    return ToZenkaku(businessMonthText() + QLatin1Char(' ') + title);
}

QString TPRComm::GetHitoName(int hitoNo) const
{
    TPRCommSource::THitoInfo hito;
    // The staff member is read as on day 1 of the period; an unknown number gives the placeholder.
    if (!Prcomm::Source() || !Prcomm::Source()->HitoOnFirstDay(hitoNo, hito))
        return hatenaText();
    return hito.HitoName;
}

QString TPRComm::GetSagyoName(int hitoNo) const
{
    TPRCommSource::THitoInfo hito;
    // Work type 0 means none, and gives an empty text rather than the placeholder, which is kept
    // for numbers the source cannot resolve.
    if (!Prcomm::Source() || !Prcomm::Source()->HitoOnFirstDay(hitoNo, hito) || hito.MySagyoNo == 0)
        return {};
    return GetSagyoNameByNo(hito.MySagyoNo);
}

QString TPRComm::GetHitoKubunKigo(int hitoNo) const
{
    TPRCommSource::THitoInfo hito;
    if (!Prcomm::Source() || !Prcomm::Source()->HitoOnFirstDay(hitoNo, hito) || hito.KubunNo == 0)
        return {};
    QString kigo;
    // A known employment type number that the source cannot resolve shows the placeholder.
    return Prcomm::Source()->KubunKigo(hito.KubunNo, kigo) ? kigo : hatenaText();
}

QString TPRComm::GetSagyoNameByNo(int sagyoNo) const
{
    QString name;
    return Prcomm::Source() && Prcomm::Source()->SagyoName(sagyoNo, name) ? name : hatenaText();
}

void TPRComm::DrawTimeRuler(QPainter &canvas, int width, int height) const
{
    // The background takes the painter's current brush, and the lines take its current pen colour.
    canvas.fillRect(QRect(0, 0, width, height), canvas.brush());
    QPen pen = canvas.pen();
    pen.setStyle(Qt::DotLine);
    canvas.setPen(pen);
    // The 96 quarter-hour dots come first and the 24 solid hour lines go over them. With UnitWidth
    // 40 and SubUnitWidth 10, dots fall at x = 10, 20, … 960 and hour lines at 40, 80, … 960, so
    // every fourth dot is overdrawn.
    for (int i = 1; i <= 96; ++i) {
        const int x = int(std::trunc(i * SubUnitWidth));
        canvas.drawLine(x, 0, x, height);
    }
    pen.setStyle(Qt::SolidLine);
    canvas.setPen(pen);
    for (int i = 1; i <= 24; ++i) {
        const int x = int(std::trunc(i * UnitWidth));
        canvas.drawLine(x, 0, x, height);
    }
}

void TPRComm::DrawDayLines(QPainter &canvas, int width, int height) const
{
    canvas.fillRect(QRect(0, 0, width, height), canvas.brush());
    QPen pen = canvas.pen();
    pen.setStyle(Qt::SolidLine);
    canvas.setPen(pen);
    // There is one line at the right edge of each of 31 columns, whatever the month's length,
    // followed by a dotted line across the middle.
    for (int i = 1; i <= 31; ++i) {
        const int x = int(std::trunc(i * UnitWidth));
        canvas.drawLine(x, 0, x, height);
    }
    pen.setStyle(Qt::DotLine);
    canvas.setPen(pen);
    canvas.drawLine(0, height / 2, width, height / 2);
}

void TPRComm::SetDayLabels(QObject *form, const QString &dayPrefix,
                           const QString &weekdayPrefix) const
{
    const int dayCount = Prcomm::Source() ? Prcomm::Source()->DayCount() : 0;
    const QDate start = Prcomm::Source() ? Prcomm::Source()->PeriodStart() : QDate();
    // All 31 label pairs must exist even in a shorter month. Days past DayCount, or every day when
    // no source or start date is there, get empty captions. For a period starting on the 21st of a
    // 30-day month, i = 10 gives the 30th.
    for (int i = 1; i <= 31; ++i) {
        auto *day = form->findChild<TQRLabel *>(dayPrefix + QString::number(i));
        auto *weekday = form->findChild<TQRLabel *>(weekdayPrefix + QString::number(i));
        // A form lacking either label of a column raises, naming the column's number.
        if (!day || !weekday)
            throw Exception(QStringLiteral("レポートに日付の欄 %1 がありません。").arg(i));
        if (i <= dayCount && start.isValid()) {
            const QDate date = start.addDays(i - 1);
            day->Caption = ToZenkaku(QString::number(date.day()) + QStringLiteral("日"));
            weekday->Caption = ToZenkaku(QLatin1Char('(') + weekdayText(date) + QLatin1Char(')'));
        } else {
            day->Caption.clear();
            weekday->Caption.clear();
        }
    }
}

void TPRComm::SetupPreview(QPrintPreviewDialog &preview, const QString &caption) const
{
    preview.setWindowTitle(caption);
    // The window gets no minimise or maximise buttons and is sized to the primary screen's work
    // area instead.
    preview.setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        preview.setGeometry(screen->availableGeometry());
}

void SetQRPrinterIndex(TQuickRep &report, const QPrinter &printer)
{
    // The printer names are listed afresh here, so the index follows their current order; a
    // printer without a name gives -1.
    report.PrinterSettings.PrinterIndex =
        Prcomm::PrinterIndexOf(QPrinterInfo::availablePrinterNames(), printer.printerName());
}

namespace Prcomm {

int PrinterIndexOf(const QStringList &printers, const QString &name)
{
    // An empty name gives -1 even when the list holds an empty entry; otherwise the first match
    // counts, e.g. "B" in A, B, B gives 1.
    return name.isEmpty() ? -1 : int(printers.indexOf(name));
}

} // namespace Prcomm
