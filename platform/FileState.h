// What tells one state of a file on disk from another without reading it.
#pragma once

#include <QByteArray>
#include <QString>

// What tells one state of a file on disk from another without reading it:
// its size, device, inode, and its modification and status-change times in
// nanoseconds. Any write, a rename over it, a rename of it into place or a
// change of its attributes gives another text; "missing" when it does not
// exist.
namespace FileState {

QByteArray Of(const QString &path);

} // namespace FileState
