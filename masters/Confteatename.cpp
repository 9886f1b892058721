/*
 * Edits the eight allowance names kept in the system settings. FormShow reads the settings into
 * m_system and shows each name in its box and label. Any typing enables save and rollback, and
 * rollback shows m_system again without re-reading it. Saving first asks, for each name being
 * erased, whether the amount rows stored under it may be cleared, counting them with
 * CountAmountRows. It then writes the old and new settings through WriteSettings and re-reads them
 * so m_system matches what was stored.
 */
#include "masters/Confteatename.h"
#include "ui_Confteatename.h"

#include "foundation/Fjutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "masters/Confform.h"
#include "masters/Confsettings.h"
#include "platform/Seams.h"
#include "platform/Waitcursor.h"

namespace Confteatename {

// Collects the statements into a local list that is dropped here, so only their count leaves; a
// failure returns false with the error.
bool CountAmountRows(const TMSystem &system, int allowance, int &rows, QString &error)
{
    // The statements the save would add for this name alone, one a row.
    TMSystem erased = system;
    erased.TeateNames[allowance].clear();
    TSqlStatements sql;
    TRecordSet rs(Database);
    if (!Confcomm::ResetNewTeateAmounts(rs, sql, error, system, erased))
        return false;
    rows = int(sql.size());
    return true;
}

} // namespace Confteatename

TconfteatenameForm::TconfteatenameForm(QWidget *owner)
    : TConfDialog(owner), ui(std::make_unique<Ui::TconfteatenameForm>())
{
    ui->setupUi(this);
    ui->PnlMessage->hide();
    Confform::SetUpForm(this, false);
    ui->btnKihonExec->setIcon(Resbitmap::GlyphIcon(QStringLiteral("SAVE")));
    ui->btnKihonRollback->setIcon(Resbitmap::GlyphIcon(QStringLiteral("ROLLBACK")));
    ui->btnExit1->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    m_edits = {ui->EditTeateName0, ui->EditTeateName1, ui->EditTeateName2, ui->EditTeateName3,
               ui->EditTeateName4, ui->EditTeateName5, ui->EditTeateName6, ui->EditTeateName7};
    for (int i = 0; i < 8; ++i) {
        // Names 1 to 4 take up to 12 bytes, the others 10.
        Confform::LimitBytes(m_edits[i], i >= 1 && i <= 4 ? 12 : 10);
        // Any typing enables save and rollback. setText does not emit textEdited, so showing or
        // trimming names does not.
        connect(m_edits[i], &QLineEdit::textEdited, this, &TconfteatenameForm::cmbShimebiChange);
    }
    // Only names 1 to 4 are trimmed when the focus leaves them.
    for (QLineEdit *edit :
         {ui->EditTeateName1, ui->EditTeateName2, ui->EditTeateName3, ui->EditTeateName4})
        connect(edit, &QLineEdit::editingFinished, this,
                [this, edit] { EditTeateName1Exit(edit); });
    connect(ui->btnKihonExec, &QPushButton::clicked, this, &TconfteatenameForm::btnKihonExecClick);
    connect(ui->btnKihonRollback, &QPushButton::clicked, this,
            &TconfteatenameForm::btnKihonRollbackClick);
    connect(ui->btnExit1, &QPushButton::clicked, this, &QDialog::close);
    ui->btnKihonExec->setEnabled(false);
    ui->btnKihonRollback->setEnabled(false);
}

TconfteatenameForm::~TconfteatenameForm()
{
    // A focused box reports its exit while the children are destroyed, after
    // this form is gone: its handlers must not run then.
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

void TconfteatenameForm::FormShow()
{
    TWaitCursor wait;
    readSystem();
    showNames();
}

void TconfteatenameForm::readSystem()
{
    QString error;
    if (!Confsettings::ReadSettings(m_system, error))
        MKCommon->ErrorMsg(error);
}

void TconfteatenameForm::showNames()
{
    QLabel *labels[] = {ui->LblTeateName0, ui->LblTeateName1, ui->LblTeateName2, ui->LblTeateName3,
                        ui->LblTeateName4, ui->LblTeateName5, ui->LblTeateName6, ui->LblTeateName7};
    for (int i = 0; i < 8; ++i) {
        m_edits[i]->setText(m_system.TeateNames[i]);
        labels[i]->setText(m_system.TeateNames[i]);
    }
    ui->btnKihonExec->setEnabled(false);
    ui->btnKihonRollback->setEnabled(false);
}

void TconfteatenameForm::cmbShimebiChange()
{
    ui->btnKihonExec->setEnabled(true);
    ui->btnKihonRollback->setEnabled(true);
}

void TconfteatenameForm::EditTeateName1Exit(QLineEdit *edit)
{
    const QString trimmed = Fjutil::TrimSpaces(edit->text());
    // The text is set only when trimming changed it.
    if (trimmed != edit->text())
        edit->setText(trimmed);
}

bool TconfteatenameForm::btnKihonExecClick()
{
    // Names 1 to 4 are trimmed again, since the focus may still be in one of them.
    for (QLineEdit *edit :
         {ui->EditTeateName1, ui->EditTeateName2, ui->EditTeateName3, ui->EditTeateName4})
        EditTeateName1Exit(edit);
    TMSystem edited = m_system;
    for (int i = 0; i < 8; ++i)
        edited.TeateNames[i] = m_edits[i]->text();
    QString error;
    // Erasing a name clears the amounts stored under it, which cannot be
    // undone: the user agrees first, knowing how many rows it touches.
    for (int i = 0; i < 8; ++i) {
        // Only names that were set and are now empty are checked; a name with no amount rows is
        // erased without asking.
        if (m_system.TeateNames[i].isEmpty() || !edited.TeateNames[i].isEmpty())
            continue;
        int rows = 0;
        if (!Confteatename::CountAmountRows(m_system, i, rows, error)) {
            MKCommon->ErrorMsg(error);
            return false;
        }
        // Any refusal stops the save before anything is written.
        if (rows != 0 &&
            MKCommon->QueryMsg(ui->LblEraseQuestion->text().arg(m_system.TeateNames[i]).arg(rows),
                               1) != Seams::IdYes)
            return false;
    }
    TWaitCursor wait;
    if (!Confsettings::WriteSettings(m_system, edited, m_sql, error)) {
        MKCommon->ErrorMsg(error);
        return false;
    }
    // Re-reading makes m_system match the stored settings, and showNames turns the buttons off.
    readSystem();
    showNames();
    m_saved = true;
    return true;
}

void TconfteatenameForm::btnKihonRollbackClick()
{
    // Restores the boxes from m_system without reading the settings again.
    showNames();
}

bool TconfteatenameForm::FormCloseQuery()
{
    // The save offered when the dialog closes is btnKihonExecClick.
    return Confform::QueryClose(ui->pnlTitle, ui->btnKihonExec, ui->LblNotSaved,
                                [this] { return btnKihonExecClick(); });
}

bool ShowConfTeateName(QWidget *owner)
{
    return Confform::ShowModal<TconfteatenameForm>(owner);
}
