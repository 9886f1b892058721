// Pay slips four to an A4 landscape page, each column over the slip frame.
#pragma once

#include "results/Prkyuyo.h"

#include <array>

class QPainter;
class QSize;
class TQRImage;

namespace Prkyuyo2 {

// The slip frame of a column, drawn in screen pixels of an image of the given
// size: the outline, the attendance, payment and deduction bands, their
// dotted rows and the rules between captions and amounts.
void DrawSlipFrame(QPainter &canvas, const QSize &size);

} // namespace Prkyuyo2

// The four-slip form: A4 landscape, four slip columns. Each slip field has a
// label field + "_" + n in column n (1-4).
class TFrmPRKyuyo2 : public TReportForm {
public:
    explicit TFrmPRKyuyo2(QWidget *owner);

    TQRBand *QRBand1;
    std::array<TQRImage *, 4> QriBack;

    TQRLabel *Label(const QString &name) const { return m_labels.Find(name); }
    // Draws the frame on the first column's canvas and copies it to the others.
    void QRBand1BeforePrint();
    // The four columns from the slip sets; an empty slot prints no title and
    // no values. Neither the pay date nor the transfer and cash split print.
    void FillSlips(const std::array<const TKyuyoClass *, 4> &slips,
                   const std::array<bool, 4> &empty, const QString &title);

private:
    void makeColumn(int n, double left);

    Prkyuyo::TLabelIndex m_labels;
};

// Fills the four columns and adds the page to the print job.
void PrintFourSlips(TFrmPRKyuyo2 &report, const std::array<const TKyuyoClass *, 4> &slips,
                    const std::array<bool, 4> &empty, const QString &title, TPrintJob &job);
