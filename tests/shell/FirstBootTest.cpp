/*
 * Tests the first-boot wizard: how a proposed installation name is judged, how walking the pages
 * registers the installation, how the name box is cut while typing, the question asked on
 * stopping, and RunFirstBoot on a root that is already registered. Dialog answers are scripted
 * through the fixture's answers list and read back from messages. Registration is checked in
 * dat/tenpo.bin, in M_SYSTEM rows and in the program's ini.
 */
#include "shell/Sfirstboot.h"
#include "tests/shell/ShellFixture.h"

#include "ui_Sfirstboot.h"

#include <QApplication>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QTest>

TEST_F(ShellTest, TenpoNameChecks)
{
    // Honten.qel makes honten taken, so comparison with existing branch archives ignores case. A
    // real date such as 20240229 is refused, while 20241301 (no month 13) and 02024010 pass. Each
    // refusal shows exactly one message.
    ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + QStringLiteral("Honten.qel"), "x"));
    struct Case {
        const char *name;
        bool ok;
    };
    const Case cases[] = {
        {"渋谷店", true},    {"", false},        {"a/b", false},      {"KELMORA", false},
        {"Setting2", false}, {"honten", false},  {"20240229", false}, {"20241301", true},
        {"02024010", true},  {".hidden", false}, {"CON", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        EXPECT_EQ(Sfirstboot::CheckTenpoName(QString::fromUtf8(c.name),
                                             QStringLiteral("「%s」は使えません。")),
                  c.ok);
        EXPECT_EQ(messages.size(), c.ok ? 0 : 1);
    }
    // The check probes by creating the name's .qel and must remove it afterwards.
    EXPECT_FALSE(QFileInfo::exists(home.Dat() + QStringLiteral("渋谷店.qel")))
        << "the probe file is removed";
}

TEST_F(ShellTest, WizardRegistersTheInstallation)
{
    ASSERT_TRUE(openDatabase());
    QString error;
    // The two rows are deleted so registration has to write them again; later exactly one row
    // 10024 must exist.
    ASSERT_TRUE(Database->Execute(
        QStringLiteral("DELETE FROM M_SYSTEM WHERE SYS_NO IN (10001, 10024)"), error));
    TSFirstBootForm form;
    auto *ui = form.Form();
    form.show();
    EXPECT_EQ(ui->CmbShime->currentIndex(), 28) << "月末 is chosen at first";
    QTest::mouseClick(ui->Btn1Next, Qt::LeftButton);
    ui->EdtTenpo->setFocus();
    // Leading ASCII spaces and a trailing ideographic space must both be trimmed.
    ui->EdtTenpo->setText(QStringLiteral("  渋谷店　"));
    // Enter in the name box goes on as 次へ does.
    QTest::keyClick(ui->EdtTenpo, Qt::Key_Return);
    EXPECT_EQ(ui->EdtTenpo->text(), QStringLiteral("渋谷店")) << "trimmed before the check";
    // Return on page 2 leads to page 3.
    ASSERT_EQ(form.CurrentPage(), 3);
    ui->CmbShime->setCurrentIndex(0);
    QTest::mouseClick(ui->Btn3Next, Qt::LeftButton);
    ui->RbtnGatudoLastBase->setChecked(true);
    if (qEnvironmentVariableIsSet("KELMORA_SHOT_DIR")) // for looking at it
        form.grab().save(qEnvironmentVariable("KELMORA_SHOT_DIR") + QStringLiteral("/wizard4.png"));

    answers = {Seams::IdNo};
    QTest::mouseClick(ui->Btn4Next, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible()) << "No keeps the wizard on page 4";
    // The confirmation lists the name and the cut-off day at combo index 0.
    EXPECT_EQ(
        messages.last().text,
        QStringLiteral(
            "次の内容で登録します。\n\n導入先名：渋谷店\n賃金締切日：1日\n\nよろしいですか？"));
    QTest::mouseClick(ui->Btn4Next, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    // Answering Yes hides the wizard and marks it completed.
    EXPECT_FALSE(form.NotCompleted());

    EXPECT_EQ(TestFiles::ReadAll(home.Dat() + QStringLiteral("tenpo.bin")),
              QByteArray("渋谷店\r\n"));
    TRecordSet rs(Database);
    ASSERT_TRUE(
        rs.Open(QStringLiteral(
                    "SELECT SYS_NO, VAL FROM M_SYSTEM WHERE SYS_NO IN (10001, 10024) ORDER BY 1"),
                error));
    EXPECT_EQ(rs.NVLAsInt(QStringLiteral("VAL"), 0), 1);
    rs.MoveNext();
    EXPECT_EQ(rs.NVLAsInt(QStringLiteral("VAL"), 0), -1);
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF()) << "exactly one row 10024";
    const QByteArray ini = TestFiles::ReadAll(home.Dat() + QStringLiteral("test_shell.ini"));
    EXPECT_TRUE(ini.contains("CHUBUNRUI=＃＃＃＃＃"));
}

