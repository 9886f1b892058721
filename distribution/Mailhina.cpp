/*
 * Stores the subject and body being written as a mail template under a name, either as a new
 * template or over one whose row is ticked while the overwrite box is checked. The list is loaded
 * in the constructor, and a load failure throws, which ShowMailHina catches and reports. Ticking
 * works only by clicking column 0 of a named row while the box is checked, and MarkRow keeps at
 * most one row ticked. Saving hands the ticked row's number to StoreTemplate; ShowMailHina reads
 * the result number and the saved flag after exec.
 */
#include "distribution/Mailhina.h"
#include "ui_Mailhina.h"

#include "distribution/Mailcomm.h"
#include "foundation/Confcomm.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Formhelp.h"
#include "foundation/Resbitmap.h"
#include "platform/Exception.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Used both for the edit's limit and for cutting the proposed name, so the suggestion never
// exceeds what the edit accepts.
constexpr int NameBytes = 30;
}

TFrmMailHina::TFrmMailHina(QWidget *owner, const QStringList &bodyLines, const QString &subject)
    : QDialog(owner), ui(std::make_unique<Ui::TFrmMailHina>()), m_bodyLines(bodyLines),
      m_subject(subject)
{
    ui->setupUi(this);
    Mailcomm::SetUpDialog(this, true);
    ui->PnlDummy->hide();
    ui->BtnSave->setIcon(Resbitmap::GlyphIcon(QStringLiteral("SAVE")));
    ui->BtnCancel->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    // The name holds at most 30 Shift-JIS bytes.
    Mailcomm::LimitBytes(ui->EdtHinaName, NameBytes);
    TMoreStringGrid *g = ui->SGMain;
    Mailcomm::SetUpTemplateGrid(g, ui->LblDummy->font(), ui->LblGrid01->text(), 40);
    connect(g, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *, QPainter *p, int col, int row, const QRect &r,
                   TStringGrid::DrawState st) { SGMainDrawCell(p, col, row, r, int(st)); });
    connect(g, &TStringGrid::OnMouseDown, this,
            [this](TStringGrid *, QMouseEvent *e) { SGMainMouseDown(e); });
    // Checking or unchecking the box drops any tick and repaints, so the boxes redraw as enabled
    // or disabled.
    connect(ui->CBUpdate, &QCheckBox::clicked, this, [this] {
        MarkRow(-1);
        ui->SGMain->viewport()->update();
    });
    connect(ui->BtnSave, &QPushButton::clicked, this, &TFrmMailHina::BtnSaveClick);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    LoadTemplateList();
}

TFrmMailHina::~TFrmMailHina() = default;

void TFrmMailHina::LoadTemplateList()
{
    QString error;
    // Thrown from inside the constructor, so a list that cannot be read stops the dialog before it
    // is shown.
    if (!Mailcomm::FillTemplateGrid(ui->SGMain, m_numbers, error))
        throw Exception(error);
}

void TFrmMailHina::FormShow()
{
    ui->EdtHinaName->setText(MKCommon->CutString(m_subject, NameBytes));
    // The proposed name counts as untyped, so the first row click may replace it.
    ui->EdtHinaName->setModified(false);
}

// Clears the previous tick before setting the new one; a row of -1 only clears.
void TFrmMailHina::MarkRow(int row)
{
    if (m_markedRow > 0)
        ui->SGMain->SetCells(0, m_markedRow, QStringLiteral("0"));
    if (row > 0)
        ui->SGMain->SetCells(0, row, QStringLiteral("1"));
    m_markedRow = row;
}

void TFrmMailHina::SGMainMouseDown(QMouseEvent *event)
{
    // Both start at -1, so a click outside any cell fails the checks below.
    int col = -1, row = -1;
    ui->SGMain->MouseToCell(int(event->position().x()), int(event->position().y()), col, row);
    if (!ui->CBUpdate->isChecked() || col != 0 || row < 1 ||
        ui->SGMain->Cells(1, row).trimmed().isEmpty())
        return;
    MarkRow(row);
    // The row's name, unless the user typed one of his own.
    if (!(ui->EdtHinaName->isModified() && !ui->EdtHinaName->text().isEmpty())) {
        ui->EdtHinaName->setText(ui->SGMain->Cells(1, row));
        ui->EdtHinaName->setModified(false);
    }
    ui->SGMain->viewport()->update();
}

void TFrmMailHina::SGMainDrawCell(QPainter *, int col, int row, const QRect &rect, int state)
{
    Mailcomm::DrawTemplateCell(ui->SGMain, col, row, rect, state, ui->CBUpdate->isChecked());
}

void TFrmMailHina::BtnSaveClick()
{
    if (Mkcommc::IsBlankText(ui->EdtHinaName->text())) {
        MKCommon->InfoMsg(ui->LblMsg01->text());
        ui->EdtHinaName->setFocus();
        return;
    }
    const bool overwrite = ui->CBUpdate->isChecked();
    if (overwrite && m_markedRow < 1) {
        MKCommon->InfoMsg(ui->LblMsg02->text());
        ui->SGMain->setFocus();
        return;
    }
    // value() gives an empty string for an index out of range; otherwise the ticked row's number
    // picks the row to overwrite.
    const QString over = overwrite ? m_numbers.value(m_markedRow - 1) : QString();
    QString number, error;
    if (!Mailcomm::StoreTemplate(ui->EdtHinaName->text(), m_bodyLines, m_subject, over, number,
                                 error)) {
        MKCommon->ErrorMsg(error);
        return;
    }
    m_resultNumber = number;
    m_saved = true;
    accept();
}

bool ShowMailHina(QWidget *owner, const QStringList &bodyLines, const QString &subject,
                  QString &number)
{
    // Cleared first, so a cancel or an error leaves the caller an empty number.
    number.clear();
    try {
        TFrmMailHina form(owner, bodyLines, subject);
        form.FormShow();
        form.exec();
        number = form.ResultNumber();
        return form.Saved();
    } catch (const Exception &e) {
        MKCommon->StopMsg(e.Message());
        return false;
    }
}
