/*
 * Builds and fills the pay-slip report: one A4 portrait page with two halves of the same layout,
 * split by a dashed cut line. The upper half is the staff member's copy; the lower half is the
 * company copy, whose labels are named with "_D" and which adds a seal box and a "控" mark. The row
 * tables for attendance, payments, deductions and payout drive both the layout in makeHalf and the
 * caption fallback. Each value label is named after its slip field and indexed in TLabelIndex, so
 * FillSlip can copy every field of a TKyuyoClass into both halves by name. PrintSlip fills the
 * page and then prints it through the job.
 */
#include "results/Prkyuyo.h"

#include "platform/Era.h"
#include "platform/Report.h"
#include "results/Kyuyoclass.h"
#include "results/Payyear.h"

namespace Prkyuyo {

QString SlipTitle(const Kyuyostore::TSlipPeriod &period, bool withName)
{
    QString format;
    QDate date;
    // A monthly slip is dated the first of its business month and shows the year and month; any
    // other period shows its first day as well.
    if (period.Monthly) {
        date = QDate(period.BusinessYear, period.BusinessMonth, 1);
        format = QStringLiteral("gg' 'e' 年 'm' 月分'");
    } else {
        date = period.First;
        format = QStringLiteral("gg' 'e' 年 'm' 月 'd' 日分'");
    }
    QString title = Era::FormatDateTime(format, date);
    if (withName)
        title += QStringLiteral(" 給与明細書");
    return title;
}

namespace {

QDate payDate(const TKyuyoClass &slip)
{
    // A field missing from the slip counts as 0; Payyear::PayDate then decides whether the date is
    // valid.
    const auto value = [&slip](const char *name) {
        const TNamedField *f = slip.Find(QString::fromLatin1(name));
        return f ? f->AsInt() : 0;
    };
    return Payyear::PayDate(value("SIKYUBI_Y"), value("SIKYUBI_M"), value("SIKYUBI_D"));
}

} // namespace

QString FieldText(const TKyuyoClass &slip, const TNamedField &field)
{
    // The year is shown as the era year of the pay date when that date is valid, and otherwise as
    // the stored number. Month and day are printed as plain numbers instead of the field's
    // DisplayText.
    if (field.Name == QLatin1String("SIKYUBI_Y")) {
        const QDate date = payDate(slip);
        return QString::number(date.isValid() ? Era::Year(date) : field.AsInt());
    }
    if (field.Name == QLatin1String("SIKYUBI_M") || field.Name == QLatin1String("SIKYUBI_D"))
        return QString::number(field.AsInt());
    return field.DisplayText();
}

QString PayEraName(const TKyuyoClass &slip)
{
    const QDate date = payDate(slip);
    return date.isValid() ? Era::Name(date) : QString();
}

namespace {

// A row with a name field gets a label filled from the slip, and its caption, if it has one, is
// used only as the fallback for an empty name. Only the attendance rows carry the flag that adds
// the "h" unit.
const TSlipRow Kintai[] = {
    {"KINTAI_HEI", "出勤時間(平日単価)", nullptr, true},
    {"KINTAI_KYU1", "出勤時間(休日単価１)", nullptr, true},
    {"KINTAI_KYU2", "出勤時間(休日単価２)", nullptr, true},
    {"KINTAI_YUKYU", "有給休暇時間", nullptr, true},
};

const TSlipRow Sikyu[] = {
    {"SIKYU_KIHON", "基本給", nullptr, false},
    {"SIKYU_TEATEVALUE0", nullptr, "SIKYU_TEATENAME0", false},
    {"SIKYU_TEATEVALUE1", nullptr, "SIKYU_TEATENAME1", false},
    {"SIKYU_TEATEVALUE2", nullptr, "SIKYU_TEATENAME2", false},
    {"SIKYU_TEATEVALUE3", nullptr, "SIKYU_TEATENAME3", false},
    {"SIKYU_TEATEVALUE4", nullptr, "SIKYU_TEATENAME4", false},
    {"SIKYU_HOLIDAYTEATE1", "休日１手当", nullptr, false},
    {"SIKYU_HOLIDAYTEATE2", "休日２手当", nullptr, false},
    {"SIKYUVALUE1", "その他１", "SIKYUNAME1", false},
    {"SIKYUVALUE2", "その他２", "SIKYUNAME2", false},
    {"SIKYUVALUE3", "その他３", "SIKYUNAME3", false},
    {"SIKYUVALUE4", nullptr, "SIKYUNAME4", false},
    {"SIKYUVALUE5", nullptr, "SIKYUNAME5", false},
    {"KAZEISIKYU", "課税支給額", nullptr, false},
    {"HIKAZEISIKYU", "非課税支給額", nullptr, false},
    {"SIKYUGOKEI", "支給合計", nullptr, false},
};

const TSlipRow Kojo[] = {
    {"KOJO_KENKOHOKEN", "健康保険", nullptr, false},
    {"KOJO_KOSEINENKIN", "厚生年金", nullptr, false},
    {"KOJO_KOYOHOKEN", "雇用保険", nullptr, false},
    {"HOKENGOKEI", "（社会保険合計額）", nullptr, false},
    {"KAZEITAISYO", "課税対象額", nullptr, false},
    {"KOJO_SYOTOKUZEI", "所得税", nullptr, false},
    {"KOJO_JUMINZEI", "住民税", nullptr, false},
    {"KOJOVALUE1", "その他控除１", "KOJONAME1", false},
    {"KOJOVALUE2", "その他控除２", "KOJONAME2", false},
    {"KOJOVALUE3", "その他控除３", "KOJONAME3", false},
    {"KOJOVALUE4", nullptr, "KOJONAME4", false},
    {"KOJOVALUE5", nullptr, "KOJONAME5", false},
    {"KOJOGOKEI", "控除合計", nullptr, false},
};

const TSlipRow Pay[] = {
    {"SASIHIKISIKYU", "差引支給額", nullptr, false},
    {"FURIKOMISIKYU", "振込支給額", nullptr, false},
    {"GENKINSIKYU", "現金支給額", nullptr, false},
};

} // namespace

std::span<const TSlipRow> KintaiRows()
{
    return Kintai;
}
std::span<const TSlipRow> SikyuRows()
{
    return Sikyu;
}
std::span<const TSlipRow> KojoRows()
{
    return Kojo;
}
std::span<const TSlipRow> PayRows()
{
    return Pay;
}

QString Fallback(const QString &nameField)
{
    // Only the payment and deduction rows are searched, and only rows that have both a name field
    // and a caption. For example, "SIKYUNAME1" gives "その他１", while "SIKYUNAME4" has no caption and
    // gives an empty text.
    for (std::span<const TSlipRow> rows : {SikyuRows(), KojoRows()})
        for (const TSlipRow &r : rows)
            if (r.NameField && r.Caption && nameField == QLatin1String(r.NameField))
                return QString::fromUtf8(r.Caption);
    return QString();
}

TQRBand *MakeSlipPage(TQuickRep &report, QPageLayout::Orientation orientation, double fontPoints)
{
    // With 10 mm margins, the band height below is the paper height less 20 mm, so a single title
    // band fills the whole printable page.
    report.PaperSize = QPageSize::A4;
    report.Orientation = orientation;
    report.TopMargin = report.BottomMargin = report.LeftMargin = report.RightMargin = 10;
    report.Font = Report::GothicFont(fontPoints);
    report.ReportTitle = QStringLiteral("給与明細書");
    return new TQRBand(&report, QStringLiteral("QRBand1"), TQRBandType::Title,
                       report.PaperSizeMm().height() - 20);
}

TQRLabel *AddLabel(TQRBand *band, const QString &name, double x, double y, double w, double h,
                   const QString &caption, Qt::Alignment align)
{
    auto *label = new TQRLabel(band, name, Report::PxRect(x, y, w, h), caption);
    // With AutoSize off, the label keeps the box it was given instead of fitting its text.
    label->AutoSize = false;
    label->Alignment = align;
    return label;
}

void TLabelIndex::Add(TQRLabel *label)
{
    // QHash::insert replaces any earlier label with the same object name.
    m_labels.insert(label->objectName(), label);
}

void TLabelIndex::Set(const QString &name, const QString &text) const
{
    // A name with no label is ignored, so slip fields that have no place on the page are dropped
    // silently.
    if (TQRLabel *label = m_labels.value(name))
        label->Caption = text;
}

void TLabelIndex::ClearEndingWith(const QString &suffix) const
{
    // For example, "_D" clears every label of the company copy.
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it)
        if (it.key().endsWith(suffix))
            it.value()->Caption.clear();
}

} // namespace Prkyuyo

