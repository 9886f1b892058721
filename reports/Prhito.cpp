/*
 * Prints a month sheet for each staff member. The constructor lays out a page header (title,
 * creation date, the person in charge and the staff name, and a heading row with hour captions)
 * and a day row of date, shift and start-time cells. Each day row also has a ruler image and 96
 * quarter-hour labels. startPass, QRMainNeedData and the AfterPrint counter walk every day of the
 * period for one staff key, then move to the next key on a new page. The header and detail
 * BeforePrint handlers read the current key. PrintHitoMonth runs the form through
 * Prdriver::PrintRun with the keys.
 */
#include "reports/Prhito.h"

#include "foundation/Captions.h"
#include "foundation/Confbuf.h"
#include "foundation/Databuf.h"
#include "foundation/Formhelp.h"
#include "planning/Kkeikakucomm.h"
#include "platform/Report.h"
#include "platform/Sysutils.h"

#include <QPainter>

#include <cstdlib>

namespace {

QString hatena()
{
    // The caption library's placeholder is used when it exists and is not empty; otherwise "?" is
    // used.
    return MKCommCaptions && !MKCommCaptions->hatena.isEmpty() ? MKCommCaptions->hatena
                                                               : QStringLiteral("?");
}

QString hitoTitle()
{
    // Without the caption library, the design text 予定表 becomes the title.
    return Prdriver::ReportTitle(MKCommCaptions ? MKCommCaptions->FrmPRHito : QString(),
                                 QStringLiteral("予定表"));
}

// Columns of the sheet (millimetres from the left margin).
constexpr double DateWidth = 19.3;
constexpr double SymbolWidth = 10.8;
constexpr double TimeWidth = 13.0;
// The ruler starts at 19.3 + 10.8 + 13.0 = 43.1 mm.
constexpr double RulerLeft = DateWidth + SymbolWidth + TimeWidth;
// One hour takes 355.9 / 24 ≈ 14.83 mm, and one quarter hour takes 355.9 / 96 ≈ 3.71 mm.
constexpr double RulerWidth = 355.9;
constexpr double HeadingTop = 8.5;
constexpr double HeadingHeight = 7.1;
constexpr double RowHeight = 8.5;

void frameLeftRightBottom(TQRPrintable *p)
{
    p->Frame.DrawLeft = p->Frame.DrawRight = p->Frame.DrawBottom = true;
}

} // namespace

namespace Prhito {

QString DateCellText(const QDate &date)
{
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so % 7 + 1 gives Sunday 1, Monday 2, and so on
    // up to Saturday 7. The seven-character "12/15  " is cut to "12/15 " by left(6).
    return Sysutils::Format(QStringLiteral("%2d/%d  "), {date.month(), date.day()}).left(6) +
           Mkcommc::GetWeekdayText(date.dayOfWeek() % 7 + 1);
}

QString SlotText(int value, const TConfigBuffer &cache, bool &underline)
{
    // A negative value is underlined and looked up by its absolute value, so -5 and 5 show the
    // same symbol. A work type the cache lacks shows the placeholder.
    underline = value < 0;
    if (value == 0)
        return {};
    TMSagyo sagyo;
    return cache.GetSagyo(std::abs(value), sagyo) ? sagyo.SAGYO_KIGO : hatena();
}

} // namespace Prhito

