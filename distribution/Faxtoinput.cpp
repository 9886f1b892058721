/*
 * Edits one address-book entry of the sheet ini or adds new ones. An empty section means adding:
 * each save writes a new section named from the clock, clears the form and keeps the dialog open.
 * A given section means editing: FormShow loads its values and a successful save closes the
 * dialog. Edits are found by object name, which is also the ini key, so RecipientKeys and the
 * form's edit names must match.
 */
#include "distribution/Faxtoinput.h"
#include "ui_Faxtoinput.h"

#include "distribution/Faxconfigunit.h"
#include "distribution/Faxunit.h"
#include "distribution/Mailcomm.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"

#include <QDateTime>
#include <QKeyEvent>

TFrmFaxToInput::TFrmFaxToInput(QWidget *owner, const QString &section)
    : QDialog(owner), ui(std::make_unique<Ui::TFrmFaxToInput>()), m_section(section)
{
    ui->setupUi(this);
    Mailcomm::SetUpDialog(this, false);
    ui->PnlDummy->hide();
    Faxconfigunit::SetUpEdits(this, Faxconfigunit::RecipientKeys());
    ui->BtnSave->setIcon(Resbitmap::GlyphIcon(QStringLiteral("SAVE")));
    ui->BtnClose->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    // Exceptions such as the one from SheetIni with no sheet open are shown instead of leaving the
    // slot.
    connect(ui->BtnSave, &QPushButton::clicked, this, [this] {
        try {
            BtnSaveClick();
        } catch (const Exception &e) {
            MKCommon->ErrorMsg(e.Message());
        }
    });
    connect(ui->BtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmFaxToInput::~TFrmFaxToInput() = default;

void TFrmFaxToInput::FormShow()
{
    if (m_section.isEmpty()) {
        ui->LblTitle->setText(ui->LblMsg05->text());
        return;
    }
    ui->LblTitle->setText(ui->LblMsg06->text());
    TCustomIniFile *ini = &Faxconfigunit::SheetIni();
    for (const QString &key : Faxconfigunit::RecipientKeys())
        findChild<QLineEdit *>(key)->setText(ini->ReadString(m_section, key, QString()));
}

void TFrmFaxToInput::keyPressEvent(QKeyEvent *event)
{
    // Enter moves on to the next control, as Tab does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmFaxToInput::BtnSaveClick()
{
    // The checks run in order, and the first failure shows its message and moves the focus to the
    // field at fault. The company is required; company and person may hold no angle brackets; the
    // address must pass MailAddressCheck.
    const auto refuse = [](const QLabel *message, QLineEdit *edit) {
        MKCommon->InfoMsg(message->text());
        edit->setFocus();
    };
    if (ui->TO->text().isEmpty())
        return refuse(ui->LblMsg01, ui->TO);
    if (Faxconfigunit::HasAngleBrackets(ui->TO->text()))
        return refuse(ui->LblMsg02, ui->TO);
    if (Faxconfigunit::HasAngleBrackets(ui->TOTANTO->text()))
        return refuse(ui->LblMsg03, ui->TOTANTO);
    if (!MKCommon->MailAddressCheck(ui->TOMAIL->text()))
        return refuse(ui->LblMsg04, ui->TOMAIL);

    TCustomIniFile *ini = &Faxconfigunit::SheetIni();
    // A fresh name on each save; NewSectionName moves on by a second while the name exists, so
    // quick saves do not overwrite each other.
    const QString section = m_section.isEmpty()
                                ? Faxconfigunit::NewSectionName(*ini, Clock::Now())
                                : m_section;
    QString error;
    // ChangeSection writes the file and puts the section back if the write fails, so the ini
    // matches the file.
    const bool saved = Faxconfigunit::ChangeSection(
        *ini, section,
        [&] {
            for (const QString &key : Faxconfigunit::RecipientKeys())
                ini->WriteString(section, key, findChild<QLineEdit *>(key)->text());
        },
        error);
    if (!saved) {
        MKCommon->ErrorMsg(error);
        return;
    }
    // When editing, a successful save closes the dialog; when adding, the form is cleared for the
    // next entry.
    if (!m_section.isEmpty()) {
        accept();
        return;
    }
    // m_section stays empty, so the next save makes another new section.
    for (const QString &key : Faxconfigunit::RecipientKeys())
        findChild<QLineEdit *>(key)->clear();
    ui->TO->setFocus();
}

void ShowFaxToInput(QWidget *owner, const QString &section)
{
    TFrmFaxToInput form(owner, section);
    // FormShow must come before exec so the title and the loaded values are in place when the
    // dialog appears.
    form.FormShow();
    form.exec();
}
