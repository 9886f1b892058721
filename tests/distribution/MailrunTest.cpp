// Send runs of a mail document against a loopback SMTP server and a temporary database.

#include "distribution/Mailrun.h"
#include "MailFixture.h"
#include "distribution/Mailwizard.h"
#include "foundation/Dbunit.h"
#include "tests/shell/ShellFixture.h"
#include "ui_Mailwizard.h"

#include <QDate>
#include <QElapsedTimer>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>

namespace {

using MailFixture::SmtpServer;
using namespace Mailrun;

// Fixture for send runs: each test starts from the shell fixture and an opened database, because
// the send log and the marks that `marks()` reads are written there.
class MailRun : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // ASSERT here stops the test before any run is built, so no test works on a missing
        // database.
        ASSERT_TRUE(openDatabase());
    }
    // Each test starts its own `SmtpServer`, and this turns it into settings that point at it, so
    // runs never reach a real host.
    static TMailInfo info(const SmtpServer &server) { return MailFixture::LoopbackInfo(server); }
    // Three entries numbered 1 to 3; the second name holds a comma, so a split that cut at every
    // comma would break it.
    static QStringList entries()
    {
        return {
            MakeEntry(QStringLiteral("a@example.jp"), QStringLiteral("1"), QStringLiteral("山田")),
            MakeEntry(QStringLiteral("b@example.jp"), QStringLiteral("2"),
                      QStringLiteral("佐藤, 花子")),
            MakeEntry(QStringLiteral("c@example.jp"), QStringLiteral("3"), QStringLiteral("鈴木"))};
    }
    // The default key is shared by most tests; tests that write several logs in one database pass
    // keys of their own so their rows do not mix.
    static TMailDocument document(const QString &key = QStringLiteral("20240501120000"))
    {
        TMailDocument d;
        d.YMDHNS = key;
        d.SUBJECT = QStringLiteral("来月のシフト");
        return d;
    }
    // HITO_NO -> SOSHIN_DATE ("" while not sent) of one document.
    static QMap<int, QString> marks(const QString &key)
    {
        // `QMap` keeps the numbers sorted, so comparisons do not depend on the order the statement
        // returns rows in; a repeated HITO_NO would keep only its last row's date.
        QMap<int, QString> out;
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(TSqlStatement("MIL_SEL_BUF2", {key}), error)) << error.toStdString();
        for (; !rs.IsEOF(); rs.MoveNext())
            out.insert(rs.NVLAsInt(QStringLiteral("HITO_NO"), -1),
                       rs.NVLValue(QStringLiteral("SOSHIN_DATE")));
        return out;
    }
    // Today as yyyyMMdd, e.g. 20240501, the form that a successful send writes into SOSHIN_DATE.
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }
};

TEST_F(MailRun, EntriesSplitAtTheMarkThenTheFirstComma)
{
    const auto r = SplitEntries(entries());
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[1].address, QStringLiteral("b@example.jp"));
    EXPECT_EQ(r[1].number, QStringLiteral("2"));
    // The comma inside 佐藤, 花子 stays in the name: only the first comma after the number separates
    // it.
    EXPECT_EQ(r[1].name, QStringLiteral("佐藤, 花子"));

    // An address holding the mark stays whole, and is refused as it is.
    const QString held = QStringLiteral("a@example.jp") + QChar(1) + QStringLiteral("b@example.jp");
    const QStringList odd{MakeEntry(held, QStringLiteral("7"), QStringLiteral("佐藤, 花子"))};
    const auto split = SplitEntries(odd);
    ASSERT_EQ(split.size(), 1);
    // The split does not cut the address at the inner mark; the whole text stays in `address` and
    // reaches `Check` unchanged.
    EXPECT_EQ(split[0].address, held);
    EXPECT_EQ(split[0].number, QStringLiteral("7"));
    EXPECT_EQ(split[0].name, QStringLiteral("佐藤, 花子"));
    // Only a server and an own address are set, so the settings checks pass and the refusal can
    // only come from the address.
    TMailInfo i;
    i.SMTPServer = QStringLiteral("127.0.0.1");
    i.OwnAddress = QStringLiteral("shop@example.jp");
    QString error;
    EXPECT_FALSE(TMailSendRun(TSendPolicy::StaffMail(), i, {}, odd, document()).Check({}, error));
    // The error names the recipient and shows the address with the control character printed as
    // '?'.
    EXPECT_EQ(error, QStringLiteral("佐藤, 花子 (a@example.jp?b@example.jp)\n"
                                    "メールアドレスに改行などの制御文字が含まれているため、"
                                    "送信できません。宛先の設定を確認してください。"));
}

