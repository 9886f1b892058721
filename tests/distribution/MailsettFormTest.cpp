// The mail settings dialog: its checks in order, the interval slider, and
// what OK and 閉じる leave in the files.

#include "HostileText.h"
#include "distribution/Mailsett.h"
#include "platform/IniFiles.h"
#include "platform/LineText.h"
#include "platform/Paths.h"
#include "tests/common/TestHome.h"
#include "tests/shell/ShellFixture.h"
#include "ui_Mailsett.h"

#include <QFile>
#include <QTest>
#include <QTimer>

namespace {

class MailSettForm : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The dialog has no parent and the fixture owns it, so each test starts from a fresh
        // TFrmMailSett whose Info holds a default record.
        form = std::make_unique<TFrmMailSett>(nullptr);
        // This is set before FormShow because FormShow copies Info into the controls; the slider
        // test below relies on the same copy when it calls FormShow again.
        form->Info.UserAgent = QStringLiteral("agent");
        form->FormShow();
        form->show();
        // ui belongs to the form and dangles once form is reset, so TearDown destroys the form
        // before the base teardown and nothing may use ui after that.
        ui = form->Form();
    }
    void TearDown() override
    {
        form.reset();
        ShellTest::TearDown();
    }
    // Every field valid.
    void fill()
    {
        ui->EdtSMTP->setText(QStringLiteral("smtp.example.jp"));
        ui->EdtAddress->setText(QStringLiteral("shop@example.jp"));
        ui->EdtName->setText(QStringLiteral("山田 花子"));
        ui->EdtReply->setText(QString());
        ui->EdtPort->setText(QStringLiteral("587"));
        ui->CBAuthLogin->setChecked(true);
        ui->EdtUserID->setText(QStringLiteral("tanaka"));
        ui->EdtPassword->setText(QStringLiteral("secret"));
    }
    std::unique_ptr<TFrmMailSett> form;
    Ui::TFrmMailSett *ui = nullptr;
};

// Each case spoils one field of an otherwise valid form. One click on OK must then give exactly
// one message, leave the dialog open and put the focus in the failing field.
TEST_F(MailSettForm, ChecksRunInOrderWithTheirMessageAndFocus)
{
    const QString server = QStringLiteral("SMTP サーバの指定に誤りがあります。");
    const QString address = QStringLiteral("メールアドレスの指定に誤りがあります。");
    const QString port = QStringLiteral("ポートを指定してください。");
    struct Case {
        const char *name;
        std::function<void(Ui::TFrmMailSett *)> spoil;
        QString message;
        QLineEdit *Ui::TFrmMailSett::*focus;
    };
    // The cases are listed in the order the dialog checks the fields. A blank address and a
    // malformed one give the same message, and so do a blank port and the out-of-range ports 0 and
    // 65536.
    const Case cases[] = {
        {"server", [](auto *u) { u->EdtSMTP->setText(QStringLiteral("-bad host")); }, server,
         &Ui::TFrmMailSett::EdtSMTP},
        {"blank address", [](auto *u) { u->EdtAddress->setText(QStringLiteral("  ")); }, address,
         &Ui::TFrmMailSett::EdtAddress},
        {"address", [](auto *u) { u->EdtAddress->setText(QStringLiteral("shop")); }, address,
         &Ui::TFrmMailSett::EdtAddress},
        {"name with <", [](auto *u) { u->EdtName->setText(QStringLiteral("山田<")); },
         QStringLiteral("名前に \"<\"、\">\" を使用することはできません。"),
         &Ui::TFrmMailSett::EdtName},
        {"reply-to", [](auto *u) { u->EdtReply->setText(QStringLiteral("x@")); }, address,
         &Ui::TFrmMailSett::EdtReply},
        {"blank port", [](auto *u) { u->EdtPort->setText(QString()); }, port,
         &Ui::TFrmMailSett::EdtPort},
        {"port 0", [](auto *u) { u->EdtPort->setText(QStringLiteral("0")); }, port,
         &Ui::TFrmMailSett::EdtPort},
        {"port 65536", [](auto *u) { u->EdtPort->setText(QStringLiteral("65536")); }, port,
         &Ui::TFrmMailSett::EdtPort},
        {"user id", [](auto *u) { u->EdtUserID->setText(QString()); },
         QStringLiteral("ユーザー ID の入力が行われていません。"), &Ui::TFrmMailSett::EdtUserID},
        {"password", [](auto *u) { u->EdtPassword->setText(QString()); },
         QStringLiteral("パスワードの入力が行われていません。"), &Ui::TFrmMailSett::EdtPassword},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The form is refilled on each pass because the field spoilt in the previous case would
        // otherwise still be wrong.
        fill();
        c.spoil(ui);
        // A spoilt earlier field wins over every later one.
        if (c.focus != &Ui::TFrmMailSett::EdtPassword)
            ui->EdtPassword->setText(QString());
        messages.clear();
        QTest::mouseClick(ui->BtnOK, Qt::LeftButton);
        // A single message shows that the checks stop at the first failure. Without that, the
        // cleared password would also be reported.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_TRUE(form->isVisible());
        // The pointer to member picks this case's line edit out of ui, so the focus check needs no
        // case-by-case code.
        EXPECT_EQ(form->focusWidget(), ui->*c.focus);
    }
    // No case got as far as saving, so the setting file was never created.
    EXPECT_FALSE(QFile::exists(Mailsett::SettingFileName()));
}

