/*
 * Prints the shift-pattern master list. ShiftRow turns one pattern into the texts of a printed
 * row, and a null pattern gives the blank row. The form's constructor lays out a page header
 * (title, creation date, a framed heading row, a thick rule and two thick separators) and a detail
 * band of labels, a colour square and column lines. The report engine then drives the band
 * callbacks: OnStartPass resets the index and running number, OnNeedData goes on while entries
 * remain, BeforePrint fills the labels from ShiftRow, and AfterPrint advances both counters.
 * PrintConfShift hands the list to the form through Prdriver::PrintRun.
 */
#include "reports/Prconfshift.h"

#include "foundation/Fjutil.h"
#include "foundation/Gridutil.h"
#include "foundation/Masters.h"
#include "foundation/Formhelp.h"
#include "foundation/Prcomm.h"
#include "platform/Report.h"
#include "platform/Sysutils.h"

namespace Prconfshift {

namespace {

QString timeText(const QString &time)
{
    // The time text is read as an integer, or -1 when it is not a number, and passed to the
    // display formatter.
    return Fjutil::HHMMToDisp(Sysutils::StrToIntDef(time, -1), true);
}

QString spanText(const QString &start, const QString &end)
{
    return timeText(start) + QStringLiteral("～") + timeText(end);
}

} // namespace

TShiftRow ShiftRow(const TMShift *shift, int number)
{
    TShiftRow row;
    // A null pattern keeps the default row: Empty stays true, every text is empty and Color stays
    // white.
    if (!shift)
        return row;
    TTimeText time;
    time.Assign(shift->KinmuTime);
    row.Empty = false;
    // "%3d" right-aligns the running number in three characters, so 7 prints as "  7".
    row.No = Sysutils::Format(QStringLiteral("%3d"), {number});
    row.Name = shift->SHIFT_NAME;
    // BUNRUI 1 prints as 休み, and any other value prints as 出勤.
    row.Bunrui = shift->BUNRUI == 1 ? QStringLiteral("休み") : QStringLiteral("出勤");
    row.Kigo = shift->SHIFT_KIGO;
    row.Color = Fjutil::BgrToColor(shift->COLOR);
    row.Kinmu = spanText(time.GetStart(), time.GetEnd());
    // Each of the three rest periods becomes its own start～end text, read from the same parsed
    // working-time record.
    for (int i = 0; i < 3; ++i)
        row.Kyukei[i] = spanText(time.GetRestStart(i), time.GetRestEnd(i));
    row.KinmuSum = Fjutil::MinutesToText(time.TotalMinutes);
    row.KyukeiSum = Fjutil::MinutesToText(time.RestMinutes);
    row.JitsudoSum = Fjutil::MinutesToText(time.WorkMinutes);
    return row;
}

} // namespace Prconfshift

namespace {

// Columns of the heading row and of the detail rows (millimetres).
struct TColumn {
    const char *Heading;
    double Width;
};
constexpr TColumn Columns[] = {
    {"NO", 8.7},
    {"勤務体系", 38.4},
    {"分類", 10.8},
    {"略称", 19.3},
    {"出社時刻～退社時刻", 32.0},
    {"休憩(1)開始～終了", 32.0},
    {"休憩(2)開始～終了", 32.0},
    {"休憩(3)開始～終了", 32.0},
    {"出勤時間", 19.3},
    {"休憩時間合計", 21.4},
    {"実働時間", 19.3},
};
// The table has 11 columns, and the sum of their widths is 265.2 mm.
constexpr int ColumnCount = int(std::size(Columns));
constexpr double HeadingTop = 21.2;
constexpr double HeadingHeight = 7.1;
constexpr double RowHeight = 10.6;

// This sums the widths of the columns before col. For example, columnLeft(2) = 8.7 + 38.4 = 47.1,
// and columnLeft(ColumnCount) is the table's full width.
double columnLeft(int col)
{
    double x = 0;
    for (int i = 0; i < col; ++i)
        x += Columns[i].Width;
    return x;
}

QRectF cell(int col, double top, double height)
{
    return {columnLeft(col), top, Columns[col].Width, height};
}

TQRLabel *cellLabel(TQRBand *band, const QString &name, int col, double top, double height,
                    Qt::Alignment horizontal = Qt::AlignHCenter)
{
    auto *label = new TQRLabel(band, name, cell(col, top, height));
    label->AutoSize = false;
    label->Alignment = horizontal | Qt::AlignVCenter;
    return label;
}

// A thick black rule before a column, over the given height.
void addSeparator(TQRBand *band, const QString &name, int col, double top, double height)
{
    // The 0.8 mm line starts 0.4 mm left of the column's edge, so it is centred on that edge.
    auto *line = new TQRShape(band, name, {columnLeft(col) - 0.4, top, 0.8, height},
                              TQRShape::TShapeType::VertLine);
    line->Pen = QPen(Qt::black, 3);
}

} // namespace

