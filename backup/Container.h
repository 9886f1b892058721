// The container format of backups, branch exports and archives: writing and reading it.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The container file of backups (.qelb), branch exports (.qele) and the
// archives of the data folder and of branches (.qel). The whole file is one
// packed stream of an inner container: the length of the name list, the names
// in CP932 each followed by CR LF, then per name a 4-byte length and the
// file's own packed stream. All lengths are signed 32-bit little-endian.
// Only the plain files of one folder are held: no folders, no attributes.
namespace Container {

// Position is the number of the file being handled (1-based), 0 before the
// first; maximum is the number of files.
using Progress = std::function<void(int position, int maximum)>;

// The files of a folder that a container takes, in the order the folder
// lists them: plain files only, without working copies (*.tmp), without the
// target itself when it lies in the folder, and in export mode without the
// branch archives (*.qel). A link among the files refuses the whole list
// (Exception naming it): a container holds the folder's own files only.
QStringList ListFiles(const QString &folder, bool exportMode, const QString &target);

// Why a file name cannot stand in a container, or the empty text when it can:
// a bare, non-empty name other than "." and "..", without separators, drive,
// control characters, and with a CP932 form.
QString CheckName(const QString &name);

// Packs the named files of the folder into the target. The target is written
// under a temporary name and renamed into place only when everything is
// written, so a failure leaves the old target as it was. Raises Exception.
void Pack(const QString &folder, const QStringList &names, const QString &target,
          const Progress &progress = {});

// Writes every file of the container into the existing folder, replacing
// files of the same name and leaving the others. Every name is checked before
// the first file is written; each file is written under a temporary name and
// renamed into place, so no link in the folder is ever followed. Raises
// Exception.
void Unpack(const QString &containerFile, const QString &folder, const Progress &progress = {});

// Runs the work on a thread of its own while the calling thread goes on
// handling its events, so that a progress window stays painted and nothing
// on the screen's thread waits for a result. The work's progress reaches
// onScreen on the calling thread (the latest step, never more often than the
// events are handled); an exception of the work is raised again here.
void RunAside(const std::function<void(const Progress &)> &work, const Progress &onScreen);

} // namespace Container
