// The mail recipients screen: who is listed, who can be ticked, how ticks
// follow mouse, keys and documents, and a send run from the ticked rows.

#include "distribution/Mailsend.h"
#include "MailFixture.h"
#include "distribution/Maildoc.h"
#include "distribution/Mailprev.h"
#include "distribution/Mailrun.h"
#include "distribution/Mailsett.h"
#include "distribution/Mailwizard.h"
#include "distribution/Mailcomm.h"
#include "foundation/Confcomm.h"
#include "foundation/Dbunit.h"
#include "shell/Sccal.h"
#include "tests/shell/ShellFixture.h"
#include "ui_Maildoc.h"
#include "ui_Mailsend.h"
#include "ui_Mailwizard.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

using MailFixture::SmtpServer;

// Runs act on the modal window of type T once it shows.
template <typename T> void whenShown(std::function<void(T *)> act)
{
    // A zero timer runs once the modal dialog's event loop turns, so the lambda sees the window
    // that the click just opened; the callers schedule it before the click that blocks.
    QTimer::singleShot(0, [act] {
        auto *form = qobject_cast<T *>(QApplication::activeModalWidget());
        // ASSERT inside the lambda only leaves the lambda, but it still fails the test when no
        // window of type T is modal.
        ASSERT_NE(form, nullptr);
        act(form);
    });
}

class MailRecipients : public ShellTest {
protected:
    // Each test gets an open database and default colour settings before the screen is built.
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(openDatabase());
        Confcomm::DefaultColorSettings(ColorSettings);
    }
    // The screen is destroyed before the global settings are reset and the shell fixture tears
    // down.
    void TearDown() override
    {
        form.reset();
        MailInfo = TMailInfo();
        ShellTest::TearDown();
    }
    void exec(const QString &sql, const QVariantList &values)
    {
        QString error;
        ASSERT_TRUE(Database->Execute(sql, values, error)) << error.toStdString();
    }
    // Each member gets an M_HITO row, SEIBETSU 2 and birth date 19900102, plus an M_HITO_RIREKI
    // row valid from 20000101 to 99999999; `kind` goes into HAISHIN_NO.
    void addStaff(int no, const QString &name, const QString &furigana, int kind,
                  const QString &address, int deleted = 0)
    {
        exec(QStringLiteral("INSERT INTO M_HITO (HITO_NO, HITO_NAME, FURIGANA, SEIBETSU, "
                            "HAISHIN_NO, MAIL_ADDR, SEINEN_DATE, SAKUJYO_FLG) VALUES (?, ?, ?, 2, "
                            "?, ?, '19900102', ?)"),
             {no, name, furigana, kind, address, deleted});
        exec(QStringLiteral(
                 "INSERT INTO M_HITO_RIREKI (HITO_NO, YYYYMMDD, VALID, KUBUN_NO, YUKYU_LEN, "
                 "YUKYU_KIN, WEEKWORKHOUR, JIKYU_TIME, JIKYU, SUN_SHIFT_NO, MON_SHIFT_NO, "
                 "TUE_SHIFT_NO, WED_SHIFT_NO, THU_SHIFT_NO, FRI_SHIFT_NO, SAT_SHIFT_NO, "
                 "USER_RESTTIME, MYSAGYO_NO, TSUKIBARAI, KEIYAKU_SYMD, KEIYAKU_EYMD) VALUES (?, "
                 "'20000101', 1, 1, 0, 0, 0, '', '', 0, 0, 0, 0, 0, 0, 0, '', 0, 0, '20000101', "
                 "'99999999')"),
             {no});
    }
    // Rows 1 to 5 in reading order; only 山田 and 高橋 can get mail.
    void addStaffList()
    {
        addStaff(1, QStringLiteral("山田"), QStringLiteral("あ"), 1,
                 QStringLiteral("a@example.jp"));
        addStaff(2, QStringLiteral("佐藤"), QStringLiteral("い"), 0,
                 QStringLiteral("b@example.jp"));
        addStaff(3, QStringLiteral("鈴木"), QStringLiteral("う"), 1, QString());
        addStaff(4, QStringLiteral("田中"), QStringLiteral("え"), 1, QStringLiteral("no address"));
        addStaff(5, QStringLiteral("高橋"), QStringLiteral("お"), 1,
                 QStringLiteral("c@example.jp"));
        // Member 6 carries the deleted flag, so it is not listed.
        addStaff(6, QStringLiteral("削除"), QStringLiteral("か"), 1, QStringLiteral("d@example.jp"),
                 1);
    }
    void open()
    {
        form = std::make_unique<TFrmMail>(nullptr);
        form->show();
        ui = form->Form();
    }
    // Joins column 0 of every data row, skipping header row 0; e.g. "10001" means rows 1 and 5 are
    // ticked.
    QString ticks() const
    {
        QString s;
        for (int row = 1; row < ui->SGMain->RowCount(); ++row)
            s += ui->SGMain->Cells(0, row);
        return s;
    }
    QPoint cellCentre(int col, int row) const { return ui->SGMain->CellRect(col, row).center(); }
    // Waits out the double-click interval first, so two separate presses are not taken as one
    // double click.
    void press(int col, int row, bool twice = false)
    {
        QWidget *view = ui->SGMain->viewport();
        // Clicks in quick succession would make a double click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
        QTest::mouseClick(view, Qt::LeftButton, {}, cellCentre(col, row));
        // The second press of a double click comes as the double click.
        if (twice)
            QTest::mouseDClick(view, Qt::LeftButton, {}, cellCentre(col, row));
    }
    void key(int k) { QTest::keyClick(ui->SGMain, Qt::Key(k)); }
    // Chooses a new document on the document screen; false cancels it.
    void chooseDocument(bool ok, const QString &subject = QStringLiteral("来月のシフト"),
                        const QString &body = QStringLiteral("<name>様\n来月もよろしく"))
    {
        // The handler is scheduled before `SpbDocumentClick`, because the document screen blocks
        // in its own event loop until it closes.
        whenShown<TFrmMailDocument>([ok, subject, body](TFrmMailDocument *doc) {
            Ui::TFrmMailDocument *d = doc->Form();
            // The kept screen shows the text it handed back: back to the choice.
            if (!d->SpbClose->isEnabled())
                QTest::mouseClick(d->BtnHinaChange, Qt::LeftButton);
            if (!ok) {
                QTest::mouseClick(d->SpbClose, Qt::LeftButton);
                return;
            }
            // `RBJyohoShinki` picks a new document; `SpbOK` hands subject and body back to the
            // recipients screen.
            QTest::mouseClick(d->RBJyohoShinki, Qt::LeftButton);
            d->EdtSubject->setText(subject);
            d->MemJyoho->setPlainText(body);
            QTest::mouseClick(d->SpbOK, Qt::LeftButton);
        });
        form->SpbDocumentClick();
    }
    // Waits into the next second, so that the next document gets a key of its own.
    static void nextSecond()
    {
        // Polls every 50 ms until the clock's seconds text changes.
        const QString now = QDateTime::currentDateTime().toString(u"HHmmss");
        while (QDateTime::currentDateTime().toString(u"HHmmss") == now)
            QTest::qWait(50);
    }

    std::unique_ptr<TFrmMail> form;
    Ui::TFrmMail *ui = nullptr;
};

