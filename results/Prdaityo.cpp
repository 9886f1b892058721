#include "results/Prdaityo.h"

void ShowDaityoBatchPrint(QWidget *, const QStringList &) {}

void PrintDaityo(QWidget *, const QStringList &) {}