namespace {

// The page's printable area is 190 x 277 mm: 718 x 1047 screen pixels.
constexpr double PageWidth = 718;
// HalfHeight is half of the 1047-pixel height.
constexpr double HalfHeight = 523.5;
constexpr double TableTop = 128;
constexpr double HeadHeight = 20;
constexpr double RowHeight = 18;
constexpr double BlockWidth = 236;
constexpr double NameWidth = 136;
// (718 - 3 × 236) / 2 gives a 5-pixel gap between the three blocks.
constexpr double BlockGap = (PageWidth - 3 * BlockWidth) / 2;

const char *const HoursNote[] = {"※　15分=0.25 h", "　　30分=0.50 h", "　　45分=0.75 h",
                                 "　　60分=1.00 h", "　　 として表現"};

} // namespace

TFrmPRKyuyo::TFrmPRKyuyo(QWidget *owner) : TReportForm(owner)
{
    QRBand1 = Prkyuyo::MakeSlipPage(*QRMain, QPageLayout::Portrait, 9);

    // The staff copy starts at the top with no suffix; the company copy starts 12 pixels below the
    // cut line, at 535.5.
    makeHalf(0, false);
    // The cut line across the middle, its caption on a white ground.
    QrsCenter = new TQRShape(QRBand1, QStringLiteral("QrsCenter"),
                             Report::PxRect(0, HalfHeight - 1, PageWidth, 2),
                             TQRShape::TShapeType::HorLine);
    QrsCenter->Pen = QPen(Qt::black, 1, Qt::DashDotLine);
    TQRLabel *cut =
        Prkyuyo::AddLabel(QRBand1, QStringLiteral("QrlCut"), PageWidth / 2 - 70, HalfHeight - 8,
                          140, 16, QStringLiteral("キ　リ　ト　リ　線"), Qt::AlignCenter);
    // An opaque caption covers the dashed line behind it.
    cut->Transparent = false;
    makeHalf(HalfHeight + 12, true);
}

