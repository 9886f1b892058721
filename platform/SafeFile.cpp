#include "platform/SafeFile.h"

#include <QDir>
#include <QSaveFile>

namespace SafeFile {

bool WriteAll(const QString &path, const QByteArray &bytes, QString &error)
{
    QSaveFile file(path);
    // Checking the flush matters: a commit does not notice that the last
    // buffered bytes failed to reach a full disk.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        error = QStringLiteral("ファイル %1 を書き込めません。\n%2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace SafeFile
