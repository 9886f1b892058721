// The closed days screen: the month calendar of the shop's and a work type's closed days.
#pragma once

#include "foundation/Dbunit.h"
#include "masters/Confform.h"
#include "platform/StringGrid.h"

#include <QDate>
#include <QDialog>
#include <QStringList>

#include <memory>
#include <optional>

class QMouseEvent;
class QPainter;
class TRecordSet;
namespace Ui {
class TconfholidayForm;
}

namespace Confholiday {

// The common closed days (as opposed to those of one work type).
inline constexpr int CommonTarget = -1;

// What the closed-day list of the month holds for a day: the HOLIDAY value
// of the shop's row and of the target work type's row, -1 where there is
// no row.
struct TDayRows {
    int Common = -1;
    int Own = -1;
};
TDayRows DayRows(const QStringList &holidays, const QString &yyyymmdd, int target);
// Whether the day is closed for the target: the work type's own row where
// there is one, else the shop's row, else open.
bool IsClosed(const TDayRows &rows, int target);
// Whether the closed state comes from a row of the target work type.
bool IsOwnState(const TDayRows &rows, int target);
// The statement that makes the day closed (or open) for the target, none
// when it already is. A work type keeps a row only where it departs from
// the shop's state.
std::optional<TSqlStatement> PaintStatement(const TDayRows &rows, int target, bool closed,
                                            const QString &yyyymmdd);

} // namespace Confholiday

// The closed days of one month: days are painted closed with the pen and
// open with the eraser, for the whole shop or for one work type.
class TconfholidayForm : public TConfForm {
    Q_OBJECT
public:
    explicit TconfholidayForm(QWidget *owner = nullptr);
    ~TconfholidayForm() override;

    void FormCreate();
    void FormShow() override;
    void SpbPrevClick(QObject *sender);
    void MSMainDrawCell(TStringGrid *sender, QPainter *painter, int col, int row, const QRect &rect,
                        TStringGrid::DrawState state);
    void MSMainMouseDown(TStringGrid *sender, QMouseEvent *event);
    void MSMainMouseUp(TStringGrid *sender, QMouseEvent *event);
    void CmbSagyoChange();
    void BtnCloseClick();

    // Paints the selected days with the chosen tool. False when nothing was
    // stored (nothing to change, or the failure that was shown).
    bool PaintSelection();

    void SetRequestedTarget(int target) { m_requestedTarget = target; }
    int Target() const { return m_target; }
    const QDate &ShownDate() const { return m_shownDate; }
    void SetShownDate(const QDate &date) { m_shownDate = date; }
    const QStringList &Holidays() const { return m_holidays; }
    Ui::TconfholidayForm *Form() const { return ui.get(); }

protected:
private:
    void LoadMonthData(bool withTargets);
    void FillMonth();
    void SelectDate(const QDate &date);

    std::unique_ptr<Ui::TconfholidayForm> ui;
    std::unique_ptr<TRecordSet> m_rs;
    TSqlStatements m_sql;
    QDate m_shownDate;
    int m_target = Confholiday::CommonTarget;
    int m_requestedTarget = Confholiday::CommonTarget;
    bool m_pressOnDays = false;
    QStringList m_holidays;
    QStringList m_targets;
};

// Opens the closed days of the work type (-1: of the whole shop) modally
// over the owner; errors pass to the caller.
void ShowConfHoliday(QWidget *owner, int sagyoNo);
