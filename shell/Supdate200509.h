// The database updates of 2005, run after a fresh open of the database.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TRecordSet;
class TSqlStatement;
using TSqlStatements = QList<TSqlStatement>;

namespace Ui {
class TSUpdate200509Form;
}

// The database updates of 2005. The first brings a database of the older
// structure up to the wage ledger: the ledger table, the six slip columns of
// the results, the ledger rows of the committed slips, the rounding unit of
// time input and its history row. It runs after every fresh open of the
// database and shows its window only while the history row is missing. The
// second adds the pay rounding setting for the results settings dialog.

// True when the history row of the first update exists at the end. A
// database that has it also gets the ledger's index when it lacks it.
bool RunDatabaseUpdate20050901(QWidget *owner);
// Adds the pay rounding setting and its history row when the row is missing;
// both objects belong to the caller, the list is emptied. Failures are shown.
void RunDatabaseUpdate20050920(TRecordSet &recordSet, TSqlStatements &list);

namespace Supdate200509 {

// Rows of the history with the first update's date, or -1 after a failed
// query (the error has been shown).
int CountUpdateRow(TRecordSet &recordSet);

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

// For tests: a fault that fails the numbered step (1-5, 6 = the commit) with
// the text it returns when that text is not empty; the pauses of the window.
void SetStepFault(std::function<QString(int step)> fault);
void SetPauseMs(int ms);

} // namespace Supdate200509

// The window of the first update: it runs the update once it shows and
// cannot be closed until the update has ended.
class TSUpdate200509Form : public QDialog {
    Q_OBJECT
public:
    explicit TSUpdate200509Form(QWidget *owner);
    ~TSUpdate200509Form() override;

    void ShowProgress(const QString &text, int position);
    [[nodiscard]] bool RunUpdate(QString &error);
    // Escape does nothing while the update runs.
    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormDestroy();
    bool FormCloseQuery() const;
    void FormPaint();
    void runOnce();
    void finish();

    std::unique_ptr<Ui::TSUpdate200509Form> ui;
    std::unique_ptr<TSqlStatements> m_list;
    bool m_mayClose = false;
    bool m_started = false;
};