TEST_F(ShellTest, TheNameBoxHoldsNoMoreThanItsBytesWhileTyping)
{
    TSFirstBootForm form;
    auto *ui = form.Form();
    form.show();
    QTest::mouseClick(ui->Btn1Next, Qt::LeftButton);
    struct Case {
        const char *typed;
        const char *shown;
    };
    // The limit is 20 bytes, with a full-width character counting 2 and ASCII or half-width kana
    // counting 1: ten kanji fill it, 24 letters are cut to 20, and ｼﾌﾞﾔ (4) + 駅前 (4) + 12 letters
    // make 20.
    const Case cases[] = {
        {"渋谷駅前センター街第一号店舗", "渋谷駅前センター街第"},
        {"ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLMNOPQRST"},
        {"ｼﾌﾞﾔ駅前ABCDEFGHIJKLMN", "ｼﾌﾞﾔ駅前ABCDEFGHIJKL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ui->EdtTenpo->clear();
        // Each character committed as the input method does.
        for (const QChar ch : QString::fromUtf8(c.typed)) {
            // Each commit is a separate event, so the cut applies the moment a character would
            // pass the limit.
            QInputMethodEvent typed;
            typed.setCommitString(ch);
            QApplication::sendEvent(ui->EdtTenpo, &typed);
        }
        EXPECT_EQ(ui->EdtTenpo->text(), QString::fromUtf8(c.shown));
    }
}

TEST_F(ShellTest, StoppingTheWizardAsksOnceAndClosesOnlyOnYes)
{
    enum Way { StopButton, CloseBox, Escape };
    struct Case {
        Way way;
        int answer;
        bool closes;
    };
    const Case cases[] = {{StopButton, Seams::IdNo, false}, {StopButton, Seams::IdYes, true},
                          {CloseBox, Seams::IdNo, false},   {CloseBox, Seams::IdYes, true},
                          {Escape, Seams::IdNo, false},     {Escape, Seams::IdYes, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.way) << " " << c.answer);
        TSFirstBootForm form;
        auto *ui = form.Form();
        form.show();
        QTest::mouseClick(ui->Btn1Next, Qt::LeftButton);
        messages.clear();
        // The spare No means an unexpected second question would not close the wizard.
        answers = {c.answer, Seams::IdNo};
        if (c.way == StopButton)
            QTest::mouseClick(ui->Btn2Stop, Qt::LeftButton);
        else if (c.way == CloseBox)
            form.close();
        else
            QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_EQ(messages.size(), 1) << "one question";
        EXPECT_EQ(messages.last().defaultButton, int(Seams::IdNo));
        // On No the wizard stays on page 2; on Yes it closes, whichever way it was stopped.
        EXPECT_EQ(form.isVisible(), !c.closes);
        if (!c.closes) {
            EXPECT_EQ(form.CurrentPage(), 2);
        }
    }
}

TEST_F(ShellTest, RunFirstBootDoesNothingWhenRegistered)
{
    // An existing tenpo.bin, even an empty one, counts as registered: RunFirstBoot returns true
    // and shows nothing.
    ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + QStringLiteral("tenpo.bin"), QByteArray()));
    EXPECT_TRUE(RunFirstBoot(nullptr));
    EXPECT_TRUE(messages.isEmpty());
}
