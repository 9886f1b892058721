/*
 * Stores the SMTP settings record on disk and edits it on screen. Load and Save move a TMailInfo
 * between a compressed list of text lines, indexed by the Line enum, and a separate password file;
 * Load accepts a missing settings file and stops at the first bad line. The dialog is filled from
 * its Info copy by FormShow, which the opener must call before exec. BtnOKClick validates with
 * check, saves through TMailInfo::Save, writes the sender into kqsfax.ini and only then replaces
 * Info; ShowMailSett runs this and copies Info back after OK.
 */
#include "distribution/Mailsett.h"

#include "foundation/Captions.h"
#include "foundation/Formhelp.h"
#include "foundation/Usezlib.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "platform/LineText.h"
#include "platform/OneLineEdit.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

TMailInfo MailInfo;

namespace Mailsett {

QString SettingFileName()
{
    // The name is appended straight to DatDir, unlike the password path, which is joined through
    // QDir.
    return Paths::DatDir() + QStringLiteral("setting3.bin");
}

QString PasswordFileName()
{
    return QDir(Paths::DataRoot()).filePath(QStringLiteral("smtp-password"));
}

QString DefaultUserAgent()
{
    // Falls back to the fixed name when captions are not loaded yet or give an empty agent.
    if (MKCommCaptions && !MKCommCaptions->UserAgent.isEmpty())
        return MKCommCaptions->UserAgent;
    return QStringLiteral("kelmora");
}

} // namespace Mailsett

namespace {

// The lines of setting3.bin, in their order in the file.
enum Line {
    LAuth,
    LAddress,
    LServer,
    LAgent,
    LPassword,
    LPort,
    LReply,
    LName,
    LUser,
    LInterval,
    // LineCount is ten: the number of lines Save writes and the fewest Load accepts.
    LineCount
};

// Leading and trailing blanks are ignored. On failure value keeps what it held, so a caller's
// default is not overwritten by zero.
bool toInt(const QString &text, int &value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

} // namespace

bool TMailInfo::Load(TMailInfo &info, QString &error)
{
    // Starts from a fresh record so nothing from the caller's old values survives.
    info = TMailInfo();
    info.UserAgent = Mailsett::DefaultUserAgent();
    QFile passwordFile(Mailsett::PasswordFileName());
    bool passwordKept = false;
    // With no password file, the password stays empty unless an older settings file still carries
    // it on its password line.
    if (passwordFile.exists()) {
        if (!passwordFile.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("パスワードのファイルを読めません。%1")
                        .arg(passwordFile.errorString());
            return false;
        }
        info.Password = QString::fromUtf8(passwordFile.readAll());
        passwordKept = true;
    }
    QFile file(Mailsett::SettingFileName());
    // No settings file yet gives the defaults, plus any password already read, and counts as
    // success.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("メール送信設定を読めません。%1 (%2)")
                    .arg(file.errorString(), file.fileName());
        return false;
    }
    QStringList lines;
    try {
        // Either step may throw; a decompression or decoding failure is reported as a damaged
        // file.
        lines = IniFiles::DecodeLines(Usezlib::DeCompressBytes(file.readAll()));
    } catch (const Exception &e) {
        error = QStringLiteral("メール送信設定のファイルが壊れています。%1").arg(e.Message());
        return false;
    }
    const auto bad = [&error](const QString &why) {
        error = QStringLiteral("メール送信設定のファイルが壊れています。%1").arg(why);
        return false;
    };
    // Fields are filled in file order, so a short or bad file leaves the earlier fields set. For
    // example, a file of seven lines fills auth through reply, then fails on the name line with
    // "7".
    for (int line = 0; line < LineCount; ++line) {
        if (line >= lines.size())
            return bad(QStringLiteral("(%1 行しかありません)").arg(lines.size()));
        const QString &text = lines.at(line);
        int number = 0;
        switch (line) {
        case LAuth:
            if (!toInt(text, number))
                return bad(text);
            // Any nonzero number, such as 2, counts as login on.
            info.AuthLogin = number != 0;
            break;
        case LPort:
            if (!toInt(text, info.Port))
                return bad(text);
            break;
        case LInterval:
            if (!toInt(text, info.SendInterval))
                return bad(text);
            break;
        case LAddress:
            info.OwnAddress = text;
            break;
        case LServer:
            info.SMTPServer = text;
            break;
        case LAgent:
            info.UserAgent = text;
            break;
        // A file from an earlier version may still hold the password; it is
        // taken and moved out at the next save.
        case LPassword:
            // The password file wins when both hold a password.
            if (!passwordKept)
                info.Password = text;
            break;
        case LReply:
            info.ReplyTo = text;
            break;
        case LName:
            info.SenderName = text;
            break;
        case LUser:
            info.UserID = text;
            break;
        }
    }
    return true;
}

