/*
 * Staff picker dialog for the wage ledger. SetLines hands in the caller's comma-text lines, the
 * first show filters them by the kana tab and fills the grid, and OK or a double click on a data
 * row stores the chosen line when it differs from the current one. The grid's cells are drawn from
 * m_shown through cellText, so m_shown is rebuilt by ApplyKanaFilter, and the grid resized by
 * refill, whenever the tab changes. ShowStaffSelectDialog2 wraps the whole modal run and turns a
 * thrown Exception into a message and an empty result.
 */
#include "results/Schitodlg2.h"

#include "ui_Schitodlg2.h"

#include "foundation/Confcomm.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "planning/Schitodlg.h"
#include "platform/CommaText.h"
#include "platform/Exception.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Widths of the four grid columns: the row number, then the three line items that cellText shows.
const char *const ColumnWidths = "38,135,135,135";
constexpr int AllTab = 11;
constexpr int ReadingItem = 5;

QString item(const QStringList &items, int index)
{
    return index < items.size() ? items.at(index) : QString();
}

} // namespace

QStringList Schitodlg2::FilterByKana(const QStringList &lines, int tab)
{
    // Tab 11 lists every line unfiltered, in the caller's order.
    if (tab == AllTab)
        return lines;
    QStringList shown;
    for (const QString &line : lines) {
        // The ledger keeps an empty reading as one blank.
        const QString reading = item(CommaText::Split(line), ReadingItem).trimmed();
        if (Fjutil::IsKanaRow(tab, reading))
            shown.append(line);
    }
    return shown;
}

Tschitodlg2Form::Tschitodlg2Form(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::Tschitodlg2Form>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    Schitodlg::SetupKanaTabs(ui->TabFuri);
    TMoreStringGrid *grid = ui->GridMain;
    connect(ui->TabFuri, &QTabBar::currentChanged, this, [this](int tab) { TabFuriChange(tab); });
    connect(ui->BtnOK, &QPushButton::clicked, this, &Tschitodlg2Form::BtnOKClick);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &Tschitodlg2Form::BtnCancelClick);
    // The press position is kept because the double-click signal carries none; GridMainDblClick
    // maps it back to a cell.
    connect(grid, &TStringGrid::OnMouseDown, this, [this](TStringGrid *, QMouseEvent *event) {
        m_lastPress = event->position().toPoint();
    });
    connect(grid, &TStringGrid::OnDblClick, this, [this](TStringGrid *) { GridMainDblClick(); });
    connect(grid, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *sender, QPainter *painter, int col, int row, const QRect &rect,
                   TStringGrid::DrawState state) {
                Schitodlg::DrawPickerCell(static_cast<TMoreStringGrid *>(sender), painter, col, row,
                                          rect, state, cellText(col, row));
            });
    FormCreate();
}

Tschitodlg2Form::~Tschitodlg2Form() = default;

void Tschitodlg2Form::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitle(this);
    ui->BtnOK->setIcon(Resbitmap::GlyphIcon(QStringLiteral("OK")));
    ui->BtnCancel->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CANCEL")));
    Schitodlg::SetupPickerGrid(ui->GridMain, font(), ui->LblGridTitle->text(),
                               QString::fromLatin1(ColumnWidths));
    // The dialog opens on the everyone tab, so the first show lists all lines.
    ui->TabFuri->setCurrentIndex(AllTab);
}

void Tschitodlg2Form::SetLines(const QStringList &lines, const QString &currentLine, int mode)
{
    m_lines = lines;
    m_current = currentLine;
    m_mode = mode;
    // Cleared so that the dialog reports nothing until OK picks a line anew.
    m_result.clear();
}

QString Tschitodlg2Form::cellText(int col, int row) const
{
    // Row 0 is the title row and rows past m_shown are blank; data row r shows m_shown[r - 1].
    if (row < 1 || row > m_shown.size())
        return QString();
    if (col == 0)
        return QString::number(row);
    // Employment type, management number and name: items 1 to 3.
    return item(CommaText::Split(m_shown.at(row - 1)), col);
}

void Tschitodlg2Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only; later shows keep the tab and row the user left.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void Tschitodlg2Form::ApplyKanaFilter(int tab)
{
    m_shown = Schitodlg2::FilterByKana(m_lines, tab);
}

void Tschitodlg2Form::refill(int currentRow)
{
    Fjutil::SetGridDataRows(ui->GridMain, int(m_shown.size()));
    ui->GridMain->FocusCell(0, currentRow);
    ui->GridMain->InvalidateGrid();
    ui->BtnOK->setEnabled(!m_shown.isEmpty());
}

void Tschitodlg2Form::FormShow()
{
    ApplyKanaFilter(ui->TabFuri->currentIndex());
    const qsizetype at = m_shown.indexOf(m_current);
    // The caller's current line gets the focus when the tab lists it, else the first data row;
    // e.g. index 4 in m_shown becomes grid row 5.
    refill(at < 0 ? 1 : int(at) + 1);
    ui->GridMain->setFocus();
}

void Tschitodlg2Form::TabFuriChange(int tab)
{
    ApplyKanaFilter(tab);
    // After a tab change the focus goes back to the first data row.
    refill(1);
}

void Tschitodlg2Form::BtnOKClick()
{
    const int row = ui->GridMain->Row();
    if (row < 1 || row > m_shown.size())
        return;
    const QString &chosen = m_shown.at(row - 1);
    // Choosing the current line again leaves m_result empty, which the caller reads as no change,
    // yet the dialog still closes as accepted.
    if (chosen != m_current)
        m_result = chosen;
    accept();
}

void Tschitodlg2Form::GridMainDblClick()
{
    int col = -1, row = -1;
    ui->GridMain->MouseToCell(m_lastPress.x(), m_lastPress.y(), col, row);
    // Double clicks on the title row or outside the cells do nothing; a row's double click acts
    // only through an enabled OK, so an empty list picks nothing.
    if (col < 0 || row < 1)
        return;
    if (ui->BtnOK->isEnabled())
        BtnOKClick();
}

void Tschitodlg2Form::BtnCancelClick()
{
    reject();
}

QString ShowStaffSelectDialog2(QWidget *owner, const QStringList &lines, const QString &currentLine,
                               int mode)
{
    try {
        Tschitodlg2Form form(owner);
        form.SetLines(lines, currentLine, mode);
        form.exec();
        return form.Result();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
        return QString();
    }
}
