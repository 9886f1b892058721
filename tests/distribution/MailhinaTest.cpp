// The template save dialog on the seed database.

#include "distribution/Mailhina.h"
#include "distribution/Mailcomm.h"
#include "foundation/Confcomm.h"
#include "foundation/Extgrids.h"
#include "tests/shell/ShellFixture.h"
#include "ui_Mailhina.h"

#include <QTest>

namespace {

class TemplateSave : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(openDatabase());
        Confcomm::DefaultColorSettings(ColorSettings); // as after login
        for (const char *name : {"案内", "連絡"}) {
            QString number, error;
            ASSERT_TRUE(Mailcomm::StoreTemplate(QString::fromUtf8(name), {QStringLiteral("x")},
                                                QStringLiteral("s"), {}, number, error));
        }
    }
    // Opens the dialog with a two-line body, the second line holding an apostrophe, and the given
    // subject. FormShow runs before show.
    std::unique_ptr<TFrmMailHina> open(const QString &subject)
    {
        auto form = std::make_unique<TFrmMailHina>(
            nullptr, QStringList{QStringLiteral("<NAME>様"), QStringLiteral("it's")}, subject);
        form->FormShow();
        form->show();
        return form;
    }
    void clickBox(TFrmMailHina *form, int row)
    {
        // Clicks the centre of the row's cell in column 0, where the overwrite mark sits.
        TMoreStringGrid *g = form->Form()->SGMain;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->CellRect(0, row).center());
    }
};

TEST_F(TemplateSave, NameOpensWithTheSubjectCutToThirtyBytes)
{
    // Fourteen あ take 28 Shift-JIS bytes and the 'a' makes 29. 漢 would bring the total to 31, so
    // it is cut along with everything after it.
    auto form = open(QString(14, u'あ') + QStringLiteral("a漢字"));
    EXPECT_EQ(form->Form()->EdtHinaName->text(), QString(14, u'あ') + QStringLiteral("a"));
}

TEST_F(TemplateSave, BoxesWorkOnlyWhileOverwriteIsTicked)
{
    auto form = open(QStringLiteral("件名"));
    auto *ui = form->Form();
    clickBox(form.get(), 2);
    // Before CBUpdate is ticked, a click marks no row.
    EXPECT_EQ(form->MarkedRow(), -1);
    QTest::mouseClick(ui->CBUpdate, Qt::LeftButton);
    clickBox(form.get(), 2);
    EXPECT_EQ(form->MarkedRow(), 2);
    EXPECT_EQ(ui->SGMain->Cells(0, 2), QStringLiteral("1"));
    // Marking a row fills the name field from that row.
    EXPECT_EQ(ui->EdtHinaName->text(), QStringLiteral("連絡"));
    // A name the user typed stays.
    ui->EdtHinaName->clear();
    QTest::keyClicks(ui->EdtHinaName, QStringLiteral("mine"));
    clickBox(form.get(), 1);
    EXPECT_EQ(form->MarkedRow(), 1);
    // Marking row 1 clears row 2's mark, so at most one row is marked.
    EXPECT_EQ(ui->SGMain->Cells(0, 2), QStringLiteral("0"));
    EXPECT_EQ(ui->EdtHinaName->text(), QStringLiteral("mine"));
    // Unticking removes the mark.
    QTest::mouseClick(ui->CBUpdate, Qt::LeftButton);
    EXPECT_EQ(form->MarkedRow(), -1);
}

TEST_F(TemplateSave, SavesNewOrOverTheMarkedTemplateAndRefusesWhatIsMissing)
{
    auto form = open(QStringLiteral("O'Brien"));
    auto *ui = form->Form();
    // A blank name gives the first message. Overwrite ticked with no marked row gives the second.
    // Nothing is saved.
    ui->EdtHinaName->setText(QStringLiteral("  "));
    QTest::mouseClick(ui->BtnSave, Qt::LeftButton);
    QTest::mouseClick(ui->CBUpdate, Qt::LeftButton);
    ui->EdtHinaName->setText(QStringLiteral("上書き"));
    QTest::mouseClick(ui->BtnSave, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].text, QStringLiteral("雛型名称が入力されていません。"));
    EXPECT_EQ(messages[1].text, QStringLiteral("上書きする雛型が選択されていません。"));
    EXPECT_FALSE(form->Saved());

    // Row 1 holds 案内. Overwriting it renames the row and keeps its number, which stays first in
    // the list.
    clickBox(form.get(), 1);
    ui->EdtHinaName->setText(QStringLiteral("上書き"));
    QTest::mouseClick(ui->BtnSave, Qt::LeftButton);
    EXPECT_TRUE(form->Saved());
    Mailcomm::TTemplateList list;
    QString error, body, subject;
    ASSERT_TRUE(Mailcomm::LoadTemplateList(list, error));
    EXPECT_EQ(list.names, QStringList({QStringLiteral("上書き"), QStringLiteral("連絡")}));
    EXPECT_EQ(form->ResultNumber(), list.numbers.at(0));
    ASSERT_TRUE(Mailcomm::LoadTemplate(form->ResultNumber(), body, subject, error));
    // Each body line is stored followed by CR LF.
    EXPECT_EQ(body, QStringLiteral("<NAME>様\r\nit's\r\n"));
    EXPECT_EQ(subject, QStringLiteral("O'Brien"));

    // Without overwrite a new row is added.
    auto second = open(QStringLiteral("新しい件名"));
    // The second dialog saves without overwrite, under the name it took from its subject.
    QTest::mouseClick(second->Form()->BtnSave, Qt::LeftButton);
    ASSERT_TRUE(second->Saved());
    ASSERT_TRUE(Mailcomm::LoadTemplateList(list, error));
    EXPECT_EQ(list.names.size(), 3);
    EXPECT_EQ(list.numbers.last(), second->ResultNumber());
    // A screenshot of a marked row is saved only when the variable names a folder.
    if (qEnvironmentVariableIsSet("KELMORA_SHOT_DIR")) {
        auto shot = open(QStringLiteral("件名"));
        QTest::mouseClick(shot->Form()->CBUpdate, Qt::LeftButton);
        clickBox(shot.get(), 2);
        shot->grab().save(qEnvironmentVariable("KELMORA_SHOT_DIR") +
                          QStringLiteral("/TFrmMailHina.png"));
    }
}

} // namespace
