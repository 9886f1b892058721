/*
 * Exercises the password dialog TconfpasswordForm through its generated UI, checking what is
 * stored with Confcomm's read, write and match helpers. The PasswordEditor fixture seeds the
 * stored value before each case and reads it back afterwards. Messages and queued answers come
 * from MastersTest, and the answers are used up by the queries the dialog raises. A table-driven
 * test walks set, change, wrong-current and removal cases. Other tests check when OK is enabled,
 * the echo modes of the fields, and the error raised when the password file is absent.
 */
#include "masters/Confpassword.h"
#include "foundation/Confcomm.h"
#include "tests/masters/MastersFixture.h"
#include "ui_Confpassword.h"

namespace {

class PasswordEditor : public MastersTest {
protected:
    // Returns the stored form of the password. A failed read is recorded as a test failure with
    // its error text, but the helper still returns whatever text holds.
    QString stored()
    {
        QString text, error;
        EXPECT_TRUE(Confcomm::ReadPassword(text, error)) << error.toStdString();
        return text;
    }
    // ASSERT_TRUE inside a void helper only returns from the helper, so a failed write does not
    // stop the calling test by itself.
    void store(const QString &password)
    {
        QString error;
        ASSERT_TRUE(Confcomm::WritePassword(password, error)) << error.toStdString();
    }
};

} // namespace

TEST_F(PasswordEditor, ChangesOnlyAfterTheCurrentPasswordAndAnExplicitRemoval)
{
    const QString changed =
        QStringLiteral("パスワードを変更しました。忘れないように注意してください。");
    const QString wrong = QStringLiteral("現在のパスワードが間違っています。");
    const QString removal = QStringLiteral(
        "新しいパスワードが入力されていません。パスワードを解除してよろしいですか？");
    // Each case seeds before, types current into the old field and next into both new fields, and
    // queues answers. It then expects the shown texts, whether the dialog accepted and hid, and
    // which password matches afterwards.
    struct Case {
        const char *name;
        const char *before;
        const char *current;
        const char *next;
        QList<int> answers;
        QStringList shown;
        bool closed;
        const char *after; // the password that opens afterwards
    };
    // An empty next while a password is set raises the removal query. Yes shows that query and
    // then the change notice, and clears the password. No keeps the password and leaves the dialog
    // open. With nothing stored, an empty entry is accepted directly with only the change notice.
    const Case cases[] = {
        {"set", "", "", "abc123", {}, {changed}, true, "abc123"},
        {"change", "abc123", "abc123", "xyz", {}, {changed}, true, "xyz"},
        {"wrong current", "abc123", "abc12", "xyz", {}, {wrong}, false, "abc123"},
        {"removal, yes", "abc123", "abc123", "", {Seams::IdYes}, {removal, changed}, true, ""},
        {"removal, no", "abc123", "abc123", "", {Seams::IdNo}, {removal}, false, "abc123"},
        {"nothing set, nothing typed", "", "", "", {}, {changed}, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store(QString::fromUtf8(c.before));
        // messages and answers belong to the fixture and outlive each iteration, so they are reset
        // for every case; otherwise texts() would still hold the previous case's messages.
        messages.clear();
        answers = c.answers;
        TconfpasswordForm form;
        form.show();
        Ui::TconfpasswordForm *ui = form.Form();
        ui->EdtOldPassword->setText(QString::fromUtf8(c.current));
        ui->EdtNewPassword->setText(QString::fromUtf8(c.next));
        ui->EdtNewPassword2->setText(QString::fromUtf8(c.next));
        // Both new entries are equal in every case, so OK must already be enabled before the
        // click.
        ASSERT_TRUE(ui->BtnOK->isEnabled());
        ui->BtnOK->click();
        EXPECT_EQ(texts(), c.shown);
        // Any query raised by the dialog must have No as its default button.
        if (!messages.isEmpty() && messages[0].kind == Seams::MessageKind::Query) {
            EXPECT_EQ(messages[0].defaultButton, int(Seams::IdNo));
        }
        EXPECT_EQ(form.result() == QDialog::Accepted, c.closed);
        EXPECT_EQ(form.isVisible(), !c.closed);
        const QString after = stored();
        // The stored text is compared through PasswordMatches rather than equality. The emptiness
        // check separately requires a removed password to be stored as empty and a set one not to
        // be.
        EXPECT_TRUE(Confcomm::PasswordMatches(after, QString::fromUtf8(c.after)));
        EXPECT_EQ(after.isEmpty(), QByteArray(c.after).isEmpty());
        // Nothing is kept in the clear.
        if (!after.isEmpty()) {
            EXPECT_NE(after, QString::fromUtf8(c.after));
        }
    }
}

TEST_F(PasswordEditor, ChangeIsOfferedOnlyWhileBothNewEntriesAgree)
{
    TconfpasswordForm form;
    Ui::TconfpasswordForm *ui = form.Form();
    // With all three fields empty the two new entries agree, so OK starts enabled.
    EXPECT_TRUE(ui->BtnOK->isEnabled());
    ui->EdtNewPassword->setText(QStringLiteral("abc"));
    EXPECT_FALSE(ui->BtnOK->isEnabled());
    // ab against abc disagrees, so OK stays off until both read abc.
    ui->EdtNewPassword2->setText(QStringLiteral("ab"));
    EXPECT_FALSE(ui->BtnOK->isEnabled());
    ui->EdtNewPassword2->setText(QStringLiteral("abc"));
    EXPECT_TRUE(ui->BtnOK->isEnabled());
    for (QLineEdit *edit : {ui->EdtOldPassword, ui->EdtNewPassword, ui->EdtNewPassword2})
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
}

TEST_F(PasswordEditor, AMissingPasswordFileStopsTheChange)
{
    // With the file removed, OK must show exactly one error, keep the dialog open and not create
    // the file again.
    QFile::remove(Confcomm::PasswordFilePath());
    TconfpasswordForm form;
    form.show();
    form.Form()->EdtNewPassword->setText(QStringLiteral("abc"));
    form.Form()->EdtNewPassword2->setText(QStringLiteral("abc"));
    form.BtnOKClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, Seams::MessageKind::Error);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(QFile::exists(Confcomm::PasswordFilePath()));
}
