/*
 * Setting window for the ends of six wage bands. Each row runs from the end of the row above (0000
 * for the first row) to its own end in HHMM, and the last end is fixed at 2400. FormShow reads the
 * settings into m_system and shows bounds 1 to 5. An edit in the end column goes through
 * Confshiftsub::BeginTimeEdit and Confsettings::CommitBandEnd, which may rewrite all six ends, and
 * enables Save and Rollback. Save writes a copy of m_system with the grid's bounds, then reads the
 * settings again and redraws. Rollback redraws from m_system. A band that follows one ending at
 * 2400 is not editable and is painted in the disabled colour.
 */
#include "masters/Confgqtime.h"
#include "ui_Confgqtime.h"

#include "foundation/Extgrids.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "foundation/Gridutil.h"
#include "masters/Confform.h"
#include "masters/Confsettings.h"
#include "masters/Confshiftsub.h"
#include "planning/Kkeikakucomm.h"
#include "platform/CommaText.h"
#include "platform/Waitcursor.h"

#include <QLineEdit>
#include <QPainter>

TconfgqtimeForm::TconfgqtimeForm(QWidget *owner)
    : TConfDialog(owner), ui(std::make_unique<Ui::TconfgqtimeForm>())
{
    ui->setupUi(this);
    ui->PnlMessage->hide();
    Confform::SetUpForm(this, false);
    ui->btnKihonExec->setIcon(Resbitmap::GlyphIcon(QStringLiteral("SAVE")));
    ui->btnKihonRollback->setIcon(Resbitmap::GlyphIcon(QStringLiteral("ROLLBACK")));
    ui->btnExit1->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    ui->btnKihonExec->setEnabled(false);
    ui->btnKihonRollback->setEnabled(false);

    TMoreStringGrid *grid = ui->GridGQ;
    grid->setFont(font());
    // The grid has three columns (name, start, end) and seven rows. Row 0 is given a height of 0
    // so it does not show. With two fixed columns, only the end column can be selected.
    grid->SetColCount(3);
    grid->SetRowCount(7);
    grid->SetFixedCols(2);
    grid->SetFixedRows(1);
    grid->SetDefaultRowHeight(24);
    grid->SetRowHeights(0, 0);
    grid->SetCellWidths(QStringLiteral("61,70,46"));
    grid->SetOptions(TStringGrid::Editing);
    grid->SetScrollBars(TStringGrid::ScrollNone);
    grid->SetDefaultDrawing(false);
    grid->SetDoubleBuffered(true);
    grid->SetGridLineWidth(0);
    // The list starts with an empty item for row 0; names.value(r) gives an empty string for any
    // row beyond the list.
    const QStringList names =
        CommaText::Split(QStringLiteral(",時給1,時給2,時給3,時給4,時給5,時給6"));
    for (int r = 0; r < 7; ++r)
        grid->SetCells(0, r, names.value(r));
    connect(grid, &TStringGrid::OnSelectCell, this,
            [this](TStringGrid *s, int c, int r, TCanSelect &a) { GridGQSelectCell(s, c, r, a); });
    connect(grid, &TStringGrid::OnGetEditText, this,
            [this](TStringGrid *s, int c, int r, QString &t) { GridGQGetEditText(s, c, r, t); });
    connect(
        grid, &TStringGrid::OnSetEditText, this,
        [this](TStringGrid *s, int c, int r, const QString &t) { GridGQSetEditText(s, c, r, t); });
    connect(grid, &TStringGrid::OnKeyDown, this,
            [this](TStringGrid *s, int &k, Qt::KeyboardModifiers m) { GridGQKeyDown(s, k, m); });
    connect(grid, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *s, QPainter *p, int c, int r, const QRect &rc,
                   TStringGrid::DrawState st) { GridGQDrawCell(s, p, c, r, rc, st); });
    // The input method is switched off while the grid has the focus, so that times are typed as
    // plain digits, and switched back on when the focus leaves.
    connect(grid, &TStringGrid::OnEnter, this,
            [](TStringGrid *s) { s->setAttribute(Qt::WA_InputMethodEnabled, false); });
    connect(grid, &TStringGrid::OnExit, this,
            [](TStringGrid *s) { s->setAttribute(Qt::WA_InputMethodEnabled, true); });
    connect(ui->btnKihonExec, &QPushButton::clicked, this, &TconfgqtimeForm::btnKihonExecClick);
    connect(ui->btnKihonRollback, &QPushButton::clicked, this,
            &TconfgqtimeForm::btnKihonRollbackClick);
    // For a visible dialog, QDialog::close goes through reject(), so the Exit button asks the same
    // not-saved question as Esc and the close box.
    connect(ui->btnExit1, &QPushButton::clicked, this, &QDialog::close);
}

