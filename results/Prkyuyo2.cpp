/*
 * Builds a landscape report page that holds four pay slips side by side and fills it from up to
 * four slip sets. The constructor lays out each column through makeColumn, registering every field
 * label in the shared label index under its field name plus "_n", and places one background image
 * per column. Just before the band prints, QRBand1BeforePrint paints the ruled slip frame once on
 * the first image and copies it to the other three. FillSlips clears each column by its suffix,
 * then writes the title and each printable field; PrintFourSlips fills the page and then adds it
 * to the job.
 */
#include "results/Prkyuyo2.h"

#include "platform/Report.h"
#include "results/Kyuyoclass.h"

#include <QPainter>

namespace Prkyuyo2 {

namespace {

// The flat cap ends the rule exactly at from and to, instead of extending it by half the pen width
// at each end.
void hline(QPainter &p, double y, double from, double to, double width, Qt::PenStyle style)
{
    p.setPen(QPen(Qt::black, width, style, Qt::FlatCap));
    p.drawLine(QPointF(from, y), QPointF(to, y));
}

void vline(QPainter &p, double x, double from, double to, double width)
{
    p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(x, from), QPointF(x, to));
}

} // namespace

// Every y here is a row offset that makeColumn also uses: rows are 17 apart from each band's start
// (25 attendance, 93 payments, 365 deductions). Rules inside a band start at x 29 to leave the
// stacked section caption open, while band borders span the full width.
void DrawSlipFrame(QPainter &canvas, const QSize &size)
{
    const double w = size.width();
    canvas.save();
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // Inset by 1 because a pen is centred on the edge, so a 2-pixel outline drawn at 0 would lose
    // half its width outside the image.
    canvas.drawRect(QRectF(1, 1, w - 2, size.height() - 2));
    hline(canvas, 25, 0, w, 2, Qt::SolidLine);
    for (int y : {42, 59, 76})
        hline(canvas, y, 29, w, 1, Qt::DotLine);
    hline(canvas, 93, 0, w, 2, Qt::SolidLine);
    // Yields 110, 127, … 297, twelve dotted rules for the payment rows that start at 93.
    for (int y = 110; y <= 297; y += 17)
        hline(canvas, y, 29, w, 1, Qt::DotLine);
    for (int y : {314, 331})
        hline(canvas, y, 29, w, 1, Qt::SolidLine);
    // Closes the payment rows. The total row below it, which makeColumn places at 348 from x 0,
    // crosses the caption column and ends at the full-width rule at 365.
    hline(canvas, 348, 29, w, 2, Qt::SolidLine);
    vline(canvas, 29, 25, 348, 1);
    hline(canvas, 365, 0, w, 2, Qt::SolidLine);
    for (int y : {382, 399})
        hline(canvas, y, 29, w, 1, Qt::DotLine);
    hline(canvas, 416, 29, w, 1, Qt::SolidLine);
    for (int y : {433, 450})
        hline(canvas, y, 29, w, 2, Qt::SolidLine);
    for (int y = 467; y <= 552; y += 17)
        hline(canvas, y, 29, w, 1, Qt::DotLine);
    hline(canvas, 569, 29, w, 2, Qt::SolidLine);
    vline(canvas, 29, 365, 569, 1);
    // Separates the deduction total (569–586) from the net pay row (586–603).
    hline(canvas, 586, 0, w, 1, Qt::SolidLine);
    // The caption/amount divider at ValueLeft, running down to 603, the frame's full height.
    vline(canvas, 158, 25, 603, 1);
    canvas.restore();
}

} // namespace Prkyuyo2

namespace {

// Columns are 256 apart; each is 237 wide, which leaves a 19-pixel gap where the dashed separator
// goes.
constexpr double ColumnLefts[] = {44, 300, 556, 812};
// Labels are placed at BackTop plus the frame's own y values, so the labels and the painted rules
// line up. BackHeight is 586 + 17, the bottom of the net pay row.
constexpr double BackTop = 104;
constexpr double BackWidth = 237;
constexpr double BackHeight = 603;
constexpr double Row = 17;
// These two lefts equal the x of the frame's vertical rules at 29 and 158.
constexpr double CaptionLeft = 29;
constexpr double ValueLeft = 158;

// Fields of the slip set that this layout never prints.
bool neverPrinted(const QString &name)
{
    // Skipped before formatting. Only the first pay row (net) is laid out here, so the transfer
    // and cash amounts and the pay date have no label in any column.
    return name.startsWith(QLatin1String("SIKYUBI_")) || name == QLatin1String("FURIKOMISAKI1") ||
           name == QLatin1String("FURIKOMISAKI2") || name == QLatin1String("FURIKOMISIKYU") ||
           name == QLatin1String("GENKINSIKYU");
}

} // namespace

