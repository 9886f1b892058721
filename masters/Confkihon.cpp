/*
 * Edits the basic settings record: company name, week start, closing and pay days, time rounding,
 * the holiday warning count, start hours and business month naming. The Confkihon functions hold
 * the rules apart from the controls: mapping the week start, detecting a pay day that falls before
 * the closing day, and making the two-month preview. The form reads the stored record into
 * m_system, shows it, and enables save and undo on the first user change. EditedSystem then builds
 * the new record from the controls for WriteSettings, after which the record is read back and
 * shown again.
 */
#include "masters/Confkihon.h"
#include "ui_Confkihon.h"

#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Formhelp.h"
#include "foundation/Resbitmap.h"
#include "masters/Confform.h"
#include "masters/Confsettings.h"
#include "platform/Clock.h"
#include "platform/Era.h"
#include "platform/Waitcursor.h"

namespace Confkihon {

// Stored 7 maps to item 0; every other value is used as the item as is, so 1 stays 1.
int WeekStartItem(int stored)
{
    return stored == 7 ? 0 : stored;
}

// Inverse of WeekStartItem: item 0 is stored as 7.
int WeekStartValue(int item)
{
    return item == 0 ? 7 : item;
}

// Only the same-month choice (item 0) can conflict. Example: closing item 19 (the 20th) with pay
// day item 9 (the 10th) conflicts, while equal items do not.
bool PayDayConflict(int payMonthItem, int closingItem, int payDayItem)
{
    return payMonthItem == 0 && payDayItem < closingItem;
}

// The month label is made from the day itself. The period comes from GetClosingPeriod for the
// day's year and month, the closing day and the month base.
TMonthPreview PreviewOf(const QDate &day, int closingDay, int monthBase)
{
    QDate start, end;
    int days = 0;
    Fjutil::GetClosingPeriod(day.year(), day.month(), closingDay, monthBase, start, end, days);
    return {Era::FormatDateTime(QStringLiteral("ggge'年' m'月分'"), day),
            Fjutil::FormatPeriodText(start, end)};
}

} // namespace Confkihon

TconfkihonForm::TconfkihonForm(QWidget *owner)
    : TConfDialog(owner), ui(std::make_unique<Ui::TconfkihonForm>())
{
    ui->setupUi(this);
    ui->PnlMessage->hide();
    // The closing day combo has items 1 to 28 plus month end, 29 items in all. Item 28 is month
    // end, stored as ClosingDay 29.
    for (int i = 1; i <= 28; ++i)
        ui->cmbShimebi->addItem(QString::asprintf("%2d日", i));
    ui->cmbShimebi->addItem(QStringLiteral("月末"));
    // The pay day combo copies the closing day items, so both combos share one index scale.
    for (int i = 0; i < ui->cmbShimebi->count(); ++i)
        ui->ComboShiharaibi2->addItem(ui->cmbShimebi->itemText(i));
    for (int i = 1; i <= 30; ++i)
        ui->CmbMonthHoliday->addItem(QString::asprintf("%2d", i));
    // Hour combos list 0 to 23, so an item index equals the hour.
    for (int i = 0; i <= 23; ++i) {
        ui->cmbFirstLeftHour->addItem(QString::asprintf("%2d", i));
        ui->cmbStartTime->addItem(QString::asprintf("%2d", i));
    }
    Confform::SetUpForm(this);
    Confform::LimitBytes(ui->EditCompanyName, 20);
    ui->btnKihonExec->setIcon(Resbitmap::GlyphIcon(QStringLiteral("SAVE")));
    ui->btnKihonRollback->setIcon(Resbitmap::GlyphIcon(QStringLiteral("ROLLBACK")));
    ui->btnExit1->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    ui->SpbHelp->setIcon(Resbitmap::GlyphIcon(QStringLiteral("HELP")));
    // Save and undo stay off until the user changes something.
    ui->btnKihonExec->setEnabled(false);
    ui->btnKihonRollback->setEnabled(false);

    // All user edits go to cmbShimebiChange, which tells the sources apart by the sender passed
    // in.
    for (QComboBox *combo : {ui->cmbLastYoubi, ui->ComboShiharaibi1, ui->ComboShiharaibi2})
        connect(combo, &QComboBox::activated, this, [this, combo] { cmbShimebiChange(combo); });
    for (QRadioButton *radio : {ui->RbtnMarume15, ui->RbtnMarume30, ui->RbtnRoundOutFirst1,
                                ui->RbtnRoundOutFirst0, ui->RbtnRoundOutEnd1, ui->RbtnRoundOutEnd0,
                                ui->RbtnGatudoFirstBase, ui->RbtnGatudoLastBase})
        connect(radio, &QRadioButton::clicked, this, [this, radio] { cmbShimebiChange(radio); });
    connect(ui->EditCompanyName, &QLineEdit::textEdited, this,
            [this] { cmbShimebiChange(ui->EditCompanyName); });
    connect(ui->EditCompanyName, &QLineEdit::editingFinished, this,
            &TconfkihonForm::EditCompanyNameExit);
    connect(ui->btnKihonExec, &QPushButton::clicked, this, &TconfkihonForm::btnKihonExecClick);
    connect(ui->btnKihonRollback, &QPushButton::clicked, this,
            &TconfkihonForm::btnKihonRollbackClick);
    connect(ui->btnExit1, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->SpbHelp, &QToolButton::clicked, this, [] { Mkcommc::PressHelpKey(); });
}

