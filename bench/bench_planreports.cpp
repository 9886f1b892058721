// The plan printouts of a month of 300 staff and 50 work types over 31 days:
// the monthly shift plan of every work type and the staff month sheet of
// every staff member, each prepared and printed to a PDF file through the
// print run, against drawing the same texts and lines straight onto a
// QPdfWriter in the same run. Prints both times, their ratio and the peak
// memory.

#include "bench/PlanBench.h"
#include "foundation/Prcomm.h"
#include "platform/PrintSeam.h"
#include "platform/Report.h"
#include "reports/Prhito.h"
#include "reports/Prshift.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <sys/resource.h>

namespace {

constexpr int StaffCount = 300;
constexpr int SagyoCount = 50;
constexpr int Year = 2024;
constexpr int Month = 3; // 1 to 31 March with the default closing day
constexpr int DayShift = 10;
constexpr int NightShift = 11;
constexpr double PrintGoalMb = 64.0;

long maxRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void fillShop()
{
    Bench::Must(Bench::FillPlanShop(StaffCount, SagyoCount, DayShift, NightShift, 47),
                "filling the shop");
    QString error;
    Bench::Must(ConfigBuffer->SetMonth(Year, Month, error), "loading the month");
    // Every day a day shift 9:00 to 18:00 on the member's own work type,
    // every seventh a night shift into the next day.
    for (int h = 1; h <= StaffCount; ++h) {
        const THito *hito = ConfigBuffer->FindHito(1, h);
        const int sagyo = hito ? hito->MYSAGYO_NO : 1;
        for (int d = 1; d <= ConfigBuffer->DayCount; ++d) {
            const bool night = (h + d) % 7 == 0;
            QelDataBuffer->SetHitoDayState(h, d, night ? NightShift : DayShift);
            for (int s = night ? 89 : 37; s <= (night ? 96 : 72); ++s)
                QelDataBuffer->SetHitoSagyo(h, d, s, sagyo);
            if (night)
                for (int s = 1; s <= 24; ++s)
                    QelDataBuffer->SetHitoSagyo(h, d + 1, s, -sagyo);
        }
    }
}

QStringList keysOf(const QList<int> &list)
{
    QStringList keys;
    for (const int no : list)
        keys << QString::number(no);
    return keys;
}

// The same texts and lines as the two reports, drawn straight onto a
// QPdfWriter: the shift plan pages (26 rows under a heading of 31 days), then
// a page of 31 day rows with 96 quarter hours for every staff member. Lines
// are stroked with a pen one screen pixel wide, as the reports' canvases draw
// them, and each day row carries the reports' time ruler: a dotted line at
// every quarter hour and a solid one at every hour.
void drawStraight(const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF()));
    QPainter painter(&writer);
    const double mm = writer.resolution() / 25.4;
    const QFont title = Report::GothicFont(18), text = Report::GothicFont(9),
                small = Report::GothicFont(8);
    const TPRComm comm;
    const int days = ConfigBuffer->DayCount;
    bool first = true;
    const auto newPage = [&] {
        if (!first)
            writer.newPage();
        first = false;
        painter.setFont(title);
        painter.drawText(QRectF(10 * mm, 10 * mm, 250 * mm, 8 * mm),
                         comm.GetTitle(QStringLiteral("シフト予定計画表")));
        painter.setFont(text);
        painter.drawText(QRectF(260 * mm, 10 * mm, 150 * mm, 4 * mm), Qt::AlignRight,
                         comm.GetSakuseiDate());
    };
    // One pixel at 96 dpi, the unit of the reports' canvases.
    const double pixel = writer.resolution() / 96.0;
    const QPen solid(Qt::black, pixel), dotted(Qt::black, pixel, Qt::DotLine);
    painter.setPen(solid);
    const auto line = [&](double x1, double y1, double x2, double y2) {
        painter.drawLine(QPointF(x1 * mm, y1 * mm), QPointF(x2 * mm, y2 * mm));
    };
    const double dayWidth = 328.3 / 31;
    for (const int sagyo : ConfigBuffer->SagyoList) {
        int rows = 26;
        for (int pos = Prshift::NextStaffRow(*ConfigBuffer, 0, sagyo); pos >= 0;
             pos = Prshift::NextStaffRow(*ConfigBuffer, pos + 1, sagyo)) {
            if (rows == 26) {
                newPage();
                painter.drawText(QRectF(10 * mm, 50 * mm, 150 * mm, 4 * mm),
                                 comm.GetSagyoNameByNo(sagyo));
                for (int d = 1; d <= 31; ++d)
                    line(80.4 + d * dayWidth, 53.5, 80.4 + d * dayWidth, 62);
                rows = 0;
            }
            const int hito = ConfigBuffer->HitoList.at(pos);
            const double top = 62 + rows * 8.5;
            painter.setFont(text);
            painter.drawText(QRectF(10 * mm, top * mm, 17.2 * mm, 8.5 * mm), Qt::AlignCenter,
                             comm.GetHitoKubunKigo(hito));
            painter.drawText(QRectF(28 * mm, top * mm, 52 * mm, 8.5 * mm), Qt::AlignVCenter,
                             comm.GetHitoName(hito));
            for (int d = 1; d <= 31; ++d) {
                painter.drawText(
                    QRectF((80.4 + (d - 1) * dayWidth) * mm, top * mm, dayWidth * mm, 8.5 * mm),
                    Qt::AlignCenter, Prshift::DayCellText(hito, d, days, true));
                painter.setPen(dotted);
                line(80.4 + d * dayWidth, top, 80.4 + d * dayWidth, top + 8.5);
                painter.setPen(solid);
            }
            line(10, top + 8.5, 408.7, top + 8.5);
            ++rows;
        }
    }
    const double quarter = 355.9 / 96;
    for (const int hito : ConfigBuffer->HitoList) {
        newPage();
        painter.drawText(QRectF(250 * mm, 12 * mm, 100 * mm, 4 * mm), comm.GetHitoName(hito));
        for (int d = 1; d <= days; ++d) {
            const double top = 23.6 + (d - 1) * 8.5;
            painter.setFont(text);
            painter.drawText(QRectF(10 * mm, top * mm, 19.3 * mm, 8.5 * mm), Qt::AlignCenter,
                             Prhito::DateCellText(ConfigBuffer->DayToDate(d)));
            QString shift;
            int sagyo = 0;
            GetShiftCellText(hito, d, true, shift, sagyo);
            painter.drawText(QRectF(29.3 * mm, top * mm, 10.8 * mm, 8.5 * mm), Qt::AlignCenter,
                             shift);
            GetShiftCellText(hito, d, false, shift, sagyo);
            painter.drawText(QRectF(40.1 * mm, top * mm, 13 * mm, 8.5 * mm), Qt::AlignCenter,
                             shift);
            painter.setFont(small);
            for (int t = 1; t <= 96; ++t) {
                bool underline = false;
                const QString slot = Prhito::SlotText(QelDataBuffer->GetHitoSagyo(hito, d, t),
                                                      *ConfigBuffer, underline);
                if (!slot.isEmpty())
                    painter.drawText(QPointF((53.6 + (t - 1) * quarter) * mm, (top + 5.5) * mm),
                                     slot);
                painter.setPen(t % 4 ? dotted : solid);
                line(53.1 + t * quarter, top, 53.1 + t * quarter, top + 8.5);
                if (t % 4 == 0) {
                    // The hour line over the quarter line, as the ruler draws both.
                    painter.setPen(dotted);
                    line(53.1 + t * quarter, top, 53.1 + t * quarter, top + 8.5);
                }
            }
            painter.setPen(solid);
            line(10, top + 8.5, 409, top + 8.5);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    Bench::PlanningRun run(argc, argv);
    fillShop();
    // No busy window from the benchmark.
    Mkutil3::FreeKickAndKill();
    std::printf("month: %lld staff, %lld work types, %d days\n",
                qlonglong(ConfigBuffer->HitoList.size()), qlonglong(ConfigBuffer->SagyoList.size()),
                ConfigBuffer->DayCount);
    const QString shiftPdf = run.Dir.filePath(QStringLiteral("shift.pdf"));
    const QString hitoPdf = run.Dir.filePath(QStringLiteral("hito.pdf"));
    const QString straightPdf = run.Dir.filePath(QStringLiteral("straight.pdf"));
    QString target;
    PrintSeam::SetPrintResponder([&target](QWidget *, QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        return true;
    });
    const QStringList sagyoKeys = keysOf(ConfigBuffer->SagyoList);
    const QStringList hitoKeys = keysOf(ConfigBuffer->HitoList);

    const long rssBefore = maxRssKb();
    const double reportMs = Bench::BestMs(1, [&] {
        target = shiftPdf;
        PrintShiftPlan(nullptr, sagyoKeys, 0);
        target = hitoPdf;
        PrintHitoMonth(nullptr, hitoKeys);
    });
    const long rssReports = maxRssKb();
    const double straightMs = Bench::BestMs(1, [&] { drawStraight(straightPdf); });
    PrintSeam::SetPrintResponder({});

    Bench::Report("plan reports: shift plan of 50 work types and 300 staff sheets to PDF", reportMs,
                  "straight onto QPdfWriter", straightMs, 2.0);
    // The pages go to the file as they are laid out, so printing adds about
    // one page's drawing, whatever the number of pages.
    const double addedMb = (rssReports - rssBefore) / 1024.0;
    std::printf("peak memory %ld KB, %.1f MB more while printing the reports (goal < %.0f MB) %s\n",
                rssReports, addedMb, PrintGoalMb, addedMb < PrintGoalMb ? "ok" : "OVER");
    // With KELMORA_PLAN_PDF set, the two printouts are kept there to be compared.
    if (qEnvironmentVariableIsSet("KELMORA_PLAN_PDF")) {
        const QString keep = qEnvironmentVariable("KELMORA_PLAN_PDF");
        QFile::remove(keep + QStringLiteral("/shift.pdf"));
        QFile::remove(keep + QStringLiteral("/hito.pdf"));
        QFile::copy(shiftPdf, keep + QStringLiteral("/shift.pdf"));
        QFile::copy(hitoPdf, keep + QStringLiteral("/hito.pdf"));
    }
    std::printf("PDF sizes: shift plan %lld KB, staff sheets %lld KB, straight %lld KB\n",
                QFile(shiftPdf).size() / 1024, QFile(hitoPdf).size() / 1024,
                QFile(straightPdf).size() / 1024);
    Bench::StopPlanning();
    return 0;
}
