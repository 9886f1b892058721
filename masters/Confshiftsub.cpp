/*
 * Backs the dialog that adds or changes one shift pattern. The free functions turn the grid's
 * single time row into a TKinmuTime and back, bound each typed time by its neighbouring cells, and
 * check the row as a whole; the form wires them to the grid's events. ShowRecord fills the
 * controls from m_arg.Shift and ReadRecord reads them back. btnExecClick stores the result through
 * Confcomm, writes it into the caller's list and, in add mode, clears m_arg.Shift for the next
 * pattern. The edit handlers enable Exec and Rollback, ShowRecord turns them off again, and
 * FormCloseQuery uses Exec's state to ask about unsaved changes.
 */
#include "masters/Confshiftsub.h"
#include "foundation/Extgrids.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "foundation/Gridutil.h"
#include "masters/Confform.h"
#include "platform/CommaText.h"
#include "platform/Seams.h"
#include "platform/Waitcursor.h"
#include "ui_Confshiftsub.h"
#include <QPainter>
#include <algorithm>
#include <QRegularExpressionValidator>

namespace Confshiftsub {

namespace {

// The bounds and the rounding direction of each input column.
struct TColumnRule {
    int minCol;           // the cell holding the lower bound; -1 for none
    const char *fixedMax; // a fixed upper bound, or null
    int maxCol;           // else the cell holding the upper bound
    bool isStart;         // rounded like start times (10019), else like end times (10020)
};

// Fills the rule for one of the eight input columns and returns true; any other column returns
// false. Rest starts (4, 7, 10) lie between the work start and end cells. Rest ends (6, 9, 12) lie
// between their own rest's start (col - 2) and the work end, so column 9 takes cell 7 as its lower
// bound.
bool ruleOf(int col, TColumnRule &rule)
{
    switch (col) {
    case 1:
        rule = {-1, "2400", -1, true};
        return true;
    case 3:
        rule = {1, "3600", -1, false};
        return true;
    case 4:
    case 7:
    case 10:
        rule = {1, nullptr, 3, true};
        return true;
    case 6:
    case 9:
    case 12:
        rule = {col - 2, nullptr, 3, false};
        return true;
    default:
        return false;
    }
}

// The eight columns that hold times, in row order; IsTimeRowValid uses them to tell whether a row
// is empty.
constexpr int InputColumns[8] = {1, 3, 4, 6, 7, 9, 10, 12};

} // namespace

bool IsSeparatorColumn(int col)
{
    // Gives true for columns 2, 5, 8 and 11: for col 5, (5 - 2) % 3 == 0. Column 0 is hidden, not
    // a separator.
    return col >= 2 && col < KinmuColumns && (col - 2) % 3 == 0;
}

int NextColumn(int col)
{
    // Each entry is the next input column, so separators are skipped: from 1 the cursor goes to 3,
    // and from 12 to 13, which lies past the grid.
    static constexpr int next[KinmuColumns] = {1, 3, 3, 4, 6, 6, 7, 9, 9, 10, 12, 12, 13};
    return col >= 0 && col < KinmuColumns ? next[col] : KinmuColumns;
}

int PrevColumn(int col)
{
    // Each entry is the previous input column: from 4 back to 3, and from 1 to 0, which callers
    // take as before the first input column. Out-of-range columns also give 0.
    static constexpr int prev[KinmuColumns] = {0, 0, 1, 1, 3, 4, 4, 6, 7, 7, 9, 10, 10};
    return col >= 0 && col < KinmuColumns ? prev[col] : 0;
}

QString CommitTimeCell(int col, const QString &typed, const QStringList &row,
                       const TMSystem &settings)
{
    TColumnRule rule;
    if (!ruleOf(col, rule))
        return QString();
    // row.value gives an empty text for a missing cell, so an empty neighbour is passed as an
    // empty bound, the same as column 1, which has no lower bound.
    const QString min = rule.minCol < 0 ? QString() : row.value(rule.minCol);
    const QString max = rule.fixedMax ? QString::fromLatin1(rule.fixedMax) : row.value(rule.maxCol);
    // Start-like columns (1 and the rest starts) take their rounding direction from RoundStartUp,
    // end-like ones from RoundEndUp; the unit is settings.RoundMinutes.
    const bool roundUp = rule.isStart ? settings.RoundStartUp : settings.RoundEndUp;
    // The time is bound first, then rounded, then bound again, so a time that rounding moves past
    // a bound is brought back into the column's range.
    const QString bound = Fjutil::NormalizeTimeInput(typed, min, max);
    return Fjutil::NormalizeTimeInput(Fjutil::RoundTimeText(bound, roundUp, settings.RoundMinutes),
                                      min, max);
}

TKinmuTime RowToKinmuTime(const QStringList &row)
{
    TKinmuTime t;
    t.Start = row.value(1);
    t.End = row.value(3);
    // Rest i sits at columns 4 + 3i and 6 + 3i: rest 0 at 4 and 6, rest 2 at 10 and 12.
    for (int i = 0; i < 3; ++i) {
        t.RestStart[i] = row.value(4 + 3 * i);
        t.RestEnd[i] = row.value(6 + 3 * i);
    }
    return t;
}

QStringList KinmuTimeToRow(const TKinmuTime &time)
{
    // Builds thirteen empty cells; the separators and column 0 stay empty.
    QStringList row(KinmuColumns);
    row[1] = time.Start;
    row[3] = time.End;
    for (int i = 0; i < 3; ++i) {
        row[4 + 3 * i] = time.RestStart[i];
        row[6 + 3 * i] = time.RestEnd[i];
    }
    return row;
}

bool IsTimeRowValid(const TKinmuTime &time)
{
    // The row form lets the eight input columns be tested in one loop.
    const QStringList row = KinmuTimeToRow(time);
    bool any = false;
    for (int col : InputColumns)
        any = any || !row[col].isEmpty();
    if (!any)
        return true;
    // HHMM texts of four digits order as the times do.
    if (time.Start.size() != 4 || time.End.size() != 4 || time.Start >= time.End)
        return false;
    // Each rest must start at or after the end of the rest before it, and the first at or after
    // the work start. A rest may start exactly when the previous one ends, and its end may equal
    // its start. With start 0900, end 1800 and rests 1200-1300 and 1230-1330, the check fails at
    // 1230 < 1300.
    QString lastEnd = time.Start;
    for (int i = 0; i < 3; ++i) {
        const QString &s = time.RestStart[i];
        const QString &e = time.RestEnd[i];
        // A rest with both times empty is skipped, so rest 2 may be filled while rest 1 is empty;
        // a rest with only one time fails the size test below.
        if (s.isEmpty() && e.isEmpty())
            continue;
        if (s.size() != 4 || e.size() != 4 || s < lastEnd || e < s || e > time.End)
            return false;
        lastEnd = e;
    }
    return true;
}

void BeginTimeEdit(Fjutil::TCellEditTexts &edit, TStringGrid *grid, const QString &text)
{
    Fjutil::BeginCellEdit(edit, text);
    QLineEdit *editor = grid->InplaceEditor();
    editor->setMaxLength(4);
    // A validator is added only when the editor has none, so repeated edits do not stack new ones;
    // the editor, as its parent, owns it.
    if (!editor->validator())
        editor->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,4}")), editor));
    // The input method is turned off so typed digits go straight to the editor rather than through
    // composition.
    editor->setAttribute(Qt::WA_InputMethodEnabled, false);
}

} // namespace Confshiftsub

