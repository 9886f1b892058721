/*
 * Turns the recruitment sheet into a mail and sends it through the shared mail wizard.
 * SpbSendMailClick runs the chain. PrepareSheetMail commits the grid edit, reads the sheet with
 * ReadSheet and builds the body with MailBody. It then checks that a job and a valid sender
 * address exist in the sheet ini's SETTINGS section. SelectFaxRecipients lets the user pick
 * address-book sections, and MailToSections turns them into wizard entries and records the
 * wizard's result on the sheet.
 */
#include "distribution/Faxmailwizard.h"
#include "ui_Faxunit.h"

#include "distribution/Faxselect.h"
#include "distribution/Faxunit.h"
#include "distribution/Mailrun.h"
#include "distribution/Mailsett.h"
#include "foundation/Mkcomm.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"

TFrmFaxMailWizard::TFrmFaxMailWizard(QWidget *owner, const QStringList &bodyLines,
                                     const QStringList &entries, const TMailDocument &request)
    : TFrmMailWizard(owner, Mailrun::TSendPolicy::RecruitMail(), bodyLines, entries, request)
{
}

bool RunFaxMailWizard(QWidget *owner, const QStringList &bodyLines, const QStringList &entries,
                      const TMailDocument &request)
{
    try {
        // The settings as stored: the sheet's sender dialog may have changed them.
        QString error;
        // A failed load is only reported: the wizard still opens with MailInfo as it stands.
        if (!TMailInfo::Load(MailInfo, error))
            MKCommon->ErrorMsg(error);
        TFrmFaxMailWizard form(owner, bodyLines, entries, request);
        form.exec();
        return form.Result();
    } catch (const Exception &e) {
        // An Exception from the load or the wizard is shown and counts as nothing sent.
        MKCommon->ErrorMsg(e.Message());
        return false;
    }
}