bool TMailInfo::Save(const TMailInfo &info, QString &error)
{
    if (!QDir().mkpath(Paths::DatDir())) {
        error = QStringLiteral("フォルダを作成できません。(%1)").arg(Paths::DatDir());
        return false;
    }
    // Ten empty strings, filled by the Line index so the order matches what Load expects.
    QStringList lines(LineCount);
    lines[LAuth] = info.AuthLogin ? QStringLiteral("1") : QStringLiteral("0");
    lines[LAddress] = info.OwnAddress;
    lines[LServer] = info.SMTPServer;
    lines[LAgent] = info.UserAgent;
    lines[LPassword] = QString(); // the password has a file of its own
    lines[LPort] = QString::number(info.Port);
    lines[LReply] = info.ReplyTo;
    lines[LName] = info.SenderName;
    lines[LUser] = info.UserID;
    lines[LInterval] = QString::number(info.SendInterval);
    // Each setting is one line of the file: a line break would shift the rest.
    for (const QString &line : std::as_const(lines))
        if (LineText::BreaksLine(line)) {
            error = QStringLiteral("改行を含む設定はメール送信設定に保存できません。");
            return false;
        }
    // Lines are joined with CRLF, and the last one also ends with CRLF.
    const QByteArray text = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();

    // The password first: a setting file without it must not be left
    // behind while the old one still holds it.
    const QString passwordName = Mailsett::PasswordFileName();
    // An empty password removes the file; otherwise Load would bring back the old password from
    // it.
    if (info.Password.isEmpty()) {
        if (QFile::exists(passwordName) && !QFile::remove(passwordName)) {
            error = QStringLiteral("パスワードのファイルを削除できません。(%1)").arg(passwordName);
            return false;
        }
    } else {
        // The file is written first and then limited to owner read and write.
        if (!SafeFile::WriteAll(passwordName, info.Password.toUtf8(), error))
            return false;
        if (!QFile::setPermissions(passwordName, QFile::ReadOwner | QFile::WriteOwner)) {
            error = QStringLiteral("パスワードのファイルを保護できません。(%1)").arg(passwordName);
            return false;
        }
    }
    const QString name = Mailsett::SettingFileName();
    // A read-only file is overwritten all the same, and stays writable.
    if (QFile::exists(name))
        QFile::setPermissions(name, QFile::permissions(name) | QFile::WriteOwner);
    QByteArray packed;
    try {
        // Compression can throw; its message becomes the error.
        packed = Usezlib::CompressBytes(text);
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
    // Save stops at the first failing step, and the steps before it stay done.
    return SafeFile::WriteAll(name, packed, error);
}

// ===== the settings dialog =====

#include "distribution/Mailcomm.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "ui_Mailsett.h"

#include <QKeyEvent>

TFrmMailSett::TFrmMailSett(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TFrmMailSett>())
{
    ui->setupUi(this);
    // The check boxes for single-line fields and input methods follow; the name field is left out
    // of the input-method list so it can take Japanese input.
    Mailcomm::SetUpDialog(this, true);
    ui->PnlDummy->hide();
    // Every field is a line of setting3.bin, and the name a line of kqsfax.ini.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        OneLineEdit::Keep(edit);
    for (QWidget *edit :
         {ui->EdtSMTP, ui->EdtAddress, ui->EdtReply, ui->EdtPort, ui->EdtUserID, ui->EdtPassword})
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    ui->BtnOK->setIcon(Resbitmap::GlyphIcon(QStringLiteral("OK")));
    ui->BtnCancel->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    ui->SpbHelp->setIcon(Resbitmap::GlyphIcon(QStringLiteral("HELP")));
    connect(ui->TBWait, &QSlider::valueChanged, this, &TFrmMailSett::TBWaitChange);
    connect(ui->CBAuthLogin, &QCheckBox::toggled, this, &TFrmMailSett::CBAuthLoginClick);
    connect(ui->BtnOK, &QPushButton::clicked, this, &TFrmMailSett::BtnOKClick);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->SpbHelp, &QToolButton::clicked, this, [] { Mkcommc::PressHelpKey(); });
    // The port takes digits only: anything else typed is taken back.
    connect(ui->EdtPort, &QLineEdit::textEdited, this,
            [this] { MKCommon->CheckEdit(ui->EdtPort, QStringLiteral("0123456789"), true); });
}