TconfkihonForm::~TconfkihonForm() = default;

void TconfkihonForm::FormShow()
{
    TWaitCursor wait;
    readSystem();
    showSettings();
}

void TconfkihonForm::readSystem()
{
    // On failure the error is shown and m_system keeps whatever ReadSettings left in it.
    if (QString error; !Confsettings::ReadSettings(m_system, error))
        MKCommon->ErrorMsg(error);
}

void TconfkihonForm::showSettings()
{
    // Each control index is the inverse of the mapping in EditedSystem. A change to one side must
    // be matched on the other.
    const TMSystem &s = m_system;
    ui->EditCompanyName->setText(s.CompanyName);
    ui->cmbLastYoubi->setCurrentIndex(Confkihon::WeekStartItem(s.WeekEndDay));
    ui->cmbShimebi->setCurrentIndex(s.ClosingDay - 1);
    ui->LblShimebi->setText(ui->cmbShimebi->currentText());
    ui->ComboShiharaibi1->setCurrentIndex(s.PayMonthOffset);
    ui->ComboShiharaibi2->setCurrentIndex(s.PayDay - 1);
    (s.RoundMinutes == 30 ? ui->RbtnMarume30 : ui->RbtnMarume15)->setChecked(true);
    (s.RoundStartUp ? ui->RbtnRoundOutFirst1 : ui->RbtnRoundOutFirst0)->setChecked(true);
    (s.RoundEndUp ? ui->RbtnRoundOutEnd1 : ui->RbtnRoundOutEnd0)->setChecked(true);
    (s.MonthBase != 0 ? ui->RbtnGatudoLastBase : ui->RbtnGatudoFirstBase)->setChecked(true);
    ui->CmbMonthHoliday->setCurrentIndex(s.HolidayWarnCount - 1);
    ui->cmbFirstLeftHour->setCurrentIndex(s.StartHour);
    ui->cmbStartTime->setCurrentIndex(s.DateChangeHour);
    // The preview uses the stored month base. Later radio clicks pass the new choice instead.
    showPreview(s.MonthBase);
    ui->EditCompanyName->setFocus();
    // Setting controls from code emits neither activated nor clicked, so the screen now matches
    // the store and both buttons are turned off.
    ui->btnKihonExec->setEnabled(false);
    ui->btnKihonRollback->setEnabled(false);
}

void TconfkihonForm::showPreview(int monthBase)
{
    // m_previewDay, when set, replaces today so the preview can be fixed.
    const QDate day = m_previewDay.isValid() ? m_previewDay : Clock::Today();
    // The closing day comes from the stored record, not from the combo.
    const auto first = Confkihon::PreviewOf(day, m_system.ClosingDay, monthBase);
    const auto second = Confkihon::PreviewOf(day.addMonths(1), m_system.ClosingDay, monthBase);
    ui->LblGatudo1->setText(first.Month);
    ui->LblKikan1->setText(first.Period);
    ui->LblGatudo2->setText(second.Month);
    ui->LblKikan2->setText(second.Period);
}

