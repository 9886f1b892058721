// The one builder of the mails both send wizards hand to the SMTP session.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The one builder of the mails both send wizards hand to the SMTP session:
// ISO-2022-JP text with encoded headers, every header value passed through
// the conversion and every address checked just before sending.
namespace Mailmessage {

struct TMailHeader {
    QString fromName;    // may be empty
    QString fromAddress; // required
    QString toName;      // may be empty
    QString toAddress;   // required
    QString replyTo;     // left out when empty
    QString subject;
    QString userAgent; // X-Mailer
    QDateTime date;    // now when not valid
};

struct TBuiltMail {
    QByteArray envelopeFrom; // the bare address, for MAIL FROM
    QByteArray envelopeTo;   // the bare address, for RCPT TO
    QByteArray bytes;        // the message, lines ended by CR LF
    QString lost;            // characters sent as 〓
};

// False with a Japanese error text when an address is missing or malformed.
[[nodiscard]] bool BuildMessage(const TMailHeader &header, const QString &body, TBuiltMail &mail,
                                QString &error);

// The characters of these texts that ISO-2022-JP cannot carry (each once), so
// that a wizard can name them before sending.
QString LostCharacters(const QStringList &texts);

} // namespace Mailmessage