TconfgqtimeForm::~TconfgqtimeForm()
{
    // A focused box reports its exit while the children are destroyed, after
    // this form is gone: its handlers must not run then.
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

void TconfgqtimeForm::FormShow()
{
    TWaitCursor wait;
    // If reading fails, the error is shown, m_system keeps what it held before, and the bands are
    // still drawn from it.
    readSystem();
    showBands();
}

void TconfgqtimeForm::readSystem()
{
    QString error;
    if (!Confsettings::ReadSettings(m_system, error))
        MKCommon->ErrorMsg(error);
}

void TconfgqtimeForm::showBands()
{
    // Each bound is padded to four digits and kept between 0000 and 2400; for example, 930 becomes
    // "0930". Both buttons are disabled here because the grid now matches m_system.
    for (int r = 1; r <= 5; ++r)
        ui->GridGQ->SetCells(
            2, r,
            Fjutil::NormalizeTimeInput(QString::asprintf("%4.4d", m_system.WageBandBounds[r]),
                                       QStringLiteral("0000"), QStringLiteral("2400")));
    ui->GridGQ->SetCells(2, 6, QStringLiteral("2400"));
    ui->GridGQ->InvalidateGrid();
    ui->btnKihonExec->setEnabled(false);
    ui->btnKihonRollback->setEnabled(false);
}

std::array<QString, 6> TconfgqtimeForm::ends() const
{
    std::array<QString, 6> out;
    // Rows 1 to 6 of the end column go to indexes 0 to 5.
    for (int r = 1; r <= 6; ++r)
        out[r - 1] = ui->GridGQ->Cells(2, r);
    return out;
}

void TconfgqtimeForm::GridGQSelectCell(TStringGrid *sender, int, int row, TCanSelect &)
{
    // Row 1 is always editable. Rows 2 to 5 are editable only while the row above does not end at
    // 2400, and row 6 never is. For example, if row 3 ends at 2400, row 4 is locked.
    const bool editable =
        row == 1 || (row < 6 && ui->GridGQ->Cells(2, row - 1) != QLatin1String("2400"));
    TStringGrid::GridOptions options = sender->Options();
    options.setFlag(TStringGrid::Editing, editable);
    sender->SetOptions(options);
    sender->setAttribute(Qt::WA_InputMethodEnabled, false);
}

void TconfgqtimeForm::GridGQGetEditText(TStringGrid *sender, int, int, QString &text)
{
    Confshiftsub::BeginTimeEdit(m_edit, sender, text);
}

void TconfgqtimeForm::GridGQSetEditText(TStringGrid *sender, int col, int row, const QString &text)
{
    // Only the end column of rows 1 to 5 is committed, and only when Fjutil::SameAsLastEdit
    // accepts the text against m_edit. A value that CommitBandEnd refuses puts back the text the
    // cell had when the edit began.
    if (col != 2 || row < 1 || row > 5 || !Fjutil::SameAsLastEdit(m_edit, text))
        return;
    std::array<QString, 6> bands = ends();
    if (!Confsettings::CommitBandEnd(row, text, bands, m_system)) {
        sender->SetCells(col, row, m_edit.InitialText);
        return;
    }
    // CommitBandEnd may change rows other than the one edited, so all six ends are written back.
    for (int r = 1; r <= 6; ++r)
        sender->SetCells(2, r, bands[r - 1]);
    // Save and Rollback are enabled only when the edited row ends up different from its text at
    // the start of the edit. Nothing here ever disables them.
    if (bands[row - 1] != m_edit.InitialText) {
        ui->btnKihonExec->setEnabled(true);
        ui->btnKihonRollback->setEnabled(true);
    }
    sender->InvalidateGrid();
}

void TconfgqtimeForm::GridGQKeyDown(TStringGrid *sender, int &key, Qt::KeyboardModifiers)
{
    // Enter moves to the cell below while a cell is being edited, except on the last row. Setting
    // key to 0 stops the grid from handling the key as well.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && sender->EditorMode() &&
        sender->Row() < sender->RowCount() - 1) {
        sender->HideEditor();
        sender->FocusCell(sender->Col(), sender->Row() + 1);
        key = 0;
    }
}

