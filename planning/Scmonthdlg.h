// Loading a business month's plan into the schedule buffer and saving it back.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "foundation/Dbunit.h"

class QDateTime;

// Loading a business month's plan into the schedule buffer and saving it
// back: one day file per day of the period (and the following day) in the
// branch's data folder, and the day summaries of TR_CAL_YOTEI that today's
// plan and the calendar window read. The changed flag is
// ConfigBuffer->PlanModified, the folder CurrentDataFolder.
namespace Scmonthdlg {

// The day file of a date in CurrentDataFolder ("yyyymmdd.bin").
QString DayFilePath(const QDate &date);

// Sorts the lines of a day's YOTEI text (case-insensitive order of whole
// lines) and blanks a start time equal to the one shown above it.
void SortYoteiLines(QStringList &lines);

// The record of a month save in a day-file folder, written before the first
// day file takes its place: the staged files with the day files they
// replace, and the day summaries. A save counts as made once its record
// stands, so a start after a kill finishes it rather than undoes it.
QString SaveRecordPath(const QString &folder);
// Puts the staged day files of an interrupted save in their places (no
// database needed, so the start runs it before it removes temporary files).
// True when there was no record; false with the error text.
[[nodiscard]] bool FinishSaveFiles(const QString &folder, QString &error);
// Finishes an interrupted save in the folder whose database is open: day
// files in place, summaries stored, record gone. True when there was none.
[[nodiscard]] bool FinishInterruptedSave(const QString &folder, QString &error);

} // namespace Scmonthdlg

// Loads the month: the master-data cache, the day files, the clearing of days
// of staff no longer available, and a fresh undo history. False (the error
// shown) when the month could not be loaded, and when the month has no staff
// or no work types.
bool LoadPlanMonth(int year, int month);
// As LoadPlanMonth for the month dialog, with the busy window; date comes back
// at 00:00 of its day. True when the month loaded.
bool LoadPlanMonthWithWaiter(int year, int month, QDateTime &date);
// Writes the day files and TR_CAL_YOTEI, all or nothing. False, the error
// shown and the plan still marked changed, when anything failed. With
// closeWaiter false the busy window stays up for a month load that follows
// (it is closed after a failure).
bool SavePlanMonth(bool closeWaiter);
// The plan frame's save button: saves a changed plan and says so.
void SavePlanMonthNow();
// Before unsaved changes are left. flag 1 (from the menu window): saves or
// discards, asking again while a save fails; always true. flag 0 (before
// switching month): false when the user cancelled or the save failed.
bool QuerySavePlan(int flag);
// The statement that stores the day's YOTEI text; lines receives its lines.
TSqlStatement BuildDayYoteiText(int day, QStringList &work, QStringList &lines);
// Clears the planned days of staff who are no longer available on them and
// tells the user how many.
void ReportClearedPlanDays();

// --- the month dialog ----------------------------------------------------------

#include <QDateTime>
#include <QDialog>

#include <memory>

class QModelIndex;
class QPainter;
class QStyleOptionViewItem;
class TRecordSet;
struct TMSystem;

namespace Ui {
class TFrmMonthDialog;
}

// "月度選択": picks the business month to work on, refuses a month without
// available staff, asks about unsaved changes and loads the chosen month.
// First choice (from the menu) starts on today's month; change mode (the
// month buttons of the plan views) on the loaded one.
class TFrmMonthDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMonthDialog(QWidget *owner = nullptr);
    ~TFrmMonthDialog() override;

    Ui::TFrmMonthDialog *Form() const { return ui.get(); }

    QDateTime Date;
    bool FirstChoice = true;
    bool Loaded() const { return m_loaded; }
    int ShownYear() const { return m_year; }

    // The text of month item i (0-11) of the shown year.
    QString MonthItemText(int index) const;
    void LbMonthDrawItem(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index);
    void SpbBackClick();
    void SpbForeClick();
    void BtnGoClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void showYear();
    void periodOf(int month, QDate &start, QDate &end) const;

    std::unique_ptr<Ui::TFrmMonthDialog> ui;
    std::unique_ptr<TRecordSet> m_rs;
    std::unique_ptr<TMSystem> m_system;
    int m_year = 0;
    bool m_loaded = false;
    bool m_shown = false;
};

// Opens the dialog modally; true when a month was loaded, date then at 00:00.
bool ShowMonthDialog(QWidget *owner, QDateTime &date, bool firstChoice);
// The staff available at some time between the two dates ("yyyymmdd"). A
// database error is shown and gives -1, never a count: no month may load
// over it.
int CountAvailableStaff(TRecordSet &rs, const QString &firstDate, const QString &lastDate);
