// The settings of the SMTP server every mail goes through, and their screen.
#pragma once

#include <QString>

// The settings of the one SMTP server every mail goes through. They live in
// dat/setting3.bin, a packed list of ten text lines; the password alone lives
// in a file of the data root outside dat/, readable by the owner only, so
// that backups, the shutdown pack and branch exports never carry it.
struct TMailInfo {
    bool AuthLogin = false;
    int Port = 25;
    int SendInterval = 1500; // milliseconds after each mail
    QString UserID;
    QString Password;
    QString SMTPServer;
    QString UserAgent;
    QString OwnAddress;
    QString ReplyTo;
    QString SenderName;

    // The defaults, then the files' values. A missing file leaves the
    // defaults; a damaged one keeps the values read before the damage and
    // gives false with the reason.
    [[nodiscard]] static bool Load(TMailInfo &info, QString &error);
    // Writes both files, each through a temporary name; false with the
    // reason when either could not be written.
    [[nodiscard]] static bool Save(const TMailInfo &info, QString &error);
};

// The program's record, loaded by the screens that send mail.
extern TMailInfo MailInfo;

namespace Mailsett {
QString SettingFileName();  // <root>/dat/setting3.bin
QString PasswordFileName(); // <root>/smtp-password, mode 0600
// The user-agent caption, or the program's name before captions are loaded.
QString DefaultUserAgent();
} // namespace Mailsett

// ===== the settings dialog =====

#include <QDialog>

#include <memory>

namespace Ui {
class TFrmMailSett;
}

// メール送信設定: edits a copy of the record; OK checks the entries, saves
// them and copies the sender's name and address into the recruitment
// sheet's ini file.
class TFrmMailSett : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMailSett(QWidget *owner);
    ~TFrmMailSett() override;

    TMailInfo Info; // filled by the opener, read back after OK
    void FormShow();
    Ui::TFrmMailSett *Form() const { return ui.get(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void TBWaitChange(int position);
    void CBAuthLoginClick();
    void BtnOKClick();
    // The first failing check's message and the control to put the focus on.
    [[nodiscard]] bool check(QString &message, QWidget *&focus) const;

    std::unique_ptr<Ui::TFrmMailSett> ui;
};

// Shows the dialog on the record; the record takes the saved values after OK
// and stays as it was otherwise.
void ShowMailSett(QWidget *owner, TMailInfo &info);
