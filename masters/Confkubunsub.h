// The dialog that adds or changes one employment type.
#pragma once

#include "foundation/Dbunit.h"
#include "foundation/Masters.h"

#include "masters/Confform.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <memory>

class QLineEdit;
class TRecordSet;
namespace Ui {
class TconfkubunsubForm;
}

// What the employment-type list hands its dialog.
struct TConfKubunArg {
    QWidget *Owner = nullptr;
    TRecordSet *RecordSet = nullptr;
    TSqlStatements *Sql = nullptr;
    TMKubun Kubun;                  // the entry to change, or a cleared one to add
    QList<TMKubun> *List = nullptr; // the list's entries; added ones are appended
    int Index = -1;                 // of the changed entry in List; -1 when adding
    int AddMode = 0;                // 1 = add, 0 = change
};

// One employment type's name and display symbol. In add mode the dialog
// stays open for the next entry after each one stored.
class TconfkubunsubForm : public TConfDialog {
    Q_OBJECT
public:
    explicit TconfkubunsubForm(const TConfKubunArg &arg);
    ~TconfkubunsubForm() override;

    void FormShow() override;
    bool FormCloseQuery() override;
    void edtNameChange();
    void edtNameExit(QLineEdit *edit);
    // True when the entry was stored.
    bool btnExecClick();
    void btnRollbackClick();

    Ui::TconfkubunsubForm *Form() const { return ui.get(); }

public slots:

protected:
private:
    void ShowRecord();
    void ReadRecord();

    std::unique_ptr<Ui::TconfkubunsubForm> ui;
    TConfKubunArg m_arg;
};

// True when at least one entry was stored.
bool ShowConfKubunSub(const TConfKubunArg &arg);
