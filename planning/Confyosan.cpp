/*
 * Edits the monthly budget of one year at a time. TConfigGatsudoBuffer loads every row of the
 * budget table, indexes the rows by yyyymm and keeps each month's loaded value beside the typed
 * one, so Save can insert new months, update changed ones and skip the rest. TconfyosanForm opens
 * the shared buffer at the current year, draws a 13-row grid (a header and twelve months) directly
 * from it, and writes finished edits back into it. Switching years changes only the buffer's year,
 * so edits of several years stay in memory and are saved together, after which the buffer is
 * reloaded.
 */
#include "planning/Confyosan.h"

#include "ui_Confyosan.h"

#include "foundation/Confcomm.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "planning/Kkeikakucomm.h"
#include "platform/Clock.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/Seams.h"
#include "platform/Sysutils.h"
#include "platform/Waitcursor.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

// The one buffer shared by the screen; InitConfigGatsudoBuffer makes it and
// FreeConfigGatsudoBuffer deletes it.
TConfigGatsudoBuffer *ConfigGatsudoBuffer = nullptr;

namespace {

// The opening year and every year step are clamped into this range, so a yyyymm key always has six
// digits.
constexpr int FirstYear = 1900;
constexpr int LastYear = 2899;
// The longest budget that can be typed: nine digits.
constexpr int YosanDigits = 9;

} // namespace

// ---------------------------------------------------------------------------
// TConfigGatsudoBuffer
// ---------------------------------------------------------------------------

TConfigGatsudoBuffer::~TConfigGatsudoBuffer()
{
    // Deleting a buffer that is still open closes it first, releasing its record set and statement
    // list.
    if (m_open)
        Close();
}

// Opening drops anything held; GetYosan reflects the table only after a successful Load. For
// example, Open(3000) sets the year to 2899.
void TConfigGatsudoBuffer::Open(int year)
{
    m_open = true;
    m_year = std::clamp(year, FirstYear, LastYear);
    // Load and Save dereference these two objects, so they may only be called between Open and
    // Close.
    m_recordSet = std::make_unique<TRecordSet>(Database);
    m_statements = std::make_unique<TSqlStatements>();
    Clear();
}

void TConfigGatsudoBuffer::Close()
{
    m_open = false;
    Clear();
    m_recordSet.reset();
    m_statements.reset();
}

void TConfigGatsudoBuffer::Clear()
{
    m_entries.clear();
    m_index.Clear();
    m_loaded = false;
}

bool TConfigGatsudoBuffer::Load(QString &error)
{
    // Starting empty means a failed load leaves no half-filled list, and IsLoaded stays false.
    Clear();
    try {
        TRecordSet &rs = *m_recordSet;
        if (!rs.Open(TSqlStatement("QM_SEL_WGATSUDO"), error))
            return false;
        while (rs.NotXOF()) {
            // A null month or budget reads as 0.
            const int yyyymm = rs.NVLAsInt(QStringLiteral("YYYYMM"), 0);
            const int yosan = rs.NVLAsInt(QStringLiteral("YOSAN"), 0);
            // The position is taken before push_back, so it equals the new entry's index. OldYosan
            // starts equal to Yosan, which marks the month as stored and unchanged.
            m_index.Add(yyyymm, int(m_entries.size()));
            m_entries.push_back({yyyymm, yosan, yosan});
            rs.MoveNext();
        }
        rs.Close();
    } catch (const Exception &e) {
        Clear();
        error = e.Message();
        return false;
    } catch (const std::exception &e) {
        Clear();
        error = QString::fromLocal8Bit(e.what());
        return false;
    }
    m_loaded = true;
    return true;
}

TGatsudoEntry TConfigGatsudoBuffer::GetYosan(int month) const
{
    // For example, year 2024 and month 3 give the key 202403.
    const int yyyymm = m_year * 100 + month;
    int at = 0;
    if (m_index.Get(yyyymm, at))
        return m_entries[size_t(at)];
    // A month with no row reads as budget 0 with OldYosan -1, the mark of a month that is not in
    // the table.
    return {yyyymm, 0, -1};
}

void TConfigGatsudoBuffer::SetYosan(int yyyymm, int yosan)
{
    int at = 0;
    // For a known month only the typed value changes; OldYosan is kept so Save can compare the
    // two.
    if (m_index.Get(yyyymm, at)) {
        m_entries[size_t(at)].Yosan = yosan;
        return;
    }
    // A month typed for the first time gets OldYosan -1, so Save inserts it, even when 0 was
    // typed.
    m_index.Add(yyyymm, int(m_entries.size()));
    m_entries.push_back({yyyymm, yosan, -1});
}