TFrmPRKyuyo2::TFrmPRKyuyo2(QWidget *owner) : TReportForm(owner)
{
    QRBand1 = Prkyuyo::MakeSlipPage(*QRMain, QPageLayout::Landscape, 8);
    for (int n = 1; n <= 4; ++n)
        makeColumn(n, ColumnLefts[n - 1]);
    // The rules between the columns.
    for (int n = 1; n < 4; ++n) {
        // Midway in the gap between columns, e.g. n = 1: (44 + 237 + 300) / 2 = 290.5. The shape
        // is 2 pixels wide and runs from y 10 to 707.
        const double x = (ColumnLefts[n - 1] + BackWidth + ColumnLefts[n]) / 2;
        auto *rule = new TQRShape(QRBand1, QStringLiteral("QrsSep%1").arg(n),
                                  Report::PxRect(x - 1, 10, 2, BackTop + BackHeight),
                                  TQRShape::TShapeType::VertLine);
        rule->Pen = QPen(Qt::black, 1, Qt::DashLine);
    }
    // The frame is painted at print time rather than in the constructor.
    QRBand1->BeforePrint = [this](TQRBand &, bool &) { QRBand1BeforePrint(); };
}

void TFrmPRKyuyo2::makeColumn(int n, double left)
{
    // The same "_1" to "_4" suffix that FillSlips builds to address this column's labels.
    const QString suffix = QStringLiteral("_%1").arg(n);
    const auto label = [this](const QString &name, double x, double y, double w, double h,
                              const QString &caption = {},
                              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        return Prkyuyo::AddLabel(QRBand1, name, x, y, w, h, caption, align);
    };
    // Field labels are registered so FillSlips can find them. Fixed captions have no name and are
    // never registered, so clearing does not touch them.
    const auto field = [&](const char *f, double x, double y, double w, double h,
                           Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        TQRLabel *l = label(QString::fromLatin1(f) + suffix, x, y, w, h, {}, align);
        m_labels.Add(l);
        return l;
    };
    const auto fixed = [&](const char *text, double x, double y, double w, double h,
                           Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        return label({}, x, y, w, h, QString::fromUtf8(text), align);
    };

    // QrlTitle2 receives the period title in FillSlips; QrlTitle1 keeps its fixed heading.
    TQRLabel *title2 =
        label(QStringLiteral("QrlTitle2") + suffix, left, 8, BackWidth, 16, {}, Qt::AlignCenter);
    title2->Font = Report::GothicFont(9);
    m_labels.Add(title2);
    TQRLabel *title1 = label(QStringLiteral("QrlTitle1") + suffix, left, 26, BackWidth, 22,
                             QStringLiteral("給　与　明　細　書"), Qt::AlignCenter);
    title1->Font = Report::GothicFont(13);
    title1->Font.setBold(true);
    fixed("No.", left, 54, 26, 16);
    field("KANRI_NO", left + 26, 54, 100, 16);
    field("SYOZOKU", left + 128, 54, BackWidth - 128, 16, Qt::AlignRight | Qt::AlignVCenter);
    fixed("氏名", left, 76, 30, 22);
    TQRLabel *simei = field("SIMEI", left + 30, 76, BackWidth - 52, 22);
    simei->Font = Report::GothicFont(11);
    simei->Frame.DrawBottom = true;
    fixed("様", left + BackWidth - 20, 76, 20, 22, Qt::AlignCenter);

    QriBack[size_t(n - 1)] = new TQRImage(QRBand1, QStringLiteral("QriBack") + suffix,
                                          Report::PxRect(left, BackTop, BackWidth, BackHeight));

    const double top = BackTop;
    // 237 − 158 − 4 = 75 pixels. Hour rows give 10 of these to the "h" unit at 223.
    const double amountWidth = BackWidth - ValueLeft - 4;
    field("COMPANYNAME", left + 4, top, BackWidth - 8, 25);
    const auto rows = [&](std::span<const Prkyuyo::TSlipRow> list, double y, double captionLeft) {
        for (const Prkyuyo::TSlipRow &r : list) {
            // With captionLeft 0 (the total rows) the caption is 156 wide, spanning the section
            // caption column, instead of 127.
            const double w = ValueLeft - captionLeft - 2;
            if (r.NameField)
                field(r.NameField, left + captionLeft + 2, y, w, Row);
            else
                fixed(r.Caption, left + captionLeft + 2, y, w, Row);
            field(r.Value, left + ValueLeft, y, r.Hours ? amountWidth - 10 : amountWidth, Row,
                  Qt::AlignRight | Qt::AlignVCenter);
            if (r.Hours)
                fixed("h", left + BackWidth - 14, y, 12, Row);
            y += Row;
        }
    };
    const auto sectionCaption = [&](const char *first, const char *second, double from, double to) {
        // Centres two stacked characters on the band, e.g. attendance 25 to 93: middle is top +
        // 59, so the characters sit at top + 37 and top + 61.
        const double middle = top + (from + to) / 2;
        fixed(first, left, middle - 22, CaptionLeft, 20, Qt::AlignCenter);
        fixed(second, left, middle + 2, CaptionLeft, 20, Qt::AlignCenter);
    };
    const auto sikyu = Prkyuyo::SikyuRows();
    const auto kojo = Prkyuyo::KojoRows();
    sectionCaption("勤", "怠", 25, 93);
    rows(Prkyuyo::KintaiRows(), top + 25, CaptionLeft);
    sectionCaption("支", "給", 93, 348);
    // Every payment row but the last goes inside the section. The last row prints full width at
    // 348, below the section's thick rule.
    rows(sikyu.first(sikyu.size() - 1), top + 93, CaptionLeft);
    rows(sikyu.last(1), top + 348, 0);
    sectionCaption("控", "除", 365, 569);
    rows(kojo.first(kojo.size() - 1), top + 365, CaptionLeft);
    rows(kojo.last(1), top + 569, 0);
    // Only the net amount; the other pay rows are never laid out here.
    rows(Prkyuyo::PayRows().first(1), top + 586, 0);
}