TFrmPRConfShift::TFrmPRConfShift(QWidget *owner) : TReportForm(owner)
{
    QRMain->PaperSize = QPageSize::A3;
    QRMain->Orientation = QPageLayout::Portrait;
    QRMain->TopMargin = QRMain->BottomMargin = 8;
    QRMain->LeftMargin = QRMain->RightMargin = 10;
    QRMain->Font = Report::GothicFont(9);

    // The header is 28.3 mm high, and the heading row runs from 21.2 to 28.3 mm, so it ends
    // exactly at the band's bottom.
    auto *header = new TQRBand(QRMain, QStringLiteral("QrbHeader"), TQRBandType::PageHeader, 28.3);
    QrlTitle = new TQRLabel(header, QStringLiteral("QrlTitle"), {12.7, 10.6, 200, 8});
    QrlTitle->Font = Report::GothicFont(18);
    QrlTitle->Font.setBold(true);
    QrlDateTime = new TQRLabel(header, QStringLiteral("QrlDateTime"), {155.6, 14, 100, 5});
    QrlDateTime->Alignment = Qt::AlignRight | Qt::AlignTop;
    for (int c = 0; c < ColumnCount; ++c) {
        TQRLabel *h =
            cellLabel(header, QStringLiteral("QrlHead%1").arg(c + 1), c, HeadingTop, HeadingHeight);
        h->Caption = QString::fromUtf8(Columns[c].Heading);
        h->Frame.SetAll(true);
    }
    // The filled bar is 0.8 mm high and centred on the heading row's bottom edge, and it spans all
    // 265.2 mm of columns.
    auto *rule = new TQRShape(header, QStringLiteral("QrsRule"),
                              {0, HeadingTop + HeadingHeight - 0.4, columnLeft(ColumnCount), 0.8},
                              TQRShape::TShapeType::Rectangle);
    rule->Pen = QPen(Qt::black, 0);
    rule->Brush = QBrush(Qt::black);
    // The thick separators stand before column 4 (出社時刻～退社時刻) and column 8 (出勤時間), setting the four
    // time-span columns apart.
    addSeparator(header, QStringLiteral("QrsHeadSep1"), 4, HeadingTop, HeadingHeight);
    addSeparator(header, QStringLiteral("QrsHeadSep2"), 8, HeadingTop, HeadingHeight);

    auto *detail = new TQRBand(QRMain, QStringLiteral("QrbDetail"), TQRBandType::Detail, RowHeight);
    // The row's frame over the columns only.
    auto *box =
        new TQRShape(detail, QStringLiteral("QrsRow"), {0, 0, columnLeft(ColumnCount), RowHeight});
    box->Brush = Qt::NoBrush;
    QrlNo = cellLabel(detail, QStringLiteral("QrlNo"), 0, 0, RowHeight);
    QrlName = cellLabel(detail, QStringLiteral("QrlName"), 1, 0, RowHeight, Qt::AlignLeft);
    QrlName->Geometry.adjust(1, 0, -0.5, 0);
    QrlBunrui = cellLabel(detail, QStringLiteral("QrlBunrui"), 2, 0, RowHeight);
    // The 4.5 mm square sits 1.5 mm into column 3 and is centred vertically, with its top at (10.6
    // − 4.5) / 2 = 3.05 mm. The symbol label starts 7 mm into the column, after the square, and
    // stops 0.5 mm short of the column's right edge.
    QrsColor = new TQRShape(detail, QStringLiteral("QrsColor"),
                            {columnLeft(3) + 1.5, (RowHeight - 4.5) / 2, 4.5, 4.5});
    QrlKigo = new TQRLabel(detail, QStringLiteral("QrlKigo"),
                           {columnLeft(3) + 7, 0, Columns[3].Width - 7.5, RowHeight});
    QrlKigo->AutoSize = false;
    QrlKigo->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QrlKinmu = cellLabel(detail, QStringLiteral("QrlKinmu"), 4, 0, RowHeight);
    for (int i = 0; i < 3; ++i)
        QrlKyukei[i] =
            cellLabel(detail, QStringLiteral("QrlKyukei%1").arg(i + 1), 5 + i, 0, RowHeight);
    QrlKinmuSum = cellLabel(detail, QStringLiteral("QrlKinmuSum"), 8, 0, RowHeight);
    QrlKyukeiSum = cellLabel(detail, QStringLiteral("QrlKyukeiSum"), 9, 0, RowHeight);
    QrlJitsudoSum = cellLabel(detail, QStringLiteral("QrlJitsudoSum"), 10, 0, RowHeight);
    // Thin lines go at the inner column edges 1 to 10, except 4 and 8, where the thick separators
    // are drawn. The outer edges come from the row's frame.
    for (int c = 1; c < ColumnCount; ++c) {
        if (c == 4 || c == 8)
            continue;
        auto *line =
            new TQRShape(detail, QStringLiteral("QrsLine%1").arg(c),
                         {columnLeft(c), 0, 0.01, RowHeight}, TQRShape::TShapeType::VertLine);
        line->Pen = QPen(Qt::black, 1);
    }
    addSeparator(detail, QStringLiteral("QrsSep1"), 4, 0, RowHeight);
    addSeparator(detail, QStringLiteral("QrsSep2"), 8, 0, RowHeight);

    // FormCreate: the company name before the design caption.
    QrlTitle->Caption = Mkcommc::GetSystemTitle() + QStringLiteral("　勤務体系の登録");
    QrlDateTime->Caption = TPRComm().GetSakuseiDate();
    QRMain->ReportTitle = QrlTitle->Caption;

    // Both counters start again on every pass, so each pass begins at the first entry and numbers
    // it 1.
    QRMain->OnStartPass = [this] {
        m_index = 0;
        m_number = 0;
    };
    // Another row is wanted while the index is below the count taken by SetList; with an empty
    // list, no detail row prints.
    QRMain->OnNeedData = [this](bool &more) { more = m_index < m_count; };
    detail->BeforePrint = [this](TQRBand &, bool &) { detailBeforePrint(); };
    // Both counters advance after each row. After the blank row, m_number goes from -1 to 0, so
    // the next pattern prints as number 1.
    detail->AfterPrint = [this](TQRBand &, bool) {
        ++m_index;
        ++m_number;
    };
}

