// The start-up password dialog and the login of the start-up.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TSLoginForm;
}

// The start-up password dialog; it can also change the password.
class TSLoginForm : public QDialog {
    Q_OBJECT
public:
    explicit TSLoginForm(QWidget *owner = nullptr);
    ~TSLoginForm() override;

    // The password as stored in the password file (a hash).
    QString StoredPassword;

    void FormCreate();
    void BtnOKClick();
    void ChkOptionClick();
    void BtnSaveClick();

    Ui::TSLoginForm *Form() const { return ui.get(); }

private:
    void showChangeArea(bool on);
    std::unique_ptr<Ui::TSLoginForm> ui;
};

// The login of the start-up: true when the database is open and the program
// may run.
bool ShowLoginForm();
// Opens the database and loads the display colours; shows the text errorText
// gives when the database cannot be opened.
bool OpenDatabaseAtLogin(const std::function<QString()> &errorText);
