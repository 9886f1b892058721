#include "masters/Confkubun.h"
#include "ui_Confkubun.h"

#include "foundation/Dbunit.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Mkcommc.h"
#include "foundation/Mkutil2.h"
#include "masters/Confform.h"
#include "masters/Confkubunsub.h"
#include "platform/Seams.h"

#include <QMouseEvent>
#include <QPainter>

namespace Confkubun {

TButtons ButtonStates(int n, int r)
{
    return {n < 1000, n >= 7 && r >= 7, n > 6 && r > 5 && r<n, n> 0, n > 0 && r > 5};
}

} // namespace Confkubun

TconfkubunForm::TconfkubunForm(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TconfkubunForm>()),
      m_rs(std::make_unique<TRecordSet>(Database))
{
    ui->setupUi(this);
    ui->PnlMessage->hide();
    Confform::SetUpForm(this);
    const std::pair<QAbstractButton *, const char *> glyphs[] = {
        {ui->SpbHelp, "HELP"},  {ui->btnAdd, "ADDNEW"}, {ui->btnMod, "MODIFY"},
        {ui->btnDel, "DELETE"}, {ui->btnExit, "CLOSE"}, {ui->btnSortSave, "SAVE"},
    };
    for (const auto &[button, name] : glyphs)
        button->setIcon(Mkutil2::GlyphIcon(QString::fromLatin1(name)));

    TMoreStringGrid *grid = ui->GridMain;
    grid->SetFixedCols(0);
    grid->SetOptions(TStringGrid::RowSelect);
    grid->SetScrollBars(TStringGrid::ScrollVertical);
    grid->SetDefaultDrawing(false);
    grid->FullCustomDrawing = true;
    grid->setFont(font());
    grid->SetColCount(3);
    Mkcomm::SetGridWidth(grid, ui->LblGridTitle->text(), QStringLiteral("32,130,60"));
    Fjutil::SetGridDataRows(grid, 0);
    grid->OnDrawCell = [this](TStringGrid *sender, QPainter *painter, int col, int row,
                              const QRect &rect, TStringGrid::DrawState state) {
        GridMainDrawCell(sender, painter, col, row, rect, state);
    };
    grid->OnClick = [this](TStringGrid *sender) { GridMainClick(sender); };
    grid->OnDblClick = [this](TStringGrid *sender) { GridMainDblClick(sender); };
    grid->OnMouseDown = [this](TStringGrid *, QMouseEvent *event) {
        m_lastPress = event->position().toPoint();
    };

    connect(ui->btnAdd, &QPushButton::clicked, this, &TconfkubunForm::btnAddClick);
    connect(ui->btnMod, &QPushButton::clicked, this, &TconfkubunForm::btnModClick);
    connect(ui->btnDel, &QPushButton::clicked, this, &TconfkubunForm::btnDelClick);
    connect(ui->btnSeqUp, &QPushButton::clicked, this, [this] { btnSeqDownClick(ui->btnSeqUp); });
    connect(ui->btnSeqDown, &QPushButton::clicked, this,
            [this] { btnSeqDownClick(ui->btnSeqDown); });
    connect(ui->btnSortSave, &QPushButton::clicked, this, &TconfkubunForm::btnSortSaveClick);
    connect(ui->btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->SpbHelp, &QToolButton::clicked, this, [] { Mkcommc::PressHelpKey(); });
    UpdateButtons();
    ui->btnSortSave->setEnabled(false);
}

TconfkubunForm::~TconfkubunForm() = default;

void TconfkubunForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TconfkubunForm::FormShow()
{
    LoadList();
    ui->GridMain->InvalidateGrid();
}

void TconfkubunForm::LoadList()
{
    {
        Confform::WaitCursor wait;
        QString error;
        if (Confcomm::LoadKubunList(*m_rs, m_list, error)) {
            // Entry 0 is the system's own and never shown.
            if (!m_list.isEmpty())
                m_list.removeFirst();
        } else {
            MKCommon->ErrorMsg(error);
        }
    }
    Fjutil::SetGridDataRows(ui->GridMain, int(m_list.size()));
    selectRow(1);
    ui->btnSortSave->setEnabled(false);
}

void TconfkubunForm::selectRow(int row)
{
    ui->GridMain->FocusCell(0, qBound(1, row, ui->GridMain->RowCount() - 1));
    ui->GridMain->InvalidateGrid();
    UpdateButtons();
}

