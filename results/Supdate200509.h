// The database updates of 2005 run with their window and messages.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class TRecordSet;
class TSqlStatement;
using TSqlStatements = QList<TSqlStatement>;

namespace Ui {
class TSUpdate200509Form;
}

// The database updates of 2005 as the program runs them: the first after
// every fresh open of the database, in its window, which shows only while
// the history row is missing; the second as the results settings dialog
// opens. Their data work is Dbupdate200509's; failures are shown here.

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

// For tests: the pauses of the window.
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
