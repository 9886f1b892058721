// The document screen on the seed database with two stored templates.

#include "distribution/Maildoc.h"
#include "distribution/Mailcomm.h"
#include "foundation/Confcomm.h"
#include "foundation/Extgrids.h"
#include "tests/shell/ShellFixture.h"
#include "ui_Maildoc.h"

#include <QTest>
#include <QTimer>

namespace {

class MailDocument : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(openDatabase());
        Confcomm::DefaultColorSettings(ColorSettings);
        for (const char *name : {"案内", "連絡"}) {
            QString number, error;
            ASSERT_TRUE(Mailcomm::StoreTemplate(
                QString::fromUtf8(name), {QStringLiteral("<NAME>様"), QString::fromUtf8(name)},
                QString::fromUtf8(name) + QStringLiteral("の件"), {}, number, error));
        }
    }
    // Frees the screen between tests. The second run of the first test shows that it is otherwise
    // kept between calls.
    void TearDown() override
    {
        FreeMailDocumentForm();
        ShellTest::TearDown();
    }
    // Runs the screen modally; act gets it once it shows.
    bool run(std::function<void(TFrmMailDocument *, Ui::TFrmMailDocument *)> act)
    {
        // The zero timer fires once ShowMailDocument's modal loop is running, so the active modal
        // widget is the screen. ASSERT_NE leaves only the lambda, not the test.
        QTimer::singleShot(0, [act] {
            auto *form = qobject_cast<TFrmMailDocument *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            act(form, form->Form());
        });
        // lines and document go in and out: they hold what OK hands back and are emptied by Close.
        return ShowMailDocument(nullptr, lines, document);
    }
    // Which of the buttons are enabled, in the order of the state table.
    static QString states(Ui::TFrmMailDocument *ui)
    {
        // Gives one character per widget, 1 when enabled. The order is: subject, template grid,
        // the two radio buttons, delete, register, OK, change and close.
        QString s;
        for (QWidget *w :
             {static_cast<QWidget *>(ui->EdtSubject), static_cast<QWidget *>(ui->SGJyoho),
              static_cast<QWidget *>(ui->RBJyohoShinki), static_cast<QWidget *>(ui->RBJyohoHina),
              static_cast<QWidget *>(ui->BtnHinaDelete), static_cast<QWidget *>(ui->BtnHinaToroku),
              static_cast<QWidget *>(ui->SpbOK), static_cast<QWidget *>(ui->BtnHinaChange),
              static_cast<QWidget *>(ui->SpbClose)})
            s += w->isEnabled() ? u'1' : u'0';
        return s;
    }
    QStringList lines{QStringLiteral("old")};
    TMailDocument document;
};

