// One send run of a mail document: the send log, the mails and the marks.
#pragma once

#include "distribution/Mailcomm.h"
#include "distribution/Mailsett.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One send run of a mail document, without a window: checks, the send log
// (TR_MAIL_BUF and TR_MAIL_DETAIL) in one transaction, then one mail per
// recipient through the SMTP worker, each recipient marked sent once the
// server has accepted its mail. The pause between mails is a timer on the
// calling thread, so every statement runs on the thread that owns the
// database and the calling window keeps painting.
namespace Mailrun {

struct TRecipient {
    QString address;
    QString number; // staff number (or the sheet's section name)
    QString name;
};

// An entry is: address, the character 1, number, ",", name (the name may
// hold commas).
QString MakeEntry(const QString &address, const QString &number, const QString &name);
QList<TRecipient> SplitEntries(const QStringList &entries);

// What tells the staff mail apart from the recruitment mail.
struct TSendPolicy {
    int helpContext = 350;
    bool personalise = true;   // "<NAME>" becomes each recipient's name
    bool namedTo = false;      // the To header carries the name
    bool oneDetailRow = false; // one detail row with staff number 0
    static TSendPolicy StaffMail() { return {}; }
    static TSendPolicy RecruitMail() { return {230, false, true, true}; }
};

enum class TRunEnd { Done, Stopped, Failed, LoginRefused };

struct TRunResult {
    TRunEnd end = TRunEnd::Failed;
    int sent = 0;
    int total = 0;
    QString error;
    bool allSent() const { return end == TRunEnd::Done; }
};

class TMailSendRun {
public:
    TMailSendRun(const TSendPolicy &policy, const TMailInfo &info, const QStringList &bodyLines,
                 const QStringList &entries, const TMailDocument &document);

    const QList<TRecipient> &Recipients() const { return m_recipients; }
    const TMailDocument &Document() const { return m_document; }

    // Server and own address set, at least one recipient, every address
    // well formed; false with the Japanese message otherwise.
    [[nodiscard]] bool Check(const QString &subject, QString &error) const;
    // The characters of the subject and body that will be sent as 〓.
    QString LostCharacters(const QString &subject) const;

    // The header row and one detail row per recipient, in one transaction.
    // A document key already in the log gives way to a new one (now, moved
    // on by a second while taken).
    [[nodiscard]] bool WriteSendLog(const QString &subject, QString &error);
    // Sets SOSHIN_DATE of one detail row; false when the statement fails or
    // finds no row.
    [[nodiscard]] bool MarkRecipientSent(const QString &number, int kind, const QString &date,
                                         QString &error);

    // Sends to every recipient in order. stopRequested is read before each
    // recipient and while the server is waited on: a mail it has not
    // finished soon after the stop is given up, unmarked. progress is told
    // each recipient's index before its mail.
    TRunResult SendMails(const QString &subject, const std::function<bool()> &stopRequested,
                         const std::function<void(int)> &progress = {});

private:
    QString bodyFor(const TRecipient &r) const;
    QString detailNumber(const TRecipient &r) const;

    TSendPolicy m_policy;
    TMailInfo m_info;
    QStringList m_bodyLines;
    QList<TRecipient> m_recipients;
    TMailDocument m_document;
};

} // namespace Mailrun
