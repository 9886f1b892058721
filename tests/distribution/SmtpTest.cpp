// The mail builder and the SMTP session against a real server on loopback.

#include "MailFixture.h"

#include "distribution/Jconvert.h"
#include "distribution/Mailmessage.h"
#include "distribution/Smtpsession.h"
#include "foundation/Mkcomm.h"
#include "platform/Logging.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTimeZone>
#include <QTimer>

using namespace Smtpsession;
using MailFixture::SmtpServer;

namespace {

class Mail : public ::testing::Test {
protected:
    // MKCommon is set up once for the whole suite, unless another suite has already done it,
    // before any mail is built.
    static void SetUpTestSuite()
    {
        if (!MKCommon)
            Mkcomm::InitMKCommon();
    }

    // The header mixes full-width brackets, half-width katakana, a wave dash and plain ASCII. The
    // fixed date with a +9 hour offset keeps the built bytes the same on every run.
    static Mailmessage::TMailHeader header()
    {
        Mailmessage::TMailHeader h;
        h.fromName = QStringLiteral("山田 花子（店長）");
        h.fromAddress = QStringLiteral("hanako@shop.example.jp");
        h.toName = QStringLiteral("佐藤 ｶﾞｯｺｳ");
        h.toAddress = QStringLiteral("sato@staff.example.jp");
        h.replyTo = QStringLiteral("reply@shop.example.jp");
        h.subject = QStringLiteral("【連絡】12月のシフト〜確認 Ver.2");
        h.userAgent = QStringLiteral("kelmora mail");
        h.date = QDateTime(QDate(2026, 12, 1), QTime(9, 30), QTimeZone(9 * 3600));
        return h;
    }

    static Mailmessage::TBuiltMail build(const Mailmessage::TMailHeader &h, const QString &body)
    {
        Mailmessage::TBuiltMail mail;
        QString error;
        EXPECT_TRUE(Mailmessage::BuildMessage(h, body, mail, error)) << error.toStdString();
        return mail;
    }