void TFrmPRKyuyo::makeHalf(double top, bool company)
{
    // The "_D" suffix gives the company copy its own label names, so FillSlip can fill each copy
    // separately.
    const QString suffix = company ? QStringLiteral("_D") : QString();
    const auto name = [&suffix](const char *field) { return QString::fromLatin1(field) + suffix; };
    const auto label = [this](const QString &objectName, double x, double y, double w, double h,
                              const QString &caption = {},
                              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        return Prkyuyo::AddLabel(QRBand1, objectName, x, y, w, h, caption, align);
    };
    const auto field = [&](const char *f, double x, double y, double w, double h,
                           Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        // Field labels are named and indexed for FillSlip. Fixed labels get no name and are not
        // indexed, so they never change after layout.
        TQRLabel *l = label(name(f), x, y, w, h, {}, align);
        m_labels.Add(l);
        return l;
    };
    const auto fixed = [&](const char *text, double x, double y, double w, double h,
                           Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        return label({}, x, y, w, h, QString::fromUtf8(text), align);
    };

    TQRLabel *title = label(company ? QStringLiteral("QrlTitle_D") : QStringLiteral("QrlTitle"), 0,
                            top + 6, PageWidth, 30, {}, Qt::AlignCenter);
    title->Font = Report::GothicFont(16);
    title->Font.setBold(true);
    m_labels.Add(title);

    // The addressee and the staff member at the left, the pay date at the right.
    double y = top + 46;
    // The company copy puts the company name with 御中 above the staff lines, which pushes them down
    // 22 pixels. The staff copy instead puts 様 after the name and the company name with 印 at the
    // right.
    if (company) {
        TQRLabel *c = field("COMPANYNAME", 0, y, 250, 20);
        c->Font = Report::GothicFont(11);
        c->Frame.DrawBottom = true;
        fixed("御中", 254, y, 40, 20);
        y += 22;
    }
    field("SYOZOKU", 0, y, 300, 18);
    fixed("No.", 0, y + 18, 28, 18);
    field("KANRI_NO", 30, y + 18, 270, 18);
    TQRLabel *simei = field("SIMEI", 0, y + 38, 250, 22);
    simei->Font = Report::GothicFont(12);
    simei->Frame.DrawBottom = true;
    if (!company)
        fixed("様", 254, y + 38, 30, 22);

    const double right = 440;
    fixed("支給日", right, top + 46, 50, 18);
    // The era label is indexed under a name that is not a slip field, so FillSlip sets it directly
    // from PayEraName.
    m_labels.Add(label(name("QrlPayEra"), right + 50, top + 46, 36, 18));
    field("SIKYUBI_Y", right + 86, top + 46, 26, 18, Qt::AlignRight | Qt::AlignVCenter);
    fixed("年", right + 114, top + 46, 18, 18);
    field("SIKYUBI_M", right + 132, top + 46, 22, 18, Qt::AlignRight | Qt::AlignVCenter);
    fixed("月", right + 156, top + 46, 18, 18);
    field("SIKYUBI_D", right + 174, top + 46, 22, 18, Qt::AlignRight | Qt::AlignVCenter);
    fixed("日", right + 198, top + 46, 18, 18);
    if (company) {
        // The receipt seal box and the red "控" circle.
        auto *box = new TQRShape(QRBand1, QStringLiteral("QrsJuryo"),
                                 Report::PxRect(right + 100, top + 70, 70, 54));
        box->Brush = Qt::NoBrush;
        fixed("受領印", right + 100, top + 70, 70, 16, Qt::AlignCenter);
        auto *circle = new TQRShape(QRBand1, QStringLiteral("QrsHikae"),
                                    Report::PxRect(right + 200, top + 76, 40, 40),
                                    TQRShape::TShapeType::Circle);
        circle->Pen = QPen(Qt::red, 2);
        circle->Brush = Qt::NoBrush;
        TQRLabel *hikae = fixed("控", right + 200, top + 76, 40, 40, Qt::AlignCenter);
        hikae->Font = Report::GothicFont(16);
        hikae->FontColor = Qt::red;
    } else {
        TQRLabel *c = field("COMPANYNAME", right, top + 80, 240, 20);
        c->Font = Report::GothicFont(11);
        fixed("印", right + 248, top + 80, 20, 20, Qt::AlignCenter);
    }

    // The three blocks: attendance, payments, deductions.
    const auto block = [&](double x, const char *heading, std::span<const Prkyuyo::TSlipRow> rows,
                           double rowTop) {
        if (heading) {
            TQRLabel *h = fixed(heading, x, rowTop, BlockWidth, HeadHeight, Qt::AlignCenter);
            h->Frame.SetAll(true);
            h->Transparent = false;
            h->Color = QColor(0xE8, 0xE8, 0xE8);
            rowTop += HeadHeight;
        }
        for (int i = 0; i < int(rows.size()); ++i) {
            const Prkyuyo::TSlipRow &r = rows[size_t(i)];
            const double ry = rowTop + i * RowHeight;
            // Rows with a name field get an indexed caption that the slip fills; the other rows
            // get their fixed caption.
            TQRLabel *caption = r.NameField ? field(r.NameField, x, ry, NameWidth, RowHeight)
                                            : fixed(r.Caption, x, ry, NameWidth, RowHeight);
            caption->Frame.SetAll(true);
            const double valueWidth = BlockWidth - NameWidth;
            // The value area is 236 - 136 = 100 pixels wide. Hours rows leave 16 pixels for the
            // "h" unit (84 wide); the other rows leave a 4-pixel inset (96 wide).
            field(r.Value, x + NameWidth, ry, r.Hours ? valueWidth - 16 : valueWidth - 4, RowHeight,
                  Qt::AlignRight | Qt::AlignVCenter);
            auto *frame =
                new TQRShape(QRBand1, {}, Report::PxRect(x + NameWidth, ry, valueWidth, RowHeight));
            frame->Brush = Qt::NoBrush;
            if (r.Hours)
                fixed("h", x + BlockWidth - 14, ry, 12, RowHeight);
        }
        // The block returns the y just below its last row; for attendance this is tableTop + 20 +
        // 4 × 18 = tableTop + 92.
        return rowTop + double(rows.size()) * RowHeight;
    };

    const double tableTop = top + TableTop;
    const double kintaiEnd = block(0, "勤　　　　　怠", Prkyuyo::KintaiRows(), tableTop);
    // The left column is stacked as attendance, then five 13-pixel note lines, a 10-pixel gap and
    // the payout rows with no heading, so payTop is kintaiEnd + 81.
    double noteY = kintaiEnd + 6;
    for (const char *line : HoursNote) {
        TQRLabel *n = fixed(line, 6, noteY, BlockWidth - 6, 13);
        n->Font = Report::GothicFont(8);
        noteY += 13;
    }
    const double payTop = noteY + 10;
    block(0, nullptr, Prkyuyo::PayRows(), payTop);
    // The two bank lines sit below the three payout rows.
    field("FURIKOMISAKI1", 0, payTop + 3 * RowHeight + 2, BlockWidth, 16);
    field("FURIKOMISAKI2", 0, payTop + 3 * RowHeight + 18, BlockWidth, 16);
    // The payment and deduction blocks start at x 241 and 482.
    block(BlockWidth + BlockGap, "支　　　　　給", Prkyuyo::SikyuRows(), tableTop);
    block(2 * (BlockWidth + BlockGap), "控　　　　　除", Prkyuyo::KojoRows(), tableTop);
}

