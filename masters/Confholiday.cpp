/*
 * Edits closed days month by month, either for the whole shop or for one work type. The
 * Confholiday functions read the month's "key=value" list to find what rows a day has and whether
 * it shows closed. They also choose the single insert, update or delete that brings the day to the
 * wanted state. The form loads that list and the work type names, fills a seven-column grid with
 * day numbers and draws closed days from the list. When a drag over day cells is released, it
 * turns the selection into statements, stores them together and reloads the month; m_target, set
 * from the combo, drives every lookup and statement.
 */
#include "masters/Confholiday.h"
#include "ui_Confholiday.h"

#include "foundation/Confcomm.h"
#include "foundation/Confkoyomi.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "masters/Confform.h"
#include "masters/Confkoyomi.h"
#include "masters/Confsagyosub.h"
#include "platform/Clock.h"
#include "platform/Era.h"
#include "platform/Waitcursor.h"

#include <QMouseEvent>
#include <QPainter>

namespace Confholiday {

namespace {

// Returns the number after the first line that begins with "name=", or -1 when no line does. The
// '=' in the prefix keeps a shop key from matching the longer work type keys that begin with the
// same eight digits.
int listValue(const QStringList &list, const QString &name)
{
    const QString prefix = name + u'=';
    for (const QString &line : list)
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).toInt();
    return -1;
}

} // namespace

// The shop's row is looked up under the bare day key. The work type's row is looked up under the
// day key followed by the target zero-padded to five digits, so target 3 appends "00003". For the
// common target, Own stays -1.
TDayRows DayRows(const QStringList &holidays, const QString &yyyymmdd, int target)
{
    TDayRows rows;
    rows.Common = listValue(holidays, yyyymmdd);
    if (target != CommonTarget)
        rows.Own = listValue(holidays, yyyymmdd + QString::asprintf("%5.5d", target));
    return rows;
}

// Only a work type can have its own state, and only when its row exists; the value of that row
// does not matter here.
bool IsOwnState(const TDayRows &rows, int target)
{
    return target != CommonTarget && rows.Own >= 0;
}

// An own row counts as closed when it is non-zero; without one, the shop's row must be positive. A
// missing shop row (-1) therefore reads as open.
bool IsClosed(const TDayRows &rows, int target)
{
    if (IsOwnState(rows, target))
        return rows.Own != 0;
    return rows.Common > 0;
}

// Returns at most one statement per day. When no change is needed, it returns nullopt, so the
// caller stores nothing for that day.
std::optional<TSqlStatement> PaintStatement(const TDayRows &rows, int target, bool closed,
                                            const QString &yyyymmdd)
{
    const int wanted = closed ? 1 : 0;
    // For the shop, an existing row is updated only when its state differs. A missing row is
    // inserted only when closing the day, since a missing row already reads as open.
    if (target == CommonTarget) {
        if (rows.Common >= 0) {
            if ((rows.Common != 0) == closed)
                return std::nullopt;
            return TSqlStatement("QM_UPD_HOLIDAY", {wanted, yyyymmdd});
        }
        if (closed)
            return TSqlStatement("QM_INS_HOLIDAY", {yyyymmdd});
        return std::nullopt;
    }
    // The work type's row records only where it departs from the shop.
    const bool shopClosed = rows.Common > 0;
    // Example: the shop is closed (Common 1), the work type has no row, and the day is painted
    // open. Then closed differs from shopClosed, so a row with 0 is inserted. Painting the day
    // closed again finds Own 0 with closed equal to shopClosed, and that row is deleted.
    if (rows.Own >= 0) {
        if (closed == shopClosed)
            return TSqlStatement("QM_DEL_HOLIDAY2", {yyyymmdd, target});
        if ((rows.Own != 0) == closed)
            return std::nullopt;
        return TSqlStatement("QM_UPD_HOLIDAY2", {wanted, yyyymmdd, target});
    }
    if (closed == shopClosed)
        return std::nullopt;
    return TSqlStatement("QM_INS_HOLIDAY2", {yyyymmdd, target, wanted});
}

} // namespace Confholiday

