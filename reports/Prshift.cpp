/*
 * Builds the A3 landscape monthly shift plan and walks it work type by work type. The constructor
 * lays out three bands: a page header, a detail band that heads each work type, and a sub-detail
 * band for staff rows, tied to the detail band as its master. The callbacks share two cursors:
 * m_sagyoIndex picks the work type from m_keys and m_staffPos picks the position in
 * ConfigBuffer->HitoList. The main band's need-data check keeps asking while work types remain.
 * The sub band's check moves m_staffPos to the next matching staff member, or ends the work type.
 * SetKeys must run before the print; PrintShiftPlan calls it in the callback it gives
 * Prdriver::PrintRun.
 */
#include "reports/Prshift.h"

#include "foundation/Captions.h"
#include "foundation/Confbuf.h"
#include "planning/Kkeikakucomm.h"
#include "planning/Schitodlg.h"
#include "planning/Scnenkan.h"
#include "platform/Report.h"

#include <QPainter>

namespace {

QString shiftTitle()
{
    // With no MKCommCaptions loaded, an empty caption and the built-in title go to
    // Prdriver::ReportTitle.
    return Prdriver::ReportTitle(MKCommCaptions ? MKCommCaptions->FrmPRShift : QString(),
                                 QStringLiteral("シフト予定計画表"));
}

// Columns (millimetres from the left margin).
constexpr double KeitaiWidth = 17.2;
constexpr double TantoWidth = 53.2;
// The day columns start at 17.2 + 53.2 = 70.4 mm and end at 70.4 + 328.3 = 398.7 mm, the same
// right edge as the date label (250 + 148.7).
constexpr double DaysLeft = KeitaiWidth + TantoWidth;
constexpr double DaysWidth = 328.3;
// Each of the 31 columns is 328.3 / 31 ≈ 10.59 mm wide. Months shorter than 31 days keep the same
// width, and their trailing cells stay blank.
constexpr double DayWidth = DaysWidth / 31;
constexpr double HeadingTop = 8.5;
constexpr double HeadingHeight = 8.5;
constexpr double RowHeight = 8.5;
// The three stamp boxes sit at 313.3, 341.1 and 368.9 mm, so the last one ends at 396.7 mm, inside
// the 398.7 mm line.
constexpr double StampLeft = 313.3;
constexpr double StampSide = 27.8;

QFont boldFont()
{
    QFont f = Report::GothicFont(9);
    f.setBold(true);
    return f;
}

// The day-number row, the weekday row and each staff row use this same 31-cell spec, so their
// cells line up under one another.
Report::TCellRow dayRow(const QString &prefix, double top, double height)
{
    Report::TCellRow row;
    row.NamePrefix = prefix;
    row.Count = 31;
    row.Left = DaysLeft;
    row.Top = top;
    row.CellWidth = DayWidth;
    row.Height = height;
    return row;
}

} // namespace

namespace Prshift {

int NextStaffRow(const TConfigBuffer &cache, int from, int sagyoNo)
{
    // A negative from is treated as 0. The result is a position in HitoList, not a staff number.
    // For example, if positions 1 and 3 match, then from 0 gives 1, from 2 gives 3, and from 4
    // gives -1.
    for (int pos = std::max(from, 0); pos < cache.HitoList.size(); ++pos) {
        // Only the staff member's version on day 1 is checked, so a later change of work type
        // within the month does not move the row.
        const THito *hito = Schitodlg::VersionOnDayOne(cache, cache.HitoList.at(pos));
        if (hito && hito->MYSAGYO_NO == sagyoNo)
            return pos;
    }
    return -1;
}

QString DayCellText(int hitoNo, int day, int dayCount, bool symbolMode)
{
    // In a 30-day month, day 31 returns an empty cell without calling GetShiftCellText.
    if (day > dayCount)
        return {};
    QString text;
    int sagyo = 0;
    // The work-type number written into sagyo is not used.
    GetShiftCellText(hitoNo, day, symbolMode, text, sagyo);
    return text;
}

} // namespace Prshift

