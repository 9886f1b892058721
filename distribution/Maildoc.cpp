/*
 * Runs the screen where the user writes the subject and body of an information mail, either from
 * scratch or from a stored template picked in the grid, and where templates are saved, deleted and
 * reused. setState sets which controls work in each of the three modes, and textChanged switches
 * to editing as soon as the user types; m_loading silences textChanged while code fills the
 * fields. ShowMailDocument keeps one screen between calls. After OK the screen stays alive and
 * reopens with the text it handed back, while leaving without OK deletes it. Leaving needs
 * m_mayClose, which only OK and 閉じる set.
 */
#include "distribution/Maildoc.h"
#include "ui_Maildoc.h"

#include "distribution/Mailhina.h"
#include "foundation/Mkcomm.h"
#include "foundation/Formhelp.h"
#include "foundation/Resbitmap.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/Seams.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QPainter>
#include <QPointer>

namespace {
// The one kept screen; owned by its Qt owner, so it may vanish with it.
QPointer<TFrmMailDocument> KeptForm;
} // namespace

TFrmMailDocument::TFrmMailDocument(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TFrmMailDocument>())
{
    ui->setupUi(this);
    // The close-box flags are cleared after SetUpDialog, so they take effect over the frame it
    // sets.
    Mailcomm::SetUpDialog(this, true);
    // No close box: the screen is left through OK or 閉じる.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowSystemMenuHint, false);
    ui->PnlDummy->hide();
    const auto glyph = [](QAbstractButton *b, const char *name) {
        b->setIcon(Resbitmap::GlyphIcon(QString::fromLatin1(name)));
    };
    glyph(ui->RBJyohoShinki, "BTN_MAILNEW");
    glyph(ui->RBJyohoHina, "BTN_MAILCOPY");
    glyph(ui->BtnHinaDelete, "DELETE");
    glyph(ui->BtnHinaToroku, "TOROKU");
    glyph(ui->SpbOK, "OK");
    glyph(ui->BtnHinaChange, "BTN_CLOSEDETAIL");
    glyph(ui->SpbClose, "CLOSE");
    Mailcomm::LimitBytes(ui->EdtSubject, Mailcomm::SubjectBytes);
    connect(ui->EdtSubject, &QLineEdit::textChanged, this, &TFrmMailDocument::textChanged);
    connect(ui->MemJyoho, &QPlainTextEdit::textChanged, this, &TFrmMailDocument::textChanged);
    TMoreStringGrid *g = ui->SGJyoho;
    Mailcomm::SetUpTemplateGrid(g, ui->LblDummy->font(), ui->LblGrid02->text(), 0);
    connect(g, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *, QPainter *, int col, int row, const QRect &r,
                   TStringGrid::DrawState st) {
                // Passing true draws the check boxes of named rows as enabled on this screen.
                Mailcomm::DrawTemplateCell(ui->SGJyoho, col, row, r, int(st), true);
            });
    // Selecting a row only previews its template; a double-click or the copy button loads it for
    // editing and ticks its box.
    connect(g, &TStringGrid::OnSelectCell, this,
            [this](TStringGrid *, int, int row, TCanSelect &) { LoadTemplate(row, false); });
    connect(g, &TStringGrid::OnDblClick, this,
            [this](TStringGrid *) { LoadTemplate(ui->SGJyoho->Row(), true); });
    connect(ui->RBJyohoShinki, &QPushButton::clicked, this, [this] { ResetInfoPage(true); });
    connect(ui->RBJyohoHina, &QPushButton::clicked, this,
            [this] { LoadTemplate(ui->SGJyoho->Row(), true); });
    // setState(Choose) makes the text read-only and clears the ticks, then the current row is
    // shown again as a preview.
    connect(ui->BtnHinaChange, &QPushButton::clicked, this, [this] {
        ResetInfoPage(false);
        ui->BtnHinaChange->setEnabled(false);
        LoadTemplate(ui->SGJyoho->Row(), false);
    });
    connect(ui->BtnHinaDelete, &QPushButton::clicked, this, &TFrmMailDocument::BtnHinaDeleteClick);
    connect(ui->BtnHinaToroku, &QPushButton::clicked, this, &TFrmMailDocument::BtnHinaTorokuClick);
    connect(ui->SpbOK, &QPushButton::clicked, this, &TFrmMailDocument::SpbOKClick);
    connect(ui->SpbClose, &QPushButton::clicked, this, &TFrmMailDocument::SpbCloseClick);
    // The grid is filled before the first state is set, so m_numbers is ready for the first
    // LoadTemplate in FormShow.
    ClearDocument();
    LoadTemplateList();
    setState(TState::Choose);
}