TFrmMailSett::~TFrmMailSett() = default;

void TFrmMailSett::FormShow()
{
    ui->CBAuthLogin->setChecked(Info.AuthLogin);
    CBAuthLoginClick();
    ui->EdtAddress->setText(Info.OwnAddress);
    ui->EdtSMTP->setText(Info.SMTPServer);
    ui->EdtPassword->setText(Info.Password);
    ui->EdtPort->setText(QString::number(Info.Port));
    MKCommon->SetCheckEdit(ui->EdtPort);
    ui->EdtReply->setText(Info.ReplyTo);
    ui->EdtName->setText(Info.SenderName);
    ui->EdtUserID->setText(Info.UserID);
    // Each slider step is 500 ms. For example, 1500 becomes step 3, shown as 1.5; a stored 12000
    // gives 24, is clamped to 20 and is saved back as 10000 after OK.
    ui->TBWait->setValue(qBound(0, Info.SendInterval / 500, 20));
    // Called directly because setValue emits valueChanged only when the value changes, so the
    // label would otherwise keep its template text.
    TBWaitChange(ui->TBWait->value());
}

void TFrmMailSett::TBWaitChange(int position)
{
    QString text = ui->LblFormat01->text();
    // The label's template holds a printf-style placeholder, filled with the seconds to one
    // decimal.
    text.replace(QStringLiteral("%.1f"), QString::number(position * 0.5, 'f', 1));
    ui->LblWait->setText(text);
}

void TFrmMailSett::CBAuthLoginClick()
{
    // Called directly from FormShow as well as on toggled, since setChecked fires no signal when
    // the state is unchanged.
    const bool on = ui->CBAuthLogin->isChecked();
    for (QWidget *w :
         {static_cast<QWidget *>(ui->LblUserID), static_cast<QWidget *>(ui->EdtUserID),
          static_cast<QWidget *>(ui->LblPassword), static_cast<QWidget *>(ui->EdtPassword)})
        w->setEnabled(on);
    // Turning login on moves the focus to the user ID, the first field it needs.
    if (on)
        ui->EdtUserID->setFocus();
}

