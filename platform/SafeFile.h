// Writing a whole file through a temporary name, so that it is never half-written.
#pragma once

#include <QByteArray>
#include <QString>

// Writing a whole file so that a failure never leaves it half-written: the
// bytes go to a temporary name in the same folder, which is renamed into place
// only when everything reached the disk.
namespace SafeFile {

// False with the error text when the file could not be written; the old file
// is then as it was.
[[nodiscard]] bool WriteAll(const QString &path, const QByteArray &bytes, QString &error);

} // namespace SafeFile
