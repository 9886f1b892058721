/*
 * Shows the stored business start hour and lets the user change it: the combo's index is the hour,
 * and OK stays disabled until an entry is picked. On first show the system settings are read once
 * into m_read. On OK a copy of them with only the start hour changed is written together with the
 * values read. A failed write shows its error and keeps the dialog open. ShowPlanSettingDialog
 * runs the dialog modally and reports whether a write succeeded.
 */
#include "planning/Scsettingdlg.h"

#include "ui_Scsettingdlg.h"

#include "foundation/Confcomm.h"
#include "foundation/Dbunit.h"
#include "foundation/Formhelp.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "platform/Waitcursor.h"

TFrmSettingDialog::TFrmSettingDialog(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TFrmSettingDialog>()),
      m_read(std::make_unique<TMSystem>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Entry i is hour i, so an index of 0 to 23 reads and writes the hour directly.
    for (int hour = 0; hour < 24; ++hour)
        ui->cmbFirstLeftHour->addItem(QString::asprintf("%2d", hour));
    Mkcommc::ApplyCaptionsWithTitle(this);
    ui->BtnGo->setIcon(Resbitmap::GlyphIcon(QStringLiteral("OK")));
    ui->BtnNo->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CANCEL")));
    m_rs = std::make_unique<TRecordSet>(Database);
    connect(ui->cmbFirstLeftHour, &QComboBox::activated, this,
            [this] { ui->BtnGo->setEnabled(true); });
    connect(ui->BtnGo, &QPushButton::clicked, this, [this] { BtnGoClick(); });
    connect(ui->BtnNo, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmSettingDialog::~TFrmSettingDialog() = default;

void TFrmSettingDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show, but the settings are read only on the first one.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmSettingDialog::FormShow()
{
    TWaitCursor wait;
    QString error;
    // A failed read only shows the error; the combo is still set from m_read as it stands.
    if (!Confcomm::ReadSystem(*m_rs, *m_read, error))
        MKCommon->ErrorMsg(error);
    ui->cmbFirstLeftHour->setCurrentIndex(m_read->StartHour);
    ui->BtnGo->setEnabled(false);
}

void TFrmSettingDialog::BtnGoClick()
{
    TWaitCursor wait;
    TMSystem edited = *m_read;
    edited.StartHour = ui->cmbFirstLeftHour->currentIndex();
    TSqlStatements sql;
    QString error;
    // On failure m_saved stays false and the dialog stays open.
    if (!Confcomm::WriteSystem(*m_rs, *m_read, edited, sql, error)) {
        MKCommon->ErrorMsg(error);
        return;
    }
    m_saved = true;
    accept();
}

bool ShowPlanSettingDialog(QWidget *owner)
{
    TFrmSettingDialog dialog(owner);
    dialog.exec();
    return dialog.Saved();
}
