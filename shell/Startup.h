// The run of the program from the single-instance check to the shutdown.
#pragma once

// The run of the program from the single-instance check to the shutdown.
namespace Startup {

// The whole run; returns the exit code (0 in every case the user can cause).
int WinMain();
// Fired after every open of the database that really connected.
void OnDatabaseOpened();

// The application-wide objects, made before the run and freed after it, in
// this order: message helper, busy-window starter, database, common texts,
// caption manager, branch working folder.
void InitUnits();
void FreeUnits();

// The steps, for the tests that drive them one by one.
void RestoreDataFolderArchive();
void OpenProgramIni();
void Shutdown();

} // namespace Startup
