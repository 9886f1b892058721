/*
 * Provides the month calendar grid shared by the closed days and calendar screens, and the
 * calendar screen itself. Days are kept in grid cells as day numbers counted from DayZero. DayCell
 * places a date in a seven-column grid with Sunday first, and DayKey turns a cell's number into a
 * yyyyMMdd key. Colours come from Koyomi by that key. The form loads Koyomi for the shown month,
 * fills the grid, and hands a pressed day to Koyomi. It can also delete the month's stored rows
 * and reload Koyomi.
 */
#include "masters/Confkoyomi.h"
#include "ui_Confkoyomi.h"

#include "foundation/Confcomm.h"
#include "foundation/Confkoyomi.h"
#include "foundation/Dbunit.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Formhelp.h"
#include "foundation/Resbitmap.h"
#include "masters/Confform.h"
#include "platform/Clock.h"
#include "platform/CommaText.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/Seams.h"
#include "platform/Waitcursor.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace Confkoyomi {

namespace {
// Day number 0 is this date. Each cell stores its date as a count of days from it.
const QDate DayZero(1899, 12, 30);
}

int DateToDayNumber(const QDate &date)
{
    return int(DayZero.daysTo(date));
}

QDate DayNumberToDate(int number)
{
    return DayZero.addDays(number);
}

void DayCell(const QDate &date, int &col, int &row)
{
    // dayOfWeek gives Monday 1 to Sunday 7, and %7 turns Sunday into 0. Example: a month whose
    // first is a Wednesday (3) puts the 10th at offset 3 + 9 = 12, which is column 5, row 2. Row 0
    // is the heading, so the first week is row 1, and the largest offset, 6 + 30 = 36, falls in
    // row 6.
    const int offset = QDate(date.year(), date.month(), 1).dayOfWeek() % 7 + date.day() - 1;
    col = offset % 7;
    row = 1 + offset / 7;
}

QString DayKey(const QString &cellText)
{
    // Text that is empty or not a number gives 0, and so an empty key.
    const int number = cellText.toInt();
    return number == 0 ? QString() : DayNumberToDate(number).toString(QStringLiteral("yyyyMMdd"));
}

void SetUpMonthGrid(TMoreStringGrid *grid, TStringGrid::GridOptions options)
{
    Confform::SetUpFixedGrid(grid, 7, 7, 1, 44, 31);
    grid->SetGridLineWidth(0);
    grid->SetOptions(options);
    grid->SetDoubleBuffered(true);
}

void ShowWeekdayTitles(TMoreStringGrid *grid, const QLabel *font, const QLabel *weekdays)
{
    grid->setFont(font->font());
    // The weekday names come from the label's text as comma-separated values, one per column of
    // row 0.
    grid->SetRowTexts(0, CommaText::Split(weekdays->text()));
}

void DrawDayText(TMoreStringGrid *grid, QPainter *painter, const QRect &rect, const QString &text,
                 const QString &key)
{
    const QPen pen = painter->pen();
    // The pen is saved and restored so that the day colour from Koyomi, or 0 without it, touches
    // only this text.
    painter->setPen(Fjutil::BgrToColor(Koyomi ? Koyomi->GetColor(key) : 0));
    grid->DrawCC(rect, text);
    painter->setPen(pen);
    grid->Blt();
}

void FillMonthGrid(TMoreStringGrid *grid, const QDate &date)
{
    // Earlier day numbers are cleared first so that days from the last month shown do not remain.
    for (int row = 1; row < grid->RowCount(); ++row)
        grid->SetRowTexts(row, {});
    const QDate first(date.year(), date.month(), 1);
    // The loop stops at the first date of the next month.
    for (QDate d = first; d.month() == first.month(); d = d.addDays(1)) {
        int col = 0, row = 0;
        DayCell(d, col, row);
        grid->SetCells(col, row, QString::number(DateToDayNumber(d)));
    }
}

