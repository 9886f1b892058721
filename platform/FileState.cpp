/*
 * Builds a text of stat fields, each followed by a space, so two texts match only when all those
 * fields match; a failed stat gives "missing".
 */
#include "platform/FileState.h"

#include <QFile>

#include <sys/stat.h>

namespace FileState {

QByteArray Of(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArrayLiteral("missing");
    QByteArray text;
    for (const qint64 n :
         {qint64(st.st_size), qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_mtim.tv_sec),
          qint64(st.st_mtim.tv_nsec), qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)})
        text += QByteArray::number(n) + ' ';
    return text;
}

} // namespace FileState