namespace {

QStringList gridRow(const TStringGrid *grid)
{
    // Row 1 is the grid's only data row; row 0 holds the headings.
    return grid->RowTexts(1);
}

} // namespace

TconfshiftsubForm::TconfshiftsubForm(const TConfShiftArg &arg)
    : TConfDialog(arg.Owner), ui(std::make_unique<Ui::TconfshiftsubForm>()), m_arg(arg)
{
    ui->setupUi(this);
    ui->PnlMessage->hide();
    Confform::SetUpForm(this, false);
    Confform::LimitBytes(ui->edtName, 20);
    Confform::LimitBytes(ui->edtKigo, 4);
    ui->edtRestTime->setMaxLength(4);
    ui->ComboUserBunrui->lineEdit()->setMaxLength(6);
    ui->btnExec->setIcon(Resbitmap::GlyphIcon(QStringLiteral("SAVE")));
    ui->btnRollback->setIcon(Resbitmap::GlyphIcon(QStringLiteral("ROLLBACK")));
    ui->btnCancel->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    ui->btnColor->setIcon(Resbitmap::GlyphIcon(QStringLiteral("COLOR")));

    TMoreStringGrid *grid = ui->GridKinmu;
    Confform::SetUpFixedGrid(grid, Confshiftsub::KinmuColumns, 2, 1, 55, 26);
    grid->SetFixedCols(1);
    // Tab goes from one time to the next, as Enter does, and leaves the grid
    // after the last one.
    grid->SetOptions(TStringGrid::Editing | TStringGrid::Tabs);
    grid->SetDoubleBuffered(true);
    grid->setFont(font());
    // The headings come from the label's comma text, one per column, starting with column 0.
    grid->SetRowTexts(0, CommaText::Split(ui->LblGridTitle->text()));
    // A rest heading stands in two lines, its number over 休憩開始 ～ 休憩終了:
    // the row holds two lines of the grid's font, the CJK fonts being taller
    // than the 30 px the row was drawn for, and the lower line stays clear of
    // the rule drawn three pixels above the row's bottom.
    grid->SetRowHeights(0, std::max(30, 2 * grid->fontMetrics().height() + 8));
    // The rests' separators are 20 px, not 16: their numbers "(1)" to "(3)" are
    // wider than 16 px in the CJK fonts.
    grid->SetCellWidths(QStringLiteral("0,55,16,55,55,20,55,55,20,55,55,20,55"));
    // The select and key handlers steer the cursor past the separators. The edit-text pair binds
    // each typed time, and enter/exit switch the input method.
    connect(grid, &TStringGrid::OnSelectCell, this, [this](TStringGrid *s, int col, int row, TCanSelect &answer) {
        GridKinmuSelectCell(s, col, row, answer);
    });
    connect(grid, &TStringGrid::OnGetEditText, this, [this](TStringGrid *s, int col, int row, QString &text) {
        GridKinmuGetEditText(s, col, row, text);
    });
    connect(grid, &TStringGrid::OnSetEditText, this, [this](TStringGrid *s, int col, int row, const QString &text) {
        GridKinmuSetEditText(s, col, row, text);
    });
    connect(grid, &TStringGrid::OnKeyDown, this, [this](TStringGrid *s, int &key, Qt::KeyboardModifiers modifiers) {
        GridKinmuKeyDown(s, key, modifiers);
    });
    connect(grid, &TStringGrid::OnDrawCell, this, [this](TStringGrid *s, QPainter *painter, int col, int row,
                              const QRect &rect, TStringGrid::DrawState state) {
        GridKinmuDrawCell(s, painter, col, row, rect, state);
    });
    connect(grid, &TStringGrid::OnEnter, this, [this](TStringGrid *s) { GridKinmuEnter(s); });
    connect(grid, &TStringGrid::OnExit, this, [this](TStringGrid *s) { GridKinmuExit(s); });

    // Rest time goes to the change handler too, which puts 0 into it when it is emptied. Only name
    // and mark get the shared exit handler; rest time has its own.
    for (QLineEdit *edit : {ui->edtName, ui->edtKigo, ui->edtRestTime})
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { edtNameChange(edit); });
    for (QLineEdit *edit : {ui->edtName, ui->edtKigo})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { edtNameExit(edit); });
    connect(ui->edtRestTime, &QLineEdit::editingFinished, this,
            &TconfshiftsubForm::edtRestTimeExit);
    connect(ui->btnColor, &QPushButton::clicked, this, &TconfshiftsubForm::btnColorClick);
    connect(ui->btnExec, &QPushButton::clicked, this, &TconfshiftsubForm::btnExecClick);
    connect(ui->btnRollback, &QPushButton::clicked, this, &TconfshiftsubForm::btnRollbackClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // In add mode the Exec button takes the add caption; either way, the form title ends with that
    // button's text.
    if (m_arg.AddMode == 1)
        ui->btnExec->setText(ui->LblAddCaption->text());
    ui->LblFormTitle->setText(ui->LblFormTitle->text() + ui->btnExec->text());
    ShowRecord();
}

