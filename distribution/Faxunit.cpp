/*
 * Runs the recruitment sheet dialog: a grid of 13 item rows for up to six job offers, three phrase
 * radio buttons and two message lines. All of these are mirrored into the "DEFAULT" section of an
 * in-memory ini copy of the sheet file. FormShow must run first, because it creates that ini and
 * loads the widgets from it; until then every writer returns early. Edits go straight into the
 * memory ini, and WriteIni, called from done(), writes it to disk. ShowFaxRecruitSheet runs the
 * dialog modally and publishes it through FrmFax, so the print, mail and config code can reach its
 * grid and ini.
 */
#include "distribution/Faxunit.h"
#include "ui_Faxunit.h"

#include "distribution/Faxconfigunit.h"
#include "distribution/Faxmailwizard.h"
#include "distribution/Frmfaxprint.h"
#include "distribution/Mailcomm.h"
#include "foundation/Confcomm.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "platform/Exception.h"
#include "platform/HiddenOwner.h"
#include "platform/IniFiles.h"
#include "platform/OneLineEdit.h"
#include "platform/Seams.h"
#include "platform/Sjis.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

// Set by ShowFaxRecruitSheet while the modal run lasts and cleared after it, also when the run
// throws.
TFrmFax *FrmFax = nullptr;

