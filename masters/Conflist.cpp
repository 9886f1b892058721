/*
 * Shared logic of the list screens. A subclass constructor calls bindControls, and the first show
 * runs FormShow, which loads the entries through the subclass. Grid row 0 holds the headings and
 * row r shows entry r - 1. After each click, edit, delete or move, UpdateButtons asks the subclass
 * which buttons work for the entry count and current row. A move enables SortSave, which then also
 * marks the order as unsaved: FormCloseQuery asks before closing, and LoadList disables it again.
 */
#include "masters/Conflist.h"

#include "foundation/Confcomm.h"
#include "foundation/Dbunit.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "masters/Confform.h"
#include "platform/Seams.h"
#include "platform/Waitcursor.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

TConfListForm::TConfListForm(QWidget *owner)
    : QDialog(owner), m_rs(std::make_unique<TRecordSet>(Database))
{
}

TConfListForm::~TConfListForm() = default;

void TConfListForm::bindControls(const TControls &controls, const QString &widths)
{
    m_c = controls;
    TMoreStringGrid *g = m_c.Grid;
    g->SetFixedCols(0);
    g->SetOptions(TStringGrid::RowSelect);
    g->SetScrollBars(TStringGrid::ScrollVertical);
    // Default drawing is off so GridMainDrawCell paints every cell, headings included.
    g->SetDefaultDrawing(false);
    g->FullCustomDrawing = true;
    g->setFont(font());
    g->SetColCount(int(Extgrids::CommaTextItems(widths).size()));
    Mkcomm::SetGridWidth(g, m_c.GridTitle->text(), widths);
    // The grid starts without data rows until LoadList runs.
    Fjutil::SetGridDataRows(g, 0);
    connect(g, &TStringGrid::OnDrawCell, this, [this](TStringGrid *sender, QPainter *painter, int col, int row,
                           const QRect &rect, TStringGrid::DrawState state) {
        GridMainDrawCell(sender, painter, col, row, rect, state);
    });
    connect(g, &TStringGrid::OnClick, this, [this](TStringGrid *sender) { GridMainClick(sender); });
    connect(g, &TStringGrid::OnDblClick, this, [this](TStringGrid *sender) { GridMainDblClick(sender); });
    // The press position is kept because the double-click handler gets no position of its own;
    // GridMainDblClick maps it to a cell.
    connect(g, &TStringGrid::OnMouseDown, this, [this](TStringGrid *, QMouseEvent *event) {
        m_lastPress = event->position().toPoint();
    });
    connect(m_c.Add, &QAbstractButton::clicked, this, &TConfListForm::btnAddClick);
    connect(m_c.Mod, &QAbstractButton::clicked, this, &TConfListForm::btnModClick);
    connect(m_c.Del, &QAbstractButton::clicked, this, &TConfListForm::btnDelClick);
    // Both arrows go to one handler, which tells the direction from the button passed.
    connect(m_c.Up, &QAbstractButton::clicked, this, [this] { btnSeqDownClick(m_c.Up); });
    connect(m_c.Down, &QAbstractButton::clicked, this, [this] { btnSeqDownClick(m_c.Down); });
    connect(m_c.SortSave, &QAbstractButton::clicked, this, &TConfListForm::btnSortSaveClick);
    UpdateButtons();
    // SortSave is disabled after UpdateButtons: no order has been changed yet.
    m_c.SortSave->setEnabled(false);
}

void TConfListForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The flag makes FormShow run on the first show only, so showing the dialog again does not
    // reload.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TConfListForm::FormShow()
{
    LoadList();
    m_c.Grid->InvalidateGrid();
}

void TConfListForm::LoadList()
{
    {
        TWaitCursor wait;
        loadEntries();
    }
    // Grid rows are set after loading because entryCount depends on the freshly read list.
    Fjutil::SetGridDataRows(m_c.Grid, entryCount());
    selectRow(1);
    // A freshly loaded order counts as stored.
    m_c.SortSave->setEnabled(false);
}

void TConfListForm::selectRow(int row)
{
    // The row is clamped to the data rows. Example: with RowCount 4, row 0 becomes 1 and row 9
    // becomes 3, so deleting the first entry still selects one.
    m_c.Grid->FocusCell(0, qBound(1, row, m_c.Grid->RowCount() - 1));
    m_c.Grid->InvalidateGrid();
    UpdateButtons();
}

