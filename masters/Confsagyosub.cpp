/*
 * Edits one work type in a dialog opened from the list. ShowRecord fills the controls from the
 * record in the argument. ReadRecord builds the record to store from that record and the controls,
 * and btnExecClick inserts or updates it in the database and then in the caller's list. Rollback
 * shows the record again, and the close query offers to store unsaved changes. The delegate draws
 * each group in the combo box through Fjutil::DrawValueItem.
 */
#include "masters/Confsagyosub.h"
#include "ui_Confsagyosub.h"

#include "foundation/Confcomm.h"
#include "foundation/Fjutil.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "masters/Confform.h"
#include "platform/Seams.h"
#include "platform/Waitcursor.h"

#include <QPainter>

TValueItemDelegate::TValueItemDelegate(QComboBox *combo)
    : QStyledItemDelegate(combo), m_combo(combo)
{
}

void TValueItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    Fjutil::DrawValueItem(m_combo, painter, index.row(), option.rect, option.state);
}

TconfsagyosubForm::TconfsagyosubForm(const TConfSagyoArg &arg)
    : TConfDialog(arg.Owner), ui(std::make_unique<Ui::TconfsagyosubForm>()), m_arg(arg)
{
    ui->setupUi(this);
    ui->PnlMessage->hide();
    Confform::SetUpForm(this, false);
    Confform::LimitBytes(ui->edtName, 20);
    Confform::LimitBytes(ui->edtKigo, 2);
    ui->btnExec->setIcon(Resbitmap::GlyphIcon(QStringLiteral("SAVE")));
    ui->btnRollback->setIcon(Resbitmap::GlyphIcon(QStringLiteral("ROLLBACK")));
    ui->btnCancel->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    ui->btnColor->setIcon(Resbitmap::GlyphIcon(QStringLiteral("COLOR")));
    ui->cmbGroup->setItemDelegate(new TValueItemDelegate(ui->cmbGroup));
    for (QLineEdit *edit : {ui->edtName, ui->edtKigo}) {
        // textEdited and activated fire only on user input, so ShowRecord filling the controls
        // enables no button.
        connect(edit, &QLineEdit::textEdited, this, &TconfsagyosubForm::edtNameChange);
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { edtNameExit(edit); });
    }
    connect(ui->cmbGroup, &QComboBox::activated, this, &TconfsagyosubForm::edtNameChange);
    connect(ui->btnColor, &QPushButton::clicked, this, &TconfsagyosubForm::btnColorClick);
    connect(ui->btnExec, &QPushButton::clicked, this, &TconfsagyosubForm::btnExecClick);
    connect(ui->btnRollback, &QPushButton::clicked, this, &TconfsagyosubForm::btnRollbackClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    if (m_arg.AddMode == 1)
        ui->btnExec->setText(ui->LblAddCaption->text());
    // The title ends with the store button's text, which in add mode is the add caption.
    ui->LblFormTitle->setText(ui->LblFormTitle->text() + ui->btnExec->text());
    // The groups are added before ShowRecord so that the record's group can be selected.
    ui->cmbGroup->addItems(m_arg.GroupList);
    ShowRecord();
}

TconfsagyosubForm::~TconfsagyosubForm() = default;

void TconfsagyosubForm::FormShow()
{
    ShowRecord();
}

void TconfsagyosubForm::showColor(const QColor &color)
{
    m_color = color;
    ui->pnlColor->setStyleSheet(
        QStringLiteral("QFrame#pnlColor { background: %1; }").arg(color.name()));
}

void TconfsagyosubForm::ShowRecord()
{
    const TMSagyo &g = m_arg.Sagyo;
    ui->edtName->setText(g.SAGYO_NAME);
    ui->edtKigo->setText(g.SAGYO_KIGO);
    showColor(Fjutil::BgrToColor(g.COLOR));
    int group = -1;
    // An item such as "3=name" matches SGROUP_NO 3 by the part before '='. With no match the index
    // stays -1 and nothing is selected.
    for (int i = 0; i < ui->cmbGroup->count(); ++i)
        if (ui->cmbGroup->itemText(i).section(u'=', 0, 0) == QString::number(g.SGROUP_NO))
            group = i;
    ui->cmbGroup->setCurrentIndex(group);
    ui->btnExec->setEnabled(false);
    ui->btnRollback->setEnabled(false);
    // The built-in work type keeps its name and symbol.
    const bool builtIn = g.SAGYO_NO == Confcomm::BuiltInSagyoMax;
    ui->edtName->setEnabled(!builtIn);
    ui->edtKigo->setEnabled(!builtIn);
    (builtIn ? static_cast<QWidget *>(ui->btnColor) : ui->edtName)->setFocus();
}