namespace {
// Pixel width of the fixed caption column; FitColumns divides the rest of the viewport among the
// offers.
constexpr int CaptionWidth = 100;
// The ini section that holds all of the sheet's own values: radio states, message lines and the
// GRIDccrr cells.
const QString Default = QStringLiteral("DEFAULT");
// The editor has just opened: no text was reported yet.
const QString EditMarker = QStringLiteral("\x01\x02\x03\x04\x05\x06\x07\x08\x09");

// Fixed-column captions indexed by grid row; the array length is tied to Items, so a row added
// there needs a caption here.
const char *const RowCaptions[TFrmFax::Items] = {
    "職種・作業内容", "雇用形態", "人数", "資格・経験", "勤務地", "年齢",      "期間",
    "時間",           "時給",     "休日", "待遇",       "備考",   "応募・面接"};

// Ini keys of the three phrase radio buttons, in TEIKEICHECK1 to 3 order; LoadSheet reads them as
// integers and RadioClick writes "1" or "0".
const char *const RadioKeys[3] = {"TEIKEICHECK1", "TEIKEICHECK2", "TEIKEICHECK3"};

// A sunken input box: shadowed top and left edges, the text left-aligned.
void DrawInputBox(QPainter *p, const QRect &b, const QString &text, const QColor &fill)
{
    // A default-constructed palette follows the application palette, not the grid's own.
    const QPalette pal;
    const int l = b.left(), t = b.top(), r = b.right(), btm = b.bottom();
    p->save();
    // Outer ring: top and left in the dark shade, bottom and right in the base colour, which gives
    // the sunken look; the inner ring repeats this one pixel in with the text and button colours.
    p->setPen(QPen(pal.color(QPalette::Dark), 1));
    p->drawLine(l, t, r, t);
    p->drawLine(l, t, l, btm);
    p->setPen(QPen(pal.color(QPalette::Base), 1));
    p->drawLine(l, btm, r, btm);
    p->drawLine(r, t, r, btm);
    p->setPen(QPen(pal.color(QPalette::Text), 1));
    p->drawLine(l + 1, t + 1, r - 1, t + 1);
    p->drawLine(l + 1, t + 1, l + 1, btm - 1);
    p->setPen(QPen(pal.color(QPalette::Button), 1));
    p->drawLine(l + 1, btm - 1, r - 1, btm - 1);
    p->drawLine(r - 1, t + 1, r - 1, btm - 1);
    // The fill starts inside the two-pixel bevel, and the text gets two more pixels of left
    // margin.
    p->fillRect(b.adjusted(2, 2, -1, -1), fill);
    p->setPen(Qt::black);
    p->drawText(b.adjusted(4, 2, -2, -2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                text);
    p->restore();
}
} // namespace

// Zero-padded so every key has the same length: column 3, row 12 gives "GRID0312", and row 5 gives
// "GRID0305".
QString Faxunit::CellKey(int col, int row)
{
    return QStringLiteral("GRID%1%2")
        .arg(col, 2, 10, QLatin1Char('0'))
        .arg(row, 2, 10, QLatin1Char('0'));
}

TFrmFax::TFrmFax(QWidget *owner, int mode, const QString &iniPath)
    : QDialog(owner), ui(std::make_unique<Ui::TFrmFax>()), m_iniPath(iniPath), m_mode(mode)
{
    ui->setupUi(this);
    Mkcommc::ApplyCaptionsWithTitleAndDate(this);
    Mkcommc::SetAppWindowParams(this);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    ui->PnlMsg->hide();
    // Each tool button gets its glyph from the resource bitmaps by name.
    for (auto [button, glyph] : {std::pair{ui->SpbClose, "CLOSE"},
                                 {ui->SpbDelete, "KESHIGOMU"},
                                 {ui->SpbCopy, "COPY"},
                                 {ui->SpbPaste, "PASTE"},
                                 {ui->SpbPrint, "PRINT"},
                                 {ui->SpbSendMail, "MAIL"},
                                 {ui->SpbSetting, "FAXCONFIG"},
                                 {ui->SpbHelp, "HELP"}})
        button->setIcon(Resbitmap::GlyphIcon(QString::fromLatin1(glyph)));

    TStringGrid *g = ui->SGMain;
    g->setFont(font());
    // Column 0 holds the captions and columns 1 to Offers hold the offers, so grid indices match
    // the GRID keys directly.
    g->SetColCount(Offers + 1);
    g->SetRowCount(Items);
    g->SetFixedCols(1);
    g->SetFixedRows(0);
    g->SetDefaultRowHeight(28);
    // Cells are painted entirely by SGMainDrawCell.
    g->SetDefaultDrawing(false);
    g->SetOptions(g->Options() | TStringGrid::Editing);
    for (int row = 0; row < Items; ++row)
        g->SetCells(0, row, QString::fromUtf8(RowCaptions[row]));
    g->SetCol(1);
    g->SetRow(0);
    // The viewport filter lets eventFilter refit the columns on every resize.
    g->viewport()->installEventFilter(this);

    connect(g, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *, QPainter *p, int col, int row, const QRect &r,
                   TStringGrid::DrawState st) { SGMainDrawCell(p, col, row, r, int(st)); });
    // Each time the editor opens, the last-seen text is reset to a marker that typed text will not
    // equal, so SGMainSetEditText only remembers the first text reported afterwards.
    connect(g, &TStringGrid::OnGetEditText, this, [this](TStringGrid *s, int, int, QString &) {
        m_lastEditText = EditMarker;
        // setMaxLength counts characters, so this is only a first cap; LimitBytes below keeps the
        // Shift-JIS byte count within the same 30.
        s->InplaceEditor()->setMaxLength(CellBytes);
    });
    // Every cell and message is a line of the sheet's ini file.
    OneLineEdit::Keep(g->InplaceEditor());
    // The editor takes at most 30 Shift-JIS bytes as typed.
    Mailcomm::LimitBytes(g->InplaceEditor(), CellBytes);
    connect(g, &TStringGrid::OnSetEditText, this,
            [this](TStringGrid *, int col, int row, const QString &text) {
                SGMainSetEditText(col, row, text);
            });
    connect(g, &TStringGrid::OnKeyDown, this,
            [this](TStringGrid *, int &key, Qt::KeyboardModifiers) { SGMainKeyDown(key); });

    // Any click re-saves all three radio states, not only the clicked one.
    for (QRadioButton *radio : {ui->TEIKEICHECK1, ui->TEIKEICHECK2, ui->TEIKEICHECK3})
        connect(radio, &QRadioButton::clicked, this, [this] { RadioClick(); });
    // The two message lines follow the same rules: one line, at most MessageBytes bytes, saved on
    // every edit under their object name, and coloured on focus by eventFilter.
    for (QLineEdit *edit : {ui->Edt01, ui->Edt02}) {
        OneLineEdit::Keep(edit);
        // The cut comes first, so that the sheet hears the text as kept.
        Mailcomm::LimitBytes(edit, MessageBytes);
        // textEdited fires for user edits only, so the setText calls in LoadSheet do not write
        // back into the ini.
        connect(edit, &QLineEdit::textEdited, this,
                [this, edit] { EditChange(edit->objectName(), edit->text()); });
        edit->installEventFilter(this);
    }

