/*
 * Builds and fills the one-page annual labour-cost graph. The constructor lays out every label,
 * shape and image of a single title band in millimetres and reads the replaceable format texts.
 * The band's BeforePrint then calls mainBeforePrint, which reads the twelve month keys given by
 * SetMonths. It takes each month's budget, planned and actual amounts, and the averages and sums,
 * from NenkanCounter and writes them into the captions. placeBars turns amounts into pixel
 * rectangles through ScaleY and BarRect and maps them back to band millimetres for the grid-line
 * and bar shapes. SetMonths has to come before printing, which PrintNenkanGraph does in its setup
 * step.
 */
#include "reports/Prnenkan.h"

#include "foundation/Captions.h"
#include "foundation/Prcomm.h"
#include "planning/Confyosan.h"
#include "planning/Scnenkan.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/Report.h"

#include <QBitmap>

#include <cmath>

namespace Prnenkan {

QStringList ScaleLabels(int scaleTop, int scaleStep)
{
    // The labels are in units of 10,000 yen, so tops of 60,000 yen and more print whole labels.
    // Smaller tops keep one decimal, so that steps under 10,000 yen still show as different
    // labels.
    const QString format = scaleTop >= 60000 ? QStringLiteral("%.0n") : QStringLiteral("%.1n");
    QStringList labels;
    // Ten values from the top down, matching the loop placeBars uses for its grid lines. For
    // example, top 50,000 and step 5,000 pass 5, 4.5 and so on down to 0.5 to the format.
    double r = scaleTop;
    for (int i = 0; i < 10; ++i, r -= scaleStep)
        labels.append(Amount(format, r * 0.0001));
    return labels;
}

int ScaleY(double amount, double scaleTop, int height)
{
    // A zero or negative top would divide by zero. Every amount then lands on the bottom edge, so
    // placeBars disables every bar and stacks every grid line at the bottom.
    if (scaleTop <= 0)
        return height;
    // The full scale reaches 100 pixels below the image top and zero reaches the bottom edge. With
    // height 500, an amount equal to scaleTop gives 500 − 400 = 100, half of it gives 300 and zero
    // gives 500. Negative amounts fall below the height.
    return int(std::trunc(height - amount / scaleTop * (height - 100)));
}

QRect BarRect(double amount, double scaleTop, const QSize &image, int series)
{
    // The width is cut into seven equal slots, and the series fill slots 1, 3 and 5 with a gap
    // slot beside each. Width 140 gives c = 20 and bars starting at x 20, 60 and 100, each
    // reaching down to the image's bottom.
    const int c = image.width() / 7;
    const int left = c * (2 * series + 1);
    const int top = ScaleY(amount, scaleTop, image.height());
    return {QPoint(left, top), QPoint(left + c, image.height())};
}

QString Amount(const QString &format, double value)
{
    return Confyosan::FormatN(format, value);
}

QBrush Hatch(int series)
{
    // Series 0 gets the rising diagonal; every series other than 0 and 1 gets the diagonal cross.
    if (series != 1)
        return QBrush(Qt::black, series == 0 ? Qt::BDiagPattern : Qt::DiagCrossPattern);
    // Qt's cross pattern has a cell of 8 pixels; the planned bars are a
    // finer grid, one line every 4 pixels each way.
    static const uchar grid[8] = {0xFF, 0x11, 0x11, 0x11, 0xFF, 0x11, 0x11, 0x11};
    QBrush brush(Qt::black, QBitmap::fromData(QSize(8, 8), grid, QImage::Format_MonoLSB));
    // One bitmap pixel is one pixel of the report, in preview and on paper.
    brush.setTransform(QTransform::fromScale(Report::UnitsPerPixel, Report::UnitsPerPixel));
    return brush;
}

} // namespace Prnenkan

QString NenkanTitle()
{
    // The captions library's title is used only when the library is loaded and its text is not
    // empty.
    return MKCommCaptions && !MKCommCaptions->FrmPRNenkan.isEmpty()
               ? MKCommCaptions->FrmPRNenkan
               : QStringLiteral("年間人件費推移グラフ");
}