void TconfkubunForm::UpdateButtons()
{
    const auto b = Confkubun::ButtonStates(int(m_list.size()), ui->GridMain->Row());
    ui->btnAdd->setEnabled(b.Add);
    ui->btnSeqUp->setEnabled(b.Up);
    ui->btnSeqDown->setEnabled(b.Down);
    ui->btnMod->setEnabled(b.Mod);
    ui->btnDel->setEnabled(b.Del);
}

void TconfkubunForm::GridMainClick(TStringGrid *)
{
    UpdateButtons();
}

void TconfkubunForm::GridMainDblClick(TStringGrid *sender)
{
    int col = -1, row = -1;
    sender->MouseToCell(m_lastPress.x(), m_lastPress.y(), col, row);
    if (row >= sender->FixedRows() && ui->btnMod->isEnabled())
        btnModClick();
}

void TconfkubunForm::GridMainDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                                      const QRect &rect, TStringGrid::DrawState state)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    painter->fillRect(rect, Fjutil::GetGridCellColor(col, row, state, true, ColorSettings));
    const QRect area = rect.adjusted(3, 0, -3, 0);
    painter->setPen(Qt::black);
    if (row == 0) {
        grid->DrawLC(area, grid->Cells(col, row));
        return;
    }
    if (row > m_list.size())
        return;
    const TMKubun &k = m_list[row - 1];
    switch (col) {
    case 0:
        grid->DrawRC(area, QString::number(row));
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

void TconfkubunForm::btnAddClick()
{
    TConfKubunArg arg{this, m_rs.get(), &m_sql, {}, &m_list, -1, 1};
    Confcomm::ClearKubun(arg.Kubun);
    const Confcomm::TEditingListGuard guard(m_list);
    if (ShowConfKubunSub(arg)) {
        Fjutil::SetGridDataRows(ui->GridMain, int(m_list.size()));
        selectRow(int(m_list.size()));
    }
    UpdateButtons();
}

void TconfkubunForm::btnModClick()
{
    const int row = ui->GridMain->Row();
    if (row < 1 || row > m_list.size())
        return;
    const TConfKubunArg arg{this, m_rs.get(), &m_sql, m_list[row - 1], &m_list, row - 1, 0};
    const Confcomm::TEditingListGuard guard(m_list);
    if (ShowConfKubunSub(arg))
        selectRow(row);
    UpdateButtons();
}

void TconfkubunForm::btnDelClick()
{
    const int row = ui->GridMain->Row();
    if (row < 1 || row > m_list.size() || !ui->btnDel->isEnabled())
        return;
    if (MKCommon->QueryMsg(m_list[row - 1].KUBUN_NAME + ui->LblConfirmDelete->text(), 1) !=
        Seams::IdYes)
        return;
    QString error;
    if (Confcomm::DeleteKubun(*m_rs, m_list, row - 1, m_sql, error)) {
        m_list.removeAt(row - 1);
        Fjutil::SetGridDataRows(ui->GridMain, int(m_list.size()));
        selectRow(row - 1);
    } else {
        MKCommon->ErrorMsg(error);
    }
    UpdateButtons();
}

void TconfkubunForm::btnSeqDownClick(QObject *sender)
{
    const bool up = sender == ui->btnSeqUp;
    if (!(up ? ui->btnSeqUp : ui->btnSeqDown)->isEnabled())
        return;
    Fjutil::MoveGridRow(ui->GridMain, m_list, up);
    ui->btnSortSave->setEnabled(true);
    UpdateButtons();
}

bool TconfkubunForm::btnSortSaveClick()
{
    const int row = ui->GridMain->Row();
    QString error;
    if (!Confcomm::SaveKubunOrder(*m_rs, m_list, m_sql, error)) {
        MKCommon->ErrorMsg(error);
        return false;
    }
    LoadList();
    selectRow(row);
    return true;
}

bool TconfkubunForm::FormCloseQuery()
{
    if (!ui->btnSortSave->isEnabled())
        return true;
    return Confform::AskSaveOnClose(ui->LblNotSaved->text(), [this] { return btnSortSaveClick(); });
}

void TconfkubunForm::reject()
{
    if (FormCloseQuery())
        QDialog::reject();
}

void ShowConfKubun(QWidget *owner)
{
    TconfkubunForm form(owner);
    form.exec();
}
