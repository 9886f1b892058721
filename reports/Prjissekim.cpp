/*
 * Prints a monthly results sheet for each staff member, either as a print preview or to a printer.
 * ReadReportTexts takes the captions from the caption manager, with design texts as fallback.
 * ReadPeriod builds the period's date keys and date captions once per pass. LoadStaffPage loads
 * one staff member's results into field lists per day, with their totals and management number.
 * The form's NeedData loads a page per key and starts a new page for each later key. The header
 * stretches the column lines over that page's rows and prints the totals, and the detail band
 * copies one row's fields into labels by their Tag.
 */
#include "reports/Prjissekim.h"

#include "foundation/Captions.h"
#include "foundation/Confbuf.h"
#include "foundation/Fjutil.h"
#include "foundation/Formhelp.h"
#include "foundation/Prcomm.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/Report.h"
#include "platform/Seams.h"
#include "platform/Sysutils.h"
#include "results/Kinmuyotei.h"
#include "results/Prjissekim.h"

namespace Prjissekim {

// Paid-leave minutes count only on a paid-leave day for which the staff version of that day is
// found; otherwise the result is 0.
int YukyuMinutes(const THitoJisseki &row, const THito *version)
{
    // The same whole minutes the results entry shows for the day.
    return row.IsYukyu() && version ? Kinmuyotei::YukyuMinutes(*version) : 0;
}

namespace {

// When both ends are empty, only the separator prints. Otherwise, each end is read as an integer,
// or -1 when it is not a number, before formatting.
QString spanText(const QString &start, const QString &end, const QString &kara)
{
    if (start.isEmpty() && end.isEmpty())
        return kara;
    QString text;
    text.reserve(16 + kara.size());
    Fjutil::AppendHHMMDisp(text, Sysutils::StrToIntDef(start, -1), true);
    text += kara;
    Fjutil::AppendHHMMDisp(text, Sysutils::StrToIntDef(end, -1), true);
    return text;
}

} // namespace

// This gives one yyyyMMdd text per day, from day 1 to DayCount, as the keys used to load the staff
// results.
QStringList PeriodDates(const TConfigBuffer &cache)
{
    QStringList dates;
    for (int day = 1; day <= cache.DayCount; ++day)
        dates << cache.DayToDate(day).toString(QStringLiteral("yyyyMMdd"));
    return dates;
}

QString DateText(const QDate &date, const TReportTexts &texts)
{
    // Hiduke0 is a format taking two arguments: the date formatted by Hiduke1, and the weekday
    // text numbered Sunday 1 to Saturday 7.
    return Sysutils::Format(texts.Hiduke0, {Era::FormatDateTime(texts.Hiduke1, date),
                                            Mkcommc::GetWeekdayText(date.dayOfWeek() % 7 + 1)});
}

QStringList DateTexts(const TConfigBuffer &cache, const TReportTexts &texts)
{
    QStringList dates;
    for (int day = 1; day <= cache.DayCount; ++day)
        dates << DateText(cache.DayToDate(day), texts);
    return dates;
}

TPeriod ReadPeriod(const TConfigBuffer &cache, const TReportTexts &texts)
{
    return {PeriodDates(cache), DateTexts(cache, texts)};
}

// The fields come in sheet column order: date, result type, wage type, work span, three rest
// spans, pay state, the four minute totals, and a trailing empty text. The detail label with Tag i
// prints field i.
QStringList DayFields(const THitoJisseki &row, const QString &dateText, int yukyuMinutes,
                      const TReportTexts &texts)
{
    QStringList f;
    f.reserve(FieldCount);
    f << dateText << row.GetKubunText() << row.GetJikyuTypeText();
    f << spanText(row.GetStart(), row.GetEnd(), texts.Kara);
    for (int i = 0; i < 3; ++i)
        f << spanText(row.GetKyukeiStart(i), row.GetKyukeiEnd(i), texts.Kara);
    f << row.GetStateText();
    f << Fjutil::MinutesToText(row.KinmuMinutes()) << Fjutil::MinutesToText(row.KyukeiMinutes())
      << Fjutil::MinutesToText(row.JitsudoMinutes()) << Fjutil::MinutesToText(yukyuMinutes);
    f << QString();
    return f;
}

bool LoadStaffPage(const TConfigBuffer &cache, int hitoNo, const TReportTexts &texts,
                   const TPeriod &period, TStaffPage &page, QString &error)
{
    // The page is reset first, so nothing from the previous staff member remains, even when
    // loading fails.
    page = TStaffPage();
    page.HitoNo = hitoNo;
    page.Rows.reserve(cache.DayCount);
    THitoJissekiBuf buffer;
    buffer.Open();
    // On a load failure, the loader's error text is returned with false, and only HitoNo is set on
    // the page.
    if (!buffer.Load(hitoNo, period.Dates, error))
        return false;
    for (int day = 1; day <= cache.DayCount; ++day) {
        // The buffer is expected to hold one item per day of the period, indexed from 0.
        const THitoJisseki *row = buffer.GetItem(day - 1);
        // The staff version is looked up for each day, so each day's leave minutes follow the
        // record in force that day.
        const int yukyu = YukyuMinutes(*row, cache.FindHito(day, hitoNo));
        page.YukyuSum += yukyu;
        page.Rows.append(DayFields(*row, period.DateTexts.value(day - 1), yukyu, texts));
    }
    // The worked total is the buffer's working minutes less its rest minutes. For example, 9600 −
    // 1200 = 8400 minutes.
    buffer.CalcTotals();
    page.JitsudoSum = buffer.KinmuSum - buffer.KyukeiSum;
    // The management number comes from the staff version of day 1. Without one, the placeholder
    // (or "?") prints.
    const THito *first = cache.FindHito(1, hitoNo);
    if (first)
        page.KanriNo = first->KANRI_NO;
    else
        page.KanriNo = MKCommCaptions && !MKCommCaptions->hatena.isEmpty() ? MKCommCaptions->hatena
                                                                           : QStringLiteral("?");
    buffer.Close();
    return true;
}

TReportTexts ReadReportTexts()
{
    // Each caption is read under FrmPRJissekim with the key "<name>_CAPTION", and the design text
    // is the fallback. Without a caption manager, the design text is used as it is.
    const auto text = [](const char *name, const QString &design) {
        return CaptionManager
                   ? CaptionManager->ReadText(QStringLiteral("FrmPRJissekim"),
                                              QString::fromLatin1(name) + "_CAPTION", design)
                   : design;
    };
    // A default-constructed TReportTexts supplies the design texts.
    const TReportTexts design;
    TReportTexts texts;
    texts.Title = text("LblTitle", design.Title);
    texts.Hiduke1 = text("LblHiduke1", design.Hiduke1);
    texts.Hiduke0 = text("LblHiduke0", design.Hiduke0);
    texts.Kara = text("LblKara", design.Kara);
    texts.JitsudoSum = text("LblJitsudoSum", design.JitsudoSum);
    texts.YukyuSum = text("LblYukyuSum", design.YukyuSum);
    texts.SumTotal = text("LblSumTotal", design.SumTotal);
    return texts;
}

std::array<QString, 3> TotalTexts(const TStaffPage &page, const TReportTexts &texts)
{
    const auto hm = [](const QString &format, int minutes) {
        // Minutes are split into hours and minutes for the format, so 8400 becomes (140, 0) and
        // 125 becomes (2, 5).
        return Sysutils::Format(format, {minutes / 60, minutes % 60});
    };
    return {hm(texts.JitsudoSum, page.JitsudoSum), hm(texts.YukyuSum, page.YukyuSum),
            hm(texts.SumTotal, page.JitsudoSum + page.YukyuSum)};
}

} // namespace Prjissekim

