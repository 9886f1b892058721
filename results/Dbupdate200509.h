// The database updates of 2005 without a window: their steps, the one
// transaction of the first and the rows of the second.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TRecordSet;
class TSqlStatement;
using TSqlStatements = QList<TSqlStatement>;

// The first update brings a database of the older structure up to the wage
// ledger: the ledger table, the six slip columns of the results, the ledger
// rows of the committed slips, the rounding unit of time input and its
// history row. The second adds the pay rounding setting of the results
// settings. Nothing here shows a message: each routine returns its error.
namespace Dbupdate200509 {

// Rows of the history with the first (second) update's date, or -1 with the
// error after a failed query.
int CountUpdateRow(TRecordSet &recordSet, QString &error);
int CountSecondUpdateRow(TRecordSet &recordSet, QString &error);

// The steps. Each returns false with the error text; none commits.
[[nodiscard]] bool CreateDaityoTable(QString &error);
[[nodiscard]] bool AddJissekiColumns(QString &error);
// One UPDATE per committed results row, the staff version and pay month read
// from a month cache of its own, so the program's month stays as it is.
[[nodiscard]] bool FillJissekiColumns(TSqlStatements &list, QString &error);
// "HITO_NO(10)YEAR(2)MONTH(2)" of every committed pay month.
[[nodiscard]] bool ListCommittedPayMonths(TRecordSet &recordSet, QStringList &keys, QString &error);
[[nodiscard]] bool BuildDaityoRows(TSqlStatements &list, QString &error);
void AddRoundingSetting(TSqlStatements &list);
// The index by which the ledger reads a member's pay month, on a database
// made before it; nothing happens when it is there.
[[nodiscard]] bool AddLedgerIndex(QString &error);
void AddHistoryRow(TSqlStatements &list);
// The steps run in one transaction whose rollback takes every change back, so
// nothing is left to undo here.
void UndoUpdate();

// Steps 1 to 5 in one transaction, then the compaction. progress gets each
// step's text and position.
[[nodiscard]] bool ApplyUpdate(TSqlStatements &list,
                               const std::function<void(const QString &, int)> &progress,
                               QString &error);

// The second update in one transaction: the pay rounding setting and its
// history row; a database holding the setting without its history row keeps
// its value. The list is emptied first.
[[nodiscard]] bool ApplySecondUpdate(TSqlStatements &list, QString &error);

// For tests: a fault that fails the numbered step (1-5, 6 = the commit) with
// the text it returns when that text is not empty.
void SetStepFault(std::function<QString(int step)> fault);

} // namespace Dbupdate200509