TconfshiftsubForm::~TconfshiftsubForm() = default;

void TconfshiftsubForm::FormShow()
{
    // Each showing refills the controls from m_arg.Shift and drops anything typed before.
    ShowRecord();
}

void TconfshiftsubForm::showColor(const QColor &color)
{
    m_color = color;
    // The selector names the frame, so the background does not pass to child widgets.
    ui->pnlColor->setStyleSheet(
        QStringLiteral("QFrame#pnlColor { background: %1; }").arg(color.name()));
}

void TconfshiftsubForm::ShowRecord()
{
    const TMShift &h = m_arg.Shift;
    ui->edtName->setText(h.SHIFT_NAME);
    ui->edtKigo->setText(h.SHIFT_KIGO);
    // COLOR is stored as BGR; ReadRecord packs it back the same way.
    showColor(Fjutil::BgrToColor(h.COLOR));
    ui->edtRestTime->setText(QString::number(h.RESTTIME));
    // The combo is cleared and refilled, so each showing lists the current classes, including any
    // added by an earlier save. setCurrentText then shows the record's class even when it is not
    // in the list.
    ui->ComboUserBunrui->clear();
    if (m_arg.UserBunrui)
        ui->ComboUserBunrui->addItems(*m_arg.UserBunrui);
    ui->ComboUserBunrui->setCurrentText(h.USER_BUNRUI);
    // Nothing differs from the record yet, so saving and rolling back start disabled.
    ui->btnExec->setEnabled(false);
    ui->btnRollback->setEnabled(false);
    // The in-place editor is closed before the row is replaced, and the cursor is then put on the
    // work start column.
    ui->GridKinmu->HideEditor();
    ui->GridKinmu->SetRowTexts(1, Confshiftsub::KinmuTimeToRow(h.KinmuTime));
    ui->GridKinmu->SetCol(1);
    ui->GridKinmu->InvalidateGrid();
    ui->edtName->setFocus();
}

