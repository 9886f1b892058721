/*
 * Employment-type list screen built on TConfListForm. The constructor binds the form's own widgets
 * to the shared list logic. The overrides then supply the list, the button rules and the drawing.
 * Loading, editing, deleting and reordering all act on m_list, whose entry i is shown in grid row
 * i + 1. The add and change dialog gets a pointer to m_list and writes stored entries into it.
 */
#include "masters/Confkubun.h"
#include "ui_Confkubun.h"

#include "foundation/Dbunit.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Formhelp.h"
#include "foundation/Resbitmap.h"
#include "masters/Confform.h"
#include "masters/Confkubunsub.h"

namespace Confkubun {

TConfListForm::TButtons ButtonStates(int n, int r)
{
    // Fields in TButtons order: Add, Up, Down, Mod, Del. Example: n = 8, r = 6 gives Add yes, Up
    // no (r < 7), Down yes (6 < 8), Mod yes, Del yes; r = 5 leaves only Add and Mod.
    return {n < 1000, n >= 7 && r >= 7, n > 6 && r > 5 && r<n, n> 0, n > 0 && r > 5};
}

} // namespace Confkubun

TconfkubunForm::TconfkubunForm(QWidget *owner)
    : TConfListForm(owner), ui(std::make_unique<Ui::TconfkubunForm>())
{
    ui->setupUi(this);
    ui->PnlMessage->hide();
    Confform::SetUpForm(this);
    const std::pair<QAbstractButton *, const char *> glyphs[] = {
        {ui->SpbHelp, "HELP"},  {ui->btnAdd, "ADDNEW"}, {ui->btnMod, "MODIFY"},
        {ui->btnDel, "DELETE"}, {ui->btnExit, "CLOSE"}, {ui->btnSortSave, "SAVE"},
    };
    for (const auto &[button, name] : glyphs)
        button->setIcon(Resbitmap::GlyphIcon(QString::fromLatin1(name)));
    // Three comma items in the widths give the grid three columns, matching the three cases of
    // drawEntry.
    bindControls({ui->GridMain, ui->btnAdd, ui->btnMod, ui->btnDel, ui->btnSeqUp, ui->btnSeqDown,
                  ui->btnSortSave, ui->LblGridTitle, ui->LblNotSaved, ui->LblConfirmDelete},
                 QStringLiteral("32,130,60"));
    connect(ui->btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->SpbHelp, &QToolButton::clicked, this, [] { Mkcommc::PressHelpKey(); });
}

TconfkubunForm::~TconfkubunForm() = default;

void TconfkubunForm::loadEntries()
{
    QString error;
    if (!Confcomm::LoadKubunList(*m_rs, m_list, error)) {
        MKCommon->ErrorMsg(error);
        return;
    }
    // Entry 0 is the system's own and never shown.
    if (!m_list.isEmpty())
        m_list.removeFirst();
}

bool TconfkubunForm::editEntry(int index)
{
    // The dialog gets this list's record set, statements and a pointer to m_list, so it can append
    // or replace entries itself; AddMode is 1 exactly when index is -1.
    TConfKubunArg arg{this, m_rs.get(), &m_sql, {}, &m_list, index, index < 0 ? 1 : 0};
    if (index < 0)
        Confcomm::ClearKubun(arg.Kubun);
    else
        arg.Kubun = m_list[index];
    // The guard lives until the modal dialog returns.
    const Confcomm::TEditingListGuard guard(m_list);
    return ShowConfKubunSub(arg);
}

bool TconfkubunForm::deleteEntry(int index, QString &error)
{
    // The entry leaves m_list only after the database delete succeeds, so the list keeps matching
    // the stored rows.
    if (!Confcomm::DeleteKubun(*m_rs, m_list, index, m_sql, error))
        return false;
    m_list.removeAt(index);
    return true;
}

void TconfkubunForm::moveEntry(bool up)
{
    Fjutil::MoveGridRow(grid(), m_list, up);
}

bool TconfkubunForm::saveOrder(QString &error)
{
    return Confcomm::SaveKubunOrder(*m_rs, m_list, m_sql, error);
}

void TconfkubunForm::drawEntry(TMoreStringGrid *grid, int col, int index, const QRect &area)
{
    const TMKubun &k = m_list[index];
    switch (col) {
    case 0:
        // Column 0 shows the 1-based position, not a stored number.
        grid->DrawRC(area, QString::number(index + 1));
        break;
    case 1:
        grid->DrawLC(area, k.KUBUN_NAME);
        break;
    case 2:
        grid->DrawCC(area, k.KUBUN_KIGO);
        break;
    default:
        break;
    }
}

void ShowConfKubun(QWidget *owner)
{
    TconfkubunForm form(owner);
    form.exec();
}
