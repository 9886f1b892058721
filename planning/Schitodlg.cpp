/*
 * A modal picker of one staff member from the settings cache's staff list. Kana tabs narrow the
 * list and a four-column grid shows, for each member, a running row number, the symbol of its
 * KUBUN_NO, the symbol of its MYSAGYO_NO work type and its name, all taken from the version valid
 * on day 1. The grid is filled on the first show, after the caller's SetHitoNo, so that member's
 * row can be preselected. Grid row r (from 1) stands for m_shown[r - 1], and row 0 is the title
 * row. m_result stays -1 on cancel, when the opening member is chosen again, or on an exception.
 */
#include "planning/Schitodlg.h"

#include "ui_Schitodlg.h"

#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Formhelp.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "platform/Exception.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Widths of the four columns in their order: row number, KUBUN symbol, work-type symbol, name.
const char *const ColumnWidths = "38,32,60,165";
// The last tab, 全部, shows the list unfiltered; tabs 0-10 are the indices handed to
// Fjutil::IsKanaRow.
constexpr int AllTab = 11;

// The tabs in their order: the ten kana rows, then Latin letters and digits,
// then everyone.
const char16_t *const TabTexts[] = {u"あ行", u"か行", u"さ行", u"た行", u"な行", u"は行",
                                    u"ま行", u"や行", u"ら行", u"わ行", u"英数", u"全部"};

} // namespace

const THito *Schitodlg::VersionOnDayOne(const TConfigBuffer &cache, int hitoNo)
{
    // For the days before a member's first revision the cache keeps a blank
    // stand-in dated at that revision; it is no version of day 1.
    const THito *version = cache.FindHito(1, hitoNo);
    return version && version->YYYYMMDD <= cache.DayToDate(1) ? version : nullptr;
}

QList<int> Schitodlg::FilterByKana(const QList<int> &source, int tab, const TConfigBuffer &cache)
{
    // The 全部 tab keeps every member, including those without a day-1 version; on the other tabs
    // such members are tested with an empty reading.
    if (tab == AllTab)
        return source;
    QList<int> shown;
    for (int hitoNo : source) {
        const THito *version = VersionOnDayOne(cache, hitoNo);
        if (Fjutil::IsKanaRow(tab, version ? version->FURIGANA : QString()))
            shown.append(hitoNo);
    }
    return shown;
}

void Schitodlg::SetupKanaTabs(QTabBar *tabs)
{
    // Added in TabTexts order so that a tab's index is the row index that FilterByKana passes on.
    for (const char16_t *text : TabTexts)
        tabs->addTab(QString::fromUtf16(text));
    tabs->setShape(QTabBar::RoundedNorth);
    tabs->setExpanding(false);
    tabs->setDrawBase(false);
    tabs->setUsesScrollButtons(false);
    tabs->setStyleSheet(
        QStringLiteral("QTabBar::tab { min-width: 30px; height: 25px; padding: 0 2px; }"));
}

void Schitodlg::SetupPickerGrid(TMoreStringGrid *grid, const QFont &font, const QString &titles,
                                const QString &widths)
{
    grid->setFont(font);
    grid->SetColCount(4);
    grid->SetFixedCols(0);
    grid->SetDefaultRowHeight(18);
    grid->SetOptions(TStringGrid::RowSelect);
    grid->SetScrollBars(TStringGrid::ScrollVertical);
    // With default drawing off and full custom drawing on, every cell, the title row included, is
    // left to DrawPickerCell.
    grid->SetDefaultDrawing(false);
    grid->FullCustomDrawing = true;
    Mkcomm::SetGridWidth(grid, titles, widths);
}

void Schitodlg::DrawPickerCell(TMoreStringGrid *grid, QPainter *painter, int col, int row,
                               const QRect &rect, TStringGrid::DrawState state, const QString &text)
{
    painter->fillRect(rect, Fjutil::GetGridCellColor(col, row, state, true, ColorSettings));
    painter->setPen(Qt::black);
    // The text keeps 3 px from each side; the title row draws the grid's own stored title, the row
    // number is right-aligned and the other columns left-aligned.
    const QRect area = rect.adjusted(3, 0, -3, 0);
    if (row == 0)
        grid->DrawLC(area, grid->Cells(col, row));
    else if (col == 0)
        grid->DrawRC(area, text);
    else
        grid->DrawLC(area, text);
}

