/*
 * Builds the one-page A4 landscape weekly attendee schedule. A single title band holds the range
 * title, the creation date and seven columns, each with a date, an attendee count and a memo.
 * Everything is filled in the title band's BeforePrint. That step formats the range with the two
 * era date formats, reads each day's YOTEI text through CAL_SEL_YOTEI with ReadDay, and turns it
 * into a column with DayColumn. SetDates must be called before printing, as PrintYoteiWeek does
 * through Prdriver::PrintRun.
 */
#include "reports/Pryotei.h"

#include "foundation/Captions.h"
#include "foundation/Dbunit.h"
#include "foundation/Formhelp.h"
#include "foundation/Prcomm.h"
#include "platform/CommaText.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/Report.h"
#include "platform/Sjis.h"
#include "platform/Sysutils.h"

namespace {

QString yoteiTitle()
{
    return Prdriver::ReportTitle(MKCommCaptions ? MKCommCaptions->FrmPRYotei : QString(),
                                 QStringLiteral("週間予定表"));
}

// The seven columns span 8.5 + 7 × 38.4 = 277.3 mm. Each memo reaches 23.3 + 171.4 = 194.7 mm,
// inside the 199.5 mm band.
constexpr double ColumnsLeft = 8.5;
constexpr double ColumnWidth = 38.4;
constexpr double DateTop = 14.8;
constexpr double NinzuTop = 19.1;
constexpr double MemoTop = 23.3;
constexpr double MemoHeight = 171.4;

} // namespace

namespace Pryotei {

QStringList MemoLines(const QString &yotei)
{
    QStringList lines;
    // The YOTEI text is comma text with one entry per staff member. Each entry is itself comma
    // text, read as time, symbol and name.
    for (const QString &entry : CommaText::Split(yotei)) {
        const QStringList f = CommaText::Split(entry);
        // Missing fields become empty strings through value(), so a short entry still gives a
        // line.
        lines.append(QLatin1Char(' ') + f.value(0) + QLatin1Char(' ') + f.value(1) +
                     QLatin1Char(' ') + Sjis::LeftBytes(f.value(2), 12));
    }
    return lines;
}

TDayColumn DayColumn(const QDate &date, const QDate &last, const std::optional<QString> &yotei)
{
    TDayColumn column;
    // A day after last gets no date, no count and no lines, and its frame is turned off.
    if (date > last) {
        column.Framed = false;
        return column;
    }
    if (yotei)
        column.Lines = MemoLines(*yotei);
    // Qt numbers Monday 1 through Sunday 7. The % 7 + 1 step maps Sunday to 1 and Monday to 2 for
    // GetWeekdayText.
    column.Date = QString::number(date.day()) + QStringLiteral(" (") +
                  Mkcommc::GetWeekdayText(date.dayOfWeek() % 7 + 1) + QLatin1Char(')');
    // The count is the number of memo lines, so a day that was never saved, or saved empty, shows
    // 0.
    column.Ninzu = Sysutils::Format(QStringLiteral("出勤者(%d 名)"), {int(column.Lines.size())});
    return column;
}

bool ReadDay(TRecordSet &rs, const QDate &date, std::optional<QString> &yotei, QString &error)
{
    // Clearing yotei first means that both a failed read and a day without a row leave it empty.
    yotei.reset();
    // The day is passed as an eight-digit year, month and day text.
    if (!rs.Open(TSqlStatement("CAL_SEL_YOTEI", {date.toString(QStringLiteral("yyyyMMdd"))}),
                 error))
        return false;
    if (rs.NotXOF())
        yotei = rs.NVLValue(QStringLiteral("YOTEI"));
    // The record set is closed so that the caller can reuse it for the next day.
    rs.Close();
    return true;
}

} // namespace Pryotei