namespace {

// Layout measures in millimetres of the band. The month row, the bar images and the table below
// share the same thirteen columns, which start at GraphLeft.
constexpr double GraphLeft = 27.5;
constexpr double ColumnWidth = 19.3;
constexpr double MonthRowTop = 19.1;
constexpr double MonthRowHeight = 8.7;
constexpr double ImageTop = MonthRowTop + MonthRowHeight;
constexpr double ImageHeight = 133.3;
constexpr double TableTop = 161.7;
constexpr double TableRowHeight = 6.6;

TQRLabel *label(TQRBand *band, const QString &name, const QRectF &rect, Qt::Alignment align,
                const QString &caption = {})
{
    auto *l = new TQRLabel(band, name, rect, caption);
    l->AutoSize = false;
    l->Alignment = align | Qt::AlignVCenter;
    return l;
}

TQRLabel *framed(TQRBand *band, const QString &name, const QRectF &rect, Qt::Alignment align,
                 const QString &caption = {})
{
    TQRLabel *l = label(band, name, rect, align, caption);
    l->Frame.SetAll(true);
    return l;
}

// Column k counts from 1. Column 1 starts at GraphLeft, and column 13, the averages, starts at
// 27.5 + 19.3 × 12 = 259.1 mm.
QRectF column(int k, double top, double height)
{
    return {GraphLeft + ColumnWidth * (k - 1), top, ColumnWidth, height};
}

} // namespace

