// Building 300 personalised information mails (a 2 KB Japanese body each:
// CP932, ISO-2022-JP, encoded headers) against encoding the same texts to
// CP932 alone.

#include "BenchUtil.h"

#include "distribution/Jconvert.h"
#include "distribution/Mailmessage.h"
#include "foundation/Mkcomm.h"

#include <QCoreApplication>
#include <QStringEncoder>

#include <cstdio>

// Times building 300 personalised mails through Mailmessage::BuildMessage against encoding the
// same bodies and subjects to CP932 only, taking the best of five runs for each and printing both
// times with their ratio.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Mkcomm::InitMKCommon();
    QString body;
    // Whole lines are appended until the length reaches 1024, so the body can run past 1024 by up
    // to one line.
    while (body.size() < 1024) // 1024 characters, about 2 KB of CP932
        body +=
            QStringLiteral("<NAME>様、来月のシフトについてご連絡します。ｶﾀｶﾅも含みます〜。\r\n");
    QStringList names;
    for (int i = 0; i < 300; ++i)
        names.append(QStringLiteral("山田 太郎%1").arg(i));

    // Sums every output size and prints it, so both timed loops produce a result that is used.
    qsizetype sink = 0;
    const double build = Bench::BestMs(5, [&] {
        for (const QString &name : names) {
            Mailmessage::TMailHeader h;
            h.fromName = QStringLiteral("店長 鈴木");
            h.fromAddress = QStringLiteral("shop@example.jp");
            h.toName = name;
            h.toAddress = QStringLiteral("staff@example.jp");
            h.subject = QStringLiteral("【連絡】来月のシフト");
            Mailmessage::TBuiltMail mail;
            QString error;
            // A fresh copy for each mail, because replace edits in place; reusing body would lose
            // the placeholder after the first name.
            QString text = body;
            if (!Mailmessage::BuildMessage(
                    h, text.replace(QStringLiteral("<NAME>"), name, Qt::CaseInsensitive), mail,
                    error))
                std::abort();
            sink += mail.bytes.size();
        }
    });
    const double encode = Bench::BestMs(5, [&] {
        QStringEncoder cp932("CP932");
        for (const QString &name : names) {
            QString text = body;
            text.replace(QStringLiteral("<NAME>"), name, Qt::CaseInsensitive);
            sink += QByteArray(cp932.encode(text)).size();
            sink += QByteArray(cp932.encode(QStringLiteral("【連絡】来月のシフト") + name)).size();
        }
    });
    // The ratio divides the build time by the encoding time; for example, 30 ms against 15 ms
    // prints 2.00, which just meets the goal.
    std::printf("300 mails built: %.2f ms; CP932 alone: %.2f ms; ratio %.2f (goal <= 2) [%lld]\n",
                build, encode, build / encode, static_cast<long long>(sink));
    Mkcomm::FreeMKCommon();
    return 0;
}
