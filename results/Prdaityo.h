// Wage ledger printing: the batch dialog over a year's staff and one A3 page
// per chosen member.
#pragma once

#include <QStringList>

class QWidget;

// Opens "個別賃金台帳印刷" over the year staff list (the texts of the ledger's
// year staff list); nothing when the list is empty.
void ShowDaityoBatchPrint(QWidget *owner, const QStringList &yearStaffList);

// Prints one ledger page per key through the print run.
void PrintDaityo(QWidget *owner, const QStringList &keys);