TFrmPRShift::TFrmPRShift(QWidget *owner) : TReportForm(owner)
{
    QRMain->PaperSize = QPageSize::A3;
    QRMain->Orientation = QPageLayout::Landscape;
    QRMain->TopMargin = QRMain->BottomMargin = QRMain->LeftMargin = QRMain->RightMargin = 10;
    QRMain->Font = Report::GothicFont(9);
    QRMain->ReportTitle = shiftTitle();

    // Page header: title, three stamp boxes, the branch and the creation date.
    auto *header = new TQRBand(QRMain, QStringLiteral("QrbHeader"), TQRBandType::PageHeader, 34.7);
    // The title text is set in the header's BeforePrint, because m_comm builds it from the period.
    QrlYear = new TQRLabel(header, QStringLiteral("QrlYear"), {0, 0, 250, 8});
    QrlYear->Font = Report::GothicFont(18);
    QrlYear->Font.setBold(true);
    // Three empty stamp boxes are placed side by side, StampSide apart, along the top right.
    for (int i = 0; i < 3; ++i)
        new TQRShape(header, QStringLiteral("QrsStamp%1").arg(i + 1),
                     {StampLeft + StampSide * i, 0, StampSide, StampSide});
    auto *shitenCaption = new TQRLabel(header, QStringLiteral("QrlShitenCaption"), {0, 29.6, 20, 4},
                                       QStringLiteral("本/支店名："));
    shitenCaption->Font = boldFont();
    QrlShiten = new TQRLabel(header, QStringLiteral("QrlShiten"), {20, 29.6, 100, 4});
    QrlShiten->Font = boldFont();
    auto *rule = new TQRShape(header, QStringLiteral("QrsShiten"), {0, 33.6, 120, 0.01},
                              TQRShape::TShapeType::HorLine);
    rule->Pen = QPen(Qt::black, 1);
    QrlDateTime = new TQRLabel(header, QStringLiteral("QrlDateTime"), {250, 29.6, 148.7, 4});
    QrlDateTime->Alignment = Qt::AlignRight | Qt::AlignTop;

    // Group header of a work type, repeated above rows that run onto a new page.
    auto *detail = new TQRBand(QRMain, QStringLiteral("QrbDetail"), TQRBandType::Detail, 16.9);
    auto *sagyoCaption = new TQRLabel(detail, QStringLiteral("QrlSagyoCaption"), {0, 4.2, 22, 4},
                                      QStringLiteral("担当作業名："));
    sagyoCaption->Font = boldFont();
    LblSagyo = new TQRLabel(detail, QStringLiteral("LblSagyo"), {22, 4.2, 150, 4});
    LblSagyo->Font = boldFont();
    Prdriver::CellLabel(detail, QStringLiteral("QrlHeadKeitai"),
                        {0, HeadingTop, KeitaiWidth, HeadingHeight}, QStringLiteral("雇用形態"))
        ->Frame.SetAll(true);
    Prdriver::CellLabel(detail, QStringLiteral("QrlHeadTanto"),
                        {KeitaiWidth, HeadingTop, TantoWidth, HeadingHeight},
                        QStringLiteral("担当者名"))
        ->Frame.SetAll(true);
    QriDetail = new TQRImage(detail, QStringLiteral("QriDetail"),
                             {DaysLeft, HeadingTop, DaysWidth, HeadingHeight});
    QriDetail->Frame.SetAll(true);
    // The heading's 8.5 mm height is split into two rows of 4.25 mm: day numbers on top and
    // weekdays below.
    Report::AddCellRow(detail, dayRow(QStringLiteral("QrlTime"), HeadingTop, HeadingHeight / 2));
    Report::AddCellRow(detail, dayRow(QStringLiteral("QrlYobi"), HeadingTop + HeadingHeight / 2,
                                      HeadingHeight / 2));

    // One row per staff member.
    auto *sub =
        new TQRBand(QRMain, QStringLiteral("QrbSubDetail"), TQRBandType::SubDetail, RowHeight);
    sub->Master = detail;
    sub->ReprintMasterOnNewPage = true;
    QrlKeitai =
        Prdriver::CellLabel(sub, QStringLiteral("QrlKeitai"), {0, 0, KeitaiWidth, RowHeight});
    auto *tantoBox =
        new TQRShape(sub, QStringLiteral("QrsTanto"), {KeitaiWidth, 0, TantoWidth, RowHeight});
    tantoBox->Brush = Qt::NoBrush;
    QrlTanto = Prdriver::CellLabel(sub, QStringLiteral("QrlTanto"),
                                   {KeitaiWidth + 1, 0, TantoWidth - 1.5, RowHeight});
    QrlTanto->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QriSubDetail =
        new TQRImage(sub, QStringLiteral("QriSubDetail"), {DaysLeft, 0, DaysWidth, RowHeight});
    // These cells draw only their left, right and bottom edges. The top edge comes from the bottom
    // edge of the heading or the row above.
    for (TQRPrintable *p :
         {static_cast<TQRPrintable *>(QrlKeitai), static_cast<TQRPrintable *>(QriSubDetail)})
        p->Frame.DrawLeft = p->Frame.DrawRight = p->Frame.DrawBottom = true;
    QrlShift = Report::AddCellRow(sub, dayRow(QStringLiteral("QrlShift"), 0, RowHeight));

    // FormCreate.
    if (ConfigBuffer)
        m_comm.SetTargetDate(ConfigBuffer->PeriodStart);
    // UnitWidth is one day column in canvas pixels. DrawDayLines and the dotted row lines use it,
    // so the line at day 31 falls on the canvas's right edge.
    m_comm.UnitWidth = QriDetail->CanvasSize().width() / 31.0;
    m_comm.SetDayLabels(this, QStringLiteral("QrlTime"), QStringLiteral("QrlYobi"));
    QrlShiten->Caption = Scnenkan::BranchName();

    // Each pass starts again from the first work type and the first staff position.
    QRMain->OnStartPass = [this] { startPass(); };
    // m_sagyoIndex advances only in endWorkType, once the sub band has no more rows for the
    // current work type.
    QRMain->OnNeedData = [this](bool &more) { more = m_sagyoIndex < m_keys.size(); };
    sub->OnNeedData = [this](TQRBand &, bool &more) { QrbSubDetailNeedData(more); };
    header->BeforePrint = [this](TQRBand &, bool &) {
        QrlYear->Caption = m_comm.GetTitle(shiftTitle());
        QrlDateTime->Caption = m_comm.GetSakuseiDate();
    };
    detail->BeforePrint = [this](TQRBand &, bool &) { QrbDetailBeforePrint(); };
    sub->BeforePrint = [this](TQRBand &, bool &) { QrbSubDetailBeforePrint(); };
    // Moving past the printed row makes the next search start after it. Without this step, the
    // need-data check would find the same staff member again and repeat it.
    sub->AfterPrint = [this](TQRBand &, bool) { ++m_staffPos; };
}