void TFrmPRKyuyo2::QRBand1BeforePrint()
{
    TQRImage *first = QriBack[0];
    {
        // The painter ends at the closing brace, so the frame is finished before it is copied.
        QPainter canvas(&first->Canvas());
        Prkyuyo2::DrawSlipFrame(canvas, first->CanvasSize());
    }
    // Columns 2–4 share the first column's drawing instead of painting it three more times.
    for (size_t i = 1; i < QriBack.size(); ++i)
        QriBack[i]->Canvas() = first->Canvas();
}

void TFrmPRKyuyo2::FillSlips(const std::array<const TKyuyoClass *, 4> &slips,
                             const std::array<bool, 4> &empty, const QString &title)
{
    for (int n = 1; n <= 4; ++n) {
        const QString suffix = QStringLiteral("_%1").arg(n);
        // Clearing before the empty check means a slot that is empty on this page shows nothing
        // left over from the previous page.
        m_labels.ClearEndingWith(suffix);
        const TKyuyoClass *slip = slips[size_t(n - 1)];
        if (empty[size_t(n - 1)] || !slip)
            continue;
        m_labels.Set(QStringLiteral("QrlTitle2") + suffix, title);
        for (int i = 0; i < slip->Count(); ++i) {
            const TNamedField *f = slip->Item(i);
            if (neverPrinted(f->Name))
                continue;
            // An empty text falls back to its row's caption, e.g. a name field with nothing stored
            // prints the row's fixed caption.
            QString text = Prkyuyo::FieldText(*slip, *f);
            if (text.isEmpty())
                text = Prkyuyo::Fallback(f->Name);
            m_labels.Set(f->Name + suffix, text);
        }
    }
}

void PrintFourSlips(TFrmPRKyuyo2 &report, const std::array<const TKyuyoClass *, 4> &slips,
                    const std::array<bool, 4> &empty, const QString &title, TPrintJob &job)
{
    report.FillSlips(slips, empty, title);
    job.Print(*report.QRMain);
}