namespace {

// Columns of the heading row and of the day rows (millimetres).
struct TColumn {
    const char *Heading;
    double Width;
};
constexpr TColumn Columns[] = {
    {"日付", 19.3},
    {"実績区分", 15.1},
    {"時給体系", 17.2},
    {"出社時刻～退社時刻", 32.0},
    {"休憩(1)開始～終了", 29.9},
    {"休憩(2)開始～終了", 29.9},
    {"休憩(3)開始～終了", 29.9},
    {"給与計算", 15.1},
    {"出勤時間", 19.3},
    {"休憩時間合計", 21.4},
    {"実働時間", 19.3},
    {"有休時間", 17.2},
};
// The 12 columns add up to a table width of 265.6 mm.
constexpr int ColumnCount = int(std::size(Columns));
// The heading row runs from 31.8 to 38.9 mm, ending at the header band's bottom.
constexpr double HeaderHeight = 38.9;
constexpr double HeadingTop = 31.8;
constexpr double HeadingHeight = 7.1;
constexpr double RowHeight = 10.6;
constexpr double TotalsLeft = 173.6;

double columnLeft(int col)
{
    double x = 0;
    for (int i = 0; i < col; ++i)
        x += Columns[i].Width;
    return x;
}

TQRLabel *cellLabel(TQRBand *band, const QString &name, int col, double top, double height)
{
    auto *label = new TQRLabel(band, name, {columnLeft(col), top, Columns[col].Width, height});
    label->AutoSize = false;
    label->Alignment = Qt::AlignCenter;
    return label;
}

TQRShape *rule(TQRBand *band, const QString &name, const QRectF &mm)
{
    auto *shape = new TQRShape(band, name, mm, TQRShape::TShapeType::Rectangle);
    shape->Pen = QPen(Qt::black, 0);
    shape->Brush = QBrush(Qt::black);
    return shape;
}

TQRLabel *boldLabel(TQRBand *band, const QString &name, const QRectF &mm, const QString &text = {})
{
    auto *label = new TQRLabel(band, name, mm, text);
    label->AutoSize = false;
    label->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    label->Font.setBold(true);
    return label;
}

} // namespace