    // These are loopback settings for the fixture's port, with 5 second limits so a hung exchange
    // ends the test instead of blocking it.
    static TSmtpSettings settings(const SmtpServer &server)
    {
        TSmtpSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = server.port();
        s.connectTimeoutMs = 5000;
        s.mailTimeoutMs = 5000;
        return s;
    }
};

// The body mixes LF and CR LF line ends. It also has a line that is only a dot and one that starts
// with a dot, which SMTP data must escape, plus half-width katakana and a full-width tilde.
const QString Body = QStringLiteral(
    "<NAME>様\nお疲れ様です。\r\n来月のシフト表を送ります。ﾃｽﾄ～\r\n.\r\n.hidden\r\n以上");

TEST_F(Mail, BuiltMessageIsSevenBitAndReadsBackIntact)
{
    // 1200 copies of one kanji force the body to be folded over many lines.
    const auto mail = build(header(), Body + QStringLiteral("\n") + QString(1200, QChar(u'長')));
    for (const QByteArray &line : mail.bytes.split('\n')) {
        // Splitting on LF leaves the CR on each line, hence the extra octet allowed over
        // MaxLineOctets.
        EXPECT_LE(line.size(), Jconvert::MaxLineOctets + 1);
        for (char c : line)
            ASSERT_LT(static_cast<unsigned char>(c), 0x80);
    }
    const QJsonObject read = MailFixture::ReadMails({mail.bytes}).at(0).toObject();
    EXPECT_EQ(read.value(u"from").toObject().value(u"name").toString(), header().fromName);
    EXPECT_EQ(read.value(u"from").toObject().value(u"address").toString(), header().fromAddress);
    // Half-width katakana come back as their full-width forms, since the message carries only the
    // iso-2022-jp charset checked below.
    EXPECT_EQ(read.value(u"to").toObject().value(u"name").toString(),
              QStringLiteral("佐藤 ガッコウ"));
    EXPECT_EQ(read.value(u"subject").toString(), header().subject);
    EXPECT_EQ(read.value(u"reply_to").toString(), header().replyTo);
    EXPECT_EQ(read.value(u"charset").toString(), QStringLiteral("iso-2022-jp"));
    // Line breaks are removed before comparing because folding adds breaks that the typed text
    // never had.
    QString body = read.value(u"body").toString().remove(u'\r').remove(u'\n');
    QString expected = Body + QString(1200, QChar(u'長'));
    // The full-width tilde is JIS 0x2141, which readers show as the wave dash.
    expected.replace(QStringLiteral("ﾃｽﾄ"), QStringLiteral("テスト")).replace(u'～', u'〜');
    expected.remove(u'\r').remove(u'\n');
    EXPECT_EQ(body, expected);
    EXPECT_TRUE(read.value(u"defects").toArray().isEmpty());
}

// The values test word boundaries between Japanese and ASCII, a long run of one kanji that must be
// split across encoded words, and pure ASCII that needs no encoding at all.
TEST_F(Mail, HeaderValuesReadBackAsTyped)
{
    const QString values[] = {
        QStringLiteral("件 A"),
        QStringLiteral("A件"),
        QStringLiteral("Re: 件名 and more words here"),
        QString(80, QChar(u'漢')),
        QStringLiteral("ASCII only, nothing to do"),
        QStringLiteral("混在 mixed テキスト with 日本語 at both ends 末尾"),
    };
    QList<QByteArray> messages;
    for (const QString &v : values) {
        auto h = header();
        h.subject = v;
        h.fromName = v;
        messages.append(build(h, QStringLiteral("x")).bytes);
    }
    const QJsonArray read = MailFixture::ReadMails(messages);
    // ReadMails returns one parsed object per message, in the order given, so index i matches
    // values[i].
    ASSERT_EQ(read.size(), std::size(values));
    for (qsizetype i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(values[i].toStdString());
        EXPECT_EQ(read.at(i).toObject().value(u"subject").toString(), values[i]);
        EXPECT_EQ(read.at(i).toObject().value(u"from").toObject().value(u"name").toString(),
                  values[i]);
    }
    // 〓 stands for what cannot be carried, and the builder names it.
    auto h = header();
    h.subject = QStringLiteral("①の件");
    const auto mail = build(h, QStringLiteral("㈱です"));
    // lost names the body's ㈱ before the subject's ①, and the subject then shows 〓 in place of the
    // circled digit.
    EXPECT_EQ(mail.lost, QStringLiteral("㈱①"));
    EXPECT_EQ(MailFixture::ReadMails({mail.bytes}).at(0).toObject().value(u"subject").toString(),
              QStringLiteral("〓の件"));
}

TEST_F(Mail, BadAddressesAreRefusedBeforeSending)
{
    struct Case {
        QString Mailmessage::TMailHeader::*field;
        QString value;
    };
    // The cases are an empty sender, a CR LF followed by an extra header, a missing at sign and a
    // space inside the address. Each must fail before any bytes are built.
    const Case cases[] = {
        {&Mailmessage::TMailHeader::fromAddress, {}},
        {&Mailmessage::TMailHeader::toAddress,
         QStringLiteral("sato@staff.example.jp\r\nBcc: x@y.jp")},
        {&Mailmessage::TMailHeader::toAddress, QStringLiteral("no-at-sign")},
        {&Mailmessage::TMailHeader::replyTo, QStringLiteral("a b@c.jp")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        auto h = header();
        // The pointer to member sets the one field this case spoils and leaves the rest of the
        // valid header.
        h.*c.field = c.value;
        Mailmessage::TBuiltMail mail;
        QString error;
        EXPECT_FALSE(Mailmessage::BuildMessage(h, Body, mail, error));
        EXPECT_TRUE(error.contains(QStringLiteral("メールアドレスが正しくありません")));
    }
    auto h = header();
    h.replyTo.clear();
    // An empty reply-to leaves out the Reply-To header entirely.
    EXPECT_FALSE(build(h, Body).bytes.contains("Reply-To:"));
}

TEST(SmtpRules, AuthLoginNeedsTlsUnlessTheServerIsOnThisMachine)
{
    struct Case {
        const char *host;
        bool loopback;
    };
    // localhost matches in any case, any dotted 127.x.y.z matches, and ::1 matches with or without
    // brackets. Short, hex and IPv4-mapped forms do not count, and neither does the empty host.
    const Case cases[] = {{"localhost", true},
                          {"LOCALHOST", true},
                          {"127.0.0.1", true},
                          {"127.8.9.10", true},
                          {"::1", true},
                          {"[::1]", true},
                          {"smtp.example.jp", false},
                          {"localhost.example.jp", false},
                          {"10.0.0.1", false},
                          {"127.1", false},
                          {"0x7f000001", false},
                          {"::ffff:10.0.0.1", false},
                          {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host);
        TSmtpSettings s;
        s.host = QString::fromLatin1(c.host);
        EXPECT_EQ(IsLoopbackHost(s.host), c.loopback);
        s.authLogin = true;
        // TLS is demanded only when a login is sent to a host that is not loopback. Without a
        // login it is never demanded.
        EXPECT_EQ(RequiresTls(s), !c.loopback);
        s.authLogin = false;
        EXPECT_FALSE(RequiresTls(s));
    }
    TSmtpSettings s;
    s.host = QStringLiteral("smtp.example.jp");
    // Port 465 selects smtps and every other port selects smtp, and an IPv6 host is bracketed in
    // the URL.
    EXPECT_EQ(SmtpUrl(s), "smtp://smtp.example.jp:25");
    s.port = 465;
    EXPECT_EQ(SmtpUrl(s), "smtps://smtp.example.jp:465");
    s.host = QStringLiteral("::1");
    s.port = 587;
    EXPECT_EQ(SmtpUrl(s), "smtp://[::1]:587");
}

TEST_F(Mail, SeveralMailsShareOneConnectionAndOneLogin)
{
    SmtpServer server({"--user", "tanaka", "--password", "pa:ss word"});
    auto s = settings(server);
    s.authLogin = true;
    s.userId = QStringLiteral("tanaka");
    s.password = QStringLiteral("pa:ss word");
    TSmtpWorker worker(s);
    // Open connects and logs in once. Each Send after it reuses that session.
    ASSERT_TRUE(worker.Open().ok());
    QList<QByteArray> sent;
    for (const char *to : {"a@staff.example.jp", "b@staff.example.jp", "c@staff.example.jp"}) {
        auto h = header();
        h.toAddress = QString::fromLatin1(to);
        const auto mail = build(h, Body);
        const TSmtpResult r = worker.Send(mail.envelopeFrom, mail.envelopeTo, mail.bytes);
        ASSERT_TRUE(r.ok()) << r.text.toStdString();
        sent.append(mail.bytes);
    }
    // Three mails over one connection and one AUTH show that the worker neither reconnects nor
    // logs in again between sends.
    EXPECT_EQ(server.events(QStringLiteral("connect")).size(), 1);
    const auto logins = server.events(QStringLiteral("auth"));
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins[0].value(u"mechanism").toString(), QStringLiteral("LOGIN"));
    EXPECT_EQ(logins[0].value(u"login").toString(), QStringLiteral("tanaka"));
    EXPECT_EQ(logins[0].value(u"password").toString(), QStringLiteral("pa:ss word"));
    const auto data = server.events(QStringLiteral("data"));
    ASSERT_EQ(data.size(), 3);
    EXPECT_EQ(data[1].value(u"mail_from").toString(), QStringLiteral("hanako@shop.example.jp"));
    EXPECT_EQ(data[1].value(u"rcpt_tos").toArray().at(0).toString(),
              QStringLiteral("b@staff.example.jp"));
    // The server holds exactly what was built; lines starting with a dot survive.
    EXPECT_EQ(server.received(), sent);
    const QJsonObject read = MailFixture::ReadMails({server.received().at(0)}).at(0).toObject();
    EXPECT_EQ(read.value(u"subject").toString(), header().subject);
    EXPECT_EQ(read.value(u"from").toObject().value(u"name").toString(), header().fromName);
    EXPECT_TRUE(read.value(u"body").toString().contains(
        QStringLiteral("来月のシフト表を送ります。テスト")));
}

TEST_F(Mail, RefusedLoginIsToldApartAndSendsNoMailFrom)
{
    SmtpServer server({"--deny-auth"});
    auto s = settings(server);
    s.authLogin = true;
    s.userId = QStringLiteral("tanaka");
    s.password = QStringLiteral("SecretPw123");
    QStringList logged;
    // A QtMessageHandler is a plain function pointer, so the lambda cannot capture anything and
    // reaches the list through this static pointer instead.
    static QStringList *sink = nullptr;
    sink = &logged;
    const auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &m) { sink->append(m); });
    TSmtpResult r;
    {
        // The worker is destroyed inside the braces, so whatever it logs while closing is captured
        // before the old handler returns.
        TSmtpWorker worker(s);
        r = worker.Open();
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(r.failure, TSmtpFailure::Login);
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("SMTPサーバの認証に失敗しました。")));
    // After a refused login the session stops, with one AUTH attempt and no MAIL FROM.
    EXPECT_TRUE(server.events(QStringLiteral("mail")).isEmpty());
    EXPECT_EQ(server.events(QStringLiteral("auth")).size(), 1);
    ASSERT_FALSE(logged.isEmpty());
    const QString all = logged.join(u'\n') + r.text;
    EXPECT_FALSE(all.contains(QStringLiteral("SecretPw123")));
    // AUTH LOGIN carries the password in base64, so both the plain and the encoded forms are
    // searched in the log and in the message.
    EXPECT_FALSE(all.contains(QString::fromLatin1(QByteArray("SecretPw123").toBase64())));
}