bool TConfigGatsudoBuffer::Save(QString &error)
{
    TSqlStatements &list = *m_statements;
    list.clear();
    for (const TGatsudoEntry &e : m_entries) {
        // A month marked -1 is inserted with the fixed -1 and DUMMY values beside its month and
        // budget. A stored month is updated only when its value changed; for example, 500 loaded
        // and 500 typed writes nothing.
        if (e.OldYosan == -1)
            list << TSqlStatement("QM_INS_WGATSUDO", {e.YYYYMM, -1, QStringLiteral("DUMMY"),
                                                      QStringLiteral("DUMMY"), -1, -1, e.Yosan});
        else if (e.Yosan != e.OldYosan)
            list << TSqlStatement("QM_UPD_WGATSUDO", {e.Yosan, e.YYYYMM});
    }
    // When nothing changed, the call succeeds without touching the database. Save never refreshes
    // OldYosan; only a later Load does.
    if (list.isEmpty())
        return true;
    return Fjutil::ExecuteSQLListTrans(list, error);
}

void TConfigGatsudoBuffer::Revert()
{
    // A stored month goes back to its loaded value and a new month to 0. New months stay in the
    // list, still marked -1.
    for (TGatsudoEntry &e : m_entries)
        e.Yosan = e.OldYosan == -1 ? 0 : e.OldYosan;
}

void TConfigGatsudoBuffer::ChangeYear(int step)
{
    // At 2899 a step of +1 stays at 2899. The entries are left as they are.
    m_year = std::clamp(m_year + step, FirstYear, LastYear);
}

// ---------------------------------------------------------------------------
// Free functions
// ---------------------------------------------------------------------------

namespace Confyosan {

void InitConfigGatsudoBuffer()
{
    // A second call keeps the existing buffer.
    if (!ConfigGatsudoBuffer)
        ConfigGatsudoBuffer = new TConfigGatsudoBuffer;
}

void FreeConfigGatsudoBuffer()
{
    // After this, the next form to be constructed makes a new buffer.
    delete ConfigGatsudoBuffer;
    ConfigGatsudoBuffer = nullptr;
}

// Replaces the first %.Nn in the format with the value in Japanese number format with N decimals
// and grouped thousands; for example, "¥%.0n" with 1234567 gives "¥1,234,567". Only one digit is
// read for N, and a format without the marker comes back unchanged.
QString FormatN(const QString &format, double value)
{
    static const QRegularExpression number(QStringLiteral("%\\.(\\d)n"));
    const QRegularExpressionMatch m = number.match(format);
    if (!m.hasMatch())
        return format;
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    QString out = format;
    out.replace(m.capturedStart(), m.capturedLength(),
                locale.toString(value, 'f', m.captured(1).toInt()));
    return out;
}

// Formats the start and end of the month's closing period from GetClosingPeriod, each date in
// dateFormat through Era, and places them into joinFormat.
QString PeriodText(int year, int month, int closingDay, int monthBase, const QString &joinFormat,
                   const QString &dateFormat)
{
    QDate start, end;
    int days = 0;
    Fjutil::GetClosingPeriod(year, month, closingDay, monthBase, start, end, days);
    // The dates carry their four-digit year: a lone "y" would give two digits,
    // which cannot tell 1905 from 2005.
    QString format = dateFormat;
    // For example, "y/mm/dd" becomes "yyyy/mm/dd", while "yyyy/mm/dd" and "yy/mm/dd" are left as
    // they are.
    if (!format.contains(QStringLiteral("yy"), Qt::CaseInsensitive))
        format.replace(QRegularExpression(QStringLiteral("[yY]")), QStringLiteral("yyyy"));
    return Sysutils::Format(joinFormat,
                            {Era::FormatDateTime(format, start), Era::FormatDateTime(format, end)});
}

} // namespace Confyosan

// ---------------------------------------------------------------------------
// TconfyosanForm
// ---------------------------------------------------------------------------