TEST_F(MailDocument, ButtonsFollowTheStatesAndOkHandsBackTheDocument)
{
    const bool ok = run([this](TFrmMailDocument *form, Ui::TFrmMailDocument *ui) {
        EXPECT_EQ(states(ui), QStringLiteral("011110001")); // choose
        // At opening, the first template is chosen and its subject shown.
        EXPECT_EQ(ui->EdtSubject->text(), QStringLiteral("案内の件"));
        // Closing any other way is refused.
        form->reject();
        // After reject the screen is still visible.
        EXPECT_TRUE(form->isVisible());
        QTest::mouseClick(ui->RBJyohoShinki, Qt::LeftButton);
        EXPECT_EQ(states(ui), QStringLiteral("101101011")); // new text
        EXPECT_EQ(ui->MemJyoho->toPlainText(), QStringLiteral("<NAME>様"));
        EXPECT_TRUE(ui->EdtSubject->text().isEmpty());
        // A full-width space is typed. OK then refuses it as an empty subject, so a full-width
        // blank counts as empty.
        ui->EdtSubject->setText(QStringLiteral("　")); // typed
        EXPECT_EQ(states(ui), QStringLiteral("100001110")); // edited
        QTest::mouseClick(ui->SpbOK, Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.last().text, QStringLiteral("件名が空です。"));
        QTest::mouseClick(ui->BtnHinaChange, Qt::LeftButton);
        EXPECT_EQ(states(ui), QStringLiteral("011110001")); // choose again
        // Choosing row 2 loads the second template's subject.
        ui->SGJyoho->SetRow(2);
        EXPECT_EQ(ui->EdtSubject->text(), QStringLiteral("連絡の件"));
        QTest::mouseClick(ui->RBJyohoHina, Qt::LeftButton);
        EXPECT_EQ(states(ui), QStringLiteral("100001110")); // edit
        // Editing the chosen template marks its row with "1" in column 0.
        EXPECT_EQ(ui->SGJyoho->Cells(0, 2), QStringLiteral("1"));
        // A body of only spaces is refused.
        ui->MemJyoho->setPlainText(QStringLiteral("  "));
        QTest::mouseClick(ui->SpbOK, Qt::LeftButton);
        EXPECT_EQ(messages.last().text, QStringLiteral("本文が空です。"));
        ui->MemJyoho->setPlainText(QStringLiteral("<NAME>様\n変更しました"));
        QTest::mouseClick(ui->SpbOK, Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    // The edited memo comes back split at its line breaks, with the chosen template's subject.
    EXPECT_EQ(lines, QStringList({QStringLiteral("<NAME>様"), QStringLiteral("変更しました")}));
    EXPECT_EQ(document.SUBJECT, QStringLiteral("連絡の件"));
    EXPECT_EQ(document.SYURUI, 0);
    EXPECT_EQ(document.SAGYO_NO, 0);
    // The three fields are expected to hold fixed all-nine values.
    EXPECT_EQ(document.SAGYO_DATE, QStringLiteral("99999999"));
    EXPECT_EQ(document.TIME_S, QStringLiteral("999999999999"));
    EXPECT_EQ(document.TIME_E, QStringLiteral("999999999999"));
    // YMDHNS is expected to be exactly fourteen digits.
    EXPECT_EQ(document.YMDHNS.size(), 14);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}$")).match(document.YMDHNS).hasMatch());

    // The kept screen opens again with the text it handed back.
    const bool closed = run([](TFrmMailDocument *, Ui::TFrmMailDocument *ui) {
        EXPECT_EQ(ui->MemJyoho->toPlainText(), QStringLiteral("<NAME>様\n変更しました"));
        if (qEnvironmentVariableIsSet("KELMORA_SHOT_DIR"))
            ui->SpbOK->window()->grab().save(qEnvironmentVariable("KELMORA_SHOT_DIR") +
                                             QStringLiteral("/TFrmMailDocument.png"));
        QTest::mouseClick(ui->BtnHinaChange, Qt::LeftButton);
        QTest::mouseClick(ui->SpbClose, Qt::LeftButton);
    });
    // Close makes ShowMailDocument return false and empties lines and YMDHNS.
    EXPECT_FALSE(closed);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(document.YMDHNS.isEmpty());
}

TEST_F(MailDocument, DeletingAsksWithTheNameAndNoKeepsEverything)
{
    run([this](TFrmMailDocument *, Ui::TFrmMailDocument *ui) {
        ui->SGJyoho->SetRow(2);
        // answers gives the reply to the next question; No leaves the row in place.
        answers = {Seams::IdNo};
        QTest::mouseClick(ui->BtnHinaDelete, Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1);
        // The question quotes the template's name and defaults to Yes.
        EXPECT_EQ(messages[0].text, QStringLiteral("\"連絡\" を削除します。\n\nよろしいですか？"));
        EXPECT_EQ(messages[0].defaultButton, int(Seams::IdYes));
        EXPECT_EQ(ui->SGJyoho->Cells(1, 2), QStringLiteral("連絡"));
        answers = {Seams::IdYes};
        QTest::mouseClick(ui->BtnHinaDelete, Qt::LeftButton);
        // After Yes the grid falls to two rows, with 案内 left in row 1 and the subject cleared.
        EXPECT_EQ(ui->SGJyoho->RowCount(), 2);
        EXPECT_EQ(ui->SGJyoho->Cells(1, 1), QStringLiteral("案内"));
        EXPECT_TRUE(ui->EdtSubject->text().isEmpty());
        QTest::mouseClick(ui->SpbClose, Qt::LeftButton);
    });
    // The deletion has reached the database, not just the grid.
    Mailcomm::TTemplateList list;
    QString error;
    ASSERT_TRUE(Mailcomm::LoadTemplateList(list, error));
    EXPECT_EQ(list.names, QStringList({QStringLiteral("案内")}));
}

} // namespace
