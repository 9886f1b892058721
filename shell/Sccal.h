// The calendar window (TFrmCalendarDetail): closed days, weather, comment and diary of each day.
#pragma once

// The calendar and schedule window.

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QStringList>

#include <map>
#include <memory>

class QPainter;
class QStyleOptionViewItem;
class QModelIndex;
class TCalendarData;
class TCalendarInfo;
class TEventWander;
class TCanSelect;
class TStringGrid;
class TSqlStatement;
using TSqlStatements = QList<TSqlStatement>;

namespace Ui {
class TFrmCalendarDetail;
}

// The rules of the calendar window that need no window.
namespace Sccal {

// The rows of the hidden diary grid: every day keeps this many diary rows.
inline constexpr int DetailRows = 17;

// The day number a month cell holds: whole days since 30 December 1899.
int SerialDay(const QDate &date);
QDate SerialToDate(int serial);
// The 6 x 7 cells of the month of the date, row by row from Sunday: the
// serial day number of each day of the month, empty before and after.
QStringList MonthCells(const QDate &date);
// The weather code after a click: one step on through the count pictures,
// wrapping at both ends.
int StepWeather(int code, int step, int count);
// The statements that write one day in place of what the database holds:
// its diary rows and its day row removed, then inserted again. Typed texts
// are bound as values, so every character is stored as typed.
TSqlStatements DayStatements(const QString &day, const TCalendarInfo &info);

} // namespace Sccal

// The calendar and schedule window: a month of the open branch with the
// weather and a memo for each day, the staff planned for the chosen day, and
// a printout of the window itself. Edits are kept in memory and written when
// the month changes or the window closes.
class TFrmCalendarDetail : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCalendarDetail(QWidget *owner = nullptr);
    ~TFrmCalendarDetail() override;

    void SetDate(const QDateTime &date) { m_date = date; }
    const QDateTime &Date() const { return m_date; }
    // The entry of a day ("yyyymmdd") as the window holds it; null when the
    // day has no data.
    const TCalendarInfo *DayInfo(const QString &day) const;
    Ui::TFrmCalendarDetail *Form() const { return ui.get(); }

    void FormCreate();
    void FormShow();
    // False keeps the window open.
    bool FormClose();
    void MSMainDrawCell(TStringGrid *sender, QPainter *painter, int col, int row, const QRect &rect,
                        int state);
    void MSMainSelectCell(int col, int row, TCanSelect &answer);
    void MSMainClick();
    void PBMorningPaint(QWidget *box);
    void PBMorningMouseDown(QWidget *box, Qt::MouseButton button);
    void MemCommentChange();
    void SpbYearBackClick(QObject *sender);
    void SpbCloseClick();
    void SpbHelpClick();
    void SpbPrintGClick();
    void SpbSendMailClick();
    void LBStaffDrawItem(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index);

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void LayoutMonthGrid();
    void LayoutDetailGrid();
    void FillMonthGrid(const QDateTime &date);
    void SelectDateCell();
    void ShowMonthTitle();
    void LoadMonth(const QDateTime &date);
    void ClearDays();
    bool SaveDays();
    void LoadStaffOnDuty(const QString &day);

    // The day text of the current cell; empty when the cell holds no day.
    QString currentDay() const;
    TCalendarInfo *dayOrNew(const QString &day);
    QList<QWidget *> hiddenWhilePrinting() const;

    std::unique_ptr<Ui::TFrmCalendarDetail> ui;
    QDateTime m_date;
    std::map<QString, std::unique_ptr<TCalendarInfo>> m_days;
    std::unique_ptr<TCalendarData> m_marks;
    std::unique_ptr<TEventWander> m_wander;
    bool m_printing = false;
    bool m_shown = false;
    QList<QPixmap> ILChipsMinMD, ILChipsMinN, ILChipsMaxMD, ILChipsMaxN, ILOther;
};

// Opens the window modally at the date over the caller, which hides
// meanwhile; the calendar colours of the caller's month come back afterwards.
void ShowCalendarDetail(QWidget *caller, const QDateTime &date);