TFrmPRHito::TFrmPRHito(QWidget *owner) : TReportForm(owner)
{
    QRMain->PaperSize = QPageSize::A3;
    QRMain->Orientation = QPageLayout::Landscape;
    QRMain->TopMargin = QRMain->BottomMargin = 8;
    QRMain->LeftMargin = QRMain->RightMargin = 10;
    QRMain->Font = Report::GothicFont(9);
    QRMain->ReportTitle = hitoTitle();

    // Page header: title, creation date, the staff member and the heading row.
    auto *header = new TQRBand(QRMain, QStringLiteral("QrbHeader"), TQRBandType::PageHeader,
                               HeadingTop + HeadingHeight);
    QrlYear = new TQRLabel(header, QStringLiteral("QrlYear"), {0, 0, 200, 8});
    QrlYear->Font = Report::GothicFont(18);
    QrlYear->Font.setBold(true);
    QrlDateTime = new TQRLabel(header, QStringLiteral("QrlDateTime"), {250, 0, 150, 4});
    QrlDateTime->Alignment = Qt::AlignRight | Qt::AlignTop;
    QFont bold = Report::GothicFont(9);
    bold.setBold(true);
    const auto boldLabel = [&](const QString &name, const QRectF &rect, const QString &caption) {
        auto *l = new TQRLabel(header, name, rect, caption);
        l->Font = bold;
        return l;
    };
    boldLabel(QStringLiteral("QrlCaptionTanto"), {140, 4.2, 24, 3.6},
              Mkcommc::ReplaceCategoryWords(QStringLiteral("<SHO>：")));
    QrlTanto = boldLabel(QStringLiteral("QrlTanto"), {164, 4.2, 60, 3.6}, {});
    boldLabel(QStringLiteral("QrlCaptionStaff"), {240, 4.2, 26, 3.6},
              QStringLiteral("スタッフ氏名："));
    QrlStaff = boldLabel(QStringLiteral("QrlStaff"), {266, 4.2, 80, 3.6}, {});
    // Each underline at 7.9 mm spans a caption and its value: 140 + 84 = 224 mm for the person in
    // charge, and 240 + 106 = 346 mm for the staff name.
    for (const auto &[name, left, width] :
         {std::tuple{"QrsTanto", 140.0, 84.0}, std::tuple{"QrsStaff", 240.0, 106.0}}) {
        auto *line = new TQRShape(header, QString::fromLatin1(name), {left, 7.9, width, 0.01},
                                  TQRShape::TShapeType::HorLine);
        line->Pen = QPen(Qt::black, 1);
    }
    const struct {
        const char *name, *caption;
        double left, width;
    } headings[] = {{"QrlHeadDate", "日付", 0, DateWidth},
                    {"QrlHeadShift", "勤務予定", DateWidth, SymbolWidth + TimeWidth},
                    {"QrlHeadRuler", "", RulerLeft, RulerWidth}};
    for (const auto &h : headings)
        Prdriver::CellLabel(header, QString::fromLatin1(h.name),
                            {h.left, HeadingTop, h.width, HeadingHeight},
                            QString::fromUtf8(h.caption))
            ->Frame.SetAll(true);
    // The hour captions, each centred over the line where its hour begins.
    for (int i = 0; i < 24; ++i) {
        // Each hour label is 10 mm wide and starts 5 mm left of its hour line. For i = 1, x ≈ 43.1
        // + 14.83 = 57.93, so the label runs from about 52.93 to 62.93 mm.
        const double x = RulerLeft + RulerWidth / 24 * i;
        Prdriver::CellLabel(header, QStringLiteral("QrlHour%1").arg(i),
                            {x - 5, HeadingTop, 10, HeadingHeight}, QStringLiteral("%1時").arg(i));
    }

    // One row per day.
    auto *detail = new TQRBand(QRMain, QStringLiteral("QrbDetail"), TQRBandType::Detail, RowHeight);
    QrlDetail =
        Prdriver::CellLabel(detail, QStringLiteral("QrlDetail"), {0, 0, DateWidth, RowHeight});
    QrlShift = Prdriver::CellLabel(detail, QStringLiteral("QrlShift"),
                                   {DateWidth, 0, SymbolWidth, RowHeight});
    QrlShift2 = Prdriver::CellLabel(detail, QStringLiteral("QrlShift2"),
                                    {DateWidth + SymbolWidth, 0, TimeWidth, RowHeight});
    QriDetail =
        new TQRImage(detail, QStringLiteral("QriDetail"), {RulerLeft, 0, RulerWidth, RowHeight});
    for (TQRPrintable *p :
         {static_cast<TQRPrintable *>(QrlDetail), static_cast<TQRPrintable *>(QrlShift),
          static_cast<TQRPrintable *>(QrlShift2), static_cast<TQRPrintable *>(QriDetail)})
        frameLeftRightBottom(p);
    // The quarter-hour symbols sit just right of their quarter lines.
    Report::TCellRow quarters;
    quarters.NamePrefix = QStringLiteral("Quote");
    quarters.Count = 96;
    quarters.Left = RulerLeft + 0.5;
    quarters.Top = 0;
    // A cell width of about 3.21 mm plus the 0.5 mm gap makes about 3.71 mm, one quarter hour.
    // Starting 0.5 mm in, each symbol sits just after its quarter line.
    quarters.CellWidth = RulerWidth / 96 - 0.5;
    quarters.Gap = 0.5;
    quarters.Height = RowHeight;
    quarters.Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    quarters.Font = Report::GothicFont(8);
    Quote = Report::AddCellRow(detail, quarters);
    // Tags 1 to 96 are the quarter-hour slots that the detail handler passes to GetHitoSagyo.
    for (int t = 0; t < Quote.size(); ++t)
        Quote[t]->Tag = t + 1;

    // FormCreate.
    m_rowCount = ConfigBuffer ? ConfigBuffer->DayCount : 0;
    if (ConfigBuffer)
        m_comm.SetTargetDate(ConfigBuffer->PeriodStart);
    // Ruler widths are set in canvas pixels for DrawTimeRuler: the canvas width divided by 24 per
    // hour and by 96 per quarter hour.
    const QSize ruler = QriDetail->CanvasSize();
    m_comm.UnitWidth = ruler.width() / 24.0;
    m_comm.SubUnitWidth = ruler.width() / 96.0;

    QRMain->OnStartPass = [this] { startPass(); };
    QRMain->OnNeedData = [this](bool &more) { QRMainNeedData(more); };
    header->BeforePrint = [this](TQRBand &, bool &) { QrbHeaderBeforePrint(); };
    detail->BeforePrint = [this](TQRBand &, bool &) { QrbDetailBeforePrint(); };
    detail->AfterPrint = [this](TQRBand &, bool) { ++m_rowIndex; };
}