TFrmPRYotei::TFrmPRYotei(QWidget *owner) : TReportForm(owner)
{
    QRMain->PaperSize = QPageSize::A4;
    QRMain->Orientation = QPageLayout::Landscape;
    QRMain->TopMargin = QRMain->LeftMargin = QRMain->RightMargin = 10;
    // The 199.5 mm band fits the 210 mm page height below the 10 mm top margin only because the
    // bottom margin is 0.
    QRMain->BottomMargin = 0;
    QRMain->Font = Report::GothicFont(9);
    QRMain->ReportTitle = yoteiTitle();

    // The hidden date formats, replaceable through the captions library.
    const auto text = [](const char *name, const char *design) {
        // The design text is the default, used when the captions library has no entry or no
        // CaptionManager exists.
        const QString d = QString::fromUtf8(design);
        return CaptionManager ? CaptionManager->ReadText(QStringLiteral("FrmPRYotei"),
                                                         QString::fromLatin1(name) + "_CAPTION", d)
                              : d;
    };
    LblCaption01 = text("LblCaption01", "ggg' 'e'年'm'月'd'日 - '");
    LblCaption02 = text("LblCaption02", "ggg e'年'm'月'd'日 '");

    auto *band = new TQRBand(QRMain, QStringLiteral("QrbTitle"), TQRBandType::Title, 199.5);
    QrlFromTo = new TQRLabel(band, QStringLiteral("QrlFromTo"), {0, 6.3, 200, 4});
    QrlFromTo->Font = Report::GothicFont(9);
    QrlFromTo->Font.setBold(true);
    QrlSakuseiDate = new TQRLabel(band, QStringLiteral("QrlSakuseiDate"), {177, 0, 100, 4});
    QrlSakuseiDate->Alignment = Qt::AlignRight | Qt::AlignTop;
    for (int i = 0; i < 7; ++i) {
        const double left = ColumnsLeft + ColumnWidth * i;
        QrlDate[i] = new TQRLabel(band, QStringLiteral("QrlDate%1").arg(i + 1),
                                  {left, DateTop, ColumnWidth, 4});
        QrlNinzu[i] = new TQRLabel(band, QStringLiteral("QrlNinzu%1").arg(i + 1),
                                   {left, NinzuTop, ColumnWidth, 4});
        for (TQRLabel *l : {QrlDate[i], QrlNinzu[i]}) {
            l->AutoSize = false;
            l->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
        }
        Qrm[i] = new TQRMemo(band, QStringLiteral("Qrm%1").arg(i + 1),
                             {left, MemoTop, ColumnWidth, MemoHeight});
        Qrm[i]->Frame.SetAll(true);
    }
    band->BeforePrint = [this](TQRBand &, bool &) { QrbTitleBeforePrint(); };
}

void TFrmPRYotei::SetDates(const QDate &first, const QDate &last)
{
    m_first = first;
    m_last = last;
}

void TFrmPRYotei::QrbTitleBeforePrint()
{
    const TPRComm comm;
    // The title joins the formatted first day, the formatted last day and the report title, then
    // converts the whole text with ToZenkaku.
    QrlFromTo->Caption = comm.ToZenkaku(Era::FormatDateTime(LblCaption01, m_first) +
                                        Era::FormatDateTime(LblCaption02, m_last) + yoteiTitle());
    QrlSakuseiDate->Caption = comm.GetSakuseiDate();
    // The print stops before any day is read if no database is open.
    if (!Database)
        throw Exception(QStringLiteral("データベースが開かれていません。"));
    TRecordSet rs(Database);
    // One record set serves all seven reads. Days after m_last are not read at all.
    for (int i = 0; i < 7; ++i) {
        const QDate date = m_first.addDays(i);
        std::optional<QString> yotei;
        QString error;
        // A day that cannot be read stops the print rather than print as a
        // day without attendees.
        if (date <= m_last && !Pryotei::ReadDay(rs, date, yotei, error))
            throw Exception(error);
        const Pryotei::TDayColumn column = Pryotei::DayColumn(date, m_last, yotei);
        QrlDate[i]->Caption = column.Date;
        QrlNinzu[i]->Caption = column.Ninzu;
        Qrm[i]->Lines = column.Lines;
        // The frame is set on every print, so a column left unframed by a shorter week gets its
        // frame back later.
        Qrm[i]->Frame.SetAll(column.Framed);
    }
}

void PrintYoteiWeek(QWidget *owner, const QDate &first, const QDate &last)
{
    // An invalid date returns without creating the form.
    if (!first.isValid() || !last.isValid())
        return;
    Prdriver::PrintRun<TFrmPRYotei>(owner, QPageLayout::Landscape, yoteiTitle(),
                                    [&](TFrmPRYotei &form) { form.SetDates(first, last); });
}