TEST_F(MailRun, ThreeRecipientsPersonalisedLoggedAndMarked)
{
    SmtpServer server;
    // The body lines hold both `<NAME>` and `<name>`, a quote and `$HONBUN$`, to see that only the
    // name placeholders change.
    TMailSendRun run(TSendPolicy::StaffMail(), info(server),
                     {QStringLiteral("<NAME>様"), QStringLiteral("<name>さん、O'Brien $HONBUN$")},
                     entries(), document());
    QString error;
    // The subject carries quotes and `$HONBUN$` too, and must reach both the mail and the log
    // verbatim.
    const QString subject = QStringLiteral("来月の 'シフト' $HONBUN$");
    // The calls follow the run's order: `Check` first, then `WriteSendLog` to create the rows,
    // then `SendMails` to send and mark them.
    ASSERT_TRUE(run.Check(subject, error)) << error.toStdString();
    ASSERT_TRUE(run.WriteSendLog(subject, error)) << error.toStdString();
    QList<int> told;
    // The stop callback never asks to stop; the progress callback records each index as its mail
    // is accepted.
    const TRunResult result = run.SendMails(
        subject, [] { return false; }, [&](int i) { told.append(i); });
    EXPECT_TRUE(result.allSent()) << result.error.toStdString();
    EXPECT_EQ(result.sent, 3);
    // Indices are zero-based positions in the entry list and arrive in list order.
    EXPECT_EQ(told, QList<int>({0, 1, 2}));

    const QJsonArray mails = MailFixture::ReadMails(server.received());
    ASSERT_EQ(mails.size(), 3);
    // `<NAME>` becomes the full name, commas included, and body lines are joined with CRLF.
    EXPECT_TRUE(mails[1].toObject().value(u"body").toString().startsWith(
        QStringLiteral("佐藤, 花子様\r\n")));
    // The lower-case `<name>` is replaced as well.
    EXPECT_TRUE(mails[0].toObject().value(u"body").toString().contains(QStringLiteral("山田さん")));
    EXPECT_EQ(mails[0].toObject().value(u"subject").toString(), subject);

    // Every recipient number 1 to 3 is marked with today's date once its mail is accepted.
    const QMap<int, QString> expected{{1, today()}, {2, today()}, {3, today()}};
    EXPECT_EQ(marks(QStringLiteral("20240501120000")), expected);
    TRecordSet rs(Database);
    ASSERT_TRUE(rs.Open(TSqlStatement("MIL_SEL_BUF2", {QStringLiteral("20240501120000")}), error));
    EXPECT_EQ(rs.NVLValue(QStringLiteral("SUBJECT")), subject);
    // The log keeps the body as typed, placeholders unreplaced, with each line ended by CRLF, the
    // last one included.
    EXPECT_EQ(rs.NVLValue(QStringLiteral("HONBUN")),
              QStringLiteral("<NAME>様\r\n<name>さん、O'Brien $HONBUN$\r\n"));
}