    // Wraps a handler so that an Exception thrown inside a slot becomes an error message instead
    // of leaving the event loop; Help is the only button left unwrapped.
    auto guarded = [](auto fn) {
        return [fn] {
            try {
                fn();
            } catch (const Exception &e) {
                MKCommon->ErrorMsg(e.Message());
            }
        };
    };
    connect(ui->SpbClose, &QToolButton::clicked, this, guarded([this] {
                // Committing first puts the edited text in the grid before close leads, through
                // reject, to done() and its save.
                CommitGridEdit();
                close();
            }));
    connect(ui->SpbDelete, &QToolButton::clicked, this, guarded([this] { SpbDeleteClick(); }));
    connect(ui->SpbCopy, &QToolButton::clicked, this, guarded([this] { SpbCopyClick(); }));
    connect(ui->SpbPaste, &QToolButton::clicked, this, guarded([this] { SpbPasteClick(); }));
    connect(ui->SpbSetting, &QToolButton::clicked, this, guarded([this] {
                // The config dialog reaches the sheet through FrmFax, so the typed cell is
                // committed before it opens.
                CommitGridEdit();
                ShowFaxConfig(this);
            }));
    connect(ui->SpbPrint, &QToolButton::clicked, this,
            guarded([this] { Frmfaxprint::SpbPrintClick(this); }));
    connect(ui->SpbSendMail, &QToolButton::clicked, this,
            guarded([this] { Faxmailwizard::SpbSendMailClick(this); }));
    connect(ui->SpbHelp, &QToolButton::clicked, this, [] { Mkcommc::PressHelpKey(); });
}

TFrmFax::~TFrmFax() = default;

void TFrmFax::FormShow()
{
    MKCommon->SetFormSizeMax(this);
    // Each call builds a fresh memory copy of the file, dropping any unsaved changes held by a
    // previous copy; LoadSheet relies on it and returns early without it.
    m_ini = std::make_unique<TMemIniFile>(m_iniPath);
    FitColumns();
    LoadSheet();
}

void TFrmFax::ReopenIni()
{
    // Changes held only in the old copy are lost, and neither the grid nor the edits are reloaded
    // here.
    m_ini = std::make_unique<TMemIniFile>(m_iniPath);
}

void TFrmFax::FitColumns()
{
    TStringGrid *g = ui->SGMain;
    g->SetColWidths(0, CaptionWidth);
    // Integer division: a 700-pixel viewport leaves 600 for six offers, 100 each; a 705-pixel one
    // also gives 100 each, and the 5 left over stay unused at the right.
    const int width = (g->viewport()->width() - CaptionWidth) / (g->ColCount() - 1);
    for (int col = 1; col < g->ColCount(); ++col)
        g->SetColWidths(col, width);
}

void TFrmFax::CommitGridEdit()
{
    // Acts only while an editor is open: focus goes to the top panel before the editor hides, then
    // returns, so the grid ends up focused with no editor.
    if (ui->SGMain->EditorMode()) {
        ui->PnlTop->setFocus();
        ui->SGMain->HideEditor();
        ui->SGMain->setFocus();
    }
}

void TFrmFax::SaveSheetCells()
{
    // Before FormShow there is no ini, and nothing is written.
    if (!m_ini)
        return;
    // All 78 cells are written, empty ones included, so a cleared cell overwrites its old value
    // instead of leaving it stale.
    for (int col = 1; col <= Offers; ++col)
        for (int row = 0; row < Items; ++row)
            m_ini->WriteString(Default, Faxunit::CellKey(col, row), ui->SGMain->Cells(col, row));
}

