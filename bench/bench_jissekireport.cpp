// The monthly results report for 300 staff over a 31-day period, prepared and
// printed to a PDF file, against a plain query walk of the same rows plus
// drawing the same texts straight onto a QPdfWriter, in the same run. The
// reading part (the stored rows turned into the printed fields and totals) is
// timed apart against the plain walk alone.

#include "bench/PlanBench.h"
#include "foundation/Confbuf.h"
#include "platform/PrintSeam.h"
#include "platform/Report.h"
#include "reports/Prjissekim.h"
#include "results/Prjissekim.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>

namespace {

constexpr int StaffCount = 300;

// Two worked days in three with a lunch break, the rest paid leave or off.
void fillShop(const QStringList &dates)
{
    Bench::ShopFill fill;
    QSqlDatabase db = Database->Connection();
    db.transaction();
    fill.Sagyo(5, QStringLiteral("レジ"), QStringLiteral("レ"), 0xFFCC99);
    fill.DayShift(10, 0xCCFFCC);
    for (int no = 1; no <= StaffCount; ++no) {
        fill.Staff(no, 10, 10, 5);
        for (int i = 0; i < dates.size(); ++i) {
            const int kind = i % 3 == 2 ? (i % 2 ? 2 : 3) : 1;
            const bool worked = kind == 1;
            fill.Exec(
                QStringLiteral(
                    "INSERT INTO M_HITO_JISSEKI (HITO_NO, YYYYMMDD, JFLAG, JJIKYUTYPE, JKUBUN, "
                    "JKINMUSE, JKYUKEISE1, JKINMUSUM, JKYUKEISUM, JJITSUDOSUM, JFLAG_DATE, "
                    "JISSEKI_DATE, NEED_SAIKEISAN) VALUES (?, ?, 1, 0, ?, ?, ?, ?, ?, ?, 1, 1, 0)"),
                {no, dates[i], kind, worked ? QStringLiteral("0900,1800") : QStringLiteral(","),
                 worked ? QStringLiteral("1200,1300") : QStringLiteral(","), worked ? 540 : 0,
                 worked ? 60 : 0, worked ? 480 : 0});
        }
    }
    db.commit();
    Bench::Must(fill.Error, "filling the shop");
}

// The plain walk: one prepared query per staff member reading the stored
// columns of the period's rows.
qsizetype plainWalk(const QStringList &dates, QList<QStringList> *texts)
{
    QSqlQuery q(Database->Connection());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT YYYYMMDD, JFLAG, JJIKYUTYPE, JKUBUN, JKINMUSE, JKYUKEISE1, "
                             "JKYUKEISE2, JKYUKEISE3, JKINMUSUM, JKYUKEISUM, JJITSUDOSUM FROM "
                             "M_HITO_JISSEKI WHERE HITO_NO = ? AND ? <= YYYYMMDD AND YYYYMMDD <= ? "
                             "ORDER BY YYYYMMDD"));
    qsizetype cells = 0;
    for (int hito = 1; hito <= StaffCount; ++hito) {
        q.bindValue(0, hito);
        q.bindValue(1, dates.first());
        q.bindValue(2, dates.last());
        Bench::Must(q.exec(), "plain walk");
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < 11; ++c)
                row << q.value(c).toString();
            cells += row.size();
            if (texts)
                texts->append(row);
        }
    }
    return cells;
}