// Both arrow buttons go to SpbPrevClick, which tells the direction apart by the button passed in.
// RangeSelect lets a drag cover many days, and PaintSelection acts on that range.
TconfholidayForm::TconfholidayForm(QWidget *owner)
    : TConfForm(owner), ui(std::make_unique<Ui::TconfholidayForm>()),
      m_rs(std::make_unique<TRecordSet>(Database))
{
    ui->setupUi(this);
    ui->PnlMessage->hide();
    TMoreStringGrid *grid = ui->MSMain;
    Confkoyomi::SetUpMonthGrid(grid, TStringGrid::RangeSelect);
    ui->CmbSagyo->setItemDelegate(new TValueItemDelegate(ui->CmbSagyo));
    connect(grid, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *sender, QPainter *painter, int col, int row, const QRect &rect,
                   TStringGrid::DrawState state) {
                MSMainDrawCell(sender, painter, col, row, rect, state);
            });
    connect(grid, &TStringGrid::OnMouseDown, this,
            [this](TStringGrid *sender, QMouseEvent *event) { MSMainMouseDown(sender, event); });
    connect(grid, &TStringGrid::OnMouseUp, this,
            [this](TStringGrid *sender, QMouseEvent *event) { MSMainMouseUp(sender, event); });
    connect(ui->SpbPrev, &QToolButton::clicked, this, [this] { SpbPrevClick(ui->SpbPrev); });
    connect(ui->SpbNext, &QToolButton::clicked, this, [this] { SpbPrevClick(ui->SpbNext); });
    connect(ui->CmbSagyo, &QComboBox::activated, this, &TconfholidayForm::CmbSagyoChange);
    connect(ui->BtnClose, &QPushButton::clicked, this, &TconfholidayForm::BtnCloseClick);
    FormCreate();
}

TconfholidayForm::~TconfholidayForm()
{
    // The day colours were loaded for this screen's months only.
    if (Koyomi)
        Koyomi->Clear();
}

// The shown month starts at today's date. That day is also the cell SelectDate focuses first.
void TconfholidayForm::FormCreate()
{
    Confform::SetUpForm(this, false);
    ui->SpbPrev->setIcon(Resbitmap::GlyphIcon(QStringLiteral("LEFT")));
    ui->SpbNext->setIcon(Resbitmap::GlyphIcon(QStringLiteral("RIGHT")));
    ui->SpbDelete->setIcon(Resbitmap::GlyphIcon(QStringLiteral("KESHIGOMU")));
    ui->SpbWrite->setIcon(Resbitmap::GlyphIcon(QStringLiteral("PEN")));
    ui->BtnClose->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    m_shownDate = Clock::Today();
    Confkoyomi::ShowWeekdayTitles(ui->MSMain, ui->LblGridFont, ui->LblGridYoubi);
}

// Work type names are loaded only when asked, while the closed-day list is reloaded every time.
// Load errors are shown and loading goes on, so the screen still opens with whatever could be
// read.
void TconfholidayForm::LoadMonthData(bool withTargets)
{
    TWaitCursor wait;
    QString error;
    if (withTargets) {
        if (!Confcomm::LoadSagyoNames(*m_rs, m_targets, error))
            MKCommon->ErrorMsg(error);
        // The default label becomes the first combo row. When its text before '=' is not a number,
        // CmbSagyoChange maps it to CommonTarget.
        m_targets.prepend(ui->LblDefaultTarget->text());
    }
    if (!Confcomm::LoadHolidayList(*m_rs, m_holidays, error, m_shownDate.year(),
                                   m_shownDate.month()))
        MKCommon->ErrorMsg(error);
    if (Koyomi)
        Koyomi->LoadMonth(quint16(m_shownDate.year()), quint16(m_shownDate.month()));
}

void TconfholidayForm::FormShow()
{
    LoadMonthData(true);
    ui->CmbSagyo->clear();
    ui->CmbSagyo->addItems(m_targets);
    // Row 0 is kept when no row's number matches the requested target.
    int line = 0;
    for (int i = 0; i < m_targets.size(); ++i)
        if (m_targets[i].section(u'=', 0, 0) == QString::number(m_requestedTarget))
            line = i;
    ui->CmbSagyo->setCurrentIndex(line);
    // Called directly because setCurrentIndex does not emit activated, and m_target and LblTarget
    // must follow the chosen row.
    CmbSagyoChange();
    FillMonth();
    SelectDate(m_shownDate);
}

// Rows read "number=name". A row without a leading number selects the shop, and the label shows
// everything after the first '='.
void TconfholidayForm::CmbSagyoChange()
{
    const QString line = ui->CmbSagyo->currentText();
    bool number = false;
    const int target = line.section(u'=', 0, 0).toInt(&number);
    m_target = number ? target : Confholiday::CommonTarget;
    ui->LblTarget->setText(line.section(u'=', 1));
    // Closed days differ per target, so the whole grid is redrawn.
    ui->MSMain->InvalidateGrid();
}

void TconfholidayForm::SpbPrevClick(QObject *sender)
{
    // QDate keeps the day of the month, clipped to the new month's last day.
    m_shownDate = m_shownDate.addMonths(sender == ui->SpbNext ? 1 : -1);
    // Only the month's data is reloaded; the combo and m_target stay as they are.
    LoadMonthData(false);
    FillMonth();
    SelectDate(m_shownDate);
}

void TconfholidayForm::FillMonth()
{
    ui->LblYM->setText(Era::FormatDateTime(QStringLiteral("ggge'年' m'月'"), m_shownDate));
    Confkoyomi::FillMonthGrid(ui->MSMain, m_shownDate);
    ui->MSMain->InvalidateGrid();
}

