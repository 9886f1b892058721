// The run of the program from the single-instance check to the shutdown.
#pragma once

class QString;

// The run of the program from the single-instance check to the shutdown.
namespace Startup {

// The whole run; returns the exit code (0 in every case the user can cause).
int WinMain();
// Makes Japanese the language of what Qt writes itself: the default locale
// (month and weekday names, calendars whose weeks start on Sunday) and Qt's
// own texts (file dialogs, standard buttons) in place of its English ones;
// false, with the reason logged, when those texts are not installed.
bool UseJapanese();
// Run on every fresh open of the database (its freshlyOpened signal).
void OnDatabaseOpened();

// The application-wide objects, made before the run and freed after it, in
// this order: message helper, busy-window starter, database, common texts,
// caption manager, branch working folder.
void InitUnits();
void FreeUnits();

// The steps, for the tests that drive them one by one.
// Run first, by the one instance: finishes or undoes an interrupted restore
// (notice says which data is open), puts the day files of a cut month save
// in place, removes temporary files a killed run left, and gives a data root
// without data its seed. False with the error.
[[nodiscard]] bool PrepareDataRoot(QString &notice, QString &error);
void RemoveStaleTemporaries();
// Unpacks kelmora.qel when kelmora.bin is missing; a damaged archive is
// reported and leaves dat/ unchanged.
void RestoreDataFolderArchive();
void OpenProgramIni();
void Shutdown();

} // namespace Startup
