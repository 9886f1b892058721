/*
 * Builds a complete mail as bytes. It checks the addresses, turns the body into ISO-2022-JP with
 * CR LF line ends, and writes Date, From, To, an optional Reply-To, Subject, Message-ID, the MIME
 * headers and an optional X-Mailer. The bare addresses are kept for the envelope. Every character
 * the conversion cannot carry, from the body, the names, the subject and the agent, is collected
 * in the built mail's lost text. LostCharacters lets a caller list those characters beforehand.
 */
#include "distribution/Mailmessage.h"

#include "distribution/Jconvert.h"
#include "foundation/Mkcomm.h"

#include <QRandomGenerator>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace Mailmessage {

namespace {

// Addresses are checked by the program's own rule; an empty one is refused
// here, since the rule lets it pass for optional fields.
bool addressOk(const QString &address)
{
    // Without MKCommon every address is refused.
    return !address.isEmpty() && MKCommon && MKCommon->MailAddressCheck(address);
}

QByteArray mailbox(const QString &name, const QString &address, QString &lost)
{
    const QByteArray phrase = Jconvert::CreatePhraseString(name, &lost);
    if (phrase.isEmpty())
        return address.toLatin1();
    return phrase + " <" + address.toLatin1() + ">";
}

// The parts of a date as the Date header and the Message-ID need them.
struct TStamp {
    std::tm local{};
    long offsetMinutes = 0;
    long long utcSeconds = 0;
    int milliseconds = 0;
};

// Taken from the C library rather than QDateTime: a send run builds hundreds
// of mails, and the time-zone look-up of QDateTime::currentDateTime costs more
// than converting a body.
TStamp stamp(const QDateTime &given)
{
    // A valid given date supplies every part itself; otherwise the C library's clock and local
    // time are read.
    TStamp s;
    if (given.isValid()) {
        const QDate d = given.date();
        const QTime t = given.time();
        s.local.tm_year = d.year() - 1900;
        s.local.tm_mon = d.month() - 1;
        s.local.tm_mday = d.day();
        // QDate counts Monday 1 to Sunday 7, while tm counts from Sunday 0, so 7 % 7 gives 0.
        s.local.tm_wday = d.dayOfWeek() % 7;
        s.local.tm_hour = t.hour();
        s.local.tm_min = t.minute();
        s.local.tm_sec = t.second();
        s.offsetMinutes = given.offsetFromUtc() / 60;
        s.utcSeconds = given.toSecsSinceEpoch();
        s.milliseconds = t.msec();
        return s;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    localtime_r(&now.tv_sec, &s.local);
    // tm_gmtoff is seconds east of UTC, turned into minutes as the given-date branch does.
    s.offsetMinutes = s.local.tm_gmtoff / 60;
    s.utcSeconds = now.tv_sec;
    s.milliseconds = static_cast<int>(now.tv_nsec / 1000000);
    return s;
}

QByteArray rfc2822Date(const TStamp &s)
{
    static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The zone is written as sign, hours and minutes. For example, 540 gives "+0900", and -330
    // gives 330 / 60 = 5 and 330 % 60 = 30, so "-0530".
    const long offset = s.offsetMinutes;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                  days[s.local.tm_wday % 7], s.local.tm_mday, months[s.local.tm_mon % 12],
                  s.local.tm_year + 1900, s.local.tm_hour, s.local.tm_min, s.local.tm_sec,
                  offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
    return QByteArray(text);
}

QByteArray messageId(const TStamp &s, const QString &fromAddress)
{
    // Takes the domain after '@'. Without '@', indexOf gives -1 and the whole address is used.
    const QString domain = fromAddress.mid(fromAddress.indexOf(u'@') + 1);
    // A 64-bit random number, written in base 36, keeps two ids from the same millisecond apart.
    const quint64 random = QRandomGenerator::global()->generate64();
    return "<" + QByteArray::number(s.utcSeconds) + "." + QByteArray::number(s.milliseconds) + "." +
           QByteArray::number(random, 36) + "@" + domain.toLatin1() + ">";
}

// Line ends of the body become CR LF, whatever the editor gave.
QString crlfText(const QString &text)
{
    // At worst every character is a lone line end that doubles, plus a final CR LF, so the buffer
    // never overflows.
    QString out(text.size() * 2 + 2, Qt::Uninitialized);
    QChar *p = out.data();
    const QChar *in = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = in[i];
        if (c == u'\r' || c == u'\n') {
            // A CR LF pair uses both input characters and gives one CR LF; a lone CR or LF also
            // becomes CR LF.
            if (c == u'\r' && i + 1 < n && in[i + 1] == u'\n')
                ++i;
            *p++ = u'\r';
            *p++ = u'\n';
        } else {
            *p++ = c;
        }
    }
    // The text always ends with a line break. For example, "" becomes CR LF and "abc" becomes
    // "abc" followed by CR LF.
    if (p - out.constData() < 2 || p[-1] != u'\n') {
        *p++ = u'\r';
        *p++ = u'\n';
    }
    out.truncate(p - out.constData());
    return out;
}

} // namespace