TMShift TconfshiftsubForm::ReadRecord(int &minutes) const
{
    // Starting from m_arg.Shift keeps every field the dialog does not show.
    TMShift h = m_arg.Shift;
    h.SHIFT_NAME = ui->edtName->text();
    h.SHIFT_KIGO = ui->edtKigo->text();
    // Packs the colour as BGR with red in the low byte: pure red (255, 0, 0) gives 255, and pure
    // blue gives 0xFF0000.
    h.COLOR = m_color.red() | (m_color.green() << 8) | (m_color.blue() << 16);
    bool ok = false;
    const int rest = ui->edtRestTime->text().toInt(&ok);
    // A rest time that is not a number is stored as 0.
    h.RESTTIME = ok ? rest : 0;
    h.USER_BUNRUI = ui->ComboUserBunrui->currentText();
    h.KinmuTime = Confshiftsub::RowToKinmuTime(gridRow(ui->GridKinmu));
    TTimeText text;
    text.Assign(h.KinmuTime);
    minutes = text.WorkMinutes;
    // BUNRUI follows the working minutes: 2 when the pattern has working time, else 1.
    h.BUNRUI = minutes > 0 ? 2 : 1;
    return h;
}

void TconfshiftsubForm::edtNameChange(QObject *sender)
{
    // Saving needs both a name and a mark; rolling back is offered after any change.
    ui->btnExec->setEnabled(!ui->edtName->text().isEmpty() && !ui->edtKigo->text().isEmpty());
    ui->btnRollback->setEnabled(true);
    // An emptied rest-time box shows 0 at once rather than staying blank.
    if (sender == ui->edtRestTime && ui->edtRestTime->text().isEmpty())
        ui->edtRestTime->setText(QStringLiteral("0"));
}

