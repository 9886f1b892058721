// The file work behind the backup and the restore of the data folder.
#pragma once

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
bool DeleteFolderFiles(const QString &folder);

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
QString CopyOutOfProgramFolders(const QString &path, std::unique_ptr<QTemporaryDir> &holder, QString &error);

// True when the packed database file unpacks to a whole SQLite database that
// opens. The unpacked copy is scratch and goes again; the file is not changed.
bool DatabaseOpens(const QString &packedFile, QString &error);

// Unpacks a backup file into the folder (made empty first) with the archive
// library and checks what came out: a ".qelb" or ".qel" name, every entry
// unpacked, and a kelmora.bin that opens. The archive library shows its own
// error over the owner; false means the file is no usable backup.
bool StageBackup(QWidget *owner, const QString &file, const QString &folder, const QString &title);

// Puts the staged folder in place of the data folder, which must both lie in
// the same parent. The old data folder is set aside under a new name beside
// them until reopen() (called with the new data in place) succeeds; then its
// subfolders move into the new data folder and the rest of it goes. When
// reopen() fails, the new data goes back to the staging folder, the old data
// folder to its place, and reopen() runs once more on it. False with the
// error text when the new data is not in place afterwards.
bool SwapDataFolder(const QString &staging, const QString &dataFolder,
                    const std::function<bool(QString &error)> &reopen, QString &error);

} // namespace Backupdata