void TFrmPRKyuyo::FillSlip(const TKyuyoClass &slip, const QString &title)
{
    m_labels.Set(QStringLiteral("QrlTitle"), title);
    m_labels.Set(QStringLiteral("QrlTitle_D"), title);
    const QString era = Prkyuyo::PayEraName(slip);
    m_labels.Set(QStringLiteral("QrlPayEra"), era);
    m_labels.Set(QStringLiteral("QrlPayEra_D"), era);
    // Every slip field is written to both its plain and "_D" label; fields with no label are
    // dropped by Set.
    for (int i = 0; i < slip.Count(); ++i) {
        const TNamedField *f = slip.Item(i);
        QString text = Prkyuyo::FieldText(slip, *f);
        // An empty allowance or other name falls back to its row caption; for example, an empty
        // "KOJONAME1" prints "その他控除１".
        if (text.isEmpty())
            text = Prkyuyo::Fallback(f->Name);
        m_labels.Set(f->Name, text);
        m_labels.Set(f->Name + QStringLiteral("_D"), text);
    }
    // These labels are cleared after the loop, so the transfer destination never prints, even when
    // the slip carries those fields.
    for (const char *name :
         {"FURIKOMISAKI1", "FURIKOMISAKI2", "FURIKOMISAKI1_D", "FURIKOMISAKI2_D"})
        m_labels.Set(QString::fromLatin1(name), QString());
}

void PrintSlip(TFrmPRKyuyo &report, const TKyuyoClass &slip, const QString &title, TPrintJob &job)
{
    // The labels keep the filled text until the next FillSlip, so a report can be printed again
    // without filling it first.
    report.FillSlip(slip, title);
    job.Print(*report.QRMain);
}