void TFrmFax::LoadSheet()
{
    if (!m_ini)
        return;
    // With no keys in the file, the first phrase is chosen and the other two are clear.
    const int defaults[3] = {1, 0, 0};
    QRadioButton *radios[3] = {ui->TEIKEICHECK1, ui->TEIKEICHECK2, ui->TEIKEICHECK3};
    // Exclusive buttons cannot all be clear: the group lets go while loading.
    ui->TEIKEICHECK1->setAutoExclusive(false);
    ui->TEIKEICHECK2->setAutoExclusive(false);
    ui->TEIKEICHECK3->setAutoExclusive(false);
    // Any stored value other than 1 leaves a button clear, so a file with all three at 0 loads
    // with none checked.
    for (int i = 0; i < 3; ++i)
        radios[i]->setChecked(
            m_ini->ReadInteger(Default, QString::fromLatin1(RadioKeys[i]), defaults[i]) == 1);
    for (QRadioButton *radio : radios)
        radio->setAutoExclusive(true);
    ui->Edt01->setText(m_ini->ReadString(Default, QStringLiteral("Edt01"), QString()));
    ui->Edt02->setText(m_ini->ReadString(Default, QStringLiteral("Edt02"), QString()));
    // Missing GRID keys load as empty cells, so every cell from an earlier sheet is replaced.
    for (int col = 1; col <= Offers; ++col)
        for (int row = 0; row < Items; ++row)
            ui->SGMain->SetCells(col, row,
                                 m_ini->ReadString(Default, Faxunit::CellKey(col, row), QString()));
}