void TconfshiftsubForm::edtNameExit(QLineEdit *edit)
{
    // When LeaveNameOrMark returns true, the buttons are refreshed as after an edit; passing
    // edtKigo keeps the rest-time default out of it.
    if (Confform::LeaveNameOrMark(edit, ui->edtName, ui->edtKigo))
        edtNameChange(ui->edtKigo);
}

void TconfshiftsubForm::edtRestTimeExit()
{
    bool ok = false;
    int minutes = ui->edtRestTime->text().toInt(&ok);
    // Text that is not a number falls back to 0 when adding and to the stored rest time when
    // changing. Rewriting the number also drops leading zeros, so 030 becomes 30.
    if (!ok)
        minutes = m_arg.AddMode == 1 ? 0 : m_arg.Shift.RESTTIME;
    ui->edtRestTime->setText(QString::number(minutes));
}

void TconfshiftsubForm::btnColorClick()
{
    const QColor chosen = Seams::AskColor(this, m_color);
    // A cancelled dialog (an invalid colour) or the same colour changes nothing and leaves the
    // buttons as they were.
    if (!chosen.isValid() || chosen == m_color)
        return;
    showColor(chosen);
    edtNameChange(ui->btnColor);
}

bool TconfshiftsubForm::btnExecClick()
{
    // The editor is closed and the name and mark exit handling run first, since the focus may
    // still be in one of them when Exec is pressed.
    ui->GridKinmu->HideEditor();
    edtNameExit(ui->edtName);
    edtNameExit(ui->edtKigo);
    int minutes = 0;
    TMShift h = ReadRecord(minutes);
    // Times that give no working minutes are stored only if the user agrees, and then without any
    // times; any answer but yes stores nothing.
    if (minutes == 0 && (!h.KinmuTime.Start.isEmpty() || !h.KinmuTime.End.isEmpty())) {
        if (MKCommon->QueryMsg(ui->LblZeroKinmu->text(), 1) != Seams::IdYes)
            return false;
        h.KinmuTime = TKinmuTime();
    }
    if (!Confshiftsub::IsTimeRowValid(h.KinmuTime)) {
        MKCommon->ErrorMsg(ui->LblBadTimeRow->text());
        return false;
    }
    QString error;
    bool stored = false;
    {
        // The wait cursor lasts only for the store, so it is gone before any message box below.
        TWaitCursor wait;
        stored = m_arg.AddMode == 1 ? Confcomm::InsertShift(*m_arg.RecordSet, h, *m_arg.Sql, error)
                                    : Confcomm::UpdateShift(*m_arg.RecordSet, h, *m_arg.Sql, error);
    }
    if (!stored) {
        MKCommon->ErrorMsg(error);
        return false;
    }
    // A class not yet known is added and the list is sorted again, so the next dialog offers it.
    if (m_arg.UserBunrui && !h.USER_BUNRUI.isEmpty() &&
        !m_arg.UserBunrui->contains(h.USER_BUNRUI)) {
        m_arg.UserBunrui->append(h.USER_BUNRUI);
        m_arg.UserBunrui->sort();
    }
    // The caller's list is updated only after the store succeeds: appended when adding, replaced
    // at Index when changing.
    if (m_arg.AddMode == 1) {
        m_arg.List->append(h);
    } else {
        (*m_arg.List)[m_arg.Index] = h;
        MKCommon->InfoMsg(ui->LblCaution->text());
    }
    // The callback clears m_arg.Shift and shows it, ready for the next pattern; ReadRecord then
    // starts from the cleared record.
    entryStored(m_arg.AddMode == 1, ui->btnExec, [this] {
        Confcomm::ClearShift(m_arg.Shift);
        ShowRecord();
    });
    return true;
}