TconfyosanForm::TconfyosanForm(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TconfyosanForm>())
{
    // The start-up makes the buffer; a screen opened without it makes its own.
    Confyosan::InitConfigGatsudoBuffer();
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    TStringGrid *grid = ui->GridYosan;
    // The grid's draw signal carries a DrawState, which is passed on as an int.
    connect(
        grid, &TStringGrid::OnDrawCell, this,
        [this](TStringGrid *s, QPainter *p, int c, int r, const QRect &rect,
               TStringGrid::DrawState state) { GridYosanDrawCell(s, p, c, r, rect, int(state)); });
    connect(grid, &TStringGrid::OnGetEditText, this, &TconfyosanForm::GridYosanGetEditText);
    connect(grid, &TStringGrid::OnSetEditText, this, &TconfyosanForm::GridYosanSetEditText);
    connect(grid, &TStringGrid::OnKeyDown, this, &TconfyosanForm::GridYosanKeyDown);
    // The input method is off while the grid has the focus, so keys reach the cells directly; it
    // is switched back on when the focus leaves.
    connect(grid, &TStringGrid::OnEnter, this, [this](TStringGrid *) {
        ui->GridYosan->setAttribute(Qt::WA_InputMethodEnabled, false);
    });
    connect(grid, &TStringGrid::OnExit, this, [this](TStringGrid *) {
        ui->GridYosan->setAttribute(Qt::WA_InputMethodEnabled, true);
    });
    // Both arrows share SpbPrevClick, which tells them apart by the sender.
    connect(ui->SpbPrev, &QAbstractButton::clicked, this, [this] { SpbPrevClick(ui->SpbPrev); });
    connect(ui->SpbNext, &QAbstractButton::clicked, this, [this] { SpbPrevClick(ui->SpbNext); });
    connect(ui->BtnSaveYosan, &QAbstractButton::clicked, this, [this] { BtnSaveYosanClick(); });
    connect(ui->BtnBackYosan, &QAbstractButton::clicked, this, [this] { BtnBackYosanClick(); });
    // Exit goes through close, so closeEvent's query about unsaved changes runs.
    connect(ui->btnExit1, &QAbstractButton::clicked, this, &QDialog::close);
    connect(ui->SpbHelp, &QAbstractButton::clicked, this, [] { Mkcommc::PressHelpKey(); });
    FormCreate();
}

TconfyosanForm::~TconfyosanForm()
{
    if (ConfigGatsudoBuffer)
        ConfigGatsudoBuffer->Close();
}

void TconfyosanForm::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitle(this);
    ui->SpbHelp->setIcon(Resbitmap::GlyphIcon(QStringLiteral("HELP")));
    ui->SpbPrev->setIcon(Resbitmap::GlyphIcon(QStringLiteral("LEFT")));
    ui->SpbNext->setIcon(Resbitmap::GlyphIcon(QStringLiteral("RIGHT")));
    // RightToLeft puts the icon on the right side of the next button's text.
    ui->SpbNext->setLayoutDirection(Qt::RightToLeft);
    ui->BtnSaveYosan->setIcon(Resbitmap::GlyphIcon(QStringLiteral("SAVE")));
    ui->BtnBackYosan->setIcon(Resbitmap::GlyphIcon(QStringLiteral("ROLLBACK")));
    ui->btnExit1->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));

    TStringGrid *grid = ui->GridYosan;
    grid->SetDefaultDrawing(false);
    // Row numbers equal months, with row 0 as the header. The two fixed columns hold the month and
    // the period, so only the budget column can be edited.
    grid->SetColCount(3);
    grid->SetRowCount(13);
    grid->SetFixedRows(1);
    grid->SetFixedCols(2);
    grid->SetScrollBars(TStringGrid::ScrollNone);
    grid->SetOptions(grid->Options() | TStringGrid::Editing);
    grid->SetRowTexts(
        0, {QStringLiteral("対象月度"), QStringLiteral("対象期間"), QStringLiteral("予算総額")});
    grid->setFont(font());
    // The widths of the layout, widened where this font needs more room for
    // a month, a period with four-digit years or a nine-digit budget.
    const QFontMetrics metrics(grid->font());
    const int widths[] = {
        std::max(90, metrics.horizontalAdvance(QStringLiteral("2000年 12月度")) + 8),
        std::max(115, metrics.horizontalAdvance(QStringLiteral("2000/12/31～2000/12/31")) + 8),
        std::max(88, metrics.horizontalAdvance(QStringLiteral("¥999,999,999")) + 16)};
    // The width adds the frame on both sides, each column and one grid line per column, so with
    // scroll bars off every cell fits. The height follows the same rule; for example, a frame of 1
    // and 13 rows of 24 plus 1 give 2 + 325 = 327.
    int width = 2 * grid->frameWidth();
    for (int c = 0; c < 3; ++c) {
        grid->SetColWidths(c, widths[c]);
        width += widths[c] + grid->GridLineWidth();
    }
    grid->setFixedSize(width,
                       2 * grid->frameWidth() +
                           grid->RowCount() * (grid->DefaultRowHeight() + grid->GridLineWidth()));

    // Nine control characters: a text no one can type, so the first text of
    // an edit is never taken for its end.
    QString sentinel;
    for (char16_t c = 1; c <= 9; ++c)
        sentinel += QChar(c);
    m_tracker.setSentinel(sentinel);
    // Save and Undo stay disabled until a typed value differs from the loaded one.
    setButtons(false);
    // The year is clamped by Open.
    ConfigGatsudoBuffer->Open(Clock::Today().year());
}

void TconfyosanForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs on every showing; the tables are read only on the first.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TconfyosanForm::FormShow()
{
    {
        // The wait cursor lasts only for the reads. An error is shown but the screen still opens,
        // and a failed budget load leaves the grid read-only.
        TWaitCursor wait;
        QString error;
        TRecordSet rs(Database);
        if (!Confcomm::ReadSystem(rs, m_system, error))
            MKCommon->ErrorMsg(error);
        // The error text is cleared so a second message does not carry the first one's text.
        error.clear();
        if (!ConfigGatsudoBuffer->Load(error))
            MKCommon->ErrorMsg(error);
    }
    applyLoadedState();
    setYearCaption();
    ui->GridYosan->InvalidateGrid();
}

void TconfyosanForm::applyLoadedState()
{
    // Without the rows of the table a save could insert months that have rows
    // already: nothing can be typed until a load has succeeded.
    TStringGrid *grid = ui->GridYosan;
    // Editing, switched on in FormCreate, is taken off after a failed load and put back after a
    // later successful one.
    if (ConfigGatsudoBuffer->IsLoaded())
        grid->SetOptions(grid->Options() | TStringGrid::Editing);
    else
        grid->SetOptions(grid->Options() & ~TStringGrid::GridOptions(TStringGrid::Editing));
    if (!ConfigGatsudoBuffer->IsLoaded())
        setButtons(false);
}

void TconfyosanForm::setYearCaption()
{
    ui->LblYM->setText(Sysutils::Format(ui->LblYMFormat->text(), {ConfigGatsudoBuffer->Year()}));
}

void TconfyosanForm::setButtons(bool enabled)
{
    ui->BtnSaveYosan->setEnabled(enabled);
    ui->BtnBackYosan->setEnabled(enabled);
}

void TconfyosanForm::GridYosanDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                                       const QRect &rect, int state)
{
    const auto s = TStringGrid::DrawState(state);
    // The background is chosen in the order fixed, focused, selected, then the even-row colour;
    // the colour settings are stored as BGR values and converted here.
    int color = ColorSettings.EvenRowColor;
    if (s & TStringGrid::StateFixed)
        color = ColorSettings.FixedColor;
    else if (s & TStringGrid::StateFocused)
        color = ColorSettings.FocusedColor;
    else if (s & TStringGrid::StateSelected)
        color = ColorSettings.SelectedColor;
    painter->fillRect(rect, Fjutil::BgrToColor(color));
    painter->setPen(Qt::black);
    painter->setFont(sender->font());
    const int year = ConfigGatsudoBuffer->Year();
    // The header row draws the grid's own text; column 0 draws the month caption from the year and
    // the row, column 1 draws the period, and column 2 draws the budget.
    if (row == 0) {
        painter->drawText(rect, Qt::AlignCenter, sender->Cells(col, row));
    } else if (col == 0) {
        painter->drawText(rect, Qt::AlignCenter,
                          Sysutils::Format(ui->LblGatsudoFormat->text(), {year, row}));
    } else if (col == 1) {
        painter->drawText(rect, Qt::AlignCenter,
                          Confyosan::PeriodText(year, row, m_system.ClosingDay, m_system.MonthBase,
                                                ui->LblKikan01->text(), ui->LblKikan02->text()));
    } else {
        QString text = Confyosan::FormatN(ui->LblYosanFormat->text(),
                                          ConfigGatsudoBuffer->GetYosan(row).Yosan);
        // The text is padded on the left to 12 characters, so amounts line up to the right;
        // "¥999,999,999" fills all 12.
        text = text.rightJustified(12, u' ');
        DrawFramedCell(painter, GetFramedCellRect(rect), text, false, false,
                       bool(s & TStringGrid::StateSelected));
    }
    // Default drawing is off, so each cell draws its own right and bottom border.
    painter->setPen(Qt::black);
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
}

