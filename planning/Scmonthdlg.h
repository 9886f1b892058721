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
