/*
 * Tests the start and end of the program with the ShellTest fixture: the login with and without a
 * stored password, missing and damaged files, changing the password in the login dialog, restoring
 * the archive, and F1 help. Messages are compared by their exact text through texts(). The
 * QtTranslations and HelpPages tests run without the fixture: one switches the locale and restores
 * it, and the others scan the source's .ui files and the help folder.
 */
#include "shell/Slogin.h"
#include "tests/shell/ShellFixture.h"

#include "foundation/Confcomm.h"
#include "foundation/Formhelp.h"
#include "ui_Slogin.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

TEST_F(ShellTest, MissingPasswordFileStopsTheLoginAndTheShutdownStillPacks)
{
    QFile::remove(home.Dat() + QStringLiteral("setting2.bin"));
    // Without setting2.bin the login fails at once, with this one message.
    EXPECT_FALSE(ShowLoginForm());
    EXPECT_EQ(texts(),
              QStringList{QStringLiteral("ファイル構成が変更されています。起動できません。")});
    // Shutdown still runs after a failed login: it packs kelmora.qel and leaves no working copy
    // kelmora.tmp.
    Startup::Shutdown();
    EXPECT_TRUE(QFileInfo::exists(home.Dat() + QStringLiteral("kelmora.qel")));
    EXPECT_FALSE(QFileInfo::exists(home.Dat() + QStringLiteral("kelmora.tmp")));
    // The ini got its three captions even though the login failed.
    const QByteArray ini = TestFiles::ReadAll(home.Dat() + QStringLiteral("test_shell.ini"));
    EXPECT_TRUE(ini.contains("DAIBUNRUI=導入先")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("SHOBUNRUI=グループ"));
}

TEST_F(ShellTest, WithoutPasswordTheDatabaseOpensWithoutADialog)
{
    // With no stored password the database opens straight away and nothing is shown.
    EXPECT_TRUE(ShowLoginForm());
    EXPECT_TRUE(Database->IsOpen());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(ColorSettings.FixedColor, 0xFFDFDF);
}

TEST_F(ShellTest, DamagedDatabaseEndsTheLoginWithItsMessage)
{
    // Plain text in place of the database ends the login with one message.
    ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + QStringLiteral("kelmora.bin"), "damaged"));
    EXPECT_FALSE(ShowLoginForm());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("データベースを開けませんでした。終了します。")});
}