TEST(MailRecipientRules, SendableNeedsAWellFormedAddressAndADeliveryClassOtherThanZero)
{
    // `InitMKCommon` is paired with `FreeMKCommon` at the end, around the checks that need it.
    Mkcomm::InitMKCommon();
    struct Case {
        const char *kind, *address;
        bool sendable;
    };
    // A leading space before the class digit is accepted; a class of 0, a blank address
    // (full-width space included), no at sign, or an empty part on either side of it is refused.
    const Case cases[] = {
        {"1メール可", "a@example.jp", true},
        {" 1メール可", "a@example.jp", true},
        {"0メール不可", "a@example.jp", false},
        {" 0", "a@example.jp", false},
        {"1メール可", "", false},
        {"1メール可", "　 ", false},
        {"1メール可", "no address", false},
        {"1メール可", "a@", false},
        {"1メール可", "@example.jp", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " / " + c.address);
        EXPECT_EQ(Mailsend::IsSendable(QString::fromUtf8(c.kind), QString::fromUtf8(c.address)),
                  c.sendable);
    }
    Mkcomm::FreeMKCommon();
}

TEST(MailRecipientRules, NameIsTheTextAfterTheFirstComma)
{
    // Only the first comma separates; later commas belong to the name.
    EXPECT_EQ(Mailsend::StaffName(QStringLiteral("12,山田, 太郎")), QStringLiteral("山田, 太郎"));
    // No comma, nothing before it or nothing after it gives an empty name.
    for (const char *cell : {"12", ",山田", "12,", ""})
        EXPECT_TRUE(Mailsend::StaffName(QString::fromUtf8(cell)).isEmpty()) << cell;
}

