// The file work behind the backup and the restore of the data folder.
#pragma once

// The file work of backup, restore and import of the data folder.

#include <QString>

#include <memory>

class QTemporaryDir;

#include <functional>

class QWidget;

// The file work behind the backup and the restore of the data folder. A
// restore never empties dat/ before the new data stands beside it, checked:
// the backup is unpacked into a staging folder outside dat/, and only then,
// with the database closed, the two folders change places.
namespace Backupdata {

// Deletes every file directly in the folder (not its subfolders), making each
// writable first. True when every deletion succeeded, also for a folder
// without files.
[[nodiscard]] bool DeleteFolderFiles(const QString &folder);

// True when the path is the folder itself or lies anywhere below it. Links
// and "..", where they exist, are resolved first.
bool IsInside(const QString &path, const QString &folder);

// The folder of the program's own data (dat/, iotmp/, tmp/) that holds the
// path, or empty: these are emptied or replaced by the program's own work, so
// a user's file must not be written there, or read from there in place.
QString ProgramFolderOf(const QString &path);
// The path itself, or, when it lies in one of the program's folders, a copy
// of it in a temporary folder that `holder` keeps for the caller. Empty with
// the error text when the copy cannot be made.
QString CopyOutOfProgramFolders(const QString &path, std::unique_ptr<QTemporaryDir> &holder,
                                QString &error);

// True when the packed database file unpacks to a whole SQLite database that
// opens. The unpacked copy is scratch and goes again; the file is not changed.
// cannotWrite, when given, tells a failure to write the scratch copy (a full
// disk) from a file that is no database.
[[nodiscard]] bool DatabaseOpens(const QString &packedFile, QString &error,
                                 bool *cannotWrite = nullptr);

// Whether the folder holds every file of dat/ without which the program does
// not start: the database and the start-up password file.
bool HoldsStartFiles(const QString &folder);

// Whether the archive's packed stream reads whole to its end; nothing is
// written.
bool ArchiveReadsWhole(const QString &file);

enum class StageResult {
    Staged,      // the folder holds the archive's files, its database opens
    NotABackup,  // the file is no usable backup (damaged, no database)
    CannotWrite, // the files could not be written (error holds the cause)
    Shown,       // the archive library could not write and has told why
};

// Unpacks an archive into the folder (made empty first) with the archive
// library and checks what came out: every entry unpacked, every file the
// start needs, and a kelmora.bin that opens.
StageResult StageArchive(QWidget *owner, const QString &file, const QString &folder,
                         const QString &title, QString &error);
// As StageArchive, for a backup the user chose: only ".qelb" and ".qel" files.
StageResult StageBackup(QWidget *owner, const QString &file, const QString &folder,
                        const QString &title, QString &error);

// The marker beside the data folder that records a swap in progress: the
// names of the set-aside old folder and of the staging folder, and whether
// the new data has opened ("done").
QString SwapMarker(const QString &dataFolder);

// Puts the staged folder in place of the data folder, which must both lie in
// the same parent. The staged files are flushed to the disk and the swap is
// recorded in the marker first. The old data folder is set aside under a new
// name beside them until reopen() (called with the new data in place)
// succeeds; then its subfolders move into the new data folder and the rest of
// it goes. When reopen() fails, the new data goes back to the staging folder,
// the old data folder to its place, and reopen() runs once more on it, as it
// does when the swap could not begin. False with the error text when the new
// data is not in place afterwards.
enum class SwapOutcome {
    Swapped,    // the new data is in place and open
    Unchanged,  // the swap could not begin; the old data is in place
    RolledBack, // the new data did not open; the old data is back in place
    Stranded,   // neither is in place; the old data lies in keptFolder
};
[[nodiscard]] bool SwapDataFolder(const QString &staging, const QString &dataFolder,
                                  const std::function<bool(QString &error)> &reopen, QString &error,
                                  SwapOutcome *outcome = nullptr, QString *keptFolder = nullptr);

enum class SwapRecovery { None, RolledBack, Finished, Failed };
// Run at start before anything touches the data folder: a swap that a kill
// interrupted is finished when its new data had opened, else rolled back to
// the old data. Failed with the error text when neither could be done; the
// folders are then left as they are.
SwapRecovery FinishInterruptedSwap(const QString &dataFolder, QString &error);
// What the user is told after a recovery: which data is open.
QString SwapRecoveryNotice(SwapRecovery recovery);

} // namespace Backupdata
