// The clearing of old data (TFrmConfDelData): what each branch loses up to a chosen year.
#pragma once

// The screen that clears old data of every branch up to a chosen year.

#include "foundation/Confcomm.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QPainter;
class QStyleOptionViewItem;
class QModelIndex;
namespace Ui {
class TFrmConfDelData;
}

// How far one branch is cleared for the chosen year. The day-based data goes
// up to the end of the branch's own pay period of December of that year; the
// budgets and the wage ledger, kept by month and by year, up to the year's end.
struct TDelCutoff {
    int Year = 0;
    QDate Date;
    QString Text;  // Date as "yyyymmdd"
    int Month = 0; // year * 100 + month of Date
};

namespace Confdeldata {

struct TClearItem {
    QString Text;
    QDate Date; // the cut-off under the settings the list was made with
    int Year = 0;
};

// The cut-off of a year under the pay-period settings of one branch.
TDelCutoff CutoffOf(int year, const TMSystem &system);
// The ten choices on a given day: the years ten to one back, oldest first.
QList<TClearItem> ClearItems(const QDate &today, const TMSystem &system);
// Whether clearing up to the date removes data of the last 360 days.
bool IsRecent(const QDate &date, const QDateTime &now);
// Whether a file of a data folder is a day file ("yyyymmdd.bin") of a day up
// to the cut-off text. The database and the settings files never are.
bool IsDayFileUpTo(const QString &fileName, const QString &cutoffText);

} // namespace Confdeldata

// The screen that deletes old data, up to a chosen year, from this
// installation and every imported branch, each branch all or nothing. Master
// data (staff, shift patterns, work types, settings) is never touched.
class TFrmConfDelData : public QDialog {
    Q_OBJECT
public:
    explicit TFrmConfDelData(QWidget *owner = nullptr);
    ~TFrmConfDelData() override;

    void FormCreate();
    void FormShow();
    void BtnCloseClick();
    void BtnDeleteClick();
    void ComboSelectChange();
    void ComboSelectDrawItem(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const;

    // The chosen cut-off date; invalid when the settings could not be read or
    // nothing is chosen.
    QDate GetSelectedDate() const;
    void AddLog(const QString &text, int level);

    [[nodiscard]] bool DeleteHoliday(const TDelCutoff &cutoff, QString &error);
    bool DeleteGatsudo(const TDelCutoff &cutoff, QString &error);
    [[nodiscard]] bool DeleteMail(const TDelCutoff &cutoff, QString &error);
    bool DeleteCalendar(const TDelCutoff &cutoff, QString &error);
    [[nodiscard]] bool DeleteJisseki(const TDelCutoff &cutoff, QString &error);
    bool DeleteKoyomi(const TDelCutoff &cutoff, QString &error);
    [[nodiscard]] bool DeleteDaityo(const TDelCutoff &cutoff, QString &error);
    // Deletes the day files of the folder up to the cut-off.
    void DeleteDayFiles(const QString &folder, const TDelCutoff &cutoff);
    // Clears the branch that is open (its day files in the folder), up to
    // the year, by its own settings.
    void ClearBranch(const QString &folder, int year);

    Ui::TFrmConfDelData *Form() const { return ui.get(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    [[nodiscard]] bool runStep(const QString &logText, const TSqlStatements &statements,
                               QString &error);

    std::unique_ptr<Ui::TFrmConfDelData> ui;
    TMSystem m_system;
    bool m_settingsFailed = false;
    bool m_shown = false;
};

// Opens the screen modally over the owner; an escaped error is shown.
void ShowClearOldData(QWidget *owner);