TEST_F(Mail, FailuresComeBackInTheirClasses)
{
    struct Case {
        const char *name;
        QStringList options;
        TSmtpFailure failure;
        const char *sentence;
    };
    const Case cases[] = {
        {"recipient refused",
         {"--refuse-rcpt", "sato@staff.example.jp"},
         TSmtpFailure::Recipient,
         "送信先のメールアドレスがSMTPサーバに受け付けられませんでした。"},
        // Refused with the reply code of a refused recipient, but to MAIL FROM.
        {"sender refused",
         {"--refuse-mail"},
         TSmtpFailure::Message,
         "メールがSMTPサーバに受け付けられませんでした。"},
        {"message refused",
         {"--refuse-data"},
         TSmtpFailure::Message,
         "メールがSMTPサーバに受け付けられませんでした。"},
        {"connection dropped",
         {"--drop-after", "1"},
         TSmtpFailure::Connection,
         "SMTPサーバとの接続に失敗しました。"},
        {"server stalls",
         {"--stall", "4"},
         TSmtpFailure::Timeout,
         "SMTPサーバからの応答がありませんでした。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpServer server(c.options);
        auto s = settings(server);
        // A 1.5 second limit is shorter than the four-second stall, so the stall case ends as a
        // timeout.
        s.mailTimeoutMs = 1500;
        TSmtpSession session(s);
        // Open succeeds in every case. Each failure is meant to arise during Send and be classed
        // there.
        ASSERT_TRUE(session.Open().ok());
        const auto mail = build(header(), Body);
        const TSmtpResult r = session.Send(mail.envelopeFrom, mail.envelopeTo, mail.bytes);
        EXPECT_EQ(r.failure, c.failure) << r.text.toStdString();
        EXPECT_TRUE(r.text.startsWith(QString::fromUtf8(c.sentence))) << r.text.toStdString();
        EXPECT_GT(r.text.indexOf(u'\n'), 0); // the server's or libcurl's own words follow
    }
    // Nobody listening: a connection failure from the open step.
    int port = 0;
    {
        SmtpServer gone;
        port = gone.port();
    }
    TSmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    EXPECT_EQ(TSmtpSession(s).Open().failure, TSmtpFailure::Connection);
}

// A server that stops answering holds a send no longer than the mail limit,
// closing the connection included, and the window's loop keeps running
// meanwhile; a stop is answered within a second.
TEST_F(Mail, AStalledServerHoldsTheCallNoLongerThanTheLimitClosingIncluded)
{
    struct Case {
        const char *name;
        QStringList options;
        bool stopAfter300ms;
        TSmtpFailure failure;
        qint64 atMostMs;
    };
    const Case cases[] = {
        {"stalls on the message", {"--stall", "60"}, false, TSmtpFailure::Timeout, 1500 + 700},
        {"never greets", {"--silent"}, false, TSmtpFailure::Timeout, 1500 + 700},
        {"stop while it stalls",
         {"--stall", "60"},
         true,
         TSmtpFailure::Stopped,
         300 + TSmtpWorker::StopGraceMs + 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpServer server(c.options);
        auto s = settings(server);
        // In the stop case the 60 second limit cannot run out during the test, so only the stop
        // request can end the send.
        s.mailTimeoutMs = c.stopAfter300ms ? 60000 : 1500;
        const auto mail = build(header(), Body);
        int ticks = 0;
        QTimer tick;
        // The timer counts event loop turns. If the worker blocked the loop, the count would fall
        // behind the elapsed time.
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(100);
        QElapsedTimer clock;
        clock.start();
        // The stop callback is polled during Open and Send and becomes true 300 ms after the start
        // in the stop case only.
        const auto stop = [&] { return c.stopAfter300ms && clock.elapsed() >= 300; };
        TSmtpResult r;
        {
            TSmtpWorker worker(s);
            r = worker.Open(stop);
            if (r.ok())
                r = worker.Send(mail.envelopeFrom, mail.envelopeTo, mail.bytes, stop);
        }
        const qint64 took = clock.elapsed();
        EXPECT_EQ(r.failure, c.failure) << r.text.toStdString();
        EXPECT_LT(took, c.atMostMs);
        // For example, a run of 2000 ms needs at least 17 ticks, which allows for a few turns lost
        // around the start and the end.
        EXPECT_GE(ticks, int(took / 100) - 3); // the window's loop ran all along
    }
}

class StartTls : public Mail {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                       "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                       "-keyout", m_dir.filePath("key.pem"), "-out", m_dir.filePath("cert.pem")});
        // Key generation can be slow, so up to 30 seconds are allowed before the test gives up.
        ASSERT_TRUE(openssl.waitForFinished(30000));
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().constData();
    }
    QStringList serverOptions() const
    {
        return {"--cert",     m_dir.filePath("cert.pem"),
                "--key",      m_dir.filePath("key.pem"),
                "--user",     "tanaka",
                "--password", "pw"};
    }
    QTemporaryDir m_dir;
};

TEST_F(StartTls, ServerRequiringStartTlsIsReachedWithAVerifiedCertificate)
{
    SmtpServer server(serverOptions());
    auto s = settings(server);
    s.authLogin = true;
    s.userId = QStringLiteral("tanaka");
    s.password = QStringLiteral("pw");
    // Naming the certificate as the CA file is what lets verification succeed against this server.
    s.caFile = m_dir.filePath("cert.pem");
    TSmtpSession session(s);
    ASSERT_TRUE(session.Open().ok());
    const auto mail = build(header(), Body);
    const TSmtpResult r = session.Send(mail.envelopeFrom, mail.envelopeTo, mail.bytes);
    ASSERT_TRUE(r.ok()) << r.text.toStdString();
    EXPECT_EQ(server.received().size(), 1);

    // Against the system store the fixture's certificate is not trusted.
    SmtpServer second(serverOptions());
    auto untrusted = settings(second);
    // Without caFile the certificate is checked against the system store. The open fails as a
    // connection failure before any MAIL command is sent.
    const TSmtpResult refused = TSmtpSession(untrusted).Open();
    EXPECT_EQ(refused.failure, TSmtpFailure::Connection) << refused.text.toStdString();
    EXPECT_TRUE(second.events(QStringLiteral("mail")).isEmpty());
}

} // namespace