void TconfkihonForm::cmbShimebiChange(QObject *sender)
{
    const bool conflict = Confkihon::PayDayConflict(ui->ComboShiharaibi1->currentIndex(),
                                                    ui->cmbShimebi->currentIndex(),
                                                    ui->ComboShiharaibi2->currentIndex());
    // The warning appears only when a pay combo caused the change. Other edits just keep saving
    // disabled.
    if (conflict && (sender == ui->ComboShiharaibi1 || sender == ui->ComboShiharaibi2))
        MKCommon->InfoMsg(ui->LblSiharaibiGyakuten->text());
    if (sender == ui->RbtnGatudoFirstBase || sender == ui->RbtnGatudoLastBase)
        showPreview(ui->RbtnGatudoLastBase->isChecked() ? -1 : 0);
    // Saving needs a pay day that does not precede the closing day, and a company name that is not
    // blank after trimming.
    ui->btnKihonExec->setEnabled(!conflict &&
                                 !Fjutil::TrimSpaces(ui->EditCompanyName->text()).isEmpty());
    ui->btnKihonRollback->setEnabled(true);
}

void TconfkihonForm::EditCompanyNameExit()
{
    // setText does not emit textEdited, so trimming here does not count as a user change.
    const QString trimmed = Fjutil::TrimSpaces(ui->EditCompanyName->text());
    if (trimmed != ui->EditCompanyName->text())
        ui->EditCompanyName->setText(trimmed);
}

TMSystem TconfkihonForm::EditedSystem() const
{
    // Starting from the stored record keeps any field these controls do not show.
    TMSystem s = m_system;
    s.CompanyName = Fjutil::TrimSpaces(ui->EditCompanyName->text());
    s.WeekEndDay = Confkihon::WeekStartValue(ui->cmbLastYoubi->currentIndex());
    s.ClosingDay = ui->cmbShimebi->currentIndex() + 1;
    s.PayMonthOffset = ui->ComboShiharaibi1->currentIndex();
    s.PayDay = ui->ComboShiharaibi2->currentIndex() + 1;
    s.RoundMinutes = ui->RbtnMarume30->isChecked() ? 30 : 15;
    s.RoundStartUp = ui->RbtnRoundOutFirst1->isChecked();
    s.RoundEndUp = ui->RbtnRoundOutEnd1->isChecked();
    s.MonthBase = ui->RbtnGatudoLastBase->isChecked() ? -1 : 0;
    s.HolidayWarnCount = ui->CmbMonthHoliday->currentIndex() + 1;
    s.StartHour = ui->cmbFirstLeftHour->currentIndex();
    s.DateChangeHour = ui->cmbStartTime->currentIndex();
    return s;
}

bool TconfkihonForm::btnKihonExecClick()
{
    // The name is trimmed first so the shown text matches what is saved.
    EditCompanyNameExit();
    TWaitCursor wait;
    QString error;
    if (!Confsettings::WriteSettings(m_system, EditedSystem(), m_sql, error)) {
        MKCommon->ErrorMsg(error);
        return false;
    }
    // Rereading makes m_system hold what was stored. showSettings then turns both buttons off.
    readSystem();
    showSettings();
    return true;
}

void TconfkihonForm::btnKihonRollbackClick()
{
    // Shows the stored record again, which drops every unsaved edit.
    ui->btnKihonExec->setEnabled(false);
    ui->btnKihonRollback->setEnabled(false);
    showSettings();
}

bool TconfkihonForm::FormCloseQuery()
{
    EditCompanyNameExit();
    // Passes the save button and a callback that saves, so a pending change can be stored before
    // closing.
    return Confform::QueryClose(ui->pnlTitle, ui->btnKihonExec, ui->LblNotSaved,
                                [this] { return btnKihonExecClick(); });
}

void ShowConfKihon(QWidget *owner)
{
    // Shown modally; the record is read in FormShow.
    TconfkihonForm form(owner);
    form.exec();
}
