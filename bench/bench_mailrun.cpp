// One send run to 300 staff at interval 0 against a loopback SMTP server (the
// log, the marks, personalisation, conversion, sending) against the SMTP
// worker sending the same 300 prepared messages; prints the marks' share.

#include "BenchDatabase.h"

#include "distribution/Mailmessage.h"
#include "distribution/Mailrun.h"
#include "distribution/Smtpsession.h"
#include "foundation/Mkcomm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

int main(int argc, char **argv)
{
    // The application object, the common init and the SMTP global init all come before any
    // database or session work. FreeMKCommon at the end pairs with InitMKCommon here.
    QApplication app(argc, argv);
    Mkcomm::InitMKCommon();
    Smtpsession::GlobalInit();
    // The temporary directory holds the seed database and the server's event log, and it is
    // removed when main returns.
    QTemporaryDir dir;
    Bench::OpenSeedDatabase(dir);

    QProcess server;
    // The test server runs under python3 and writes its events into the temporary directory. It
    // reports its port on its own output as a "READY <port>" line.
    server.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(KELMORA_SOURCE_DIR "tests/distribution/smtpserver.py"),
                  QStringLiteral("--events"), dir.filePath(QStringLiteral("events.jsonl"))});
    int port = 0;
    // Output is read line by line until a READY line appears. For example, "READY 2525" becomes
    // mid(6) = "2525", so the port is 2525. Each wait lasts up to 15 s. If no READY line arrives,
    // port stays 0 and Must stops the bench.
    while (port == 0 && server.waitForReadyRead(15000)) {
        const QByteArray line = server.readLine().trimmed();
        if (line.startsWith("READY "))
            port = line.mid(6).toInt();
    }
    Bench::Must(port != 0, "smtp server");

    TMailInfo info;
    info.SMTPServer = QStringLiteral("127.0.0.1");
    info.Port = port;
    info.OwnAddress = QStringLiteral("shop@example.jp");
    info.SenderName = QStringLiteral("店長 鈴木");
    info.SendInterval = 0;
    QStringList body;
    // The body is sixteen identical lines, each carrying the <NAME> placeholder.
    for (int i = 0; i < 16; ++i)
        body.append(
            QStringLiteral("<NAME>様、来月のシフトについてご連絡します。ｶﾀｶﾅも含みます〜。"));
    QStringList entries;
    for (int i = 1; i <= 300; ++i)
        entries.append(Mailrun::MakeEntry(QStringLiteral("s%1@example.jp").arg(i),
                                          QString::number(i),
                                          QStringLiteral("山田 太郎%1").arg(i)));
    const QString subject = QStringLiteral("【連絡】来月のシフト");

    // The prepared messages of the baseline.
    QList<Mailmessage::TBuiltMail> prepared;
    // The baseline messages are built before the clock starts, so the baseline times only the
    // sending. Their body is joined with CRLF as it is, with <NAME> left in.
    for (const auto &r : Mailrun::SplitEntries(entries)) {
        Mailmessage::TMailHeader h;
        h.fromName = info.SenderName;
        h.fromAddress = info.OwnAddress;
        h.toAddress = r.address;
        h.subject = subject;
        Mailmessage::TBuiltMail mail;
        QString error;
        Bench::Must(Mailmessage::BuildMessage(h, body.join(QStringLiteral("\r\n")), mail, error),
                    "build");
        prepared.append(mail);
    }
    Smtpsession::TSmtpSettings settings;
    settings.host = info.SMTPServer;
    settings.port = port;

    QElapsedTimer clock;
    clock.start();
    {
        // The worker lives in its own scope, so its destruction happens inside the timed span,
        // before the elapsed time is read.
        Smtpsession::TSmtpWorker worker(settings);
        Bench::Must(worker.Open().ok(), "open");
        for (const auto &m : prepared)
            Bench::Must(worker.Send(m.envelopeFrom, m.envelopeTo, m.bytes).ok(), "send");
    }
    // Dividing nanoseconds by 1e6 gives milliseconds.
    const double baseline = clock.nsecsElapsed() / 1e6;

    TMailDocument document;
    document.YMDHNS = QStringLiteral("20240501120000");
    // The run is built before clock.restart(), so the timed span covers only the log write and
    // SendMails.
    Mailrun::TMailSendRun run(Mailrun::TSendPolicy::StaffMail(), info, body, entries, document);
    clock.restart();
    QString error;
    Bench::Must(run.WriteSendLog(subject, error), "log");
    // SendMails is given a callback that always returns false.
    const Mailrun::TRunResult result = run.SendMails(subject, [] { return false; });
    const double full = clock.nsecsElapsed() / 1e6;
    Bench::Must(result.allSent(), "run");

    // The marks alone, run again on the logged rows.
    clock.restart();
    // The marks are written again for every recipient the run already logged. This times them
    // alone, as a share of the full run.
    for (const auto &r : run.Recipients())
        Bench::Must(run.MarkRecipientSent(r.number, 0, QStringLiteral("20240501"), error), "mark");
    const double marks = clock.nsecsElapsed() / 1e6;

    // The ratio is full / baseline. The goal of 1.5 is only printed, never checked. The marks'
    // share is 100 × marks / full.
    std::printf("300 mails by a send run: %.1f ms; prepared mails sent: %.1f ms; ratio %.2f "
                "(goal <= 1.5); marks %.1f ms (%.0f%%)\n",
                full, baseline, full / baseline, marks, 100.0 * marks / full);
    // Closing the server's input lets it finish. The bench then waits up to 10 s for it.
    server.closeWriteChannel();
    server.waitForFinished(10000);
    Bench::CloseSeedDatabase();
    Mkcomm::FreeMKCommon();
    return 0;
}