TFrmPRNenkan::TFrmPRNenkan(QWidget *owner) : TReportForm(owner)
{
    QRMain->PaperSize = QPageSize::A4;
    QRMain->Orientation = QPageLayout::Landscape;
    QRMain->TopMargin = QRMain->BottomMargin = QRMain->LeftMargin = QRMain->RightMargin = 10;
    QRMain->ReportTitle = NenkanTitle();

    // The hidden format texts, replaceable through the captions library.
    const auto text = [](const char *name, const char *design) {
        // Each text is read under the form's name with the key "name_CAPTION". The design text is
        // the fallback, both inside ReadText and when no caption manager exists.
        const QString d = QString::fromUtf8(design);
        return CaptionManager ? CaptionManager->ReadText(QStringLiteral("FrmPRNenkan"),
                                                         QString::fromLatin1(name) + "_CAPTION", d)
                              : d;
    };
    LblCaption01 = text("LblCaption01", "yyyy'年'm'月度 - '");
    LblCaption02 = text("LblCaption02", "yyyy'年'm'月度 '");
    LblCaption03 = text("LblCaption03", "本/支店名：");
    LblCaption04 = text("LblCaption04", "yyyy'年'm'月'");
    LblCaption05 = text("LblCaption05", "%.0n");
    LblCaption06 = text("LblCaption06", "%.1n");
    LblCaption07 = text("LblCaption07", "年間予算金額合計：");
    LblCaption08 = text("LblCaption08", "年間予定金額合計：");
    LblCaption09 = text("LblCaption09", "年間実績金額合計：");
    // The yen sign itself, also where the library's text starts with the
    // backslash of the Shift-JIS texts, so that the sums never print one.
    LblCaption10 = Report::PrintedText(text("LblCaption10", "¥%.0n"));

    // A single title band carries the whole page, so every field below has a fixed millimetre
    // place in it and is filled once, in mainBeforePrint.
    auto *band = new TQRBand(QRMain, QStringLiteral("QrbMain"), TQRBandType::Title, 188.9);
    QrlYear = new TQRLabel(band, QStringLiteral("QrlYear"), {0, 0, 180, 6});
    QrlYear->Font = Report::GothicFont(12);
    QrlYear->Font.setBold(true);
    QrlSakuseiDate =
        label(band, QStringLiteral("QrlSakuseiDate"), {177, 0, 100, 5}, Qt::AlignRight);
    // Three right-aligned total lines, one per series, stacked 4.2 mm apart under the creation
    // date.
    for (int i = 0; i < 3; ++i)
        LblSum[i] = label(band, QStringLiteral("LblSum%1").arg(i + 1),
                          {177, 6.3 + 4.2 * i, 100, 4.2}, Qt::AlignRight);
    LblTenpo = new TQRLabel(band, QStringLiteral("LblTenpo"), {0, 12.7, 150, 5});

    // The legend, the unit and the remark at the left.
    const char *legend[3] = {"予算総額", "予定総額", "実績総額"};
    for (int i = 0; i < 3; ++i) {
        const double top = MonthRowTop + 5.5 * i;
        auto *square =
            new TQRShape(band, QStringLiteral("QrsHanrei%1").arg(i + 1), {0.5, top, 4.5, 4.5});
        square->Brush = Prnenkan::Hatch(i);
        label(band, QStringLiteral("LblHanrei%1").arg(i + 1), {6, top, 21, 4.5}, Qt::AlignLeft,
              QString::fromUtf8(legend[i]));
    }
    const char *remark[5] = {"※実績総額は給", "　与のみです。", "　賞与・調整額", "　は含まれてお",
                             "　りません。"};
    for (int i = 0; i < 5; ++i) {
        TQRLabel *l =
            label(band, QStringLiteral("LblBiko%1").arg(i + 1), {0.5, 36.0 + 2.4 * i, 27, 2.4},
                  Qt::AlignLeft, QString::fromUtf8(remark[i]));
        l->Font = Report::GothicFont(7);
    }
    label(band, QStringLiteral("LblTani"), {0, 48.3, 19.1, 3.8}, Qt::AlignRight,
          QStringLiteral("(万円)"));
    // Ten scale labels 10.6 mm apart, one per grid line, filled from ScaleLabels at print time.
    for (int i = 0; i < 10; ++i)
        LblMemori[i] = label(band, QStringLiteral("LblMemori%1").arg(i + 1),
                             {0, 52.9 + 10.6 * i, 19.1, 3.5}, Qt::AlignRight);

    // The month captions over the bars and the bar images.
    label(band, QStringLiteral("LblKyuyoTaisho"),
          {GraphLeft, MonthRowTop - 4.5, ColumnWidth * 13, 4.5}, Qt::AlignHCenter,
          QStringLiteral("給与対象月"));
    for (int k = 1; k <= 13; ++k) {
        TQRLabel *caption = framed(band, QStringLiteral("LblTDate%1").arg(k),
                                   column(k, MonthRowTop, MonthRowHeight), Qt::AlignHCenter);
        // Columns 1 to 12 get a month caption at print time; the thirteenth keeps the fixed
        // average caption.
        if (k <= 12)
            LblTDate[k - 1] = caption;
        else
            caption->Caption = QStringLiteral("月平均");
        // The image only frames the plot area. Its grid lines and bars are created with empty
        // geometry and get their place from placeBars once the amounts are known.
        QriG[k - 1] =
            new TQRImage(band, QStringLiteral("QriG%1").arg(k), column(k, ImageTop, ImageHeight));
        QriG[k - 1]->Frame.SetAll(true);
        // Bars and grid lines are shapes in the image's area, so that their
        // pens and hatchings keep their size in preview, on paper and in PDF.
        for (int i = 0; i < 10; ++i)
            m_lines[k - 1][i] = new TQRShape(band, QStringLiteral("QrsG%1Line%2").arg(k).arg(i + 1),
                                             {}, TQRShape::TShapeType::HorLine);
        for (int s = 0; s < 3; ++s) {
            m_bars[k - 1][s] =
                new TQRShape(band, QStringLiteral("QrsG%1Bar%2").arg(k).arg(s + 1), {});
            m_bars[k - 1][s]->Brush = Prnenkan::Hatch(s);
        }
        // The average column's first separator stroke: a vertical-line shape whose area is
        // narrowed to 4 pixels at the column's left edge, through the graph height.
        if (k == 13) {
            auto *line =
                new TQRShape(band, QStringLiteral("QrsG13Heikin"), column(k, ImageTop, ImageHeight),
                             TQRShape::TShapeType::VertLine);
            line->Geometry.setWidth(Report::PxToMm(4));
        }
    }
    // The double line before the averages, through the table.
    for (int i = 1; i <= 5; ++i) {
        // The second stroke sits 2 pixels at 96 per inch (2 × 25.4 / 96 mm) right of column 13's
        // left edge. Shape 1 spans the month row; shapes 2 to 5 span the four table rows at
        // TableTop + 6.6 × (i − 2).
        auto *cell = new TQRShape(band, QStringLiteral("QriHeikin%1").arg(i),
                                  {GraphLeft + ColumnWidth * 12 + 2 * 25.4 / 96,
                                   i == 1 ? MonthRowTop : TableTop + TableRowHeight * (i - 2), 0.01,
                                   i == 1 ? MonthRowHeight : TableRowHeight},
                                  TQRShape::TShapeType::VertLine);
        cell->Pen = QPen(Qt::black, 1);
    }

    // The table of amounts.
    const char *rows[4] = {"項目", "予算総額(円)", "予定総額(円)", "実績総額(円)"};
    for (int r = 0; r < 4; ++r) {
        const double top = TableTop + TableRowHeight * r;
        framed(band, QStringLiteral("LblKoumoku%1").arg(r + 1), {0, top, GraphLeft, TableRowHeight},
               Qt::AlignHCenter, QString::fromUtf8(rows[r]));
        for (int k = 1; k <= 13; ++k) {
            const QRectF rect = column(k, top, TableRowHeight);
            if (r == 0) {
                TQRLabel *l =
                    framed(band, QStringLiteral("LblBDate%1").arg(k), rect, Qt::AlignHCenter);
                if (k <= 12)
                    LblBDate[k - 1] = l;
                else
                    l->Caption = QStringLiteral("月平均");
                continue;
            }
            const QString prefix = r == 1   ? QStringLiteral("LblYS")
                                   : r == 2 ? QStringLiteral("LblYT")
                                            : QStringLiteral("LblJS");
            // The cell's frame, and the amount a little inside it.
            framed(band, prefix + QStringLiteral("Frame") + QString::number(k), rect,
                   Qt::AlignRight);
            // The amount label is 1 mm narrower on the right than its frame label, so
            // right-aligned figures stay clear of the border.
            TQRLabel *l = label(band, prefix + QString::number(k), rect.adjusted(0, 0, -1, 0),
                                Qt::AlignRight);
            (r == 1 ? LblYS : r == 2 ? LblYT : LblJS)[k - 1] = l;
        }
    }

    // All figures are written just before the band prints, so the page shows NenkanCounter as it
    // is at print time, not at construction.
    band->BeforePrint = [this](TQRBand &, bool &) { mainBeforePrint(); };
}