void TconfgqtimeForm::GridGQDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                                     const QRect &rect, TStringGrid::DrawState state)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    // A row counts as empty when the row above ends at 2400; row 1 is never empty.
    const bool empty = row >= 2 && grid->Cells(2, row - 1) == QLatin1String("2400");
    const QColor spare = Fjutil::BgrToColor(ColorSettings.DisabledColor);
    painter->setPen(Qt::black);
    if (col == 0) {
        painter->fillRect(rect, Fjutil::BgrToColor(ColorSettings.FixedColor));
        grid->DrawCC(rect, grid->Cells(col, row));
        grid->LineRB(rect, 1, Qt::black, Qt::SolidLine, Qt::SolidLine);
    } else if (col == 1) {
        painter->fillRect(rect, empty ? spare : Fjutil::BgrToColor(ColorSettings.InputColor));
        if (!empty) {
            // The start is the end of the row above, and 0 for row 1. For example, if row 2 ends
            // at 1730, row 3 shows 1730 in HHMMToDisp form followed by " ～ ".
            const int start = row == 1 ? 0 : grid->Cells(2, row - 1).toInt();
            grid->DrawRC(rect.adjusted(0, 0, -2, 0),
                         Fjutil::HHMMToDisp(start, false) + QStringLiteral(" ～ "));
        }
        grid->LineRB(rect, 1, Qt::black, Qt::SolidLine, Qt::NoPen);
    } else {
        const QColor back =
            state & TStringGrid::StateFocused    ? Fjutil::BgrToColor(ColorSettings.FocusedColor)
            : state & TStringGrid::StateSelected ? Fjutil::BgrToColor(ColorSettings.SelectedColor)
                                                 : Fjutil::BgrToColor(ColorSettings.EvenRowColor);
        const QString text = grid->Cells(2, row);
        bool ok = false;
        const int value = text.toInt(&ok);
        // A cell whose text is not a number is drawn blank.
        const QString shown = ok ? Fjutil::HHMMToDisp(value, false) : QString();
        if (empty) {
            painter->fillRect(rect, spare);
        } else if (row == 6) {
            painter->fillRect(rect, back);
            grid->DrawCC(rect, shown);
        } else {
            painter->fillRect(rect, back);
            DrawFramedCell(painter, GetFramedCellRect(rect), shown, false, false,
                           bool(state & TStringGrid::StateSelected));
        }
        grid->LineRB(rect, 1, Qt::black, Qt::SolidLine, Qt::SolidLine);
    }
    // Blt is called once per cell, after all of that cell's drawing.
    grid->Blt();
}

bool TconfgqtimeForm::btnKihonExecClick()
{
    ui->GridGQ->HideEditor();
    TWaitCursor wait;
    // The bounds are placed in a copy of m_system, and a cell that is not a number is stored as
    // 2400. WriteSettings receives both the old and the new values.
    TMSystem edited = m_system;
    for (int r = 1; r <= 5; ++r) {
        bool ok = false;
        const int value = ui->GridGQ->Cells(2, r).toInt(&ok);
        edited.WageBandBounds[r] = ok ? value : 2400;
    }
    QString error;
    if (!Confsettings::WriteSettings(m_system, edited, m_sql, error)) {
        MKCommon->ErrorMsg(error);
        return false;
    }
    // After a successful write, the settings are read again so that m_system matches what was
    // stored, and showBands disables both buttons. Setting m_saved here, rather than calling
    // entryStored, keeps the window open.
    readSystem();
    showBands();
    m_saved = true;
    return true;
}

void TconfgqtimeForm::btnKihonRollbackClick()
{
    // Rollback redraws from m_system without reading the settings again.
    showBands();
}

bool TconfgqtimeForm::FormCloseQuery()
{
    ui->pnlTitle->setFocus();
    // Any open cell edit is ended before QueryClose reads the state of the Save button.
    ui->GridGQ->HideEditor();
    // Saving while closing uses btnKihonExecClick, so a failed write keeps the window and its
    // input.
    return Confform::QueryClose(ui->pnlTitle, ui->btnKihonExec, ui->LblNotSaved,
                                [this] { return btnKihonExecClick(); });
}

bool ShowConfGqTime(QWidget *owner)
{
    // True when a save succeeded at least once while the window was open.
    return Confform::ShowModal<TconfgqtimeForm>(owner);
}
