/*
 * Turns the rows the user ticked for a mail document into a send run. The constructor splits
 * entries made by MakeEntry back into recipients. Check refuses missing settings and bad addresses
 * before anything is written. WriteSendLog stores the header row and the detail rows under a key
 * the log does not yet hold, and keeps that key in the document. SendMails opens one SMTP session
 * and sends each recipient's mail in turn; after each accepted mail, MarkRecipientSent stamps the
 * detail row under that key. The marks therefore rely on WriteSendLog having run first. A
 * TSendPolicy decides personalising, the To name and the shared detail row.
 */
#include "distribution/Mailrun.h"

#include "distribution/Mailmessage.h"
#include "distribution/Smtpsession.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkutil2.h"
#include "platform/Clock.h"
#include "platform/LineText.h"
#include "platform/Waitcursor.h"

#include <QDateTime>
#include <QSet>

namespace Mailrun {

namespace {

// Character code 1 is not printable, so it can separate the address from the number inside one
// entry string.
const QChar EntryMark(1);
// Each recipient's name replaces this text in the body, but only when the policy personalises.
const QString NamePlaceholder = QStringLiteral("<NAME>");

// The return value only says whether the query ran, and taken carries the answer, so a database
// error is never read as a free key.
[[nodiscard]] bool keyTaken(const QString &key, bool &taken, QString &error)
{
    TRecordSet rs(Database);
    if (!rs.Open(TSqlStatement("MIL_SEL_BUF_KEY", {key}), error))
        return false;
    taken = !rs.IsEOF();
    return true;
}

// A refused login and a stop keep their own ends so the caller can tell them apart; any other
// failure counts as Failed.
TRunEnd endOf(const Smtpsession::TSmtpResult &failed)
{
    switch (failed.failure) {
    case Smtpsession::TSmtpFailure::Login:
        return TRunEnd::LoginRefused;
    // A mail the server kept waiting on was given up at the user's stop.
    case Smtpsession::TSmtpFailure::Stopped:
        return TRunEnd::Stopped;
    default:
        return TRunEnd::Failed;
    }
}

} // namespace

// The number comes right after the mark and ends at the first comma, so a name holding commas
// still reads back whole.
QString MakeEntry(const QString &address, const QString &number, const QString &name)
{
    return address + EntryMark + number + QLatin1Char(',') + name;
}

QList<TRecipient> SplitEntries(const QStringList &entries)
{
    QList<TRecipient> out;
    for (const QString &entry : entries) {
        TRecipient r;
        // An entry without the mark is taken whole as an address, with an empty number and name.
        const qsizetype first = entry.indexOf(EntryMark);
        if (first < 0) {
            r.address = entry;
            out.append(r);
            continue;
        }
        // The number holds neither the mark nor a comma, so the last mark
        // before the first comma ends the address: an address that itself
        // holds the mark stays whole, to be refused rather than cut.
        const qsizetype comma = entry.indexOf(QLatin1Char(','), first + 1);
        // Without a comma the search starts from the end, so the last mark ends the address and
        // the rest is the number.
        const qsizetype mark = entry.lastIndexOf(EntryMark, comma < 0 ? -1 : comma);
        // Example: for a, mark, 12,n, first is 1 and the comma is at 4. The mark found is at 1,
        // giving address a, number mid(2, 2) = 12 and name n.
        r.address = entry.left(mark);
        r.number = comma < 0 ? entry.mid(mark + 1) : entry.mid(mark + 1, comma - mark - 1);
        r.name = comma < 0 ? QString() : entry.mid(comma + 1);
        out.append(r);
    }
    return out;
}

TMailSendRun::TMailSendRun(const TSendPolicy &policy, const TMailInfo &info,
                           const QStringList &bodyLines, const QStringList &entries,
                           const TMailDocument &document)
    : m_policy(policy), m_info(info), m_bodyLines(bodyLines), m_recipients(SplitEntries(entries)),
      m_document(document)
{
}

// Each recipient's header is built with an empty body, so a subject or address that BuildMessage
// rejects stops the check before the log or any mail. Only the first failure is reported.
bool TMailSendRun::Check(const QString &subject, QString &error) const
{
    if (m_info.SMTPServer.trimmed().isEmpty() || m_info.OwnAddress.trimmed().isEmpty()) {
        error = QStringLiteral("メール送信設定が行われていません。");
        return false;
    }
    if (m_recipients.isEmpty()) {
        error = QStringLiteral("配信対象者が選択されていません。");
        return false;
    }
    for (const TRecipient &r : m_recipients) {
        if (LineText::HasControl(r.address)) {
            // The address shown has its control characters replaced by ?, so a line break in it
            // cannot split the message.
            QString shown = r.address;
            for (QChar &c : shown)
                if (LineText::IsControl(c))
                    c = u'?';
            error = r.name + QStringLiteral(" (") + shown + QStringLiteral(")\n") +
                    QStringLiteral("メールアドレスに改行などの制御文字が含まれているため、"
                                   "送信できません。宛先の設定を確認してください。");
            return false;
        }
        Mailmessage::TMailHeader header;
        header.fromAddress = m_info.OwnAddress;
        header.toAddress = r.address;
        header.subject = subject;
        Mailmessage::TBuiltMail mail;
        QString why;
        if (!Mailmessage::BuildMessage(header, QString(), mail, why)) {
            error = r.name + QStringLiteral(" (") + r.address + QStringLiteral(")\n") + why;
            return false;
        }
    }
    return true;
}

QString TMailSendRun::LostCharacters(const QString &subject) const
{
    // Sender and recipient names are checked as well, since the names reach the From and To
    // headers and the personalised body.
    QStringList texts{subject, m_info.SenderName, Mailcomm::BodyText(m_bodyLines)};
    for (const TRecipient &r : m_recipients)
        texts.append(r.name);
    return Mailmessage::LostCharacters(texts);
}

// Under oneDetailRow every recipient maps to number 0, so the log holds a single detail row and
// every mark lands on it.
QString TMailSendRun::detailNumber(const TRecipient &r) const
{
    return m_policy.oneDetailRow ? QStringLiteral("0") : r.number;
}

bool TMailSendRun::WriteSendLog(const QString &subject, QString &error)
{
    // The document's own key is reused when free. Otherwise keys are tried from the current time,
    // each one a second later, until one is free.
    QString key = m_document.YMDHNS;
    bool taken = false;
    if (!keyTaken(key, taken, error))
        return false;
    if (taken) {
        QDateTime at = Clock::Now();
        do {
            key = at.toString(QStringLiteral("yyyyMMddHHmmss"));
            if (!keyTaken(key, taken, error))
                return false;
            at = at.addSecs(1);
        } while (taken);
    }
    TSqlStatements list;
    list.append(TSqlStatement("MIL_INS_JYOHO", {key, m_document.SYURUI, Dbunit::TextOrNull(subject),
                                                Mailcomm::BodyText(m_bodyLines)}));
    // A repeated number gives only one detail row, so with oneDetailRow all recipients share the
    // row numbered 0.
    QSet<QString> numbers;
    for (const TRecipient &r : m_recipients) {
        const QString number = detailNumber(r);
        if (numbers.contains(number))
            continue;
        numbers.insert(number);
        list.append(TSqlStatement("MIL_INS_JYOHODETAIL", {key, number.toInt()}));
    }
    if (!Fjutil::ExecuteSQLListTrans(list, error))
        return false;
    // The key and subject are kept only after the transaction commits, so a failure leaves the
    // document as it was.
    m_document.YMDHNS = key;
    m_document.SUBJECT = subject;
    return true;
}

bool TMailSendRun::MarkRecipientSent(const QString &number, int kind, const QString &date,
                                     QString &error)
{
    Q_UNUSED(kind)
    if (!Database->Execute(
            TSqlStatement("MIL_UPD_DETAIL", {date, m_document.YMDHNS, number.toInt()}), error))
        return false;
    TRecordSet rs(Database);
    if (!rs.Open(TSqlStatement("MIL_SEL_DETAIL_KEY", {m_document.YMDHNS, number.toInt()}), error))
        return false;
    // Reading the row back confirms the update reached an existing detail row. A missing row or a
    // different date is reported with the key and number.
    if (rs.IsEOF() || rs.NVLValue(QStringLiteral("SOSHIN_DATE")) != date) {
        error =
            QStringLiteral("送信記録が見つかりません。（%1 / %2）").arg(m_document.YMDHNS, number);
        return false;
    }
    return true;
}

QString TMailSendRun::bodyFor(const TRecipient &r) const
{
    const QString text = Mailcomm::BodyText(m_bodyLines);
    return m_policy.personalise ? Mkutil2::SREP(text, NamePlaceholder, r.name) : text;
}

// The run stops at the first failure. Mails already accepted stay counted in sent and marked, and
// later recipients are not tried.
TRunResult TMailSendRun::SendMails(const QString &subject,
                                   const std::function<bool()> &stopRequested,
                                   const std::function<void(int)> &progress)
{
    TRunResult result;
    result.total = int(m_recipients.size());
    const QString today = Clock::Today().toString(QStringLiteral("yyyyMMdd"));

    Smtpsession::TSmtpSettings settings;
    settings.host = m_info.SMTPServer;
    settings.port = m_info.Port;
    settings.authLogin = m_info.AuthLogin;
    settings.userId = m_info.UserID;
    settings.password = m_info.Password;
    Smtpsession::TSmtpWorker worker(settings);
    // Opening also watches stopRequested, so a stop or refused login while connecting ends as
    // Stopped or LoginRefused.
    const Smtpsession::TSmtpResult opened = worker.Open(stopRequested);
    if (!opened.ok()) {
        result.end = endOf(opened);
        result.error = opened.text;
        return result;
    }
    for (int i = 0; i < m_recipients.size(); ++i) {
        if (stopRequested && stopRequested()) {
            result.end = TRunEnd::Stopped;
            return result;
        }
        const TRecipient &r = m_recipients.at(i);
        // The index is zero-based and is reported before the mail is built.
        if (progress)
            progress(i);
        Mailmessage::TMailHeader header;
        header.fromName = m_info.SenderName;
        header.fromAddress = m_info.OwnAddress;
        // The recipient's name goes into To only when the policy asks for it; otherwise the header
        // has just the address.
        header.toName = m_policy.namedTo ? r.name : QString();
        header.toAddress = r.address;
        header.replyTo = m_info.ReplyTo;
        header.subject = subject;
        header.userAgent = m_info.UserAgent;
        Mailmessage::TBuiltMail mail;
        if (!Mailmessage::BuildMessage(header, bodyFor(r), mail, result.error)) {
            result.end = TRunEnd::Failed;
            return result;
        }
        const Smtpsession::TSmtpResult sent =
            worker.Send(mail.envelopeFrom, mail.envelopeTo, mail.bytes, stopRequested);
        if (!sent.ok()) {
            result.end = endOf(sent);
            result.error = sent.text;
            return result;
        }
        // A mail counts as sent once the server accepts it, even if marking its row then fails.
        ++result.sent;
        if (!MarkRecipientSent(detailNumber(r), m_document.SYURUI, today, result.error)) {
            result.end = TRunEnd::Failed;
            return result;
        }
        // The stop button answers while the run waits between mails.
        Waitcursor::Pause(m_info.SendInterval, Waitcursor::TPauseInput::Answered);
    }
    result.end = TRunEnd::Done;
    return result;
}

} // namespace Mailrun