TFrmMailDocument::~TFrmMailDocument() = default;

// In Choose only the grid, new, copy, delete and close work. NewText opens the text fields and
// save but not OK. Edit opens the text fields, save and OK, and locks new, copy and close, so an
// edited text is left only through OK.
void TFrmMailDocument::setState(TState state)
{
    const bool choose = state == TState::Choose;
    const bool edit = state == TState::Edit;
    ui->EdtSubject->setEnabled(!choose);
    ui->MemJyoho->setEnabled(!choose);
    ui->SGJyoho->setEnabled(choose);
    ui->RBJyohoShinki->setEnabled(!edit);
    ui->RBJyohoHina->setEnabled(!edit);
    ui->BtnHinaDelete->setEnabled(choose);
    ui->BtnHinaToroku->setEnabled(!choose);
    ui->SpbOK->setEnabled(edit);
    ui->BtnHinaChange->setEnabled(!choose);
    ui->SpbClose->setEnabled(!edit);
}

// A user edit gives the Edit buttons without calling setState. The grid stays enabled, and in
// NewText it stays disabled.
void TFrmMailDocument::textChanged()
{
    if (m_loading)
        return;
    ui->RBJyohoShinki->setEnabled(false);
    ui->RBJyohoHina->setEnabled(false);
    ui->SpbClose->setEnabled(false);
    ui->SpbOK->setEnabled(true);
    ui->BtnHinaToroku->setEnabled(true);
}

// Resets every field of the record except SUBJECT, which survives across resets.
void TFrmMailDocument::ClearDocument()
{
    const QString subject = Document.SUBJECT;
    Document = TMailDocument();
    Document.SUBJECT = subject;
}

// OkResult and m_mayClose are reset on each show, so a kept screen refuses Esc and the window's
// close again until OK or 閉じる.
void TFrmMailDocument::FormShow()
{
    // A kept screen shows the text it handed back; a new one the template
    // of the current row.
    if (!m_kept)
        LoadTemplate(ui->SGJyoho->Row(), false);
    OkResult = false;
    m_mayClose = false;
}

void TFrmMailDocument::LoadTemplateList()
{
    QString error;
    if (!Mailcomm::FillTemplateGrid(ui->SGJyoho, m_numbers, error))
        MKCommon->ErrorMsg(error);
}

// Grid rows are 1-based under the title row, so row r reads m_numbers[r-1]. With no templates
// m_numbers is empty, and the single empty row 1 is rejected.
void TFrmMailDocument::LoadTemplate(int row, bool edit)
{
    if (row < 1 || row > m_numbers.size())
        return;
    // Only one row carries a tick: the one last loaded for editing.
    if (edit) {
        if (m_editedRow > 0)
            ui->SGJyoho->SetCells(0, m_editedRow, QStringLiteral("0"));
        ui->SGJyoho->SetCells(0, row, QStringLiteral("1"));
        m_editedRow = row;
    }
    QString body, subject, error;
    if (!Mailcomm::LoadTemplate(m_numbers.at(row - 1), body, subject, error)) {
        MKCommon->ErrorMsg(error);
        return;
    }
    // A preview load must not count as a user edit. An edit load lets textChanged fire, and
    // setState(Edit) follows anyway.
    m_loading = !edit;
    // The stored body ends every line with CR LF, so the final pair is dropped to keep the editor
    // from showing an extra empty line.
    ui->MemJyoho->setPlainText(body.endsWith(u"\r\n") ? body.chopped(2) : body);
    ui->EdtSubject->setText(subject);
    m_loading = false;
    if (edit) {
        setState(TState::Edit);
        ui->EdtSubject->setFocus();
    }
}

// newText starts a fresh text with the "<NAME>様" greeting. false returns to choosing with empty
// fields. In both cases every tick is cleared and no row counts as edited.
void TFrmMailDocument::ResetInfoPage(bool newText)
{
    setState(newText ? TState::NewText : TState::Choose);
    m_loading = true;
    ui->EdtSubject->setText(QString());
    ui->MemJyoho->setPlainText(newText ? QStringLiteral("<NAME>様") : QString());
    m_loading = false;
    for (int r = 1; r < ui->SGJyoho->RowCount(); ++r)
        ui->SGJyoho->SetCells(0, r, QStringLiteral("0"));
    m_editedRow = -1;
    if (newText)
        ui->EdtSubject->setFocus();
    else
        ui->SGJyoho->setFocus();
}