void DrawWeekdayHeading(TMoreStringGrid *grid, QPainter *painter, int col, const QRect &rect)
{
    // Column 0 is Sunday and column 6 is Saturday, matching DayCell. The focused column's heading
    // uses FocusedColor instead.
    int head = ColorSettings.WeekdayHeadColor;
    if (col == 0)
        head = ColorSettings.SundayHeadColor;
    else if (col == 6)
        head = ColorSettings.SaturdayHeadColor;
    painter->fillRect(rect,
                      Fjutil::BgrToColor(col == grid->Col() ? ColorSettings.FocusedColor : head));
    grid->LineRB(rect, 1, Qt::black, Qt::SolidLine, Qt::SolidLine);
}

bool ResetMonth(int year, int month, QString &error)
{
    // The marker row holds the month itself, the day rows lie between
    // yyyymm00 and yyyymm99; all are numbers, as the column is.
    const int yyyymm = year * 100 + month;
    // A missing database is reported like any other failure: the message goes to error and false
    // is returned.
    try {
        if (!Database)
            throw Exception(QStringLiteral("データベースが開かれていません。"));
        return Database->Execute(
            TSqlStatement("QM_DEL_KOYOMI_MONTH", {yyyymm, yyyymm * 100, yyyymm * 100 + 99}), error);
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
}

} // namespace Confkoyomi

// The grid gets no RangeSelect, so a press acts on one day only. OnClick is connected to
// MSMainClick, which does nothing.
TconfkoyomiForm::TconfkoyomiForm(QWidget *owner)
    : TConfForm(owner), ui(std::make_unique<Ui::TconfkoyomiForm>())
{
    ui->setupUi(this);
    ui->PnlMessage->hide();
    TMoreStringGrid *grid = ui->MSMain;
    Confkoyomi::SetUpMonthGrid(grid, {});
    grid->setCursor(Qt::PointingHandCursor);
    connect(grid, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *sender, QPainter *painter, int col, int row, const QRect &rect,
                   TStringGrid::DrawState state) {
                MSMainDrawCell(sender, painter, col, row, rect, state);
            });
    connect(grid, &TStringGrid::OnMouseDown, this,
            [this](TStringGrid *sender, QMouseEvent *event) { MSMainMouseDown(sender, event); });
    connect(grid, &TStringGrid::OnClick, this,
            [this](TStringGrid *sender) { MSMainClick(sender); });
    connect(ui->SpbPrev, &QToolButton::clicked, this, [this] { SpbPrevClick(ui->SpbPrev); });
    connect(ui->SpbNext, &QToolButton::clicked, this, [this] { SpbPrevClick(ui->SpbNext); });
    connect(ui->BtnRollBack, &QPushButton::clicked, this, &TconfkoyomiForm::BtnRollBackClick);
    connect(ui->BtnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->SpbHelp, &QToolButton::clicked, this, [] { Mkcommc::PressHelpKey(); });
    FormCreate();
}

TconfkoyomiForm::~TconfkoyomiForm() = default;

void TconfkoyomiForm::FormCreate()
{
    Confform::SetUpForm(this);
    ui->SpbHelp->setIcon(Resbitmap::GlyphIcon(QStringLiteral("HELP")));
    ui->SpbPrev->setIcon(Resbitmap::GlyphIcon(QStringLiteral("LEFT")));
    ui->SpbNext->setIcon(Resbitmap::GlyphIcon(QStringLiteral("RIGHT")));
    ui->BtnRollBack->setIcon(Resbitmap::GlyphIcon(QStringLiteral("UNDO")));
    ui->BtnClose->setIcon(Resbitmap::GlyphIcon(QStringLiteral("CLOSE")));
    m_shownDate = Clock::Today();
    Confkoyomi::ShowWeekdayTitles(ui->MSMain, ui->LblGridFont, ui->LblGridYoubi);
}

void TconfkoyomiForm::FormShow()
{
    showMonth();
}

void TconfkoyomiForm::SpbPrevClick(QObject *sender)
{
    // QDate keeps the day of the month, clipped to the new month's last day.
    m_shownDate = m_shownDate.addMonths(sender == ui->SpbNext ? 1 : -1);
    // showMonth reloads Koyomi, so the colours follow the new month.
    showMonth();
}