void TconfyosanForm::GridYosanGetEditText(TStringGrid *sender, int col, int row, QString &text)
{
    // Only the budget cells of the month rows are edited.
    if (col != 2 || row < 1)
        return;
    sender->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Each edit starts a new tracking run, limited to nine digits; SetEditText stores the text
    // only once the tracker reports the edit as done.
    m_tracker.Reset(YosanDigits);
    // The editor starts with the stored value, which is "0" for a month without a row.
    text = QString::number(ConfigGatsudoBuffer->GetYosan(row).Yosan);
    QLineEdit *editor = sender->InplaceEditor();
    editor->setAttribute(Qt::WA_InputMethodEnabled, false);
    editor->setMaxLength(YosanDigits);
    editor->setAlignment(Qt::AlignRight);
    // The in-place editor is reused, so the number-only validator is set only once.
    if (!editor->validator())
        Fjutil::SetEditNumberOnly(editor);
}

void TconfyosanForm::GridYosanSetEditText(TStringGrid *, int col, int row, const QString &text)
{
    if (col != 2 || row < 1 || !m_tracker.IsEditDone(text))
        return;
    bool ok = false;
    // Text that is not a number, such as an empty cell, stores 0. Nine digits always fit in an
    // int.
    int yosan = text.trimmed().toInt(&ok);
    if (!ok)
        yosan = 0;
    ConfigGatsudoBuffer->SetYosan(ConfigGatsudoBuffer->Year() * 100 + row, yosan);
    // A new month has OldYosan -1, so any typed value, including 0, enables the buttons. Typing
    // the loaded value back does not disable them.
    if (yosan != ConfigGatsudoBuffer->GetYosan(row).OldYosan)
        setButtons(true);
    ui->GridYosan->InvalidateCell(col, row);
}

void TconfyosanForm::GridYosanKeyDown(TStringGrid *sender, int &key, Qt::KeyboardModifiers)
{
    // Enter in the editor moves down one row in the same column; on the last row the key is left
    // to the grid.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !sender->EditorMode())
        return;
    if (sender->Row() >= sender->RowCount() - 1)
        return;
    const int col = sender->Col();
    const int row = sender->Row() + 1;
    // The editor is hidden before the focus moves, so the typed text is stored first.
    sender->HideEditor();
    sender->FocusCell(col, row);
    // Setting the key to 0 consumes it.
    key = 0;
}

void TconfyosanForm::SpbPrevClick(QObject *sender)
{
    // Taking the focus ends an edit in progress, so its text is kept first.
    ui->GridYosan->HideEditor();
    ui->pnlTitle->setFocus();
    // Edits made in the year being left stay in the buffer and are saved with the others.
    ConfigGatsudoBuffer->ChangeYear(sender == ui->SpbPrev ? -1 : 1);
    setYearCaption();
    ui->GridYosan->InvalidateGrid();
}

// After a successful save the buffer is reloaded, so OldYosan matches the table and new months
// become stored rows. A failed reload is shown and leaves the grid read-only, but the save still
// counts as done; false is returned only when the save itself failed.
bool TconfyosanForm::saveYosan()
{
    QString error;
    if (!ConfigGatsudoBuffer->Save(error)) {
        MKCommon->ErrorMsg(error);
        return false;
    }
    error.clear();
    if (!ConfigGatsudoBuffer->Load(error))
        MKCommon->ErrorMsg(error);
    applyLoadedState();
    ui->GridYosan->InvalidateGrid();
    setButtons(false);
    return true;
}

void TconfyosanForm::BtnSaveYosanClick()
{
    // Hiding the editor stores the text being typed before the save.
    ui->GridYosan->HideEditor();
    saveYosan();
}

void TconfyosanForm::BtnBackYosanClick()
{
    ui->GridYosan->HideEditor();
    // The edit is ended first, so the text being typed is not stored after the undo.
    ConfigGatsudoBuffer->Revert();
    ui->GridYosan->InvalidateGrid();
    setButtons(false);
}

void TconfyosanForm::closeEvent(QCloseEvent *event)
{
    // The edit is closed and the focus moved before the check, so a pending edit can still enable
    // Save.
    ui->GridYosan->HideEditor();
    ui->pnlTitle->setFocus();
    if (ui->BtnSaveYosan->isEnabled()) {
        const int answer = MKCommon->QueryMsgEx(ui->LblNotSaved->text(), 1);
        // After a failed save the screen stays open with every change, so
        // that nothing typed is lost.
        if (answer == Seams::IdCancel || (answer == Seams::IdYes && !saveYosan())) {
            event->ignore();
            return;
        }
    }
    // The input method is switched back on in case the grid still had it off.
    ui->GridYosan->setAttribute(Qt::WA_InputMethodEnabled, true);
    event->accept();
}

void ShowConfYosan(QWidget *owner)
{
    // The form lives on the stack, so its destructor closes the buffer when exec returns.
    TconfyosanForm form(owner);
    form.exec();
}
