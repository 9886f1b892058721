// The calendar colours screen: the day colours of a year's calendar.
#pragma once

#include "masters/Confform.h"
#include "platform/StringGrid.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QLabel;
class QMouseEvent;
class QPainter;
class TMoreStringGrid;
namespace Ui {
class TconfkoyomiForm;
}

namespace Confkoyomi {

// The date of a day cell: the platform's day number (days since 30 December
// 1899), as the calendar grids keep it.
int DateToDayNumber(const QDate &date);
QDate DayNumberToDate(int number);
// The cell (column = weekday, Sunday first; row 1 to 6) of each day of the
// month, as the month grid lays it out.
void DayCell(const QDate &date, int &col, int &row);
// The date "yyyymmdd" of a day cell's text; empty for a cell without a day.
QString DayKey(const QString &cellText);
// Lays the month of the date out in rows 1 to 6 of a month grid, each day
// cell holding its day number; the other cells are emptied.
void FillMonthGrid(TMoreStringGrid *grid, const QDate &date);
// A month grid of 7 by 7 cells, the weekday headings in row 0, all cells
// showing at once, painted by the screen without grid lines.
void SetUpMonthGrid(TMoreStringGrid *grid, TStringGrid::GridOptions options);
// The weekday headings of row 0 from the captions of the labels, in the
// label's font.
// Writes a day cell's text centred in the calendar colour of the day "yyyymmdd"
// (black without one) and shows the painted cell.
void DrawDayText(TMoreStringGrid *grid, QPainter *painter, const QRect &rect, const QString &text,
                 const QString &key);
void ShowWeekdayTitles(TMoreStringGrid *grid, const QLabel *font, const QLabel *weekdays);
// Paints a weekday heading: the focused colour over the current column, else
// the Sunday, Saturday or weekday heading colour, with a black right and
// bottom border.
void DrawWeekdayHeading(TMoreStringGrid *grid, QPainter *painter, int col, const QRect &rect);
// Deletes the month's day colours and its seeded marker, so that the next
// load seeds it again from the holiday data. Neighbouring months stay.
[[nodiscard]] bool ResetMonth(int year, int month, QString &error);

} // namespace Confkoyomi

// The calendar day colours: a month grid on which a click moves a day on to
// its next colour, black, blue, red and black again.
class TconfkoyomiForm : public TConfForm {
    Q_OBJECT
public:
    explicit TconfkoyomiForm(QWidget *owner = nullptr);
    ~TconfkoyomiForm() override;

    void FormCreate();
    void FormShow() override;
    void SpbPrevClick(QObject *sender);
    void MSMainDrawCell(TStringGrid *sender, QPainter *painter, int col, int row, const QRect &rect,
                        TStringGrid::DrawState state);
    void MSMainMouseDown(TStringGrid *sender, QMouseEvent *event);
    void MSMainClick(TStringGrid *sender);
    void BtnRollBackClick();

    const QDate &ShownDate() const { return m_shownDate; }
    void SetShownDate(const QDate &date) { m_shownDate = date; }
    Ui::TconfkoyomiForm *Form() const { return ui.get(); }

protected:
private:
    void showMonth();
    void fillGrid();

    std::unique_ptr<Ui::TconfkoyomiForm> ui;
    QDate m_shownDate;
};

// Opens the screen modally over the owner; errors pass to the caller.
void ShowConfKoyomi(QWidget *owner);
