/*
 * Dialog that adds or changes one employment type. ShowRecord copies m_arg.Kubun into the two
 * edits and disables Exec and Rollback; any edit enables them again. btnExecClick reads the edits
 * back, inserts or updates through Confcomm and then writes the entry into the list screen's QList
 * through m_arg.List. Closing with unstored edits goes through Confform::QueryClose, which can
 * call btnExecClick as its save step.
 */
#include "masters/Confkubunsub.h"
#include "ui_Confkubunsub.h"

#include "foundation/Confcomm.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "masters/Confform.h"
#include "platform/Waitcursor.h"

TconfkubunsubForm::TconfkubunsubForm(const TConfKubunArg &arg)
    : TConfDialog(arg.Owner), ui(std::make_unique<Ui::TconfkubunsubForm>()), m_arg(arg)
{
    ui->setupUi(this);
    ui->PnlMessage->hide();
    // The colour of an employment type is kept but not offered.
    ui->PnlColor->hide();
    ui->PnlColor->setEnabled(false);
    Confform::SetUpForm(this, false);
    // Lengths are limited in bytes: 20 for the name, 2 for the symbol.
    Confform::LimitBytes(ui->edtName, 20);
    Confform::LimitBytes(ui->edtKigo, 2);
    ui->btnExec->setIcon(Resbitmap::GlyphIcon(QStringLiteral("SAVE")));
    ui->btnRollback->setIcon(Resbitmap::GlyphIcon(QStringLiteral("ROLLBACK")));
    ui->btnCancel->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    ui->btnColor->setIcon(Resbitmap::GlyphIcon(QStringLiteral("COLOR")));
    // Both edits share one change handler and one leave handler; the lambda passes the edit that
    // was left.
    for (QLineEdit *edit : {ui->edtName, ui->edtKigo}) {
        connect(edit, &QLineEdit::textEdited, this, &TconfkubunsubForm::edtNameChange);
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { edtNameExit(edit); });
    }
    connect(ui->btnExec, &QPushButton::clicked, this, &TconfkubunsubForm::btnExecClick);
    connect(ui->btnRollback, &QPushButton::clicked, this, &TconfkubunsubForm::btnRollbackClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // In add mode the Exec button takes the add caption, and the title below is built after this,
    // so it shows the same word.
    if (m_arg.AddMode == 1)
        ui->btnExec->setText(ui->LblAddCaption->text());
    ui->LblFormTitle->setText(ui->LblFormTitle->text() + ui->btnExec->text());
    ShowRecord();
}

TconfkubunsubForm::~TconfkubunsubForm() = default;

void TconfkubunsubForm::FormShow()
{
    ShowRecord();
}

void TconfkubunsubForm::ShowRecord()
{
    ui->edtName->setText(m_arg.Kubun.KUBUN_NAME);
    ui->edtKigo->setText(m_arg.Kubun.KUBUN_KIGO);
    ui->btnExec->setEnabled(false);
    ui->btnRollback->setEnabled(false);
    ui->edtName->setFocus();
}

void TconfkubunsubForm::ReadRecord()
{
    m_arg.Kubun.KUBUN_NAME = ui->edtName->text();
    m_arg.Kubun.KUBUN_KIGO = ui->edtKigo->text();
}

void TconfkubunsubForm::edtNameChange()
{
    // Storing needs both name and symbol; Rollback only needs some edit to have happened.
    ui->btnExec->setEnabled(!ui->edtName->text().isEmpty() && !ui->edtKigo->text().isEmpty());
    ui->btnRollback->setEnabled(true);
}

void TconfkubunsubForm::edtNameExit(QLineEdit *edit)
{
    // Buttons are refreshed only when LeaveNameOrMark returns true.
    if (Confform::LeaveNameOrMark(edit, ui->edtName, ui->edtKigo))
        edtNameChange();
}

bool TconfkubunsubForm::btnExecClick()
{
    // Both fields get the same leave step as when the user tabs out, so what is stored has passed
    // it too.
    edtNameExit(ui->edtName);
    edtNameExit(ui->edtKigo);
    ReadRecord();
    QString error;
    bool stored = false;
    {
        // The wait cursor covers only the database call, so it is gone before any error message.
        TWaitCursor wait;
        stored = m_arg.AddMode == 1
                     ? Confcomm::InsertKubun(*m_arg.RecordSet, m_arg.Kubun, *m_arg.Sql, error)
                     : Confcomm::UpdateKubun(*m_arg.RecordSet, m_arg.Kubun, *m_arg.Sql, error);
    }
    if (!stored) {
        MKCommon->ErrorMsg(error);
        return false;
    }
    // The list changes only after the store succeeded; in change mode Index addresses the entry
    // edited.
    if (m_arg.AddMode == 1)
        m_arg.List->append(m_arg.Kubun);
    else
        (*m_arg.List)[m_arg.Index] = m_arg.Kubun;
    // The lambda clears the entry and shows the blank record, ready for the next entry.
    entryStored(m_arg.AddMode == 1, ui->btnExec, [this] {
        Confcomm::ClearKubun(m_arg.Kubun);
        ShowRecord();
    });
    return true;
}

void TconfkubunsubForm::btnRollbackClick()
{
    ShowRecord();
}

bool TconfkubunsubForm::FormCloseQuery()
{
    // Unsaved edits are judged by the Exec button; saving on close goes through btnExecClick, and
    // its result decides whether closing goes on.
    return Confform::QueryClose(ui->pnlTitle, ui->btnExec, ui->LblNotSaved,
                                [this] { return btnExecClick(); });
}

bool ShowConfKubunSub(const TConfKubunArg &arg)
{
    return Confform::ShowModal<TconfkubunsubForm>(arg);
}
