/*
 * Lists the shift patterns in two grids. The two system patterns are dropped; the next five are
 * drawn read-only in GridSys, and the rest form the editable list that TConfListForm drives
 * through this form's overrides. Both grids paint their cells through drawShift with the same
 * column widths. Printing goes to a replaceable function kept in a function-local static, and the
 * print button works only when that function is set and entries exist.
 */
#include "masters/Confshift.h"
#include "ui_Confshift.h"

#include "foundation/Dbunit.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Formhelp.h"
#include "foundation/Resbitmap.h"
#include "masters/Confform.h"
#include "masters/Confshiftsub.h"
#include "platform/Exception.h"

#include <QPainter>

namespace Confshift {

namespace {
// The function stays default-constructed until SetPrintConfShift stores one; each use tests it
// first.
TPrintConfShift &printer()
{
    static TPrintConfShift print;
    return print;
}
} // namespace

TConfListForm::TButtons ButtonStates(int u, int s, int r)
{
    // The add limit counts the s shown system patterns together with the u user patterns. Only the
    // second condition leaves out row 1. With u = 3, s = 5 and r = 3 the result is {true, true,
    // false, true, true}.
    return {u + s < 1000, u >= 2 && r >= 2, u > 1 && r > 0 && r<u, u> 0, u > 0};
}

void SetPrintConfShift(TPrintConfShift print)
{
    printer() = std::move(print);
}

} // namespace Confshift

TconfshiftForm::TconfshiftForm(QWidget *owner)
    : TConfListForm(owner), ui(std::make_unique<Ui::TconfshiftForm>())
{
    ui->setupUi(this);
    ui->PnlMessage->hide();
    Confform::SetUpForm(this);
    const std::pair<QAbstractButton *, const char *> glyphs[] = {
        {ui->SpbHelp, "HELP"},     {ui->btnAdd, "ADDNEW"},  {ui->btnMod, "MODIFY"},
        {ui->btnDel, "DELETE"},    {ui->BtnPrint, "PRINT"}, {ui->btnExit, "CLOSE"},
        {ui->btnSortSave, "SAVE"},
    };
    for (const auto &[button, name] : glyphs)
        button->setIcon(Resbitmap::GlyphIcon(QString::fromLatin1(name)));
    m_headingOpens = true;
    // One width list for both grids keeps their columns in line.
    const QString widths = QStringLiteral("32,150,40,65,80");
    bindControls({ui->GridMain, ui->btnAdd, ui->btnMod, ui->btnDel, ui->btnSeqUp, ui->btnSeqDown,
                  ui->btnSortSave, ui->LblGridTitle, ui->LblNotSaved, ui->LblConfirmDelete},
                 widths);
    // GridSys is display only: it has no fixed column, whole-row selection and no scroll bars, and
    // it has no data rows until loadEntries sets them.
    TMoreStringGrid *sys = ui->GridSys;
    sys->SetFixedCols(0);
    sys->SetOptions(TStringGrid::RowSelect);
    sys->SetScrollBars(TStringGrid::ScrollNone);
    sys->SetDefaultDrawing(false);
    sys->FullCustomDrawing = true;
    sys->setFont(font());
    sys->SetColCount(5);
    Mkcomm::SetGridWidth(sys, ui->LblGridTitle->text(), widths);
    Fjutil::SetGridDataRows(sys, 0);
    connect(sys, &TStringGrid::OnDrawCell, this, [this](TStringGrid *sender, QPainter *painter, int col, int row,
                             const QRect &rect, TStringGrid::DrawState state) {
        GridSysDrawCell(sender, painter, col, row, rect, state);
    });
    connect(ui->BtnPrint, &QPushButton::clicked, this, &TconfshiftForm::BtnPrintClick);
    connect(ui->btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->SpbHelp, &QToolButton::clicked, this, [] { Mkcommc::PressHelpKey(); });
}

TconfshiftForm::~TconfshiftForm() = default;

// Each failing read shows its message, and loading goes on with what the other reads gave.
void TconfshiftForm::loadEntries()
{
    QString error;
    if (!Confcomm::LoadShiftList(*m_rs, m_sys, error))
        MKCommon->ErrorMsg(error);
    if (!Confcomm::LoadUserBunruiList(*m_rs, m_userBunrui, error))
        MKCommon->ErrorMsg(error);
    if (Confcomm::ReadSystem(*m_rs, m_system, error)) {
        // Patterns 0 and 1 are the system's own; the next five are shown
        // above the user's, who follow in their order.
        m_list.clear();
        // With nine loaded patterns, two are dropped and seven are left; m_list takes the last two
        // and GridSys keeps five. With six loaded, four stay in GridSys and the list is empty.
        m_sys.erase(m_sys.begin(), m_sys.begin() + qMin<qsizetype>(2, m_sys.size()));
        if (m_sys.size() > 5) {
            m_list = m_sys.mid(5);
            m_sys.resize(5);
        }
    } else {
        MKCommon->ErrorMsg(error);
    }
    Fjutil::SetGridDataRows(ui->GridSys, int(m_sys.size()));
    ui->GridSys->InvalidateGrid();
}