void TFrmPRShift::SetKeys(const QStringList &keys, int displaySwitch)
{
    m_keys = keys;
    m_displaySwitch = displaySwitch;
}

void TFrmPRShift::startPass()
{
    m_sagyoIndex = 0;
    m_staffPos = 0;
}

void TFrmPRShift::endWorkType()
{
    m_staffPos = 0;
    ++m_sagyoIndex;
}

void TFrmPRShift::QrbSubDetailNeedData(bool &more)
{
    // An out-of-range index or a non-numeric key gives work type 0. When ConfigBuffer is null, no
    // rows are found.
    const int found = ConfigBuffer ? Prshift::NextStaffRow(*ConfigBuffer, m_staffPos,
                                                           m_keys.value(m_sagyoIndex).toInt())
                                   : -1;
    more = found >= 0;
    // The found position is stored so that QrbSubDetailBeforePrint reads the same staff member
    // that the search matched.
    if (more)
        m_staffPos = found;
    else
        endWorkType();
}

void TFrmPRShift::QrbDetailBeforePrint()
{
    LblSagyo->Caption = m_comm.GetSagyoNameByNo(m_keys.value(m_sagyoIndex).toInt());
    // Both canvases keep what is drawn on them, so the lines are drawn only once, on the first
    // work-type heading.
    if (!m_linesDrawn) {
        // The day lines are the same for every work type and staff row.
        const QSize head = QriDetail->CanvasSize();
        QPainter canvas(&QriDetail->Canvas());
        canvas.setBrush(Qt::NoBrush); // the frames of the neighbouring rows stay visible
        canvas.setPen(QPen(Qt::black, 1));
        m_comm.DrawDayLines(canvas, head.width(), head.height());
        // The heading painter is finished before the row image gets its own painter.
        canvas.end();
        const QSize row = QriSubDetail->CanvasSize();
        QPainter rowCanvas(&QriSubDetail->Canvas());
        rowCanvas.setPen(QPen(Qt::black, 1, Qt::DotLine));
        for (int i = 1; i <= 31; ++i) {
            // The x position is truncated to whole pixels. With a unit of 100.4 px, day 3's line
            // falls at x = 301.
            const int x = int(i * m_comm.UnitWidth);
            rowCanvas.drawLine(x, 0, x, row.height());
        }
        m_linesDrawn = true;
    }
}

void TFrmPRShift::QrbSubDetailBeforePrint()
{
    // A position outside HitoList, or a missing buffer, gives staff number 0.
    const int hitoNo = ConfigBuffer ? ConfigBuffer->HitoList.value(m_staffPos) : 0;
    QrlKeitai->Caption = m_comm.GetHitoKubunKigo(hitoNo);
    QrlTanto->Caption = m_comm.GetHitoName(hitoNo);
    const int dayCount = ConfigBuffer ? ConfigBuffer->DayCount : 0;
    // Symbols are printed only when m_displaySwitch is 0; any other value prints start times.
    for (int d = 1; d <= QrlShift.size(); ++d)
        QrlShift[d - 1]->Caption = Prshift::DayCellText(hitoNo, d, dayCount, m_displaySwitch == 0);
}

void PrintShiftPlan(QWidget *owner, const QStringList &keys, int displaySwitch)
{
    // An empty list returns before any form is created.
    if (keys.isEmpty())
        return;
    Prdriver::PrintRun<TFrmPRShift>(owner, QPageLayout::Landscape, shiftTitle(),
                                    [&](TFrmPRShift &form) { form.SetKeys(keys, displaySwitch); });
}
