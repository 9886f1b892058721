// The basic settings screen and its rules.
#pragma once

#include "foundation/Dbunit.h"
#include "foundation/Confcomm.h"

#include "masters/Confform.h"
#include <QDate>

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TconfkihonForm;
}

// The rules of the basic settings screen, apart from its controls.
namespace Confkihon {

// The week-start combo shows the first day of the week, Sunday first; the
// stored value (10002) is that item's number with Sunday stored as 7.
int WeekStartItem(int stored);
int WeekStartValue(int item);
// Pay day before the closing day within the same month (pay month item 0).
// Items are the combo rows: 0 is the 1st, 28 the month's end.
bool PayDayConflict(int payMonthItem, int closingItem, int payDayItem);

// One line of the month preview: the business month the day falls in,
// named as the settings name it, and its pay period.
struct TMonthPreview {
    QString Month;  // "令和8年 4月分"
    QString Period; // through Fjutil::FormatPeriodText
};
TMonthPreview PreviewOf(const QDate &day, int closingDay, int monthBase);

} // namespace Confkihon

// The basic settings: company name, week start, pay day, time rounding and
// the naming of business months. Only settings that changed are written.
class TconfkihonForm : public TConfDialog {
    Q_OBJECT
public:
    explicit TconfkihonForm(QWidget *owner = nullptr);
    ~TconfkihonForm() override;

    void FormShow() override;
    // True when the form may close; a pending change is asked about.
    bool FormCloseQuery() override;
    void cmbShimebiChange(QObject *sender);
    // True when the settings were saved.
    bool btnKihonExecClick();
    void btnKihonRollbackClick();
    void EditCompanyNameExit();

    // The record as the controls now describe it.
    TMSystem EditedSystem() const;
    const TMSystem &StoredSystem() const { return m_system; }
    // The preview is made for this day; today unless a test sets another.
    void SetPreviewDay(const QDate &day) { m_previewDay = day; }

    Ui::TconfkihonForm *Form() const { return ui.get(); }

public slots:

protected:
private:
    void readSystem();
    void showSettings();
    void showPreview(int monthBase);

    std::unique_ptr<Ui::TconfkihonForm> ui;
    TMSystem m_system;
    TSqlStatements m_sql;
    QDate m_previewDay;
};

// Opens the screen modally over the owner; errors pass to the caller.
void ShowConfKihon(QWidget *owner);