TEST_F(MailRun, FailuresMarkOnlyTheAcceptedMails)
{
    struct Case {
        const char *what;
        QStringList options;
        bool stopAfterFirst;
        TRunEnd end;
        int sent;
    };
    // Each case gives the fake server's options, whether to press stop after the first mail, and
    // the expected end and count of accepted mails.
    const QList<Case> cases{
        {"stop during the first mail", {}, true, TRunEnd::Stopped, 1},
        {"second recipient refused", {"--refuse-rcpt", "b@example.jp"}, false, TRunEnd::Failed, 1},
        {"connection dropped after the first", {"--drop-after", "2"}, false, TRunEnd::Failed, 1},
        {"login refused", {"--deny-auth"}, false, TRunEnd::LoginRefused, 0},
    };
    // `n` gives each case its own document key, so marks from an earlier case never count in a
    // later one.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SmtpServer server(c.options);
        TMailInfo i = info(server);
        // Only the login case turns on authentication, with a password whose text is then looked
        // for in the error.
        if (c.end == TRunEnd::LoginRefused) {
            i.AuthLogin = true;
            i.UserID = QStringLiteral("u");
            i.Password = QStringLiteral("secret");
        }
        // For example, the first case gets 20240501120000 and the second 20240501120001.
        const QString key = QStringLiteral("2024050112000%1").arg(n++);
        TMailSendRun run(TSendPolicy::StaffMail(), i, {QStringLiteral("本文")}, entries(),
                         document(key));
        QString error;
        ASSERT_TRUE(run.WriteSendLog(QStringLiteral("件名"), error)) << error.toStdString();
        bool stop = false;
        const TRunResult r = run.SendMails(
            QStringLiteral("件名"), [&] { return stop; }, [&](int) { stop = c.stopAfterFirst; });
        EXPECT_EQ(r.end, c.end) << r.error.toStdString();
        EXPECT_EQ(r.sent, c.sent);
        // Whatever went wrong, the password must not be quoted in the error shown to the user.
        EXPECT_FALSE(r.error.contains(QStringLiteral("secret")));
        const QMap<int, QString> m = marks(key);
        int markedCount = 0;
        for (const QString &date : m)
            markedCount += date.isEmpty() ? 0 : 1;
        // The number of rows with a date equals the number of accepted mails; refused or unsent
        // recipients keep an empty date.
        EXPECT_EQ(markedCount, c.sent);
        // Recipient 1 is first in the list, so it is marked exactly when any mail went through; in
        // the login case no mail did, so its date stays empty.
        EXPECT_EQ(m.value(1).isEmpty(), c.sent == 0);
    }
}

// The server holds the first mail without ever answering: the stop button
// ends the wait within a second, the unanswered mail stays unmarked.
TEST_F(MailRun, StopEndsTheWaitOnAStalledServerWithinASecond)
{
    SmtpServer server({"--stall", "60"});
    TMailSendRun run(TSendPolicy::StaffMail(), info(server), {QStringLiteral("本文")},
                     entries().mid(0, 2), document());
    QString error;
    ASSERT_TRUE(run.WriteSendLog(QStringLiteral("件名"), error)) << error.toStdString();
    QElapsedTimer clock;
    // -1 means the timer never fired; the ASSERT below then catches a run that never let the event
    // loop turn.
    qint64 stoppedAt = -1;
    bool stop = false;
    // Pressed while the first mail waits on the server, as a click would be.
    QTimer::singleShot(500, [&] {
        stop = true;
        stoppedAt = clock.elapsed();
    });
    // The clock starts after the timer is scheduled; the timer can only fire while `SendMails` is
    // running the event loop.
    clock.start();
    const TRunResult r = run.SendMails(QStringLiteral("件名"), [&] { return stop; });
    ASSERT_GE(stoppedAt, 0);
    // The bound is one second after the stop, plus 300 ms of slack for timer and scheduling
    // delays.
    EXPECT_LT(clock.elapsed() - stoppedAt, 1000 + 300);
    EXPECT_EQ(r.end, TRunEnd::Stopped) << r.error.toStdString();
    EXPECT_EQ(r.sent, 0);
    // `Document()` gives the key the run logged under; both rows are present but none carries a
    // date.
    EXPECT_EQ(marks(run.Document().YMDHNS), (QMap<int, QString>{{1, QString()}, {2, QString()}}));
}