void TconfshiftsubForm::btnRollbackClick()
{
    // Rolls back to m_arg.Shift as it stands: the record given, or the cleared one after a pattern
    // was added.
    ShowRecord();
}

void TconfshiftsubForm::GridKinmuSelectCell(TStringGrid *sender, int col, int, TCanSelect &answer)
{
    const bool separator = Confshiftsub::IsSeparatorColumn(col);
    // Separators cannot be selected, and editing is switched off on them so no editor opens there.
    if (separator)
        answer.Refuse();
    TStringGrid::GridOptions options = sender->Options();
    options.setFlag(TStringGrid::Editing, !separator);
    sender->SetOptions(options);
    sender->setAttribute(Qt::WA_InputMethodEnabled, false);
}

void TconfshiftsubForm::GridKinmuGetEditText(TStringGrid *sender, int, int, QString &text)
{
    // Keeps the text from before the edit in m_edit, which the set-text handler compares against.
    Confshiftsub::BeginTimeEdit(m_edit, sender, text);
}

void TconfshiftsubForm::GridKinmuSetEditText(TStringGrid *sender, int col, int row,
                                             const QString &text)
{
    // Returns without touching the cell unless Fjutil::SameAsLastEdit accepts the text.
    if (!Fjutil::SameAsLastEdit(m_edit, text))
        return;
    // A column's bounds are always other cells, never the edited one, so reading the row before
    // setting the cell is enough.
    const QString cell = Confshiftsub::CommitTimeCell(col, text, gridRow(sender), m_arg.Settings);
    sender->SetCells(col, row, cell);
    // Only a value that differs from the text before the edit counts as a change.
    if (cell != m_edit.InitialText) {
        ui->btnExec->setEnabled(!ui->edtName->text().isEmpty() && !ui->edtKigo->text().isEmpty());
        ui->btnRollback->setEnabled(true);
    }
}

void TconfshiftsubForm::GridKinmuKeyDown(TStringGrid *sender, int &key,
                                         Qt::KeyboardModifiers modifiers)
{
    const int col = sender->Col();
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Shift+Tab may arrive as Backtab or as Tab with Shift; both move backwards.
        const bool forward = key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier);
        const int next = forward ? Confshiftsub::NextColumn(col) : Confshiftsub::PrevColumn(col);
        key = 0;
        if (sender->EditorMode())
            sender->HideEditor();
        // Within columns 1 to 12 the cursor moves inside the grid; past either end it leaves the
        // grid. Tab from 12 gives 13, and Shift+Tab from 1 gives 0.
        if (next >= 1 && next < Confshiftsub::KinmuColumns)
            sender->FocusCell(next, 1);
        else
            focusNextPrevChild(forward);
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves on only while editing and before the last column; at column 12 the key
        // passes on unchanged.
        if (sender->EditorMode() && col != Confshiftsub::KinmuColumns - 1) {
            sender->HideEditor();
            sender->FocusCell(Confshiftsub::NextColumn(col), 1);
            key = 0;
        }
        break;
    case Qt::Key_Left:
        // Arrows skip separators only when no editor is open, which leaves the caret keys to the
        // editor; at the first or last input column the key passes on.
        if (!sender->EditorMode() && Confshiftsub::PrevColumn(col) >= 1) {
            sender->FocusCell(Confshiftsub::PrevColumn(col), 1);
            key = 0;
        }
        break;
    case Qt::Key_Right:
        if (!sender->EditorMode() && Confshiftsub::NextColumn(col) < Confshiftsub::KinmuColumns) {
            sender->FocusCell(Confshiftsub::NextColumn(col), 1);
            key = 0;
        }
        break;
    default:
        break;
    }
}

