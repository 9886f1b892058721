// The printed pay slip: the staff member's copy above the cut line, the
// company's copy below it, on one A4 portrait page.
#pragma once

#include "reports/Prdriver.h"
#include "results/Kyuyostore.h"

#include <QHash>
#include <QString>

#include <span>

class TKyuyoClass;
class TNamedField;
class TPrintJob;
class TQRBand;
class TQRLabel;
class TQRShape;
class TQuickRep;

namespace Prkyuyo {

// The slip title of the period: the business month ("令和 7 年 3 月分") or, for
// a daily slip, its day ("令和 7 年 3 月 25 日分"), followed by " 給与明細書"
// when withName.
QString SlipTitle(const Kyuyostore::TSlipPeriod &period, bool withName);

// The printed text of a slip field: the pay date's year as the year of the
// pay date's own era (a 2025 pay date prints 7, not the stored 37), its month
// and day as plain digits, every other field as the slip shows it (grouped
// yen, hours with two decimals, zero amounts empty unless always shown).
QString FieldText(const TKyuyoClass &slip, const TNamedField &field);
// The era name of the slip's pay date ("令和"); empty without a pay date.
QString PayEraName(const TKyuyoClass &slip);

// A printed row of a slip: its value field, and either a fixed caption or a
// name field; a caption given with a name field prints when the name is empty.
struct TSlipRow {
    const char *Value;
    const char *Caption;
    const char *NameField;
    bool Hours;
};
// The rows of attendance, payments (the totals last), deductions (the total
// last) and the paid amounts (net, transfer, cash).
std::span<const TSlipRow> KintaiRows();
std::span<const TSlipRow> SikyuRows();
std::span<const TSlipRow> KojoRows();
std::span<const TSlipRow> PayRows();
// Where a name field is empty, the caption its row prints instead; an empty
// text for every other field.
QString Fallback(const QString &nameField);

// The page of a slip form: A4, margins 10 mm, the report title "給与明細書",
// and its one band of the page's height.
TQRBand *MakeSlipPage(TQuickRep &report, QPageLayout::Orientation orientation, double fontPoints);
// A label of fixed size on the band, placed in screen pixels.
TQRLabel *AddLabel(TQRBand *band, const QString &name, double x, double y, double w, double h,
                   const QString &caption = {},
                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

// The labels of a slip form by name.
class TLabelIndex {
public:
    void Add(TQRLabel *label);
    TQRLabel *Find(const QString &name) const { return m_labels.value(name); }
    // Sets the label's caption when the form has it.
    void Set(const QString &name, const QString &text) const;
    // Empties every label whose name ends with the suffix.
    void ClearEndingWith(const QString &suffix) const;

private:
    QHash<QString, TQRLabel *> m_labels;
};

} // namespace Prkyuyo

// The one-slip form: A4 portrait, one band of the page's height. Each slip
// field has a label of its name in the staff copy and one with "_D" in the
// company copy.
class TFrmPRKyuyo : public TReportForm {
public:
    explicit TFrmPRKyuyo(QWidget *owner);

    TQRBand *QRBand1;
    TQRShape *QrsCenter;

    TQRLabel *Label(const QString &name) const { return m_labels.Find(name); }
    // Both copies from the slip set under the title; the transfer
    // destination is never printed.
    void FillSlip(const TKyuyoClass &slip, const QString &title);

private:
    void makeHalf(double top, bool company);

    Prkyuyo::TLabelIndex m_labels;
};

// Fills the form from the slip and adds its page to the print job.
void PrintSlip(TFrmPRKyuyo &report, const TKyuyoClass &slip, const QString &title, TPrintJob &job);