void TFrmPRNenkan::SetMonths(const QStringList &row, const QString &branch)
{
    // Only stored here; nothing is read until mainBeforePrint, so this call has to precede
    // printing.
    m_row = row;
    m_branch = branch;
}

void TFrmPRNenkan::mainBeforePrint()
{
    // Without a counter there are no figures, so this throws rather than printing an empty graph.
    if (!NenkanCounter)
        throw Exception(QStringLiteral("年間の集計がありません。"));
    TNenkanCounter &n = *NenkanCounter;
    std::array<int, 12> keys{};
    // Item 0 of the heading row is skipped and items 1 to 12 are the month keys. A missing or
    // non-numeric item reads as key 0.
    for (int i = 0; i < 12; ++i)
        keys[i] = m_row.value(i + 1).toInt();
    const TPRComm comm;
    // The heading joins the first and the last month in their two date formats, then the title,
    // and turns the whole text into full-width characters.
    QrlYear->Caption = comm.ToZenkaku(
        Era::FormatDateTime(LblCaption01, Scnenkan::MonthKeyDate(keys[0])) +
        Era::FormatDateTime(LblCaption02, Scnenkan::MonthKeyDate(keys[11])) + NenkanTitle());
    QrlSakuseiDate->Caption = comm.GetSakuseiDate();
    LblTenpo->Caption = LblCaption03 + m_branch;
    for (int i = 0; i < 12; ++i) {
        const QString month = Era::FormatDateTime(LblCaption04, Scnenkan::MonthKeyDate(keys[i]));
        // The caption over the bars and the table's heading share one month text.
        LblTDate[i]->Caption = LblBDate[i]->Caption = month;
        const double yosan = n.GetYosan(keys[i]), yotei = n.GetYotei(keys[i]),
                     jisseki = n.GetJisseki(keys[i]);
        LblYS[i]->Caption = Prnenkan::Amount(LblCaption05, yosan);
        LblYT[i]->Caption = Prnenkan::Amount(LblCaption05, yotei);
        LblJS[i]->Caption = Prnenkan::Amount(LblCaption05, jisseki);
        placeBars(i + 1, yosan, yotei, jisseki);
    }
    LblYS[12]->Caption = Prnenkan::Amount(LblCaption05, n.AveYosan);
    LblYT[12]->Caption = Prnenkan::Amount(LblCaption05, n.AveYotei);
    LblJS[12]->Caption = Prnenkan::Amount(LblCaption05, n.AveJisseki);
    // Column 13 shows the counter's averages with the same bar layout as the months.
    placeBars(13, n.AveYosan, n.AveYotei, n.AveJisseki);
    // The three annual sums use the yen format, not the plain one of the table.
    LblSum[0]->Caption = LblCaption07 + Prnenkan::Amount(LblCaption10, n.SumYosan);
    LblSum[1]->Caption = LblCaption08 + Prnenkan::Amount(LblCaption10, n.SumYotei);
    LblSum[2]->Caption = LblCaption09 + Prnenkan::Amount(LblCaption10, n.SumJisseki);
    const QStringList scale = Prnenkan::ScaleLabels(n.ScaleTop, n.ScaleStep);
    for (int i = 0; i < 10; ++i)
        LblMemori[i]->Caption = scale[i];
}