bool TFrmFax::WriteIni(QString &error)
{
    try {
        // Cells are copied into the ini first, so the file receives the grid as it is shown now.
        SaveSheetCells();
        if (m_ini)
            m_ini->UpdateFile();
        // Without an ini nothing is written, yet the result is still success.
        return true;
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
}

void TFrmFax::done(int result)
{
    // Accept, reject and close all end here, so this is where the sheet reaches the disk; after a
    // failed write the dialog closes only if the LblMsg02 question is answered Yes.
    CommitGridEdit();
    QString error;
    if (!WriteIni(error)) {
        MKCommon->ErrorMsg(error);
        if (MKCommon->QueryMsg(ui->LblMsg02->text(), 2) != Seams::IdYes)
            return;
    }
    QDialog::done(result);
}

void TFrmFax::RadioClick()
{
    if (!m_ini)
        return;
    QRadioButton *radios[3] = {ui->TEIKEICHECK1, ui->TEIKEICHECK2, ui->TEIKEICHECK3};
    for (int i = 0; i < 3; ++i)
        m_ini->WriteString(Default, QString::fromLatin1(RadioKeys[i]),
                           radios[i]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TFrmFax::EditChange(const QString &name, const QString &text)
{
    if (m_ini)
        m_ini->WriteString(Default, name, text);
}

void TFrmFax::SGMainSetEditText(int col, int row, const QString &text)
{
    // A text is acted on only when it is reported twice in a row. After the editor opens, the last
    // text is the marker, so the first report is just stored. Reporting "abc" then "abc" cuts and
    // saves; reporting "ab" then "abc" only stores "abc".
    if (text != m_lastEditText) {
        m_lastEditText = text;
        return;
    }
    // A cell longer than 30 Shift-JIS bytes is stored shortened by CutString before the save.
    if (Sjis::ByteLength(text) > CellBytes)
        ui->SGMain->SetCells(col, row, MKCommon->CutString(text, CellBytes));
    SaveSheetCells();
}

void TFrmFax::SGMainKeyDown(int &key)
{
    // Enter inside an open editor walks down the column; past row 12 it goes to the top of the
    // next offer, and past offer 6 back to offer 1, so column 6, row 12 reopens at column 1, row
    // 0.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !ui->SGMain->EditorMode())
        return;
    key = 0;
    TStringGrid *g = ui->SGMain;
    int col = g->Col(), row = g->Row() + 1;
    if (row >= Items) {
        row = 0;
        col = col >= Offers ? 1 : col + 1;
    }
    g->HideEditor();
    g->SetCol(col);
    g->SetRow(row);
    g->ShowEditor();
}

void TFrmFax::keyPressEvent(QKeyEvent *event)
{
    // Enter moves on to the next control, as Tab does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmFax::eventFilter(QObject *watched, QEvent *event)
{
    // The offers share the grid's width whenever the grid changes size.
    if (watched == ui->SGMain->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    // Any watched line edit is coloured when focus enters and restored when it leaves; the two
    // message lines are the edits filtered here.
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        Faxconfigunit::ColourOnEntry(edit, event->type() == QEvent::FocusIn);
    }
    // No event is swallowed here; the base filter decides.
    return QDialog::eventFilter(watched, event);
}

void TFrmFax::SpbDeleteClick()
{
    CommitGridEdit();
    TStringGrid *g = ui->SGMain;
    const int current = g->Col();
    // Column 0 holds captions and cannot be deleted.
    if (current < 1)
        return;
    // LblMsg01's %1 is filled with the column's job text.
    const QString question = ui->LblMsg01->text().arg(g->Cells(current, 0));
    if (MKCommon->QueryMsg(question, 1) != Seams::IdYes)
        return;
    // The columns to the right move one place left and the last offer is cleared: deleting offer 2
    // moves offers 3 to 6 into 2 to 5 and empties 6.
    for (int col = current; col < Offers; ++col)
        for (int row = 0; row < Items; ++row)
            g->SetCells(col, row, g->Cells(col + 1, row));
    for (int row = 0; row < Items; ++row)
        g->SetCells(Offers, row, QString());
    SaveSheetCells();
}

void TFrmFax::SpbCopyClick()
{
    CommitGridEdit();
    // The current column's 13 cells go into a private list, not the system clipboard; a later
    // paste writes them into whatever column is current then.
    m_clipboard.clear();
    for (int row = 0; row < Items; ++row)
        m_clipboard << ui->SGMain->Cells(ui->SGMain->Col(), row);
}

void TFrmFax::SpbPasteClick()
{
    // As many rows are written as were copied; with nothing copied no cell changes, but the cells
    // are still saved.
    for (int row = 0; row < m_clipboard.size(); ++row)
        ui->SGMain->SetCells(ui->SGMain->Col(), row, m_clipboard.at(row));
    SaveSheetCells();
}

void TFrmFax::SGMainDrawCell(QPainter *p, int col, int row, const QRect &r, int state)
{
    p->save();
    p->setPen(Qt::black);
    // Caption column: centred text, elided with an ellipsis when it is wider than the cell less
    // two pixels on each side.
    if (col == 0) {
        p->fillRect(r, Fjutil::BgrToColor(0xFFDFDF));
        const QRect inner = r.adjusted(2, 0, -2, 0);
        p->drawText(inner, Qt::AlignCenter | Qt::TextSingleLine,
                    p->fontMetrics().elidedText(ui->SGMain->Cells(col, row), Qt::ElideRight,
                                                inner.width()));
    } else {
        const bool focused = state & TStringGrid::StateFocused;
        // Background order of precedence: focused, then selected, then a shade on odd columns, so
        // neighbouring offers alternate.
        const int back = focused                                ? 0xD2FFA6
                         : (state & TStringGrid::StateSelected) ? 0x37FFFF
                         : col % 2                              ? 0xE3E3E3
                                                                : 0xFFFFFF;
        p->fillRect(r, Fjutil::BgrToColor(back));
        // Only the focused cell's input box takes the configured selected colour.
        const QColor fill = focused ? Fjutil::BgrToColor(ColorSettings.SelectedColor)
                                    : QPalette().color(QPalette::Base);
        DrawInputBox(p, r.adjusted(4, 4, -5, -5), ui->SGMain->Cells(col, row), fill);
    }
    // A three-pixel line under row 0 sets each job title apart from its details; the other rows
    // get one pixel.
    p->setPen(QPen(Qt::black, row == 0 ? 3 : 1));
    p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p->drawLine(r.right(), r.top(), r.right(), r.bottom());
    p->restore();
}

int ShowFaxRecruitSheet(QWidget *owner, int mode, const QString &iniPath)
{
    FrmFax = nullptr;
    THiddenOwner hidden(owner);
    int result = 0;
    try {
        // Built with no parent and owned by this stack frame, so FrmFax points at it only inside
        // this block.
        TFrmFax form(nullptr, mode, iniPath);
        FrmFax = &form;
        form.FormShow();
        form.exec();
        // The result is the flag collected through AddResult, not what exec returns; a throw from
        // construction, FormShow or exec gives a stop message and 0.
        result = form.ResultFlag();
    } catch (const Exception &e) {
        MKCommon->StopMsg(e.Message());
    }
    FrmFax = nullptr;
    return result;
}