void TFrmPRHito::SetKeys(const QStringList &keys)
{
    m_keys = keys;
}

void TFrmPRHito::startPass()
{
    m_rowIndex = 0;
    m_keyIndex = 0;
}

int TFrmPRHito::currentKey() const
{
    // An index past the list gives an empty text, which toInt turns into 0.
    return m_keys.value(m_keyIndex).toInt();
}

void TFrmPRHito::QRMainNeedData(bool &more)
{
    // With no keys, nothing prints, not even a header page.
    if (m_keys.isEmpty()) {
        more = false;
        return;
    }
    // More rows remain for the current staff member while the row index is below the day count.
    if (m_rowIndex < m_rowCount) {
        more = true;
        return;
    }
    // After the last day, the next key is taken. The first key never triggers NewPage, but each
    // later key starts a new page with its row index back at 0.
    ++m_keyIndex;
    more = m_keyIndex < m_keys.size();
    if (more) {
        // Every staff member starts a page of their own.
        m_rowIndex = 0;
        QRMain->NewPage();
    }
}

void TFrmPRHito::QrbHeaderBeforePrint()
{
    QrlYear->Caption = m_comm.GetTitle(hitoTitle());
    QrlDateTime->Caption = m_comm.GetSakuseiDate();
    // NeedData advances m_keyIndex before it asks for the new page, and these captions are read
    // from that index.
    QrlTanto->Caption = m_comm.GetSagyoName(currentKey());
    QrlStaff->Caption = m_comm.GetHitoName(currentKey());
}

void TFrmPRHito::QrbDetailBeforePrint()
{
    const int key = currentKey();
    // m_rowIndex counts from 0 for the date offset, and the buffers take the day from 1.
    const int day = m_rowIndex + 1;
    QrlDetail->Caption = Prhito::DateCellText(m_comm.TargetDate.addDays(m_rowIndex));
    QString text;
    int sagyo = 0;
    // The same key and day are read twice: true fills the shift symbol cell and false fills the
    // time cell next to it.
    GetShiftCellText(key, day, true, text, sagyo);
    QrlShift->Caption = text;
    GetShiftCellText(key, day, false, text, sagyo);
    QrlShift2->Caption = text;
    for (TQRLabel *q : std::as_const(Quote)) {
        bool underline = false;
        // If either buffer is missing, all 96 slots print empty and without underline.
        q->Caption = ConfigBuffer && QelDataBuffer
                         ? Prhito::SlotText(QelDataBuffer->GetHitoSagyo(key, day, q->Tag),
                                            *ConfigBuffer, underline)
                         : QString();
        // The underline is set on every slot, so one row's underline never carries into the next.
        q->Font.setUnderline(underline);
    }
    // The ruler is the same on every row: drawn once, printed on each.
    if (!m_rulerDrawn) {
        const QSize size = QriDetail->CanvasSize();
        QPainter canvas(&QriDetail->Canvas());
        canvas.setBrush(Qt::NoBrush); // the frames of the neighbouring rows stay visible
        canvas.setPen(QPen(Qt::black, 1));
        m_comm.DrawTimeRuler(canvas, size.width(), size.height());
        m_rulerDrawn = true;
    }
}

void PrintHitoMonth(QWidget *owner, const QStringList &keys)
{
    // An empty list returns before any form or print dialog is made.
    if (keys.isEmpty())
        return;
    Prdriver::PrintRun<TFrmPRHito>(owner, QPageLayout::Landscape, hitoTitle(),
                                   [&keys](TFrmPRHito &form) { form.SetKeys(keys); });
}