TEST_F(MailRecipients, ListsTheStaffAndEachHeaderNamesItsColumn)
{
    addStaffList();
    open();
    // Six rows are the header plus members 1 to 5.
    ASSERT_EQ(ui->SGMain->RowCount(), 6); // the deleted member is not listed
    // Column 3 holds "number,name", the form that `StaffName` reads.
    EXPECT_EQ(ui->SGMain->Cells(3, 1), QStringLiteral("1,山田"));
    EXPECT_EQ(ui->SGMain->Cells(5, 2), QStringLiteral("0メール不可"));
    // SEIBETSU 2 is shown as 女, and SEINEN_DATE 19900102 as 1990/01/02.
    EXPECT_EQ(ui->SGMain->Cells(7, 1), QStringLiteral("女"));
    EXPECT_EQ(ui->SGMain->Cells(8, 1), QStringLiteral("1990/01/02"));
    const QStringList expected{
        QStringLiteral("E-メール"), QStringLiteral("性別"),     QStringLiteral("生年月日"),
        QStringLiteral("電話番号"), QStringLiteral("携帯番号"), QStringLiteral("FAX 番号"),
        QStringLiteral("郵便番号"), QStringLiteral("住所"),     QStringLiteral("面接日"),
        QStringLiteral("面接担当"), QStringLiteral("備考")};
    for (int col = 6; col <= 16; ++col)
        EXPECT_EQ(ui->SGMain->Cells(col, 0), expected.at(col - 6)) << col;
    // Column 1 has width 0, so it is hidden.
    EXPECT_EQ(ui->SGMain->ColWidths(1), 0);
    EXPECT_EQ(ui->SGMain->ColWidths(6), 310);
    // Without a document, preview and send stay disabled.
    EXPECT_FALSE(ui->SpbPreview->isEnabled());
    EXPECT_FALSE(ui->SpbSendMail->isEnabled());
    EXPECT_EQ(form->property("helpContext").toInt(), 330);
}

TEST_F(MailRecipients, TicksFollowMouseKeysAndSelectAllOnlyOnSendableRows)
{
    addStaffList();
    open();
    // The header button ticks only the sendable rows, 1 and 5, and a second press clears them all.
    press(0, 0); // the header button
    EXPECT_TRUE(form->AllSelected());
    EXPECT_EQ(ticks(), QStringLiteral("10001"));
    press(0, 0);
    EXPECT_EQ(ticks(), QStringLiteral("00000"));

    // Rows 2 to 4 cannot be ticked, so clicks on their boxes change nothing.
    press(0, 2); // delivery class 0
    press(0, 3); // no address
    press(0, 4); // malformed address
    EXPECT_EQ(ticks(), QStringLiteral("00000"));
    press(0, 1);
    EXPECT_EQ(ticks(), QStringLiteral("10000"));
    press(0, 1, true); // a double click on the box changes it once
    EXPECT_EQ(ticks(), QStringLiteral("00000"));
    press(0, 1);
    // Row 1 is ticked first, so the double click on row 5's name gives "10001" and makes row 5 the
    // current row.
    press(3, 5, true); // a double click on a name toggles its row
    EXPECT_EQ(ticks(), QStringLiteral("10001"));
    EXPECT_EQ(ui->SGMain->Row(), 5);

    // Return toggles the current row, Insert ticks it and Delete unticks it.
    key(Qt::Key_Return);
    EXPECT_EQ(ticks(), QStringLiteral("10000"));
    key(Qt::Key_Insert);
    EXPECT_EQ(ticks(), QStringLiteral("10001"));
    key(Qt::Key_Delete);
    EXPECT_EQ(ticks(), QStringLiteral("10000"));
    // A single click on a name only moves the current row; Insert on row 2, which has class 0,
    // does nothing.
    press(3, 2);
    key(Qt::Key_Insert);
    EXPECT_EQ(ticks(), QStringLiteral("10000"));

    // `SelectRow(5)` ticks row 5 again, so `Entries` lists rows 1 and 5 in row order, in the form
    // `SplitEntries` reads.
    form->SelectRow(5);
    const QStringList entries = form->Entries();
    ASSERT_EQ(entries.size(), 2);
    const auto r = Mailrun::SplitEntries(entries);
    EXPECT_EQ(r[0].address, QStringLiteral("a@example.jp"));
    EXPECT_EQ(r[0].number, QStringLiteral("1"));
    EXPECT_EQ(r[1].name, QStringLiteral("高橋"));
}

