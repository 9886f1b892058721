#include "results/Prkyuyobat.h"

void PrintOpenSlip(QWidget *, const TKyuyoClass &) {}

void ShowPaySlipBatchPrint(QWidget *, const QStringList &, const Prkyuyobat::TSlipSource &) {}