void TconfshiftsubForm::GridKinmuDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                                          const QRect &rect, TStringGrid::DrawState state)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    const bool separator = Confshiftsub::IsSeparatorColumn(col);
    painter->setPen(Qt::black);
    if (col == 0) {
        painter->fillRect(rect, Fjutil::BgrToColor(ColorSettings.FixedColor));
    } else if (row == 0) {
        // Columns 1 to 3 are the working time and the rest are rests; their colours are named by
        // label texts.
        const bool kinmu = col <= 3;
        painter->fillRect(rect, QColor((kinmu ? ui->LblKinmuColor : ui->LblKyukeiColor)->text()));
        const QString text = grid->Cells(col, row);
        if (kinmu) {
            grid->DrawCC(rect, text);
        } else {
            // Rest headings use two half-height lines: a separator's heading goes in the upper
            // line with LblKara below it, and the other columns' text goes in the lower line.
            const QRect upper(rect.left(), rect.top(), rect.width(), rect.height() / 2);
            const QRect lower(rect.left(), upper.bottom() + 1, rect.width(),
                              rect.height() - upper.height());
            if (separator) {
                grid->DrawCB(upper, text);
                grid->DrawCT(lower, ui->LblKara->text());
            } else {
                grid->DrawCT(lower, text);
            }
        }
        grid->LineH(rect, -3, 1, Qt::black);
    } else if (separator) {
        // Data separators show LblKara between the two times.
        painter->fillRect(rect, Fjutil::BgrToColor(ColorSettings.EvenRowColor));
        grid->DrawCC(rect, ui->LblKara->text());
    } else {
        QColor back = Fjutil::BgrToColor(ColorSettings.EvenRowColor);
        // The focused colour wins over the selected one.
        if (state & TStringGrid::StateFocused)
            back = Fjutil::BgrToColor(ColorSettings.FocusedColor);
        else if (state & TStringGrid::StateSelected)
            back = Fjutil::BgrToColor(ColorSettings.SelectedColor);
        painter->fillRect(rect, back);
        // The input look: a sunken box inside the cell.
        const QRect box = rect.adjusted(2, 2, -3, -3);
        painter->fillRect(box, Qt::white);
        painter->setPen(Qt::gray);
        painter->drawRect(box);
        painter->setPen(Qt::black);
        const QString text = grid->Cells(col, row);
        if (!text.isEmpty())
            grid->DrawLC(box.adjusted(2, 0, 0, 0), Fjutil::HHMMToDisp(text.toInt(), true));
    }
    // The right rule is drawn after columns 3, 6, 9 and 12, closing the working time and each
    // rest; the bottom rule is always drawn.
    grid->LineRB(rect, 1, Qt::black,
                 col == 3 || col == 6 || col == 9 || col == 12 ? Qt::SolidLine : Qt::NoPen,
                 Qt::SolidLine);
    grid->Blt();
}

void TconfshiftsubForm::GridKinmuEnter(TStringGrid *sender)
{
    // The input method is off while the grid has focus.
    sender->setAttribute(Qt::WA_InputMethodEnabled, false);
}

void TconfshiftsubForm::GridKinmuExit(TStringGrid *sender)
{
    // The input method is turned back on when the grid loses focus, for the other boxes.
    sender->setAttribute(Qt::WA_InputMethodEnabled, true);
}

bool TconfshiftsubForm::FormCloseQuery()
{
    // Moving the focus away first lets a focused box finish its edit, and the open cell editor is
    // closed, before the check for unsaved changes; the save offered is btnExecClick.
    ui->pnlTitle->setFocus();
    ui->GridKinmu->HideEditor();
    return Confform::QueryClose(ui->pnlTitle, ui->btnExec, ui->LblNotSaved,
                                [this] { return btnExecClick(); });
}

bool ShowConfShiftSub(const TConfShiftArg &arg)
{
    return Confform::ShowModal<TconfshiftsubForm>(arg);
}
