// The printed annual labour-cost graph.
#pragma once

#include "reports/Prdriver.h"

#include <QBrush>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>

class TQRLabel;
class TQRImage;
class TQRShape;

namespace Prnenkan {

// The ten scale labels from the top of the scale down, in units of 10,000
// yen: whole numbers from a top of 60,000 yen, else with one decimal.
QStringList ScaleLabels(int scaleTop, int scaleStep);
// The y of a grid line or bar top for an amount on an image of the height;
// the plot leaves 100 pixels free above it.
int ScaleY(double amount, double scaleTop, int height);
// The bar of series 0 (budget), 1 (planned) or 2 (actual) on an image.
QRect BarRect(double amount, double scaleTop, const QSize &image, int series);
// An amount with thousands separators in the format ("%.0n", "¥%.0n").
QString Amount(const QString &format, double value);
// The hatching of series 0 (budget: a diagonal rising to the right), 1
// (planned: a square grid, a line every 4 report pixels) or 2 (actual: a
// diagonal cross), for the bars and the legend.
QBrush Hatch(int series);

} // namespace Prnenkan

// The printed annual labour-cost graph: one A4 landscape page with the
// budget, planned and actual cost of twelve months and their averages as
// hatched bars, and the table of amounts. Figures come from NenkanCounter.
class TFrmPRNenkan : public TReportForm {
public:
    explicit TFrmPRNenkan(QWidget *owner);

    // The heading row of the annual view (items 1 to 12 the month keys) and
    // the branch name.
    void SetMonths(const QStringList &row, const QString &branch);

private:
    void mainBeforePrint();
    void placeBars(int k, double yosan, double yotei, double jisseki);

    QStringList m_row;
    QString m_branch;
    // The hidden format texts.
    QString LblCaption01, LblCaption02, LblCaption03, LblCaption04, LblCaption05, LblCaption06,
        LblCaption07, LblCaption08, LblCaption09, LblCaption10;
    TQRLabel *QrlYear, *QrlSakuseiDate, *LblTenpo;
    std::array<TQRLabel *, 3> LblSum;
    std::array<TQRLabel *, 12> LblTDate, LblBDate;
    std::array<TQRLabel *, 13> LblYS, LblYT, LblJS;
    std::array<TQRLabel *, 10> LblMemori;
    std::array<TQRImage *, 13> QriG;
    // The grid lines and the three bars of each image, placed in its area.
    std::array<std::array<TQRShape *, 10>, 13> m_lines;
    std::array<std::array<TQRShape *, 3>, 13> m_bars;
};

// The annual view's print: the graph of the months in the heading row, to a
// printer or a PDF file.
void PrintNenkanGraph(QWidget *owner, const QStringList &row, const QString &branch);
// The printed title ("年間人件費推移グラフ" unless the captions say otherwise).
QString NenkanTitle();