TEST_F(MailRun, SameDocumentTwiceIsLoggedTwice)
{
    SmtpServer server;
    QString error;
    QStringList keys;
    for (int round = 0; round < 2; ++round) {
        // Each round builds a new run with the same default key and one recipient.
        TMailSendRun run(TSendPolicy::StaffMail(), info(server), {QStringLiteral("本文")},
                         entries().mid(0, 1), document());
        ASSERT_TRUE(run.WriteSendLog(QStringLiteral("件名%1").arg(round), error));
        // `Document()` is read after `WriteSendLog`, because the key logged under can differ from
        // the one passed in.
        keys.append(run.Document().YMDHNS);
    }
    EXPECT_EQ(keys[0], QStringLiteral("20240501120000"));
    // The first key is already in the log, so the second round must log under another key rather
    // than reuse or overwrite it.
    EXPECT_NE(keys[1], keys[0]);
    // The second log has a row for its one recipient only, so no rows were copied from the first.
    EXPECT_EQ(marks(keys[1]).keys(), QList<int>({1}));
}

TEST_F(MailRun, RefusedBeforeLoggingOrConnecting)
{
    // A live server is started so that a refusal cannot come from a failed connection; each case
    // must fail inside `Check` itself.
    SmtpServer server;
    struct Case {
        const char *what;
        QString server, own;
        QStringList entries;
    };
    // Each case breaks one rule: no server, no own address, an empty recipient list, or a bad
    // address.
    const QList<Case> cases{
        {"no server", {}, QStringLiteral("shop@example.jp"), entries()},
        {"no own address", QStringLiteral("127.0.0.1"), {}, entries()},
        {"nobody", QStringLiteral("127.0.0.1"), QStringLiteral("shop@example.jp"), {}},
        {"malformed address",
         QStringLiteral("127.0.0.1"),
         QStringLiteral("shop@example.jp"),
         {MakeEntry(QStringLiteral("no at sign"), QStringLiteral("1"), QStringLiteral("山田"))}},
        // Once cut at the mark, this went out to a@example.jp.
        {"address holding the entry mark",
         QStringLiteral("127.0.0.1"),
         QStringLiteral("shop@example.jp"),
         {MakeEntry(QStringLiteral("a@example.jp") + QChar(1) + QStringLiteral("b@example.jp"),
                    QStringLiteral("1"), QStringLiteral("山田"))}},
        {"address holding a line break",
         QStringLiteral("127.0.0.1"),
         QStringLiteral("shop@example.jp"),
         {MakeEntry(QStringLiteral("a@example.jp\r\nBcc: x@example.jp"), QStringLiteral("1"),
                    QStringLiteral("山田"))}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TMailInfo i = info(server);
        // The loopback settings are overridden with the case's server and own address; an empty
        // value stands for a missing setting.
        i.SMTPServer = c.server;
        i.OwnAddress = c.own;
        TMailSendRun run(TSendPolicy::StaffMail(), i, {}, c.entries, document());
        QString error;
        EXPECT_FALSE(run.Check(QStringLiteral("件名"), error));
        // A refusal always comes with a message for the user.
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(MailRun, IntervalFollowsEveryMailAndRecruitMailHasOneRow)
{
    SmtpServer server;
    TMailInfo i = info(server);
    // 150 ms between mails.
    i.SendInterval = 150;
    // The recruit policy is used with a `<NAME>` line, to see how it treats placeholders and the
    // log.
    TMailSendRun run(TSendPolicy::RecruitMail(), i, {QStringLiteral("<NAME> 御中")},
                     entries().mid(0, 2), document());
    QString error;
    ASSERT_TRUE(run.WriteSendLog(QStringLiteral("募集"), error)) << error.toStdString();
    QElapsedTimer clock;
    clock.start();
    const TRunResult r = run.SendMails(QStringLiteral("募集"), [] { return false; });
    EXPECT_TRUE(r.allSent()) << r.error.toStdString();
    // Two mails at 150 ms each give at least 300 ms, so the pause also follows the last mail.
    EXPECT_GE(clock.elapsed(), 300);
    // The recruit log has a single row numbered 0 instead of one row per recipient.
    const QMap<int, QString> expected{{0, today()}};
    EXPECT_EQ(marks(run.Document().YMDHNS), expected);
    const QJsonArray mails = MailFixture::ReadMails(server.received());
    ASSERT_EQ(mails.size(), 2);
    EXPECT_TRUE(
        mails[0].toObject().value(u"body").toString().contains(QStringLiteral("<NAME> 御中")));
}

TEST_F(MailRun, WizardStepsByButtonsAndSummaryOfTheRun)
{
    SmtpServer server({"--refuse-rcpt", "b@example.jp"});
    // The wizard reads the global `MailInfo`, which is reset at the end of the test so later tests
    // start clean.
    MailInfo = info(server);
    TMailDocument d = document();
    // The subject is cleared so the second step has something to refuse.
    d.SUBJECT.clear();
    TFrmMailWizard form(nullptr, TSendPolicy::StaffMail(), {QStringLiteral("<NAME>様")}, entries(),
                        d);
    auto *ui = form.Form();
    // The list shows each recipient as "name (address)".
    EXPECT_EQ(ui->LBMailingList->item(1)->text(), QStringLiteral("佐藤, 花子 (b@example.jp)"));
    // The tab bar is disabled, so steps change only through the buttons, which check each step.
    EXPECT_FALSE(ui->PCMain->tabBar()->isEnabled());
    form.BtnNextClick();
    form.BtnNextClick(); // a blank subject keeps step 2
    EXPECT_EQ(ui->PCMain->currentIndex(), 1);
    // `messages` collects the messages the fixture intercepted instead of showing them.
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().text, QStringLiteral("件名が入力されていません。"));
    ui->EdtSubject->setText(QStringLiteral("お知らせ"));
    form.BtnNextClick();
    EXPECT_EQ(ui->PCMain->currentIndex(), 2);
    // On the last step `BtnNext` is disabled and only `BtnRun` goes on.
    EXPECT_FALSE(ui->BtnNext->isEnabled());

    // `answers` queues the reply Yes for the confirmation that `BtnRunClick` asks.
    answers = {Seams::IdYes};
    form.BtnRunClick();
    // `Result()` is false because not every mail went out.
    EXPECT_FALSE(form.Result());
    EXPECT_EQ(form.RunResult().sent, 1);
    EXPECT_TRUE(ui->LblCaption->text().endsWith(QStringLiteral("3 件中 1 件を送信しました。")))
        << ui->LblCaption->text().toStdString();
    // After a run, `BtnRun` is disabled so the same run cannot start twice, and `BtnCancel` stays
    // on to close the wizard.
    EXPECT_FALSE(ui->BtnRun->isEnabled());
    EXPECT_TRUE(ui->BtnCancel->isEnabled());
    MailInfo = TMailInfo();
}

TEST_F(MailRun, WizardSubjectHoldsSixtyBytesCountingFullWidthAsTwo)
{
    TMailDocument d = document();
    // 40 full-width characters count as 80 bytes; the edit keeps 30 of them, i.e. 60 bytes.
    d.SUBJECT = QString(40, u'あ');
    TFrmMailWizard form(nullptr, TSendPolicy::StaffMail(), {QStringLiteral("<NAME>様")}, entries(),
                        d);
    QLineEdit *edit = form.Form()->EdtSubject;
    EXPECT_EQ(edit->text(), QString(30, u'あ')) << "the document's subject is cut too";

    struct Case {
        QString typed, kept;
    };
    // The cases are ABC plus 30 full-width characters, i.e. 3 + 60 = 63 bytes, keeping ABC plus 28
    // (59 bytes), since one more would make 61; 70 half-width kana count as 1 byte each and keep
    // 60; 59 ASCII letters plus one full-width character would be 61 bytes, so the last character
    // is dropped.
    const Case cases[] = {
        {QString(40, u'あ'), QString(30, u'あ')},
        {QStringLiteral("ABC") + QString(30, u'あ'), QStringLiteral("ABC") + QString(28, u'あ')},
        {QString(70, u'ｱ'), QString(60, u'ｱ')},
        {QString(59, u'a') + u'あ', QString(59, u'a')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Each case starts from an empty field, so the limit applies to the committed text alone.
        edit->clear();
        // As the input method commits what was typed.
        QInputMethodEvent commit;
        commit.setCommitString(c.typed);
        // `sendEvent` delivers the commit at once, so the text can be checked right after.
        QApplication::sendEvent(edit, &commit);
        EXPECT_EQ(edit->text(), c.kept);
    }
}

} // namespace