// Moves the focus to the date's cell and redraws so the focused-column heading changes colour.
void TconfholidayForm::SelectDate(const QDate &date)
{
    int col = 0, row = 0;
    Confkoyomi::DayCell(date, col, row);
    ui->MSMain->FocusCell(col, row);
    ui->MSMain->InvalidateGrid();
}

void TconfholidayForm::MSMainDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                                      const QRect &rect, TStringGrid::DrawState state)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    const QString text = grid->Cells(col, row);
    QString shown = text;
    QString key;
    // Row 0 is the weekday heading. Cells with no text lie outside the month, are drawn grey and
    // keep an empty key.
    if (row < grid->FixedRows()) {
        Confkoyomi::DrawWeekdayHeading(grid, painter, col, rect);
    } else if (text.isEmpty()) {
        painter->fillRect(rect, QColor(0xE3, 0xE3, 0xE3));
        grid->LineRB(rect, 1, QColor(0xC0, 0xC0, 0xC0), Qt::SolidLine, Qt::SolidLine);
    } else {
        painter->fillRect(rect, Confform::PickCellColor(state));
        // Cell text is a day number, turned here into the yyyyMMdd key used by the closed-day
        // list.
        key = Confkoyomi::DayKey(text);
        const Confholiday::TDayRows rows = Confholiday::DayRows(m_holidays, key, m_target);
        if (Confholiday::IsClosed(rows, m_target)) {
            // The closed mark fills an inset rectangle, so the state colour of the cell stays
            // visible around it.
            const QRect inner = rect.adjusted(3, 3, -4, -4);
            painter->fillRect(inner, Fjutil::BgrToColor(ColorSettings.ClosedDayColor));
            // The shop's closed days show raised; a work type's own ones flat.
            if (!Confholiday::IsOwnState(rows, m_target))
                grid->LineRB(inner, 1, Qt::gray, Qt::SolidLine, Qt::SolidLine);
        }
        // The label's text is the date format pattern for the day number shown in the cell.
        shown = Era::FormatDateTime(ui->LblGridHiduke->text(),
                                    Confkoyomi::DayNumberToDate(text.toInt()));
        grid->LineRB(rect, 1, QColor(0xC0, 0xC0, 0xC0), Qt::SolidLine, Qt::SolidLine);
    }
    Confkoyomi::DrawDayText(grid, painter, rect, shown, key);
}

void TconfholidayForm::MSMainMouseDown(TStringGrid *sender, QMouseEvent *event)
{
    int col = -1, row = -1;
    const QPoint at = event->position().toPoint();
    sender->MouseToCell(at.x(), at.y(), col, row);
    // Records whether the press began below the heading row. The initial -1 also fails this test,
    // so such a press never paints.
    m_pressOnDays = row > 0;
}

void TconfholidayForm::MSMainMouseUp(TStringGrid *, QMouseEvent *)
{
    // Paints only when the press began on day cells. The flag is cleared so that a later release
    // without such a press does nothing.
    if (!m_pressOnDays)
        return;
    m_pressOnDays = false;
    PaintSelection();
}

bool TconfholidayForm::PaintSelection()
{
    // A checked pen closes the selected days; otherwise the selected days are opened.
    const bool closed = ui->SpbWrite->isChecked();
    const TGridRect sel = ui->MSMain->Selection();
    m_sql.clear();
    // Starting at row 1 skips the heading even when the selection includes it. Blank cells give an
    // empty key and are skipped.
    for (int row = qMax(sel.Top, 1); row <= sel.Bottom; ++row)
        for (int col = sel.Left; col <= sel.Right; ++col) {
            const QString key = Confkoyomi::DayKey(ui->MSMain->Cells(col, row));
            if (key.isEmpty())
                continue;
            const auto statement = Confholiday::PaintStatement(
                Confholiday::DayRows(m_holidays, key, m_target), m_target, closed, key);
            if (statement)
                m_sql.append(*statement);
        }
    if (m_sql.isEmpty())
        return false;
    QString error;
    bool stored = false;
    {
        TWaitCursor wait;
        // All statements go to the database in one ExecuteSQLListTrans call.
        stored = Fjutil::ExecuteSQLListTrans(m_sql, error);
    }
    // Cleared on both outcomes so that no statement carries over to the next paint.
    m_sql.clear();
    if (!stored) {
        MKCommon->ErrorMsg(error);
        return false;
    }
    // Reloading refreshes m_holidays, so drawing and the next paint see the stored rows.
    LoadMonthData(false);
    FillMonth();
    return true;
}

void TconfholidayForm::BtnCloseClick()
{
    close();
}

void ShowConfHoliday(QWidget *owner, int sagyoNo)
{
    // The requested target is set before exec so that it is in place when the form is shown.
    TconfholidayForm form(owner);
    form.SetRequestedTarget(sagyoNo);
    form.exec();
}
