/*
 * Guards the start-up with an optional password and opens the database. ShowLoginForm checks the
 * start files and reads the stored password. With none stored, it opens the database directly;
 * otherwise it runs TSLoginForm, whose OK opens the database through OpenDatabaseAtLogin and ends
 * the dialog by that result. The same form can switch to a change area where the old password is
 * checked and the new one, typed twice, is written and read back into StoredPassword.
 */
#include "shell/Slogin.h"
#include "ui_Slogin.h"

#include "foundation/Confcomm.h"
#include "foundation/Dbunit.h"
#include "foundation/Formhelp.h"
#include "foundation/Mkcomm.h"
#include "platform/Logging.h"
#include "platform/Paths.h"
#include "shell/Backupdata.h"

#include <QApplication>
#include <QFileInfo>

TSLoginForm::TSLoginForm(QWidget *owner) : QDialog(owner), ui(std::make_unique<Ui::TSLoginForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Input methods are off on every password field, so keys reach the field directly rather than
    // through composition.
    for (QLineEdit *edit :
         {ui->editPassword, ui->EdtOldPassword, ui->EdtNewPassword, ui->EdtNewPassword2})
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(ui->BtnOK, &QPushButton::clicked, this, &TSLoginForm::BtnOKClick);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->ChkOption, &QCheckBox::clicked, this, &TSLoginForm::ChkOptionClick);
    connect(ui->BtnSave, &QPushButton::clicked, this, &TSLoginForm::BtnSaveClick);
    FormCreate();
}

TSLoginForm::~TSLoginForm() = default;

void TSLoginForm::FormCreate()
{
    Mkcommc::ApplyCaptions(this);
    showChangeArea(false);
}

void TSLoginForm::showChangeArea(bool on)
{
    ui->BvlOption->setVisible(on);
    adjustSize();
}

void TSLoginForm::BtnOKClick()
{
    // A matching password always ends the dialog. A failed open shows its error and rejects, so
    // ShowLoginForm returns false.
    if (Confcomm::PasswordMatches(StoredPassword, ui->editPassword->text())) {
        done(OpenDatabaseAtLogin([this] { return ui->LblCannotOpenDB->text(); })
                 ? QDialog::Accepted
                 : QDialog::Rejected);
        return;
    }
    // A wrong password keeps the dialog open with the text selected for retyping.
    ui->editPassword->setFocus();
    ui->editPassword->selectAll();
    QApplication::beep();
}

void TSLoginForm::ChkOptionClick()
{
    // Change mode enables the change fields and disables OK and Cancel; leaving it disables them
    // again. All four fields are cleared either way.
    const bool change = ui->ChkOption->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{ui->EdtOldPassword, ui->EdtNewPassword,
                                                       ui->EdtNewPassword2, ui->BtnSave})
        w->setEnabled(change);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->editPassword, ui->BtnOK, ui->BtnCancel})
        w->setEnabled(!change);
    for (QLineEdit *edit :
         {ui->editPassword, ui->EdtOldPassword, ui->EdtNewPassword, ui->EdtNewPassword2})
        edit->clear();
    showChangeArea(change);
    (change ? ui->EdtOldPassword : ui->editPassword)->setFocus();
}

void TSLoginForm::BtnSaveClick()
{
    // Save does nothing outside change mode.
    if (!ui->ChkOption->isChecked())
        return;
    if (!Confcomm::PasswordMatches(StoredPassword, ui->EdtOldPassword->text())) {
        MKCommon->InfoMsg(ui->LblBadCurrentPass->text());
        ui->EdtOldPassword->setFocus();
        return;
    }
    if (ui->EdtNewPassword->text() != ui->EdtNewPassword2->text()) {
        MKCommon->InfoMsg(ui->LblInputPassTwice->text());
        ui->EdtNewPassword2->setFocus();
        return;
    }
    QString error;
    if (!Confcomm::WritePassword(ui->EdtNewPassword->text(), error)) {
        MKCommon->ErrorMsg(error);
        return;
    }
    QString stored;
    // The stored hash is read back rather than computed here; if the read fails, StoredPassword
    // keeps its old value.
    if (Confcomm::ReadPassword(stored, error))
        StoredPassword = stored;
    MKCommon->InfoMsg(ui->LblPassChanged->text());
    for (QLineEdit *edit :
         {ui->editPassword, ui->EdtOldPassword, ui->EdtNewPassword, ui->EdtNewPassword2})
        edit->clear();
    ui->EdtOldPassword->setFocus();
    // setChecked emits no clicked signal, so ChkOptionClick is called directly to return to login
    // mode.
    ui->ChkOption->setChecked(false);
    ChkOptionClick();
}

bool OpenDatabaseAtLogin(const std::function<QString()> &errorText)
{
    // Colours are reset before the open, so a failed read below leaves the defaults rather than
    // earlier values.
    Confcomm::DefaultColorSettings(ColorSettings);
    if (!Dbunit::QelDatabaseOpenDatabase()) {
        MKCommon->ErrorMsg(errorText());
        return false;
    }
    const QString notice = Database->TakeNotice();
    if (!notice.isEmpty())
        MKCommon->InfoMsg(notice);
    TRecordSet rs(Database);
    QString error;
    // A failed read keeps the default colours; the reason goes to the log.
    if (!Confcomm::ReadColorSettings(rs, ColorSettings, error))
        qCWarning(kelmora).noquote() << error;
    return true;
}

bool ShowLoginForm()
{
    // The form is made only when it is shown or one of its messages is: most
    // shops set no password, and laying the form out would only slow the start.
    std::unique_ptr<TSLoginForm> form;
    const auto loginForm = [&form] {
        if (!form)
            form = std::make_unique<TSLoginForm>(nullptr);
        return form.get();
    };
    // Missing start files end the start-up before the password is read.
    if (!Backupdata::HoldsStartFiles(Paths::DatDir())) {
        MKCommon->ErrorMsg(loginForm()->Form()->LblBrokenFile->text());
        return false;
    }
    QString stored, error;
    if (!Confcomm::ReadPassword(stored, error)) {
        MKCommon->ErrorMsg(error);
        return false;
    }
    // An empty stored password skips the dialog entirely.
    if (stored.isEmpty())
        return OpenDatabaseAtLogin([&] { return loginForm()->Form()->LblCannotOpenDB->text(); });
    loginForm()->StoredPassword = stored;
    return loginForm()->exec() == QDialog::Accepted;
}