void TConfListForm::UpdateButtons()
{
    // The grid row is passed as is, so r = 1 means the first entry.
    const TButtons b = buttonStates(entryCount(), m_c.Grid->Row());
    m_c.Add->setEnabled(b.Add);
    m_c.Up->setEnabled(b.Up);
    m_c.Down->setEnabled(b.Down);
    m_c.Mod->setEnabled(b.Mod);
    m_c.Del->setEnabled(b.Del);
    updateOwnButtons(entryCount(), m_c.Grid->Row());
}

void TConfListForm::GridMainClick(TStringGrid *)
{
    UpdateButtons();
}

void TConfListForm::GridMainDblClick(TStringGrid *sender)
{
    int col = -1, row = -1;
    sender->MouseToCell(m_lastPress.x(), m_lastPress.y(), col, row);
    // The heading row counts only when m_headingOpens is set; a press outside any cell is ignored,
    // as is a disabled Mod button.
    if (row >= (m_headingOpens ? 0 : 1) && m_c.Mod->isEnabled())
        btnModClick();
}

void TConfListForm::GridMainDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                                     const QRect &rect, TStringGrid::DrawState state)
{
    auto *g = static_cast<TMoreStringGrid *>(sender);
    // The background is filled first, then text is drawn 3 pixels in from each side.
    painter->fillRect(rect, Fjutil::GetGridCellColor(col, row, state, true, ColorSettings));
    const QRect area = rect.adjusted(3, 0, -3, 0);
    painter->setPen(Qt::black);
    // Rows beyond entryCount get only the background.
    if (row == 0)
        g->DrawLC(area, g->Cells(col, row));
    else if (row <= entryCount())
        drawEntry(g, col, row - 1, area);
}

void TConfListForm::btnAddClick()
{
    // After a stored add, the grid grows to the new count and the last row is selected.
    if (editEntry(-1)) {
        Fjutil::SetGridDataRows(m_c.Grid, entryCount());
        selectRow(entryCount());
    }
    UpdateButtons();
}

void TConfListForm::btnModClick()
{
    const int row = m_c.Grid->Row();
    // A stale current row outside the data is ignored.
    if (row < 1 || row > entryCount())
        return;
    if (editEntry(row - 1))
        selectRow(row);
    UpdateButtons();
}

void TConfListForm::btnDelClick()
{
    const int row = m_c.Grid->Row();
    if (row < 1 || row > entryCount() || !m_c.Del->isEnabled())
        return;
    // Only a Yes answer goes on to delete.
    if (MKCommon->QueryMsg(entryName(row - 1) + m_c.ConfirmDelete->text(), 1) != Seams::IdYes)
        return;
    QString error;
    if (deleteEntry(row - 1, error)) {
        Fjutil::SetGridDataRows(m_c.Grid, entryCount());
        // The row above is selected; selectRow clamps row 0 to 1.
        selectRow(row - 1);
    } else {
        MKCommon->ErrorMsg(error);
    }
    UpdateButtons();
}

void TConfListForm::btnSeqDownClick(QObject *sender)
{
    const bool up = sender == m_c.Up;
    if (!(up ? m_c.Up : m_c.Down)->isEnabled())
        return;
    moveEntry(up);
    // From here the order counts as unsaved until btnSortSaveClick stores it.
    m_c.SortSave->setEnabled(true);
    UpdateButtons();
}

bool TConfListForm::btnSortSaveClick()
{
    // The row is remembered because LoadList selects row 1; it is selected again after the reload.
    const int row = m_c.Grid->Row();
    QString error;
    if (!saveOrder(error)) {
        MKCommon->ErrorMsg(error);
        return false;
    }
    LoadList();
    selectRow(row);
    return true;
}

bool TConfListForm::FormCloseQuery()
{
    if (!m_c.SortSave->isEnabled())
        return true;
    // The question appears only when a changed order is still unsaved; AskSaveOnClose can store it
    // through btnSortSaveClick.
    return Confform::AskSaveOnClose(m_c.NotSaved->text(), [this] { return btnSortSaveClick(); });
}

void TConfListForm::reject()
{
    // The dialog closes only when FormCloseQuery allows it.
    if (FormCloseQuery())
        QDialog::reject();
}
