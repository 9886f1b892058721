/*
 * Edits the pay rounding threshold held in the system settings row. The row is read once, on the
 * dialog's first show, and its threshold is mapped onto one of three radio choices. The custom
 * choice comes with a number box. On Go, the choices are turned back into a threshold and the
 * whole row is written. ShowJissekiSettingDialog runs the dialog modally and reports whether that
 * write succeeded.
 */
#include "results/Scjissekisettingdlg.h"

#include "ui_Scjissekisettingdlg.h"

#include "foundation/Confcomm.h"
#include "foundation/Dbunit.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "platform/Waitcursor.h"
#include "results/Supdate200509.h"

namespace {

// Put back into the custom box when its text does not parse as an integer once editing ends; for
// example, an emptied box becomes "50".
constexpr int DefaultThreshold = 50;

} // namespace

TFrmJissekiSettingDialog::TFrmJissekiSettingDialog(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TFrmJissekiSettingDialog>()),
      m_sql(std::make_unique<TSqlStatements>()), m_read(std::make_unique<TMSystem>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Mkcommc::ApplyCaptionsWithTitle(this);
    ui->BtnGo->setIcon(Resbitmap::GlyphIcon(QStringLiteral("OK")));
    ui->BtnNo->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CANCEL")));
    Fjutil::SetEditNumberOnly(ui->ReditCustom);
    ui->ReditCustom->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The record set must exist before the database update and FormShow, which both run their
    // statements through it.
    m_rs = std::make_unique<TRecordSet>(Database);
    // The setting's row comes with the database update of 2005-09-20; its
    // failure has been shown and the dialog opens all the same.
    RunDatabaseUpdate20050920(*m_rs, *m_sql);
    // Any radio click shows or hides the custom panel and enables Go, which ShowSettings leaves
    // disabled until the user changes something.
    for (QRadioButton *b : {ui->RbtnCeil, ui->RbtnFloor, ui->RbtnCustom})
        connect(b, &QRadioButton::clicked, this, [this] {
            syncCustomPanel();
            ui->BtnGo->setEnabled(true);
        });
    connect(ui->ReditCustom, &QLineEdit::textChanged, this,
            [this] { ui->BtnGo->setEnabled(true); });
    connect(ui->ReditCustom, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int value = ui->ReditCustom->text().toInt(&ok);
        ui->ReditCustom->setText(QString::number(ok ? value : DefaultThreshold));
    });
    connect(ui->BtnGo, &QPushButton::clicked, this, [this] { BtnGoClick(); });
    connect(ui->BtnNo, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmJissekiSettingDialog::~TFrmJissekiSettingDialog() = default;

void TFrmJissekiSettingDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Settings are read only on the first show, so showing the dialog again does not overwrite
    // edits in progress.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmJissekiSettingDialog::FormShow()
{
    TWaitCursor wait;
    QString error;
    if (!Confcomm::ReadSystem(*m_rs, *m_read, error))
        MKCommon->ErrorMsg(error);
    ShowSettings();
}

void TFrmJissekiSettingDialog::ShowSettings()
{
    // A threshold of 0 or less selects RbtnCeil, and 100 or more selects RbtnFloor. Anything
    // between selects RbtnCustom with its value; for example, 30 checks RbtnCustom and fills in
    // "30".
    const int value = m_read->PayRoundThreshold;
    if (value <= 0) {
        ui->RbtnCeil->setChecked(true);
    } else if (value >= 100) {
        ui->RbtnFloor->setChecked(true);
    } else {
        ui->RbtnCustom->setChecked(true);
        ui->ReditCustom->setText(QString::number(value));
    }
    syncCustomPanel();
    // Filling in the custom text fires textChanged, which enables Go; disabling it last undoes
    // that for the values just loaded.
    ui->BtnGo->setEnabled(false);
}

void TFrmJissekiSettingDialog::syncCustomPanel()
{
    ui->PnlCustom->setVisible(ui->RbtnCustom->isChecked());
}

TMSystem TFrmJissekiSettingDialog::CollectSettings() const
{
    // The edit starts from the read row, so other fields are written back unchanged. Unparsable
    // custom text also keeps the read threshold.
    TMSystem settings = *m_read;
    if (ui->RbtnCeil->isChecked()) {
        settings.PayRoundThreshold = 0;
    } else if (ui->RbtnFloor->isChecked()) {
        settings.PayRoundThreshold = 100;
    } else {
        bool ok = false;
        const int value = ui->ReditCustom->text().toInt(&ok);
        if (ok)
            settings.PayRoundThreshold = value;
    }
    return settings;
}

void TFrmJissekiSettingDialog::BtnGoClick()
{
    TWaitCursor wait;
    const TMSystem edited = CollectSettings();
    QString error;
    // The writer inserts the row when the update's row is missing after all.
    if (!Confcomm::WriteSystem(*m_rs, *m_read, edited, *m_sql, error)) {
        MKCommon->ErrorMsg(error);
        return;
    }
    // The flag is set only after a successful write. On failure the error is shown and the dialog
    // stays open.
    m_saved = true;
    accept();
}

bool ShowJissekiSettingDialog(QWidget *owner)
{
    // The returned flag is the dialog's m_saved, which BtnGoClick sets only after a successful
    // write.
    TFrmJissekiSettingDialog dialog(owner);
    dialog.exec();
    return dialog.Saved();
}
