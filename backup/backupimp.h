// The backup library's entries: backup, restore and export of a data folder.
#pragma once

#include <QtGlobal>

// The backup library's entries. Paths are zero-terminated UTF-8; the owner is
// the caller's window (a QWidget*) or null. Each shows its own modal progress
// dialog, reports its errors there, and returns when the user closes it.
extern "C" {

// Packs the folder's files, without the branch archives (*.qel), into the
// export file. True when the run ended without an error.
Q_DECL_EXPORT bool DoBackupExport(void *owner, const char *sourceFolder, const char *exportFile);

// Writes every file of the container into the existing destination folder.
Q_DECL_EXPORT void DoRecover(void *owner, const char *containerFile, const char *destinationFolder);

// Packs every file of the folder into the backup file.
Q_DECL_EXPORT void DoBackup(void *owner, const char *sourceFolder, const char *backupFile);
}