TFrmPRJissekim::TFrmPRJissekim(QWidget *owner) : TReportForm(owner)
{
    QRMain->PaperSize = QPageSize::A3;
    QRMain->Orientation = QPageLayout::Portrait;
    QRMain->TopMargin = QRMain->BottomMargin = 8;
    QRMain->LeftMargin = QRMain->RightMargin = 10;
    QRMain->Font = Report::GothicFont(9);

    m_texts = Prjissekim::ReadReportTexts();
    QRMain->ReportTitle = m_texts.Title;

    auto *header =
        new TQRBand(QRMain, QStringLiteral("QrbHeader"), TQRBandType::PageHeader, HeaderHeight);
    QrlYear = new TQRLabel(header, QStringLiteral("QrlYear"), {12.7, 10.6, 155, 8});
    QrlYear->Font = Report::GothicFont(18);
    QrlYear->Font.setBold(true);
    const double tableWidth = columnLeft(ColumnCount);
    // The date label is right-aligned in the last 100 mm before the table's right edge.
    QrlDateTime =
        new TQRLabel(header, QStringLiteral("QrlDateTime"), {tableWidth - 100, 4, 100, 5});
    QrlDateTime->AutoSize = false;
    QrlDateTime->Alignment = Qt::AlignRight | Qt::AlignTop;
    const double totalsWidth = 62;
    // The rule at 22.3 mm falls below the second total, which ends at 16.9 + 4.2 = 21.1 mm, and
    // above the grand total at 23.3 mm.
    const double totalTops[] = {12.7, 16.9, 23.3};
    TQRLabel **totals[] = {&QrlJitsudoSum, &QrlYukyuSum, &QrlSumTotal};
    const char *totalNames[] = {"QrlJitsudoSum", "QrlYukyuSum", "QrlSumTotal"};
    for (int i = 0; i < 3; ++i) {
        *totals[i] = new TQRLabel(header, QString::fromLatin1(totalNames[i]),
                                  {TotalsLeft, totalTops[i], totalsWidth, 4.2});
        (*totals[i])->AutoSize = false;
        (*totals[i])->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
    rule(header, QStringLiteral("QrsTotalRule"), {TotalsLeft, 22.3, totalsWidth, 0.2});

    // "管理NO：" and "氏名：" with their values, each underlined.
    const double lineTop = 23.3, lineHeight = 5.3;
    boldLabel(header, QStringLiteral("QrlKanriNoCaption"), {12.7, lineTop, 20, lineHeight},
              QStringLiteral("管理NO："));
    QrlKanriNo = boldLabel(header, QStringLiteral("QrlKanriNo"), {32.7, lineTop, 30, lineHeight});
    rule(header, QStringLiteral("QrsKanriNoLine"), {12.7, lineTop + lineHeight, 50, 0.2});
    boldLabel(header, QStringLiteral("QrlStaffCaption"), {70, lineTop, 14, lineHeight},
              QStringLiteral("氏名："));
    QrlStaff = boldLabel(header, QStringLiteral("QrlStaff"), {84, lineTop, 80, lineHeight});
    rule(header, QStringLiteral("QrsStaffLine"), {70, lineTop + lineHeight, 94, 0.2});

    for (int c = 0; c < ColumnCount; ++c) {
        TQRLabel *h =
            cellLabel(header, QStringLiteral("QrlHead%1").arg(c + 1), c, HeadingTop, HeadingHeight);
        h->Caption = QString::fromUtf8(Columns[c].Heading);
        h->Frame.SetAll(true);
    }
    // The 0.8 mm bar lies inside the bottom of the heading row, from 38.1 to 38.9 mm.
    rule(header, QStringLiteral("QrsHeadRule"),
         {0, HeadingTop + HeadingHeight - 0.8, tableWidth, 0.8});
    // The column lines and the two thick separators run from the heading
    // down over the page's day rows, drawn once per page; each day row only
    // draws its bottom line.
    for (int c = 0; c <= ColumnCount; ++c) {
        if (c == 1 || c == 7) {
            m_columnLines.append(rule(header, QStringLiteral("QrsSep%1").arg(c == 1 ? 1 : 2),
                                      {columnLeft(c) - 0.4, HeadingTop, 0.8, HeadingHeight}));
            continue;
        }
        auto *line = new TQRShape(
            header, QStringLiteral("QrsLine%1").arg(c),
            {c == ColumnCount ? tableWidth : columnLeft(c), HeadingTop, 0.01, HeadingHeight},
            TQRShape::TShapeType::VertLine);
        line->Pen = QPen(Qt::black, 1);
        m_columnLines.append(line);
    }

    auto *detail = new TQRBand(QRMain, QStringLiteral("QrbDetail"), TQRBandType::Detail, RowHeight);
    // The 0.01 mm line starts 0.005 mm above the row's bottom, so it is centred on that edge.
    auto *bottom =
        new TQRShape(detail, QStringLiteral("QrsRowLine"), {0, RowHeight - 0.005, tableWidth, 0.01},
                     TQRShape::TShapeType::HorLine);
    bottom->Pen = QPen(Qt::black, 1);
    for (int c = 0; c < ColumnCount; ++c) {
        QrlData[std::size_t(c)] =
            cellLabel(detail, QStringLiteral("QrlData%1").arg(c + 1), c, 0, RowHeight);
        // The Tag is the column index, and the detail handler uses it to pick the field.
        QrlData[std::size_t(c)]->Tag = c;
    }

    QRMain->OnStartPass = [this] {
        m_staffIndex = 0;
        m_rowIndex = 0;
        m_started = false;
        m_period = {}; // read again by the pass's first page
    };
    QRMain->OnNeedData = [this](bool &more) { QRMainNeedData(more); };
    header->BeforePrint = [this](TQRBand &, bool &) { QrbHeaderBeforePrint(); };
    detail->BeforePrint = [this](TQRBand &, bool &) { QrbDetailBeforePrint(); };
    detail->AfterPrint = [this](TQRBand &, bool) { ++m_rowIndex; };
}

void TFrmPRJissekim::SetKeys(const QStringList &keys)
{
    m_keys = keys;
}

void TFrmPRJissekim::loadPage()
{
    QString error;
    // The period is read on a pass's first page and reused for every staff member in that pass.
    if (m_period.Dates.isEmpty())
        m_period = Prjissekim::ReadPeriod(*ConfigBuffer, m_texts);
    // A failed load ends the pass with the loader's error text thrown as an Exception.
    if (!Prjissekim::LoadStaffPage(*ConfigBuffer, m_keys[m_staffIndex].toInt(), m_texts, m_period,
                                   m_page, error))
        throw Exception(error);
}

void TFrmPRJissekim::QRMainNeedData(bool &more)
{
    more = false;
    // On the first call of a pass, the first staff member is loaded. With no keys, nothing prints.
    if (!m_started) {
        m_started = true;
        if (m_keys.isEmpty())
            return;
        loadPage();
        more = true;
        return;
    }
    if (m_rowIndex < m_page.Rows.size()) {
        more = true;
        return;
    }
    // One page per staff member.
    if (++m_staffIndex < m_keys.size()) {
        m_rowIndex = 0;
        loadPage();
        more = true;
        QRMain->NewPage();
    }
}

void TFrmPRJissekim::QrbHeaderBeforePrint()
{
    // The lines are stretched to the heading height plus this page's rows. With 31 days, that is
    // 7.1 + 31 × 10.6 = 336.7 mm, ending at the last row's bottom.
    const double rows = RowHeight * double(m_page.Rows.size());
    for (TQRPrintable *line : m_columnLines)
        line->Geometry.setHeight(HeadingHeight + rows);
    const TPRComm comm;
    QrlYear->Caption = comm.GetTitle(m_texts.Title);
    QrlDateTime->Caption = comm.GetSakuseiDate();
    QrlStaff->Caption = comm.GetHitoName(m_page.HitoNo);
    QrlKanriNo->Caption = m_page.KanriNo;
    const auto totals = Prjissekim::TotalTexts(m_page, m_texts);
    QrlJitsudoSum->Caption = totals[0];
    QrlYukyuSum->Caption = totals[1];
    QrlSumTotal->Caption = totals[2];
}

void TFrmPRJissekim::QrbDetailBeforePrint()
{
    // at() relies on NeedData having requested this row only while m_rowIndex is below the row
    // count. value() gives an empty text for a missing field.
    const QStringList &fields = m_page.Rows.at(m_rowIndex);
    for (TQRLabel *label : QrlData)
        label->Caption = fields.value(label->Tag);
}

void PreviewJissekiMonth(QWidget *owner, const QStringList &keys)
{
    if (keys.isEmpty())
        return;
    try {
        // The form lives on the stack for the preview. An Exception from loading is caught and
        // shown as an error message.
        TFrmPRJissekim form(owner);
        form.SetKeys(keys);
        form.QRMain->Preview(owner, [](QPrintPreviewDialog &preview) {
            TPRComm().SetupPreview(preview, QStringLiteral("勤務実績印刷"));
        });
    } catch (const Exception &e) {
        Seams::ShowMessage(
            owner, {Seams::MessageKind::Error, QStringLiteral("エラー"), e.Message(), Seams::IdOk});
    }
}

void PrintJissekiMonth(QWidget *owner, const QStringList &keys)
{
    if (keys.isEmpty())
        return;
    // The job title is the caption-library title, or its design text when the library has none.
    Prdriver::PrintRun<TFrmPRJissekim>(owner, QPageLayout::Portrait,
                                       Prjissekim::ReadReportTexts().Title,
                                       [&keys](TFrmPRJissekim &form) { form.SetKeys(keys); });
}