namespace Faxmailwizard {

namespace {
const QString Settings = QStringLiteral("SETTINGS");
const QString Separator(60, u'-');
// Indexed by TSheetText::phrase; MailBody clamps the index, so -1 gives the first phrase and 5 the
// third.
const char *const Phrases[3] = {"内容をご確認ください。", "後ほどお電話いたします。",
                                "折り返しお電話お願いいたします。"};

// A column counts as a job only when its first cell is filled, so a column whose first cell is
// empty is left out of the mail even if other cells hold text.
bool hasJob(const QStringList &cells)
{
    return !cells.isEmpty() && !cells.first().isEmpty();
}
} // namespace

bool HasJob(const TSheetText &sheet)
{
    return std::any_of(sheet.jobs.begin(), sheet.jobs.end(), hasJob);
}

QStringList MailBody(const TSheetText &sheet)
{
    // The phrases are UTF-8 byte literals, hence fromUtf8; the empty string adds the blank line
    // after the phrase.
    QStringList body{QStringLiteral("いつもお世話になっております。"),
                     QString::fromUtf8(Phrases[std::clamp(sheet.phrase, 0, 2)]), QString()};
    if (!sheet.line1.isEmpty())
        body.append(sheet.line1);
    if (!sheet.line2.isEmpty())
        body.append(sheet.line2);
    body.append(Separator);
    for (const QStringList &cells : sheet.jobs) {
        if (!hasJob(cells))
            continue;
        // One line per caption row, "[caption] cell"; value() gives an empty cell when the column
        // is shorter than the captions.
        for (int row = 0; row < sheet.captions.size(); ++row)
            body.append(QLatin1Char('[') + sheet.captions.at(row) + QStringLiteral("] ") +
                        cells.value(row));
        body.append(Separator);
    }
    return body;
}

QString DefaultSubject(const QString &from, const QString &fromTanto, const QString &fromMail)
{
    // First non-empty of company, contact and address: with an empty company and contact "X" the
    // subject reads "(X)からのＫｕｍｏｒａ".
    const QString sender = !from.isEmpty() ? from : !fromTanto.isEmpty() ? fromTanto : fromMail;
    return QStringLiteral("(%1)からのＫｕｍｏｒａ").arg(sender);
}

QString DisplayName(const QString &to, const QString &toTanto, const QString &toMail)
{
    if (!toTanto.isEmpty())
        return toTanto + QStringLiteral(" 様");
    if (!to.isEmpty())
        return to + QStringLiteral(" 御中");
    // indexOf gives -1 when there is no '@', and left(-1) returns the whole string, so such an
    // address is used as the name unchanged.
    return toMail.left(toMail.indexOf(u'@'));
}

QStringList RecipientEntries(TCustomIniFile &ini, const QStringList &sections)
{
    QStringList entries;
    for (const QString &section : sections) {
        const QString address = ini.ReadString(section, QStringLiteral("TOMAIL"), QString());
        // Sections without a mail address are skipped, so there can be fewer entries than chosen
        // sections; the order is kept.
        if (address.isEmpty())
            continue;
        const QString name =
            DisplayName(ini.ReadString(section, QStringLiteral("TO"), QString()),
                        ini.ReadString(section, QStringLiteral("TOTANTO"), QString()), address);
        entries.append(Mailrun::MakeEntry(address, section, name));
    }
    return entries;
}

TMailDocument SendRequest(const QDateTime &at, const QString &subject)
{
    TMailDocument request;
    // Fourteen digits, year down to second, taken from the given moment.
    request.YMDHNS = at.toString(QStringLiteral("yyyyMMddHHmmss"));
    request.SYURUI = 0;
    request.SUBJECT = subject;
    return request;
}

TSheetText ReadSheet(TFrmFax *sheet)
{
    const Ui::TFrmFax *ui = sheet->Form();
    TSheetText text;
    // The first checked of the first two buttons decides; when neither is checked the third phrase
    // is used.
    text.phrase = ui->TEIKEICHECK1->isChecked() ? 0 : ui->TEIKEICHECK2->isChecked() ? 1 : 2;
    text.line1 = ui->Edt01->text();
    text.line2 = ui->Edt02->text();
    // Column 0 holds the captions; columns 1 to Offers each give one job of Items cells.
    for (int row = 0; row < TFrmFax::Items; ++row)
        text.captions.append(ui->SGMain->Cells(0, row));
    for (int col = 1; col <= TFrmFax::Offers; ++col) {
        QStringList cells;
        for (int row = 0; row < TFrmFax::Items; ++row)
            cells.append(ui->SGMain->Cells(col, row));
        text.jobs.append(cells);
    }
    return text;
}

bool PrepareSheetMail(TFrmFax *sheet, TSheetMail &mail)
{
    // The cell being typed in is committed first, or its text would be missing from the body.
    sheet->CommitGridEdit();
    const TSheetText text = ReadSheet(sheet);
    mail.body = MailBody(text);
    // The body is already built here; on refusal the caller stops and does not use it.
    if (!HasJob(text)) {
        MKCommon->InfoMsg(QStringLiteral("送信対象のデータがありません。"));
        return false;
    }
    TCustomIniFile *ini = sheet->SheetIni();
    // With no sheet ini every setting reads empty, which ends in the missing-address message
    // below.
    const auto setting = [ini](const char *key) {
        return ini ? ini->ReadString(Settings, QLatin1String(key), QString()) : QString();
    };
    const QString fromMail = setting("FROMMAIL");
    if (fromMail.isEmpty()) {
        MKCommon->InfoMsg(QStringLiteral("メールアドレスが設定されていません。"));
        return false;
    }
    // The file may have been edited by hand since the sender dialog checked it.
    if (!MKCommon->MailAddressCheck(fromMail)) {
        MKCommon->InfoMsg(QStringLiteral("メールアドレスの指定に誤りがあります。"));
        return false;
    }
    // The stamp uses the current clock; the subject uses the stored sender, not the dialog's
    // fields.
    mail.request = SendRequest(Clock::Now(),
                               DefaultSubject(setting("FROM"), setting("FROMTANTO"), fromMail));
    return true;
}

bool MailToSections(TFrmFax *sheet, const TSheetMail &mail, const QStringList &sections)
{
    QStringList entries;
    // Without a sheet ini the wizard still runs, with an empty entry list.
    if (TCustomIniFile *ini = sheet->SheetIni())
        entries = RecipientEntries(*ini, sections);
    const bool result = RunFaxMailWizard(sheet, mail.body, entries, mail.request);
    // The sheet records 1 for a full send and 0 otherwise, including a cancelled wizard.
    sheet->AddResult(result ? 1 : 0);
    return result;
}

void SpbSendMailClick(TFrmFax *sheet)
{
    TSheetMail mail;
    // Each step shows its own message or was cancelled by the user, so a refusal just returns
    // here.
    if (!PrepareSheetMail(sheet, mail))
        return;
    QStringList sections;
    if (!SelectFaxRecipients(sheet, sections))
        return;
    MailToSections(sheet, mail, sections);
}

} // namespace Faxmailwizard