void TFrmPRNenkan::placeBars(int k, double yosan, double yotei, double jisseki)
{
    // Assumes NenkanCounter is set; the only caller, mainBeforePrint, has already checked it.
    const TNenkanCounter &n = *NenkanCounter;
    const QRectF area = QriG[k - 1]->Geometry;
    // Bars are worked out in the image's canvas pixels and then mapped into its millimetre area,
    // so they follow the image's size in every output.
    const QSize size = QriG[k - 1]->CanvasSize();
    // Pixel corners of the image to millimetres of the band.
    const auto inArea = [&area](const QRect &px) {
        return QRectF(
            QPointF(area.left() + Report::PxToMm(px.left()), area.top() + Report::PxToMm(px.top())),
            QPointF(area.left() + Report::PxToMm(px.right()),
                    area.top() + Report::PxToMm(px.bottom())));
    };
    // The same top-down steps as ScaleLabels, so grid line i sits level with scale label i.
    double r = n.ScaleTop;
    for (int i = 0; i < 10; ++i, r -= n.ScaleStep) {
        const int y = Prnenkan::ScaleY(r, n.ScaleTop, size.height());
        m_lines[k - 1][i]->Geometry = inArea(QRect(QPoint(0, y), QPoint(size.width(), y)));
    }
    const double values[3] = {yosan, yotei, jisseki};
    for (int s = 0; s < 3; ++s) {
        // An amount of zero or less, or a scale top of zero or less, puts the top at or below the
        // image height. That bar is then disabled; amount 0 gives top = height.
        const QRect bar = Prnenkan::BarRect(values[s], n.ScaleTop, size, s);
        m_bars[k - 1][s]->Geometry = inArea(bar);
        // A bar of no height draws nothing.
        m_bars[k - 1][s]->Enabled = bar.top() < size.height();
    }
}

void PrintNenkanGraph(QWidget *owner, const QStringList &row, const QString &branch)
{
    // The setup step hands the months and branch to the form before the run prints it.
    Prdriver::PrintRun<TFrmPRNenkan>(owner, QPageLayout::Landscape, NenkanTitle(),
                                     [&](TFrmPRNenkan &form) { form.SetMonths(row, branch); });
}