TEST_F(MailRecipients, TheSearchOptionRestrictsEachColumnAndZeroMeansAny)
{
    addStaffList();
    // 佐藤 becomes SEIBETSU 1 and 田中 gets the negative class; skills 3 for 山田 and 1 for 高橋 under
    // SAGYO_NO 7.
    exec(QStringLiteral("UPDATE M_HITO SET SEIBETSU = 1 WHERE HITO_NO = 2"), {});
    exec(QStringLiteral("UPDATE M_HITO SET HAISHIN_NO = -1 WHERE HITO_NO = 4"), {});
    exec(QStringLiteral("INSERT INTO M_HITOSKILL (HITO_NO, SAGYO_NO, SKILL) VALUES (1, 7, 3), "
                        "(5, 7, 1)"),
         {});
    struct Case {
        TMailOption option;
        const char *names;
    };
    // A negative delivery class is no class: it never matches "any".
    const Case cases[] = {{{}, "山田佐藤鈴木高橋"},
                          {{.SEIBETSU = 1}, "佐藤"},
                          {{.HAISHIN_NO = 1}, "山田鈴木高橋"},
                          {{.KUBUN_NO = 2}, ""},
                          {{.SAGYO_NO = 7}, "山田高橋"},
                          {{.SAGYO_NO = 7, .SKILL = 2}, "山田"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.names);
        TRecordSet rs(Database);
        QString error;
        // "%" fills the two LIKE parameters so they match any value; the date falls inside every
        // history row's contract.
        const QString like = QStringLiteral("%");
        ASSERT_TRUE(rs.Open(TSqlStatement("MIL_SEL_HITO2", QVariantList{QStringLiteral("20260101"),
                                                                         like, like} +
                                                                Mailcomm::SearchValues(c.option)),
                            error))
            << error.toStdString();
        QString names;
        // Names are joined in the statement's order, so the expected strings also fix the order.
        for (; rs.NotXOF(); rs.MoveNext())
            names += rs.Value(QStringLiteral("HITO_NAME")).toString();
        EXPECT_EQ(names, QString::fromUtf8(c.names));
    }
}

TEST_F(MailRecipients, ASearchThatFindsNobodyLeavesOneRowThatCannotBeTicked)
{
    // With no staff, the grid still has one blank data row, and neither the header nor that row
    // can be ticked.
    open();
    ASSERT_EQ(ui->SGMain->RowCount(), 2);
    press(0, 0);
    press(0, 1);
    EXPECT_EQ(ticks(), QStringLiteral("0"));
    EXPECT_TRUE(form->Entries().isEmpty());
}

TEST_F(MailRecipients, DocumentsKeepOrClearTheTicksAndThePreviewNamesTheCurrentRow)
{
    addStaffList();
    open();
    // A chosen document enables preview and send and fills the subject.
    chooseDocument(true);
    EXPECT_TRUE(ui->SpbPreview->isEnabled());
    EXPECT_TRUE(ui->SpbSendMail->isEnabled());
    EXPECT_EQ(ui->EdtSubject->text(), QStringLiteral("来月のシフト"));
    EXPECT_EQ(
        ui->LblInfo->text(),
        QStringLiteral("メール配信準備完了！宛先を選択してメール配信ボタンを押してください。"));

    // The preview shows the current row's name, ticked or not.
    press(3, 4);
    QStringList shown;
    whenShown<TFrmMailPreview>([&shown](TFrmMailPreview *preview) {
        shown = preview->WrappedLines();
        preview->close();
    });
    form->SpbPreviewClick();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), QStringLiteral("田中様"));
    // The screen keeps the body with its placeholder; only the preview substitutes the name.
    EXPECT_EQ(form->BodyLines().first(), QStringLiteral("<name>様"));

    form->SelectRow(1);
    // Waits for the next second before each new document, so it gets a key of its own.
    nextSecond();
    chooseDocument(true, QStringLiteral("二通目"));
    // A second new document keeps the existing ticks.
    EXPECT_EQ(ticks(), QStringLiteral("10000"));
    EXPECT_EQ(ui->EdtSubject->text(), QStringLiteral("二通目"));

    // Cancelling the document screen clears the subject and info and disables sending, but keeps
    // the ticks.
    chooseDocument(false);
    EXPECT_FALSE(ui->SpbSendMail->isEnabled());
    EXPECT_TRUE(ui->EdtSubject->text().isEmpty());
    EXPECT_TRUE(ui->LblInfo->text().isEmpty());
    EXPECT_EQ(ticks(), QStringLiteral("10000"));
    nextSecond();
    chooseDocument(true, QStringLiteral("三通目"));
    // Here a new document after a cancel clears the ticks.
    EXPECT_EQ(ticks(), QStringLiteral("00000"));
}