void TFrmPRConfShift::SetList(const QList<const TMShift *> &list)
{
    // Only the pointers are kept, and m_count is fixed here for the following passes.
    m_list = list;
    m_count = int(list.size());
}

QString TFrmPRConfShift::Title() const
{
    return QrlTitle->Caption;
}

void TFrmPRConfShift::detailBeforePrint()
{
    // QList::value gives nullptr for an index outside the list, and ShiftRow turns a null pattern
    // into the blank row.
    const TMShift *shift = m_list.value(m_index);
    const Prconfshift::TShiftRow row = Prconfshift::ShiftRow(shift, m_number + 1);
    QrlNo->Caption = row.No;
    QrlName->Caption = row.Name;
    QrlBunrui->Caption = row.Bunrui;
    QrlKigo->Caption = row.Kigo;
    QrlKinmu->Caption = row.Kinmu;
    for (int i = 0; i < 3; ++i)
        QrlKyukei[i]->Caption = row.Kyukei[i];
    QrlKinmuSum->Caption = row.KinmuSum;
    QrlKyukeiSum->Caption = row.KyukeiSum;
    QrlJitsudoSum->Caption = row.JitsudoSum;
    // The empty row hides its square in the window colour; the next pattern
    // is numbered 1 again.
    QrsColor->Pen = QPen(row.Empty ? QColor(Qt::white) : QColor(Qt::black), 1);
    QrsColor->Brush = QBrush(row.Color);
    if (row.Empty)
        m_number = -1;
}

void PrintConfShift(QWidget *owner, const QList<const TMShift *> &shifts)
{
    // The job title is built the same way as the caption the form's constructor sets.
    const QString title = Mkcommc::GetSystemTitle() + QStringLiteral("　勤務体系の登録");
    Prdriver::PrintRun<TFrmPRConfShift>(owner, QPageLayout::Portrait, title,
                                        [&shifts](TFrmPRConfShift &form) { form.SetList(shifts); });
}