// The same texts drawn straight onto a PDF: a page per staff member with its
// title and totals, the heading row and one row of 13 texts per day.
void plainPdf(const QString &path, const QList<QStringList> &texts, int days)
{
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A3));
    pdf.setResolution(720);
    QPainter p(&pdf);
    p.setFont(Report::GothicFont(9));
    const double mm = 720 / 25.4;
    int index = 0;
    for (int hito = 0; hito < StaffCount; ++hito) {
        if (hito > 0)
            pdf.newPage();
        p.drawText(QPointF(12.7 * mm, 18 * mm), QStringLiteral("令和７年 ３月分 勤務実績"));
        for (int t = 0; t < 3; ++t)
            p.drawText(QPointF(173.6 * mm, (16 + 4.2 * t) * mm),
                       QStringLiteral("実働時間合計：%1時間00分").arg(hito));
        for (int c = 0; c < 12; ++c)
            p.drawText(QRectF(c * 22 * mm, 32 * mm, 22 * mm, 7 * mm), Qt::AlignCenter,
                       QStringLiteral("休憩時間合計"));
        for (int d = 0; d < days && index < texts.size(); ++d, ++index) {
            const QStringList &row = texts[index];
            for (int c = 0; c < row.size(); ++c)
                p.drawText(QRectF(c * 22 * mm, (39 + d * 10.6) * mm, 22 * mm, 10.6 * mm),
                           Qt::AlignCenter, row[c]);
            p.drawRect(QRectF(0, (39 + d * 10.6) * mm, 265 * mm, 10.6 * mm));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    Bench::PlanningRun run(argc, argv);
    QString error;
    Bench::Must(ConfigBuffer->SetMonth(2025, 3, error), "month");
    const QStringList dates = Prjissekim::PeriodDates(*ConfigBuffer);
    fillShop(dates);
    Bench::Must(ConfigBuffer->SetMonth(2025, 3, error), "month with staff");
    QStringList keys;
    for (int no = 1; no <= StaffCount; ++no)
        keys << QString::number(no);

    const QString pdfPath = run.Dir.filePath(QStringLiteral("report.pdf"));
    const QString plainPath = run.Dir.filePath(QStringLiteral("plain.pdf"));
    Seams::SetFileResponder([&](const Seams::FileRequest &) { return pdfPath; });
    PrintSeam::SetPrintResponder(&PrintSeam::AskPdfFile);

    const Prjissekim::TReportTexts texts = Prjissekim::ReadReportTexts();
    const double readMs = Bench::BestMs(3, [&] {
        Prjissekim::TStaffPage page;
        const Prjissekim::TPeriod period = Prjissekim::ReadPeriod(*ConfigBuffer, texts);
        for (int no = 1; no <= StaffCount; ++no)
            Bench::Must(Prjissekim::LoadStaffPage(*ConfigBuffer, no, texts, period, page, error),
                        "staff page");
    });
    const double loadMs = Bench::BestMs(3, [&] {
        THitoJissekiBuf buf;
        buf.Open();
        for (int no = 1; no <= StaffCount; ++no)
            Bench::Must(buf.Load(no, dates, error), "load");
    });
    const double walkMs =
        Bench::BestMs(3, [&] { Bench::Must(plainWalk(dates, nullptr) > 0, "walk"); });
    const double reportMs = Bench::BestMs(3, [&] {
        QFile::remove(pdfPath);
        PrintJissekiMonth(nullptr, keys);
        Bench::Must(QFile::exists(pdfPath), "report printed");
    });
    // Where the report's time goes: laying the pages out, then the PDF.
    const double prepareMs = Bench::BestMs(3, [&] {
        TFrmPRJissekim form(nullptr);
        form.SetKeys(keys);
        form.QRMain->Prepare();
        Bench::Must(form.QRMain->PageCount() == StaffCount, "one page per staff member");
    });
    const double plainMs = Bench::BestMs(3, [&] {
        QList<QStringList> rows;
        plainWalk(dates, &rows);
        plainPdf(plainPath, rows, ConfigBuffer->DayCount);
    });

    std::printf("%d staff, %d days: %lld bytes of report, %lld of plain PDF\n", StaffCount,
                ConfigBuffer->DayCount, QFile(pdfPath).size(), QFile(plainPath).size());
    Bench::Report("PrintJissekiMonth to PDF", reportMs, "walk + QPdfWriter", plainMs, 2.0);
    Bench::Report("reading (LoadStaffPage)", readMs, "plain query walk", walkMs, 1.3);
    std::printf("of the report: %.2f ms laying out the pages (%.2f ms of it the results rows "
                "alone), the rest the PDF\n",
                prepareMs, loadMs);
    PrintSeam::SetPrintResponder({});
    Seams::SetFileResponder({});
    Bench::StopPlanning();
    return 0;
}