TMSagyo TconfsagyosubForm::ReadRecord() const
{
    TMSagyo g = m_arg.Sagyo;
    g.SAGYO_NAME = ui->edtName->text();
    g.SAGYO_KIGO = ui->edtKigo->text();
    // The colour is packed with red in the low byte and blue in the third byte: red 255, green 0,
    // blue 16 gives 0x1000FF.
    g.COLOR = m_color.red() | (m_color.green() << 8) | (m_color.blue() << 16);
    bool number = false;
    const int group = ui->cmbGroup->currentText().section(u'=', 0, 0).toInt(&number);
    // The stored group stays when nothing is selected or when the item does not start with a
    // number.
    if (ui->cmbGroup->currentIndex() >= 0 && number)
        g.SGROUP_NO = group;
    return g;
}

void TconfsagyosubForm::edtNameChange()
{
    // Storing needs both a name and a symbol; rollback is offered after any change.
    ui->btnExec->setEnabled(!ui->edtName->text().isEmpty() && !ui->edtKigo->text().isEmpty());
    ui->btnRollback->setEnabled(true);
}

void TconfsagyosubForm::edtNameExit(QLineEdit *edit)
{
    if (Confform::LeaveNameOrMark(edit, ui->edtName, ui->edtKigo))
        edtNameChange();
}

void TconfsagyosubForm::btnColorClick()
{
    const QColor chosen = Seams::AskColor(this, m_color);
    // A cancelled choice gives an invalid colour, and choosing the same colour again counts as no
    // change.
    if (!chosen.isValid() || chosen == m_color)
        return;
    showColor(chosen);
    edtNameChange();
}

bool TconfsagyosubForm::btnExecClick()
{
    // The built-in type's name and symbol are disabled and are left as they are.
    if (ui->edtName->isEnabled()) {
        edtNameExit(ui->edtName);
        edtNameExit(ui->edtKigo);
    }
    TMSagyo g = ReadRecord();
    QString error;
    bool stored = false;
    {
        // The wait cursor ends with this block, before any message is shown.
        TWaitCursor wait;
        stored = m_arg.AddMode == 1 ? Confcomm::InsertSagyo(*m_arg.RecordSet, g, *m_arg.Sql, error)
                                    : Confcomm::UpdateSagyo(*m_arg.RecordSet, g, *m_arg.Sql, error);
    }
    if (!stored) {
        // A declined duplicate question leaves no error text.
        if (!error.isEmpty())
            MKCommon->ErrorMsg(error);
        return false;
    }
    // The caller's list is updated only after the database has taken the record. In change mode
    // the argument's record is replaced too, so rollback then shows what was stored.
    if (m_arg.AddMode == 1) {
        m_arg.List->append(g);
    } else {
        m_arg.Sagyo = g;
        (*m_arg.List)[m_arg.Index] = g;
    }
    // The callback clears the argument's record and shows it, ready for another entry.
    entryStored(m_arg.AddMode == 1, ui->btnExec, [this] {
        Confcomm::ClearSagyo(m_arg.Sagyo);
        ShowRecord();
    });
    return true;
}

void TconfsagyosubForm::btnRollbackClick()
{
    ShowRecord();
}

bool TconfsagyosubForm::FormCloseQuery()
{
    // The callback stores through btnExecClick and reports whether that worked.
    return Confform::QueryClose(ui->pnlTitle, ui->btnExec, ui->LblNotSaved,
                                [this] { return btnExecClick(); });
}

bool ShowConfSagyoSub(const TConfSagyoArg &arg)
{
    return Confform::ShowModal<TconfsagyosubForm>(arg);
}