TEST_F(ShellTest, PasswordDialogKeepsAWrongPasswordOutAndChangesThePassword)
{
    QString error;
    ASSERT_TRUE(Confcomm::WritePassword(QStringLiteral("abc"), error));
    TSLoginForm form;
    ASSERT_TRUE(Confcomm::ReadPassword(form.StoredPassword, error));
    auto *ui = form.Form();
    form.show();

    // "ABC" against a stored "abc" is refused, so the comparison is case-sensitive.
    ui->editPassword->setText(QStringLiteral("ABC"));
    QTest::mouseClick(ui->BtnOK, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible()) << "a wrong password keeps the dialog open";
    EXPECT_FALSE(Database->IsOpen());

    // Change: a wrong current password, then two different new ones, then right.
    if (qEnvironmentVariableIsSet("KELMORA_SHOT_DIR")) // for looking at it
        form.grab().save(qEnvironmentVariable("KELMORA_SHOT_DIR") + QStringLiteral("/login.png"));
    // Ticking the option opens the change fields and disables OK until the change ends.
    QTest::mouseClick(ui->ChkOption, Qt::LeftButton);
    EXPECT_FALSE(ui->BtnOK->isEnabled());
    if (qEnvironmentVariableIsSet("KELMORA_SHOT_DIR"))
        form.grab().save(qEnvironmentVariable("KELMORA_SHOT_DIR") +
                         QStringLiteral("/login-change.png"));
    // Three saves give three messages in order: a wrong current password, then new1 and new2 not
    // matching, then success.
    ui->EdtOldPassword->setText(QStringLiteral("x"));
    QTest::mouseClick(ui->BtnSave, Qt::LeftButton);
    ui->EdtOldPassword->setText(QStringLiteral("abc"));
    ui->EdtNewPassword->setText(QStringLiteral("new1"));
    ui->EdtNewPassword2->setText(QStringLiteral("new2"));
    QTest::mouseClick(ui->BtnSave, Qt::LeftButton);
    ui->EdtNewPassword2->setText(QStringLiteral("new1"));
    QTest::mouseClick(ui->BtnSave, Qt::LeftButton);
    EXPECT_EQ(
        texts(),
        (QStringList{
            QStringLiteral("現在のパスワードが間違っています。"),
            QStringLiteral("新しいパスワードは確認のために 2箇所とも同じ内容を入力してください。"),
            QStringLiteral("パスワードを変更しました。忘れないように注意してください。")}));
    // A successful change unticks the option and enables OK again.
    EXPECT_FALSE(ui->ChkOption->isChecked());
    EXPECT_TRUE(ui->BtnOK->isEnabled());

    // The old password no longer opens, the new one does, in the same dialog.
    ui->editPassword->setText(QStringLiteral("abc"));
    QTest::mouseClick(ui->BtnOK, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    ui->editPassword->setText(QStringLiteral("new1"));
    QTest::mouseClick(ui->BtnOK, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(Database->IsOpen());
}

// The current password is right and both new fields stay empty, so the save stores an empty
// password.
TEST_F(ShellTest, EmptyNewPasswordMeansNoDialogNextTime)
{
    QString error;
    ASSERT_TRUE(Confcomm::WritePassword(QStringLiteral("abc"), error));
    TSLoginForm form;
    ASSERT_TRUE(Confcomm::ReadPassword(form.StoredPassword, error));
    auto *ui = form.Form();
    QTest::mouseClick(ui->ChkOption, Qt::LeftButton);
    ui->EdtOldPassword->setText(QStringLiteral("abc"));
    QTest::mouseClick(ui->BtnSave, Qt::LeftButton);
    QString stored;
    ASSERT_TRUE(Confcomm::ReadPassword(stored, error));
    EXPECT_TRUE(stored.isEmpty());
}

TEST_F(ShellTest, ArchiveIsUnpackedOnlyWhenTheDatabaseIsMissing)
{
    // Shutdown packs the data folder, so the archive holds the current kelmora.bin.
    Startup::Shutdown(); // packs dat/ into kelmora.qel
    const QByteArray packed = TestFiles::ReadAll(home.Dat() + QStringLiteral("kelmora.bin"));
    // Five extra bytes make the database file differ from the packed one; a restore must leave it
    // as it is.
    ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + QStringLiteral("kelmora.bin"), packed + "newer"));
    Startup::RestoreDataFolderArchive();
    EXPECT_EQ(TestFiles::ReadAll(home.Dat() + QStringLiteral("kelmora.bin")), packed + "newer")
        << "never over newer data";
    QFile::remove(home.Dat() + QStringLiteral("kelmora.bin"));
    Startup::RestoreDataFolderArchive();
    EXPECT_EQ(TestFiles::ReadAll(home.Dat() + QStringLiteral("kelmora.bin")), packed);
    // Reopens the ini and the resources that SetUp made and the earlier Shutdown ended, before
    // TearDown shuts down again.
    Startup::OpenProgramIni();
    Mkutil2::RSQCreate(QStringLiteral("QUERYSTR"), QStringLiteral("TEXT"));
    Resbitmap::RSBCreate();
}

TEST_F(ShellTest, F1OpensTheTopicOfTheActiveForm)
{
    TSupportChmHelp help;
    TSLoginForm form;
    form.show();
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    form.Form()->editPassword->setFocus();
    // F1 on the login form's password field asks for context 620; PressHelpKey then gives the same
    // context for the active form.
    QTest::keyClick(form.Form()->editPassword, Qt::Key_F1);
    EXPECT_EQ(helpShown, QList<int>{620});
    Mkcommc::PressHelpKey();
    EXPECT_EQ(helpShown, (QList<int>{620, 620}));
}