TEST_F(MailRecipients, SendingIsRefusedWithoutSettingsOrTicks)
{
    addStaffList();
    open();
    chooseDocument(true);
    struct Case {
        const char *what;
        QString server, own;
        bool tick;
        const char *message;
    };
    const Case cases[] = {
        {"no server",
         {},
         QStringLiteral("shop@example.jp"),
         true,
         "メール配信設定が行われていません。"},
        {"no own address",
         QStringLiteral("127.0.0.1"),
         {},
         true,
         "メール配信設定が行われていません。"},
        {"nobody ticked", QStringLiteral("127.0.0.1"), QStringLiteral("shop@example.jp"), false,
         "配信対象者が選択されていません。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MailInfo.SMTPServer = c.server;
        MailInfo.OwnAddress = c.own;
        // Ticks all sendable rows or none, per case.
        form->SetAllSelected(c.tick);
        // Cleared so each case counts only its own message.
        messages.clear();
        form->SpbSendMailClick(); // a wizard would wait here for ever
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first().text, QString::fromUtf8(c.message));
    }
}

TEST_F(MailRecipients, TickedStaffGetTheirMailFromTheCalendarWindow)
{
    addStaffList();
    SmtpServer server;
    QString error;
    // Settings are saved, not just set globally, so the screen opened from the calendar reads
    // them.
    ASSERT_TRUE(TMailInfo::Save(MailFixture::LoopbackInfo(server), error)) << error.toStdString();

    TFrmCalendarDetail calendar;
    calendar.show();
    bool calendarHidden = false;
    // Handlers nest: each is scheduled inside the previous window, before the click that opens the
    // next modal.
    whenShown<TFrmMail>([&](TFrmMail *mail) {
        // The calendar must be hidden while the mail screen is open.
        calendarHidden = !calendar.isVisible();
        Ui::TFrmMail *m = mail->Form();
        whenShown<TFrmMailDocument>([](TFrmMailDocument *doc) {
            Ui::TFrmMailDocument *d = doc->Form();
            QTest::mouseClick(d->RBJyohoShinki, Qt::LeftButton);
            d->EdtSubject->setText(QStringLiteral("来月のシフト"));
            d->MemJyoho->setPlainText(QStringLiteral("<NAME>様\n来月もよろしく"));
            QTest::mouseClick(d->SpbOK, Qt::LeftButton);
        });
        mail->SpbDocumentClick();
        // The header click ticks 山田 and 高橋, the two sendable members.
        QTest::mouseClick(m->SGMain->viewport(), Qt::LeftButton, {},
                          m->SGMain->CellRect(0, 0).center());
        if (qEnvironmentVariableIsSet("KELMORA_SHOT_DIR"))
            mail->grab().save(qEnvironmentVariable("KELMORA_SHOT_DIR") +
                              QStringLiteral("/TFrmMail.png"));
        // Two Nexts reach the run step, Yes answers the confirmation, and Cancel closes the wizard
        // after the run.
        whenShown<TFrmMailWizard>([this](TFrmMailWizard *wizard) {
            wizard->BtnNextClick();
            wizard->BtnNextClick();
            answers = {Seams::IdYes};
            wizard->BtnRunClick();
            if (qEnvironmentVariableIsSet("KELMORA_SHOT_DIR"))
                wizard->grab().save(qEnvironmentVariable("KELMORA_SHOT_DIR") +
                                    QStringLiteral("/TFrmMailWizard.png"));
            wizard->Form()->BtnCancel->click();
        });
        mail->SpbSendMailClick();
        EXPECT_EQ(m->LblInfo->text(), QStringLiteral("メール配信完了！"));
        mail->close();
    });
    // The calendar's send button is found by object name.
    QTest::mouseClick(calendar.findChild<QToolButton *>(QStringLiteral("SpbSendMail")),
                      Qt::LeftButton);
    EXPECT_TRUE(calendarHidden);
    // The calendar is shown again once the mail screen closes, and the global `FrmMail` is reset.
    EXPECT_TRUE(calendar.isVisible());
    EXPECT_EQ(FrmMail, nullptr);

    const QJsonArray mails = MailFixture::ReadMails(server.received());
    ASSERT_EQ(mails.size(), 2);
    // Mails arrive in row order and start with each name put in place of `<NAME>`.
    EXPECT_TRUE(mails[0].toObject().value(u"body").toString().startsWith(QStringLiteral("山田様")));
    EXPECT_TRUE(mails[1].toObject().value(u"body").toString().startsWith(QStringLiteral("高橋様")));
    TRecordSet rs(Database);
    // "%" matches any log row; the first one found carries today's send date.
    ASSERT_TRUE(rs.Open(TSqlStatement("CAL_SEL_MIL", {QStringLiteral("%")}), error));
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.NVLValue(QStringLiteral("SOSHIN_DATE")),
              QDate::currentDate().toString(u"yyyyMMdd"));
}

} // namespace