TschitodlgForm::TschitodlgForm(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TschitodlgForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    Schitodlg::SetupKanaTabs(ui->TabFuri);
    TMoreStringGrid *grid = ui->GridMain;
    connect(ui->TabFuri, &QTabBar::currentChanged, this, [this](int tab) { TabFuriChange(tab); });
    connect(ui->BtnOK, &QPushButton::clicked, this, &TschitodlgForm::BtnOKClick);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &TschitodlgForm::BtnCancelClick);
    connect(grid, &TStringGrid::OnMouseDown, this, [this](TStringGrid *, QMouseEvent *event) {
        // The double-click handler gets no position, so the press's position is kept for
        // GridMainDblClick to map back to a cell.
        m_lastPress = event->position().toPoint();
    });
    connect(grid, &TStringGrid::OnDblClick, this, [this](TStringGrid *) { GridMainDblClick(); });
    connect(grid, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *sender, QPainter *painter, int col, int row, const QRect &rect,
                   TStringGrid::DrawState state) {
                // The grid holds only the titles; every data cell's text is computed by CellText
                // as it is drawn.
                Schitodlg::DrawPickerCell(static_cast<TMoreStringGrid *>(sender), painter, col, row,
                                          rect, state, CellText(col, row));
            });
    FormCreate();
}

TschitodlgForm::~TschitodlgForm() = default;

void TschitodlgForm::FormCreate()
{
    Mkcommc::ApplyCaptionsWithTitle(this);
    ui->BtnOK->setIcon(Resbitmap::GlyphIcon(QStringLiteral("OK")));
    ui->BtnCancel->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CANCEL")));
    m_result = -1;
    Schitodlg::SetupPickerGrid(ui->GridMain, font(), ui->LblGridTitle->text(),
                               QString::fromLatin1(ColumnWidths));
    // m_source must be set before the tab change below, which fires currentChanged and so
    // TabFuriChange, filtering and filling the grid from it.
    m_source = ConfigBuffer ? &ConfigBuffer->HitoList : nullptr;
    ui->TabFuri->setCurrentIndex(AllTab);
}

QString TschitodlgForm::CellText(int col, int row) const
{
    // Title row 0 and rows past the shown list stay blank; column 0 is the row number, not the
    // staff number.
    if (row < 1 || row > m_shown.size())
        return QString();
    if (col == 0)
        return QString::number(row);
    const THito *version = Schitodlg::VersionOnDayOne(*ConfigBuffer, m_shown.at(row - 1));
    if (!version)
        return QString();
    if (col == 1) {
        TMKubun kubun;
        return ConfigBuffer->GetKubun(version->KUBUN_NO, kubun) ? kubun.KUBUN_KIGO : QString();
    }
    if (col == 2) {
        TMSagyo sagyo;
        return ConfigBuffer->GetSagyo(version->MYSAGYO_NO, sagyo) ? sagyo.SAGYO_KIGO : QString();
    }
    return version->HITO_NAME;
}

void TschitodlgForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show fills the grid, so showing again does not reset the user's tab or row.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TschitodlgForm::FilterByKana(int tab)
{
    // Without a cache or a source list the list is empty, which disables OK in refill.
    m_shown = m_source && ConfigBuffer ? Schitodlg::FilterByKana(*m_source, tab, *ConfigBuffer)
                                       : QList<int>();
}

void TschitodlgForm::refill(int currentRow)
{
    Fjutil::SetGridDataRows(ui->GridMain, int(m_shown.size()));
    ui->GridMain->FocusCell(0, currentRow);
    ui->GridMain->InvalidateGrid();
    ui->BtnOK->setEnabled(!m_shown.isEmpty());
}

void TschitodlgForm::FormShow()
{
    FilterByKana(ui->TabFuri->currentIndex());
    // The opening member's row is selected when the current tab shows it, else row 1; at index 4
    // of m_shown it is row 5.
    const qsizetype at = m_shown.indexOf(m_hitoNo);
    refill(at < 0 ? 1 : int(at) + 1);
    ui->GridMain->setFocus();
}

void TschitodlgForm::TabFuriChange(int tab)
{
    FilterByKana(tab);
    refill(1);
}

void TschitodlgForm::BtnOKClick()
{
    const int row = ui->GridMain->Row();
    // Row 0 is the title row, so only rows from 1 choose someone.
    if (row < 1 || row > m_shown.size())
        return;
    const int chosen = m_shown.at(row - 1);
    // Choosing the member the dialog opened with still accepts, but leaves m_result at -1.
    if (chosen != m_hitoNo)
        m_result = chosen;
    accept();
}

void TschitodlgForm::GridMainDblClick()
{
    int col = -1, row = -1;
    ui->GridMain->MouseToCell(m_lastPress.x(), m_lastPress.y(), col, row);
    // A double click on the title row or outside the cells is ignored, and OK is only enabled
    // while the list has rows.
    if (col < 0 || row < 1)
        return;
    if (ui->BtnOK->isEnabled())
        BtnOKClick();
}

void TschitodlgForm::BtnCancelClick()
{
    reject();
}

int ShowStaffSelectDialog(QWidget *owner, int hitoNo)
{
    try {
        TschitodlgForm form(owner);
        form.SetHitoNo(hitoNo);
        form.exec();
        return form.Result();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
        return -1;
    }
}