void TconfkoyomiForm::showMonth()
{
    {
        TWaitCursor wait;
        if (Koyomi)
            Koyomi->LoadMonth(quint16(m_shownDate.year()), quint16(m_shownDate.month()));
    }
    // The label's tooltip holds the date format pattern for the year and month line.
    ui->LblYM->setText(Era::FormatDateTime(ui->LblYM->toolTip(), m_shownDate));
    fillGrid();
    int col = 0, row = 0;
    Confkoyomi::DayCell(m_shownDate, col, row);
    ui->MSMain->FocusCell(col, row);
    ui->MSMain->InvalidateGrid();
}

void TconfkoyomiForm::fillGrid()
{
    Confkoyomi::FillMonthGrid(ui->MSMain, m_shownDate);
}

void TconfkoyomiForm::MSMainDrawCell(TStringGrid *sender, QPainter *painter, int col, int row,
                                     const QRect &rect, TStringGrid::DrawState state)
{
    auto *grid = static_cast<TMoreStringGrid *>(sender);
    const QString text = grid->Cells(col, row);
    QString shown = text;
    // Headings use the weekday colours. Blank cells are grey, and day cells show their date in the
    // LblGridHiduke format.
    if (row < grid->FixedRows()) {
        Confkoyomi::DrawWeekdayHeading(grid, painter, col, rect);
    } else {
        if (text.isEmpty()) {
            painter->fillRect(rect, QColor(0xE3, 0xE3, 0xE3));
        } else {
            painter->fillRect(rect, Confform::PickCellColor(state));
            shown = Era::FormatDateTime(ui->LblGridHiduke->text(),
                                        Confkoyomi::DayNumberToDate(text.toInt()));
        }
        grid->LineRB(rect, 1, QColor(0xC0, 0xC0, 0xC0), Qt::SolidLine, Qt::SolidLine);
    }
    // Heading cells get an empty key so their text is not coloured as a day.
    const QString key = row < grid->FixedRows() ? QString() : Confkoyomi::DayKey(text);
    Confkoyomi::DrawDayText(grid, painter, rect, shown, key);
}

void TconfkoyomiForm::MSMainMouseDown(TStringGrid *sender, QMouseEvent *event)
{
    int col = -1, row = -1;
    const QPoint at = event->position().toPoint();
    sender->MouseToCell(at.x(), at.y(), col, row);
    // Presses outside the cells or on the heading are ignored.
    if (col < 0 || row < sender->FixedRows())
        return;
    // Goes on only when the press is in the focused cell's column or row.
    if (col != sender->Col() && row != sender->Row())
        return;
    const QString key = Confkoyomi::DayKey(sender->Cells(col, row));
    if (key.isEmpty() || !Koyomi)
        return;
    // Only the pressed cell is redrawn, showing the colour Koyomi now holds for that day.
    Koyomi->SetColorNo(key);
    sender->InvalidateCell(col, row);
}

void TconfkoyomiForm::MSMainClick(TStringGrid *) {}

void TconfkoyomiForm::BtnRollBackClick()
{
    const QString question =
        ui->LblYM->text() +
        QStringLiteral(" の設定を、暦に従って初期化しますが、\r\nよろしいですか？");
    // Nothing is deleted unless the user answers yes.
    if (MKCommon->QueryMsg(question, 1) != Seams::IdYes)
        return;
    QString error;
    // The error is shown and Koyomi is left as it was.
    if (!Confkoyomi::ResetMonth(m_shownDate.year(), m_shownDate.month(), error)) {
        MKCommon->InfoMsg(error);
        return;
    }
    {
        TWaitCursor wait;
        // Reloading after the delete shows the month as Koyomi now reads it.
        if (Koyomi)
            Koyomi->LoadMonth(quint16(m_shownDate.year()), quint16(m_shownDate.month()));
    }
    ui->MSMain->InvalidateGrid();
}

void ShowConfKoyomi(QWidget *owner)
{
    // Shown modally. FormCreate has already set the month to today's.
    TconfkoyomiForm form(owner);
    form.exec();
}