bool BuildMessage(const TMailHeader &header, const QString &body, TBuiltMail &mail, QString &error)
{
    if (!addressOk(header.fromAddress)) {
        error = QStringLiteral("送信元のメールアドレスが正しくありません。(%1)")
                    .arg(header.fromAddress);
        return false;
    }
    if (!addressOk(header.toAddress)) {
        error =
            QStringLiteral("送信先のメールアドレスが正しくありません。(%1)").arg(header.toAddress);
        return false;
    }
    if (!header.replyTo.isEmpty() && !addressOk(header.replyTo)) {
        error =
            QStringLiteral("返信先のメールアドレスが正しくありません。(%1)").arg(header.replyTo);
        return false;
    }
    const TStamp when = stamp(header.date);
    TBuiltMail out;
    QByteArray &m = out.bytes;
    // The body is converted first, so the buffer can be sized to it plus room for the headers.
    const QByteArray text = Jconvert::ConvertJCode(crlfText(body), Jconvert::CodeJis, &out.lost);
    m.reserve(text.size() + 1024);
    m.append("Date: ").append(rfc2822Date(when)).append("\r\n");
    m.append("From: ")
        .append(mailbox(header.fromName, header.fromAddress, out.lost))
        .append("\r\n");
    m.append("To: ").append(mailbox(header.toName, header.toAddress, out.lost)).append("\r\n");
    if (!header.replyTo.isEmpty())
        m.append("Reply-To: ").append(header.replyTo.toLatin1()).append("\r\n");
    m.append("Subject: ")
        .append(Jconvert::CreateHeaderString(header.subject, &out.lost))
        .append("\r\n");
    m.append("Message-ID: ").append(messageId(when, header.fromAddress)).append("\r\n");
    m.append("MIME-Version: 1.0\r\n");
    m.append("Content-Type: text/plain; charset=ISO-2022-JP\r\n");
    m.append("Content-Transfer-Encoding: 7bit\r\n");
    if (!header.userAgent.isEmpty())
        m.append("X-Mailer: ")
            .append(Jconvert::CreateHeaderString(header.userAgent, &out.lost))
            .append("\r\n");
    // The empty line separates the headers from the body.
    m.append("\r\n").append(text);
    out.envelopeFrom = header.fromAddress.toLatin1();
    out.envelopeTo = header.toAddress.toLatin1();
    // The caller's mail is replaced only on success; a refused address leaves it untouched.
    mail = std::move(out);
    return true;
}

// Collects what the CP932 conversion cannot map in any of the texts, then keeps each character
// once in the order it first appears. A surrogate pair counts as one character, so for example a
// lost text "ABA" gives "AB".
QString LostCharacters(const QStringList &texts)
{
    QString lost;
    for (const QString &text : texts)
        Jconvert::ToCP932(text, &lost);
    QString once;
    for (qsizetype i = 0; i < lost.size(); ++i) {
        const qsizetype width = lost.at(i).isHighSurrogate() && i + 1 < lost.size() ? 2 : 1;
        const QString c = lost.mid(i, width);
        if (!once.contains(c))
            once.append(c);
        i += width - 1;
    }
    return once;
}

} // namespace Mailmessage
