// The recruitment mail: what the sheet's mail button sends and the send
// wizard that sends it to address-book entries.
#pragma once

#include "distribution/Mailwizard.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

class TFrmFax;
class TCustomIniFile;

// The send wizard of the recruitment sheet: the same steps and send run as
// the staff mail, with one log row for the whole mailing, the same body for
// every recipient and the recipient's name in the To header.
class TFrmFaxMailWizard : public TFrmMailWizard {
    Q_OBJECT
public:
    TFrmFaxMailWizard(QWidget *owner, const QStringList &bodyLines, const QStringList &entries,
                      const TMailDocument &request);
};

// Loads the mail settings, then opens the wizard; true only when every mail
// went out.
bool RunFaxMailWizard(QWidget *owner, const QStringList &bodyLines, const QStringList &entries,
                      const TMailDocument &request);

namespace Faxmailwizard {

// What of the sheet goes into the mail.
struct TSheetText {
    int phrase = 0;          // the checked phrase button, 0 to 2
    QString line1;           // Edt01
    QString line2;           // Edt02
    QStringList captions;    // the 13 row captions
    QList<QStringList> jobs; // each sheet column's 13 cells, columns 1 to 6
};

// The mail body: greeting, phrase, a blank line, the two message lines when
// typed, a separator, then for every column with a job its 13 captioned
// lines and a separator.
QStringList MailBody(const TSheetText &sheet);
bool HasJob(const TSheetText &sheet);
// "(sender)からのＫｕｍｏｒａ", the sender being the first of company,
// contact and address that is not empty.
QString DefaultSubject(const QString &from, const QString &fromTanto, const QString &fromMail);
// The name a recipient is mailed under, as plain text (the mail header
// encodes or quotes it): the person with " 様", else the company with
// " 御中", else the address up to its "@".
QString DisplayName(const QString &to, const QString &toTanto, const QString &toMail);
// One entry per chosen section with a mail address, in the given order.
QStringList RecipientEntries(TCustomIniFile &ini, const QStringList &sections);
// The send request of a press of the mail button at the given moment.
TMailDocument SendRequest(const QDateTime &at, const QString &subject);

// What the mail button has made ready before the recipients are chosen.
struct TSheetMail {
    QStringList body;
    TMailDocument request;
};

TSheetText ReadSheet(TFrmFax *sheet);
// Commits the sheet's cell edit and makes the body, the subject and the
// stamp; false after telling the user why nothing can be sent.
bool PrepareSheetMail(TFrmFax *sheet, TSheetMail &mail);
// The recipients of the chosen sections through the wizard; the wizard's
// result goes into the sheet's result flag.
bool MailToSections(TFrmFax *sheet, const TSheetMail &mail, const QStringList &sections);
// The sheet's mail button: prepare, choose the recipients, send.
void SpbSendMailClick(TFrmFax *sheet);

} // namespace Faxmailwizard
