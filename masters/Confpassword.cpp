/*
 * Lets the user change or remove the start-up password. The constructor wires the edits so that OK
 * works only while the two new entries agree. BtnOKClick then reads the stored password, checks
 * the typed current one against it, asks before a removal, writes the new one and closes the
 * dialog. Each failing step shows its message and leaves the dialog open for another try.
 */
#include "masters/Confpassword.h"
#include "ui_Confpassword.h"

#include "foundation/Confcomm.h"
#include "foundation/Mkcomm.h"
#include "foundation/Formhelp.h"
#include "foundation/Resbitmap.h"
#include "masters/Confform.h"
#include "platform/Seams.h"

TconfpasswordForm::TconfpasswordForm(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TconfpasswordForm>())
{
    ui->setupUi(this);
    Confform::SetUpForm(this);
    ui->PnlMessage->hide();
    for (QLineEdit *edit : {ui->EdtOldPassword, ui->EdtNewPassword, ui->EdtNewPassword2}) {
        // Input method composition is switched off on all three edits, and each edit takes at most
        // 20 bytes.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        Confform::LimitBytes(edit, 20);
    }
    ui->BtnOK->setIcon(Resbitmap::GlyphIcon(QStringLiteral("SAVE")));
    ui->BtnCancel->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    ui->SpbHelp->setIcon(Resbitmap::GlyphIcon(QStringLiteral("HELP")));
    connect(ui->EdtNewPassword, &QLineEdit::textChanged, this,
            &TconfpasswordForm::EdtNewPasswordChange);
    connect(ui->EdtNewPassword2, &QLineEdit::textChanged, this,
            &TconfpasswordForm::EdtNewPasswordChange);
    connect(ui->BtnOK, &QPushButton::clicked, this, &TconfpasswordForm::BtnOKClick);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->SpbHelp, &QToolButton::clicked, this, [] { Mkcommc::PressHelpKey(); });
}

TconfpasswordForm::~TconfpasswordForm() = default;

void TconfpasswordForm::EdtNewPasswordChange()
{
    // Both entries empty also count as agreeing, and BtnOKClick treats that as removing the
    // password.
    ui->BtnOK->setEnabled(ui->EdtNewPassword->text() == ui->EdtNewPassword2->text());
}

void TconfpasswordForm::BtnOKClick()
{
    QString stored, error;
    if (!Confcomm::ReadPassword(stored, error)) {
        MKCommon->ErrorMsg(error);
        return;
    }
    // A wrong current password stops here with nothing written, and the focus goes back to that
    // edit.
    if (!Confcomm::PasswordMatches(stored, ui->EdtOldPassword->text())) {
        MKCommon->InfoMsg(ui->LblBadCurrentPass->text());
        ui->EdtOldPassword->setFocus();
        return;
    }
    // Two empty entries remove the password; that is asked for, as a slip of
    // the hand would leave the data open to anyone.
    if (!stored.isEmpty() && ui->EdtNewPassword->text().isEmpty() &&
        MKCommon->QueryMsg(ui->LblPassRemove->text(), 2) != Seams::IdYes) {
        ui->EdtNewPassword->setFocus();
        return;
    }
    if (!Confcomm::WritePassword(ui->EdtNewPassword->text(), error)) {
        MKCommon->ErrorMsg(error);
        return;
    }
    MKCommon->InfoMsg(ui->LblPassChanged->text());
    ui->BtnOK->setEnabled(false);
    accept();
}

void ShowConfPassword(QWidget *owner)
{
    TconfpasswordForm form(owner);
    form.exec();
}
