// Pay-slip printing from the pay-slip screen: the open slip, or the stored
// slips of a batch, one or four to a page.
#pragma once

#include "results/Kyuyostore.h"

#include <QString>
#include <QStringList>

#include <functional>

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

// Prints the open slip after the print dialog (the staff copy above the cut
// line, the company's below), as many copies as asked.
void PrintOpenSlip(QWidget *owner, const TKyuyoClass &slip);

// The batch dialog "給与明細書印刷" over the staff numbers that have a stored
// slip; prints them one per page or four per page.
void ShowPaySlipBatchPrint(QWidget *owner, const QStringList &hitoNos, const Prkyuyobat::TSlipSource &source);