// The help opened from a modal window belongs to it, so that the modal window
// does not block it; Esc in the help closes the help alone.
TEST_F(ShellTest, HelpFromAModalWindowIsItsOwnAndEscClosesOnlyTheHelp)
{
    // Without a viewer hook the real help window is made, in place of recording the context.
    Helpchm::SetHelpViewer(nullptr);
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    Helpchm::ShowHelpContext(1);
    auto *browser = dialog.findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    ASSERT_NE(browser, nullptr) << "the help is a window of the modal one";
    // QPointer becomes null if the help window is deleted when it closes, so either outcome
    // passes.
    QPointer<QWidget> help = browser->window();
    EXPECT_TRUE(help->isVisible());
    QApplication::setActiveWindow(help);
    browser->setFocus();
    // Esc in the browser must close the help window but leave the modal dialog visible.
    QTest::keyClick(browser, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(help.isNull() || !help->isVisible());
    EXPECT_TRUE(dialog.isVisible());
}

TEST(QtTranslations, FileDialogsSpeakJapanese)
{
    const QLocale before;
    // The default locale is put back even if an ASSERT fails.
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    ASSERT_TRUE(Startup::UseJapanese());
    // With the Japanese locale, weeks start on Sunday.
    EXPECT_EQ(QLocale().firstDayOfWeek(), Qt::Sunday);
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// F1 on a screen opens the page of its help context: every context a form
// carries has its page (a missing one would show only "no help").
TEST(HelpPages, EveryScreensContextHasItsPage)
{
    // Captures the number of each helpContext property in the .ui XML: a form with
    // <number>620</number> needs 620.html in the help folder.
    const QRegularExpression context(
        QStringLiteral("name=\"helpContext\"[^>]*>\\s*<number>([0-9]+)</number>"));
    const QString source = TestFiles::SourceDir();
    QStringList checked;
    for (const QString &folder : QDir(source).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Build folders and the tests folder are skipped; only the program's own forms are
        // checked.
        if (folder.startsWith(QStringLiteral("build")) || folder == QStringLiteral("tests"))
            continue;
        const QDir dir(source + folder);
        for (const QString &form : dir.entryList({QStringLiteral("*.ui")}, QDir::Files)) {
            const QString ui = QString::fromUtf8(TestFiles::ReadAll(dir.filePath(form)));
            for (const auto &m : context.globalMatch(ui)) {
                checked << form;
                EXPECT_TRUE(QFile::exists(Helpchm::GetHelpFilePath() + m.captured(1) +
                                          QStringLiteral(".html")))
                    << (folder + u'/' + form).toStdString() << " " << m.captured(1).toStdString();
            }
        }
    }
    // The notice window of the working conditions has a page of its own too.
    EXPECT_TRUE(checked.contains(QStringLiteral("Noticeunit.ui")));
}

// Every help page can be reached from the contents, directly or through the
// pages it links to.
TEST(HelpPages, EveryPageIsReachableFromTheContents)
{
    // Walks breadth-first from 1.html over links to numbered pages; every .html file in the folder
    // must be reached.
    const QDir folder(Helpchm::GetHelpFilePath());
    const QStringList pages = folder.entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_TRUE(pages.contains(QStringLiteral("1.html")));
    const QRegularExpression link(QStringLiteral("href=\"([0-9]+\\.html)\""));
    QSet<QString> reached{QStringLiteral("1.html")};
    QStringList next{QStringLiteral("1.html")};
    while (!next.isEmpty()) {
        const QString html =
            QString::fromUtf8(TestFiles::ReadAll(folder.filePath(next.takeFirst())));
        for (const auto &m : link.globalMatch(html)) {
            // The reached set keeps pages that link to each other from being queued again.
            if (!reached.contains(m.captured(1))) {
                reached.insert(m.captured(1));
                next << m.captured(1);
            }
        }
    }
    for (const QString &page : pages)
        EXPECT_TRUE(reached.contains(page)) << page.toStdString();
}