void TFrmMailSett::keyPressEvent(QKeyEvent *event)
{
    // Enter moves to the next control, as the shop's other dialogs do.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmMailSett::check(QString &message, QWidget *&focus) const
{
    const auto fail = [&](const QLabel *text, QWidget *control) {
        message = text->text();
        focus = control;
        return false;
    };
    const QString name = ui->EdtName->text();
    bool portOk = false;
    const int port = ui->EdtPort->text().toInt(&portOk);
    // The order decides which message shows when several fields are wrong; the first failure wins.
    if (!MKCommon->SMTPServerCheck(ui->EdtSMTP->text()))
        return fail(ui->LblMsg01, ui->EdtSMTP);
    if (Mkcommc::IsBlankText(ui->EdtAddress->text()) ||
        !MKCommon->MailAddressCheck(ui->EdtAddress->text()))
        return fail(ui->LblMsg02, ui->EdtAddress);
    if (name.contains(u'<') || name.contains(u'>'))
        return fail(ui->LblMsg06, ui->EdtName);
    // The reply address has no blank check of its own; MailAddressCheck alone decides on it.
    if (!MKCommon->MailAddressCheck(ui->EdtReply->text()))
        return fail(ui->LblMsg02, ui->EdtReply);
    // toInt fails on an empty or non-numeric text, and the port must lie between 1 and 65535.
    if (Mkcommc::IsBlankText(ui->EdtPort->text()) || !portOk || port < 1 || port > 65535)
        return fail(ui->LblMsg03, ui->EdtPort);
    if (ui->CBAuthLogin->isChecked() && Mkcommc::IsBlankText(ui->EdtUserID->text()))
        return fail(ui->LblMsg04, ui->EdtUserID);
    if (ui->CBAuthLogin->isChecked() && Mkcommc::IsBlankText(ui->EdtPassword->text()))
        return fail(ui->LblMsg05, ui->EdtPassword);
    return true;
}

void TFrmMailSett::BtnOKClick()
{
    QString message;
    QWidget *focus = nullptr;
    if (!check(message, focus)) {
        MKCommon->InfoMsg(message);
        // check always sets focus when it returns false, so this is never null here.
        focus->setFocus();
        return;
    }
    TMailInfo next = Info;
    next.AuthLogin = ui->CBAuthLogin->isChecked();
    next.OwnAddress = ui->EdtAddress->text();
    next.SMTPServer = ui->EdtSMTP->text();
    next.Password = ui->EdtPassword->text();
    next.ReplyTo = ui->EdtReply->text();
    next.SenderName = ui->EdtName->text();
    next.UserID = ui->EdtUserID->text();
    // The text was checked to be a valid port above, so toInt cannot fail here.
    next.Port = ui->EdtPort->text().toInt();
    // Slider step to milliseconds; for example, step 3 gives 1500.
    next.SendInterval = ui->TBWait->value() * 500;
    // The agent is reset to the caption value on every save, replacing whatever the file held.
    next.UserAgent = Mailsett::DefaultUserAgent();
    // A failed save is shown and keeps the dialog open; the record and the
    // recruitment sheet's ini file stay as they were.
    QString error;
    if (!TMailInfo::Save(next, error)) {
        MKCommon->ErrorMsg(error);
        return;
    }
    try {
        TMemIniFile ini(Paths::DatDir() + QStringLiteral("kqsfax.ini"));
        ini.WriteString(QStringLiteral("SETTINGS"), QStringLiteral("FROMTANTO"), next.SenderName);
        ini.WriteString(QStringLiteral("SETTINGS"), QStringLiteral("FROMMAIL"), next.OwnAddress);
        ini.UpdateFile();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
        return;
    }
    // Info is changed only after both writes succeed, so the caller's record keeps its old values
    // on any failure.
    Info = next;
    accept();
}

void ShowMailSett(QWidget *owner, TMailInfo &info)
{
    try {
        // Errors thrown while building the dialog are caught below and shown with StopMsg.
        TFrmMailSett form(owner);
        form.Info = info;
        form.FormShow();
        if (form.exec() == QDialog::Accepted)
            info = form.Info;
    } catch (const Exception &e) {
        MKCommon->StopMsg(e.Message());
    }
}