TConfListForm::TButtons TconfshiftForm::buttonStates(int n, int r) const
{
    return Confshift::ButtonStates(n, int(m_sys.size()), r);
}

void TconfshiftForm::updateOwnButtons(int n, int)
{
    ui->BtnPrint->setEnabled(n > 0 && bool(Confshift::printer()));
}

bool TconfshiftForm::editEntry(int index)
{
    TConfShiftArg arg{this,     m_rs.get(),    &m_sql,           {}, &m_list, index,
                      m_system, &m_userBunrui, index < 0 ? 1 : 0};
    if (index < 0)
        Confcomm::ClearShift(arg.Shift);
    else
        arg.Shift = m_list[index];
    const Confcomm::TEditingListGuard guard(m_list);
    return ShowConfShiftSub(arg);
}

bool TconfshiftForm::deleteEntry(int index, QString &error)
{
    if (!Confcomm::DeleteShift(*m_rs, m_list, index, m_sql, error))
        return false;
    m_list.removeAt(index);
    return true;
}

void TconfshiftForm::moveEntry(bool up)
{
    Fjutil::MoveGridRow(grid(), m_list, up);
}

bool TconfshiftForm::saveOrder(QString &error)
{
    return Confcomm::SaveShiftOrder(*m_rs, m_list, m_sql, error);
}

void TconfshiftForm::drawShift(TMoreStringGrid *grid, int col, int row, const TMShift &shift,
                               const QRect &area, bool system)
{
    // cell widens area by 3 pixels on each side. The swatch sits 3 pixels in, with a side of the
    // height less 6, and the symbol starts at the height plus 8. A 22-pixel row gives a 16-pixel
    // swatch and text from 30 pixels.
    const QRect cell = area.adjusted(-3, 0, 3, 0);
    QPainter *painter = grid->UsingCanvas();
    switch (col) {
    case 0:
        grid->DrawRC(area, QString::number(row));
        break;
    case 1:
        grid->DrawLC(area, shift.SHIFT_NAME);
        break;
    case 2:
        // A system pattern shows 休み for any non-zero BUNRUI and nothing otherwise. A user pattern
        // shows 休み only for 1, and 出勤 for every other value.
        if (system)
            grid->DrawLC(area, shift.BUNRUI != 0 ? QStringLiteral("休み") : QString());
        else
            grid->DrawLC(area, shift.BUNRUI == 1 ? QStringLiteral("休み") : QStringLiteral("出勤"));
        break;
    case 3: {
        const int side = cell.height() - 6;
        const QRect swatch(cell.left() + 3, cell.top() + 3, side, side);
        painter->setBrush(Fjutil::BgrToColor(shift.COLOR));
        painter->setPen(Qt::black);
        painter->drawRoundedRect(swatch, 3, 3);
        painter->setBrush(Qt::NoBrush);
        grid->DrawLC(QRect(cell.left() + cell.height() + 8, cell.top(),
                           cell.width() - cell.height() - 8, cell.height()),
                     shift.SHIFT_KIGO);
        break;
    }
    case 4: {
        TTimeText text;
        text.Assign(shift.KinmuTime);
        // System patterns always show the zero-time text, as do user patterns with no work
        // minutes.
        const int minutes = system ? 0 : text.WorkMinutes;
        grid->DrawCC(area,
                     minutes > 0 ? Fjutil::MinutesToText(minutes) : ui->LblZeroKinmuText->text());
        break;
    }
    default:
        break;
    }
}

void TconfshiftForm::drawEntry(TMoreStringGrid *grid, int col, int index, const QRect &area)
{
    drawShift(grid, col, index + 1, m_list[index], area, false);
}

void TconfshiftForm::GridSysDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                                     const QRect &rect, TStringGrid::DrawState)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    // Odd and even data rows alternate colours, and the heading row takes the fixed colour.
    int back = row % 2 ? ColorSettings.OddRowColor : ColorSettings.EvenRowColor;
    if (row == 0)
        back = ColorSettings.FixedColor;
    painter->fillRect(rect, Fjutil::BgrToColor(back));
    const QRect area = rect.adjusted(3, 0, -3, 0);
    painter->setPen(Qt::black);
    // Row 0 draws the heading text. Rows up to m_sys.size() draw a system pattern numbered by its
    // row, and any later row gets only the background.
    if (row == 0)
        grid->DrawLC(area, grid->Cells(col, row));
    else if (row <= m_sys.size())
        drawShift(grid, col, row, m_sys[row - 1], area, true);
}

void TconfshiftForm::BtnPrintClick()
{
    if (!Confshift::printer())
        return;
    // The list holds the system patterns, a null separator, then the user's patterns.
    // std::as_const keeps the loops from detaching the lists, so the pointers point into their
    // current storage for the call.
    QList<const TMShift *> shifts;
    for (const TMShift &s : std::as_const(m_sys))
        shifts.append(&s);
    shifts.append(nullptr);
    for (const TMShift &s : std::as_const(m_list))
        shifts.append(&s);
    try {
        Confshift::printer()(this, shifts);
    } catch (const Exception &e) {
        MKCommon->InfoMsg(e.Message());
    }
}

void ShowConfShift(QWidget *owner)
{
    TconfshiftForm form(owner);
    form.exec();
}