// Both the subject and the body must hold more than blanks; focus goes to the first field that
// does not.
bool TFrmMailDocument::checkText()
{
    if (Mkcommc::IsBlankText(ui->EdtSubject->text())) {
        MKCommon->InfoMsg(ui->LblMsg02->text());
        ui->EdtSubject->setFocus();
        return false;
    }
    if (Mkcommc::IsBlankText(ui->MemJyoho->toPlainText())) {
        MKCommon->InfoMsg(ui->LblMsg03->text());
        ui->MemJyoho->setFocus();
        return false;
    }
    return true;
}

void TFrmMailDocument::BtnHinaDeleteClick()
{
    const int row = ui->SGJyoho->Row();
    if (row < 1 || row > m_numbers.size())
        return;
    QString question = ui->LblMsg01->text();
    // The confirmation text from LblMsg01 gets the template's name in place of %s.
    question.replace(QStringLiteral("%s"), ui->SGJyoho->Cells(1, row));
    if (MKCommon->QueryMsg(question, 1) != Seams::IdYes)
        return;
    // A failed delete stops here: text and list stay as they were.
    QString error;
    if (!Mailcomm::DeleteTemplate(m_numbers.at(row - 1), error)) {
        MKCommon->ErrorMsg(error);
        return;
    }
    // The fields are cleared under m_loading, so the cleared text is not taken for a user edit.
    m_loading = true;
    ui->EdtSubject->clear();
    ui->MemJyoho->clear();
    m_loading = false;
    LoadTemplateList();
}

// The body is split on '\n' into lines for the save dialog. After a save the list is refilled, and
// the saved number's row is looked up; indexOf gives -1 when it is absent, making row 0, which
// LoadTemplate ignores.
void TFrmMailDocument::BtnHinaTorokuClick()
{
    if (!checkText())
        return;
    QString number;
    if (!ShowMailHina(this, ui->MemJyoho->toPlainText().split(u'\n'), ui->EdtSubject->text(),
                      number))
        return;
    LoadTemplateList();
    const int row = int(m_numbers.indexOf(number)) + 1;
    if (m_editedRow < 1) {
        ui->SGJyoho->SetRow(row);
        return;
    }
    // The refill may have moved rows, so the old edited row is forgotten before loading; otherwise
    // its stale index would get its tick reset.
    m_editedRow = -1;
    LoadTemplate(row, true);
    ui->SGJyoho->SetRow(row);
}

void TFrmMailDocument::SpbOKClick()
{
    if (!checkText())
        return;
    // Fills the record as an information mail with kind 0 and unsent flag 0. Its key is the
    // current time to the second, for example 20240105093000.
    Document.SAGYO_NO = 0;
    Document.SAGYO_DATE = QStringLiteral("99999999");
    Document.SOSHIN_FLG = 0;
    Document.SYURUI = 0;
    Document.TIME_S = Document.TIME_E = QStringLiteral("999999999999");
    Document.YMDHNS = Clock::Now().toString(QStringLiteral("yyyyMMddHHmmss"));
    Document.SUBJECT = ui->EdtSubject->text();
    BodyList = ui->MemJyoho->toPlainText().split(u'\n');
    OkResult = true;
    // m_kept makes the next FormShow keep this text instead of loading the current template.
    m_kept = true;
    m_mayClose = true;
    accept();
}

void TFrmMailDocument::SpbCloseClick()
{
    // ClearDocument keeps SUBJECT, so the handed-back record still holds the last subject while
    // the lines are empty.
    ClearDocument();
    BodyList.clear();
    m_mayClose = true;
    QDialog::reject();
}

// Esc and every other reject path end here; they close only after OK or 閉じる has set m_mayClose.
void TFrmMailDocument::reject()
{
    if (m_mayClose)
        QDialog::reject();
}

void TFrmMailDocument::closeEvent(QCloseEvent *event)
{
    if (m_mayClose)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

bool ShowMailDocument(QWidget *owner, QStringList &lines, TMailDocument &document)
{
    // KeptForm is null on the first call, after FreeMailDocumentForm, or once the owner has
    // destroyed the screen; only then is a new one built.
    if (!KeptForm) {
        try {
            KeptForm = new TFrmMailDocument(owner);
        } catch (const Exception &e) {
            MKCommon->StopMsg(e.Message());
            return false;
        }
    }
    KeptForm->FormShow();
    // Values are copied back whether or not OK was pressed; a cancel deletes the screen so the
    // next call starts fresh.
    KeptForm->exec();
    lines = KeptForm->BodyList;
    document = KeptForm->Document;
    const bool ok = KeptForm->OkResult;
    if (!ok)
        FreeMailDocumentForm();
    return ok;
}

void FreeMailDocumentForm()
{
    // QPointer turns null when its object is destroyed, and deleting null does nothing, so
    // repeated calls are harmless.
    delete KeptForm.data();
}
