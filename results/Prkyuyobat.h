// Pay-slip printing from the pay-slip screen: the open slip, or the stored
// slips of a batch, one or four to a page.
#pragma once

#include "results/Kyuyostore.h"

#include "foundation/Sharedstate.h"

#include "results/Prbatchdlg.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;
class TKyuyoClass;

namespace Prkyuyobat {

// What the batch print needs of the pay-slip screen: the period of the slips
// shown (the pay period, or the one day in daily mode) and how to read a
// member's stored slip into a slip set built by Kyuyoclass::BuildSlipSet.
struct TSlipSource {
    Kyuyostore::TSlipPeriod Period;
    std::function<Kyuyostore::TLoadResult(const QString &hitoNo, TKyuyoClass &slip, QString &error)>
        LoadSavedSlip;
};

} // namespace Prkyuyobat

// The batch dialog "給与明細書印刷" over the staff numbers that have a stored
// slip; prints them one per page or four per page.
void ShowPaySlipBatchPrint(QWidget *owner, const QStringList &hitoNos,
                           const Prkyuyobat::TSlipSource &source);

// Prints the open slip under the title of the slip screen's period, after
// the print dialog (the staff copy above the cut line, the company's below),
// as many copies as asked.
void PrintOpenSlip(QWidget *owner, const TKyuyoClass &slip, const Kyuyostore::TSlipPeriod &period);

// The stored slips of the listed staff members, after the print dialog, as
// one print job: one per A4 portrait page, or four per A4 landscape page.
// Copies are collated. A member whose slip is missing or cannot be read is
// left out (on a four-slip page the next member takes the slot) and named in
// one message afterwards; when nobody can be printed nothing goes to the
// printer.
void PrintSlipsOnePerPage(QWidget *owner, const QStringList &hitoNos,
                          const Prkyuyobat::TSlipSource &source);
void PrintSlipsFourPerPage(QWidget *owner, const QStringList &hitoNos,
                           const Prkyuyobat::TSlipSource &source);

struct THito;
class TConfigBuffer;
class TPrintJob;

namespace Prkyuyobat {

// The staff version the slip screen lists a member by: in a monthly period
// the version of the first day on which the member is paid monthly (any day
// of the period when none), in a daily period that of the day. Null when the
// member has no version in the period.
const THito *ListedVersion(const TConfigBuffer &cache, const Kyuyostore::TSlipPeriod &period,
                           int hitoNo);

// What a batch printed and whom it left out ("管理番号 氏名", with the reason).
struct TBatchResult {
    int Printed = 0;
    QStringList LeftOut;
};
// Loads the listed members' slips in order and adds them to the job, one
// per page or four per page, without the print dialog.
TBatchResult PrintBatch(TPrintJob &job, const QStringList &hitoNos, const TSlipSource &source,
                        bool fourPerPage);

} // namespace Prkyuyobat

namespace Ui {
class TFrmPRKyuyobat;
}
class QListWidget;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;

// The batch dialog "給与明細書印刷": the staff numbers with a stored slip,
// printed one per page ("個別") or four per page ("一括").
class TFrmPRKyuyobat : public TPrintBatchDialog {
    Q_OBJECT
public:
    TFrmPRKyuyobat(QWidget *owner, const Prkyuyobat::TSlipSource &source);
    ~TFrmPRKyuyobat() override;

    Ui::TFrmPRKyuyobat *Form() const { return ui.get(); }
    TOptionController Options; // what the dialog was given; nothing reads it

    // The three texts of an item: its number right-aligned in five places,
    // the management number and the name; "?" for the name of a member
    // without a listed version.
    QStringList ItemTexts(int index) const;
    void LBSelectDrawItem(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) override;
    void BtnOKClick();

private:
    std::unique_ptr<Ui::TFrmPRKyuyobat> ui;
    Prkyuyobat::TSlipSource m_source;
};
