// The print selection dialog of the plan and results printouts.
#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QCloseEvent;

namespace Ui {
class TFrmPRSelect;
}

// Lets the user choose the staff members, work types or first day of a week
// to print, then runs the chosen report. The report modes: 0 staff month
// sheet, 1 monthly shift plan, 3 weekly attendee schedule, 4 monthly results.
// The dialog stays open for another print.
class TFrmPRSelect : public QDialog {
public:
    explicit TFrmPRSelect(QWidget *owner, int mode, const QString &key, int value);
    ~TFrmPRSelect() override;

    Ui::TFrmPRSelect *Form() const { return ui.get(); }

    void FormShow();
    void CBSelectAllClick();
    void BtnOKClick();
    void BtnCancelClick();
    bool FormCloseQuery() const { return m_mayClose; }
    // Esc: refused like the close box while a report prints.
    void reject() override;

    int Mode() const { return m_mode; }
    int Value() const { return m_value; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void setControlsEnabled(bool enabled);

    std::unique_ptr<Ui::TFrmPRSelect> ui;
    int m_mode;
    QString m_key;
    int m_value;
    bool m_mayClose = true;
    bool m_shownOnce = false;
};

namespace Prselect {

// The report drivers the dialog runs; a test may replace them.
struct TDrivers {
    std::function<void(QWidget *, const QStringList &)> HitoMonth;
    std::function<void(QWidget *, const QStringList &, int)> ShiftPlan;
    std::function<void(QWidget *, const QDate &, const QDate &)> YoteiWeek;
    std::function<void(QWidget *, const QStringList &)> JissekiMonth;
};
// Empty members run the real drivers.
void SetDrivers(const TDrivers &drivers);

// Opens the dialog modally over owner with the mode, the preselected key
// (its list row is selected) and the mode's value (modes 0 and 4: the day of
// the period whose staff versions give names; 1: symbols (0) or start times;
// 3: the day of the period proposed as the first day). Nothing happens
// unless the loaded month has work types and staff.
void ShowPrintSelect(QWidget *owner, int mode, const QString &key, int value);

} // namespace Prselect