// The slider moves in steps of 500 ms from position 0 to position 20. Loading places the slider
// and OK writes position times 500 back into the record. For example, 1700 lands on 3 and is saved
// as 1500, and 99999 is held at 20 and saved as 10000.
TEST_F(MailSettForm, IntervalSliderShowsHalfSecondsBothWays)
{
    struct Case {
        int interval;
        int position;
        const char *label;
        int stored;
    };
    const Case cases[] = {{1500, 3, "1.5[秒]", 1500},
                          {1700, 3, "1.5[秒]", 1500},
                          {0, 0, "0.0[秒]", 0},
                          {10000, 20, "10.0[秒]", 10000},
                          {99999, 20, "10.0[秒]", 10000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.interval);
        form->Info.SendInterval = c.interval;
        // FormShow is run again for each case so that the changed SendInterval reaches the slider
        // and its label.
        form->FormShow();
        EXPECT_EQ(ui->TBWait->value(), c.position);
        EXPECT_EQ(ui->LblWait->text(), QString::fromUtf8(c.label));
        // The form is filled so that OK passes every check and actually writes the slider value
        // back.
        fill();
        QTest::mouseClick(ui->BtnOK, Qt::LeftButton);
        EXPECT_EQ(form->Info.SendInterval, c.stored);
    }
    // After all the saves the password is still in its field and stays masked.
    EXPECT_FALSE(ui->EdtPassword->text().isEmpty());
    EXPECT_EQ(ui->EdtPassword->echoMode(), QLineEdit::Password);
}

// The first checks read the dialog as a default record shows it: authentication off, port 25 and a
// 1.5 second interval.
TEST_F(MailSettForm, OkSavesAndCopiesTheSenderIntoTheSheetSettings)
{
    // Authentication off: the user id and password are disabled.
    EXPECT_FALSE(ui->EdtUserID->isEnabled());
    EXPECT_FALSE(ui->EdtPassword->isEnabled());
    EXPECT_EQ(ui->EdtPort->text(), QStringLiteral("25"));
    EXPECT_EQ(ui->LblWait->text(), QStringLiteral("1.5[秒]"));
    fill();
    // With KELMORA_SHOT_DIR set, the filled dialog is saved there to be looked at.
    if (qEnvironmentVariableIsSet("KELMORA_SHOT_DIR"))
        form->grab().save(qEnvironmentVariable("KELMORA_SHOT_DIR") +
                          QStringLiteral("/TFrmMailSett.png"));
    QTest::mouseClick(ui->BtnOK, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty());
    // An accepted dialog means the save went through. The settings are then read back from the
    // files rather than from the form.
    EXPECT_EQ(form->result(), QDialog::Accepted);
    TMailInfo read;
    QString error;
    ASSERT_TRUE(TMailInfo::Load(read, error));
    EXPECT_EQ(read.SMTPServer, QStringLiteral("smtp.example.jp"));
    EXPECT_EQ(read.Port, 587);
    EXPECT_TRUE(read.AuthLogin);
    EXPECT_EQ(read.Password, QStringLiteral("secret"));
    // The sender's name and address are also copied into kqsfax.ini in the data folder, as
    // FROMTANTO and FROMMAIL under SETTINGS.
    TMemIniFile ini(Paths::DatDir() + QStringLiteral("kqsfax.ini"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SETTINGS"), QStringLiteral("FROMTANTO"), QString()),
              QStringLiteral("山田 花子"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SETTINGS"), QStringLiteral("FROMMAIL"), QString()),
              QStringLiteral("shop@example.jp"));
}

// Each setting is a line of setting3.bin and the name a line of kqsfax.ini:
// a pasted line break must not move the lines after it.
TEST_F(MailSettForm, PastedLineBreaksStayOutOfTheSettingLines)
{
    // The dialog is shown again on each pass because the previous pass's OK accepted it, and an
    // accepted QDialog is hidden.
    for (const QString &hostile : HostileText::Names()) {
        SCOPED_TRACE(hostile.toStdString());
        messages.clear();
        form->FormShow();
        form->show();
        fill();
        for (QLineEdit *edit : {ui->EdtName, ui->EdtUserID, ui->EdtPassword}) {
            // Pasting runs the text through the same cleaning as LineText::Clean, so no line break
            // ever reaches the field.
            HostileText::Paste(edit, hostile);
            EXPECT_EQ(edit->text(), LineText::Clean(hostile)) << edit->objectName().toStdString();
        }
        QTest::mouseClick(ui->BtnOK, Qt::LeftButton);
        // A cleaned name must pass every check, so OK saves without any message.
        EXPECT_TRUE(messages.isEmpty()) << messages.value(0).text.toStdString();
        TMailInfo read;
        QString error;
        ASSERT_TRUE(TMailInfo::Load(read, error)) << error.toStdString();
        EXPECT_EQ(read.SenderName, LineText::Clean(hostile));
        EXPECT_EQ(read.UserID, LineText::Clean(hostile));
        EXPECT_EQ(read.SMTPServer, QStringLiteral("smtp.example.jp"));
        EXPECT_EQ(read.Port, 587);
        TMemIniFile ini(Paths::DatDir() + QStringLiteral("kqsfax.ini"));
        QStringList sections;
        ini.ReadSections(sections);
        // The section list must be exactly SETTINGS, so no pasted text has become a line of its
        // own in the ini file.
        EXPECT_EQ(sections, QStringList{QStringLiteral("SETTINGS")});
        EXPECT_EQ(ini.ReadString(QStringLiteral("SETTINGS"), QStringLiteral("FROMMAIL"), QString()),
                  QStringLiteral("shop@example.jp"));
    }
    // Should a line break reach the record by another way, nothing is written.
    TMailInfo info;
    info.SMTPServer = QStringLiteral("smtp.example.jp");
    info.SenderName = QStringLiteral("山田\r\n花子");
    QString error;
    // Save checks the fields itself and refuses a CR LF in any of them, giving a reason, whatever
    // the dialog did beforehand.
    EXPECT_FALSE(TMailInfo::Save(info, error));
    EXPECT_FALSE(error.isEmpty());
    TMailInfo read;
    ASSERT_TRUE(TMailInfo::Load(read, error));
    // The refused save left the file from the loop's last pass, which holds the last hostile name
    // in its cleaned form.
    EXPECT_EQ(read.SenderName, LineText::Clean(HostileText::Names().constLast()));
}

TEST_F(MailSettForm, AFailedSaveKeepsTheDialogAndTheRecord)
{
    fill();
    // A 3000-character name makes the file larger than the 16-byte cap below, so the write fails.
    ui->EdtName->setText(QString(3000, u'x'));
    {
        // The cap lasts only until the closing brace, so the file checks that follow run without
        // it.
        FileSizeCap cap(16);
        QTest::mouseClick(ui->BtnOK, Qt::LeftButton);
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, Seams::MessageKind::Error);
    EXPECT_TRUE(form->isVisible());
    // The record stays empty, which shows that the form copies the controls into Info only after
    // the save succeeds.
    EXPECT_TRUE(form->Info.SMTPServer.isEmpty());
    // The name and address are not written to kqsfax.ini either, so the two files cannot disagree.
    EXPECT_FALSE(QFile::exists(Paths::DatDir() + QStringLiteral("kqsfax.ini")));
}

TEST_F(MailSettForm, CancelLeavesTheRecordAndTheFilesUntouched)
{
    TMailInfo info;
    info.SMTPServer = QStringLiteral("old.example.jp");
    // ShowMailSett runs the dialog modally and does not return until it closes. This zero timer
    // fires inside that modal loop, where the dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TFrmMailSett *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->Form()->EdtSMTP->setText(QStringLiteral("new.example.jp"));
        QTest::mouseClick(dialog->Form()->BtnCancel, Qt::LeftButton);
    });
    ShowMailSett(nullptr, info);
    // Cancel copies nothing back, even though the server field was edited, and writes neither
    // file.
    EXPECT_EQ(info.SMTPServer, QStringLiteral("old.example.jp"));
    EXPECT_FALSE(QFile::exists(Mailsett::SettingFileName()));
    EXPECT_FALSE(QFile::exists(Paths::DatDir() + QStringLiteral("kqsfax.ini")));
}

TEST_F(MailSettForm, EnterMovesToTheNextControlAndThePortTakesDigitsOnly)
{
    form->activateWindow();
    // Key presses move the focus only in an active window, so the test waits until the form is
    // active before sending Return.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ui->EdtSMTP->setFocus();
    QTest::keyClick(ui->EdtSMTP, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), ui->EdtName);
    EXPECT_TRUE(form->isVisible());
    ui->EdtPort->setFocus();
    ui->EdtPort->selectAll();
    // selectAll makes the typed keys replace the default "25". The letter is dropped, so "5a8"
    // becomes "58".
    QTest::keyClicks(ui->EdtPort, QStringLiteral("5a8"));
    EXPECT_EQ(ui->EdtPort->text(), QStringLiteral("58"));
}

} // namespace
