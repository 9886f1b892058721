/*
 * Implements durable writing: temporary names start with "~", files and folders are flushed by
 * fsync or syncfs on a descriptor, RenameDurably renames and then flushes both folders, and
 * WriteAll and the key=value records go through SaveFile. SaveFile needs open(), then writes, then
 * commit(); commit flushes and fsyncs the temporary file, then renames it over the target. If any
 * step fails, or cancelWriting or destruction comes first, resetting the QTemporaryFile deletes it
 * through auto-remove, so the target stays as it was. The rename hook is static state shared by
 * every RenameDurably call.
 */
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace SafeFile {

namespace {

QString cannotWrite(const QString &path, const QString &why)
{
    return QStringLiteral("ファイル %1 を書き込めません。\n%2")
        .arg(QDir::toNativeSeparators(path), why);
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

std::function<void(const QString &, const QString &)> &renameHook()
{
    // Empty until SetRenameHook gives it a function; RenameDurably checks it before each call.
    static std::function<void(const QString &, const QString &)> hook;
    return hook;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Runs op (fsync, syncfs) on the folder opened as a folder; errno tells a failure.
bool syncThrough(const QString &folder, int (*op)(int))
{
    // O_DIRECTORY makes the open fail on anything but a folder; O_CLOEXEC keeps the descriptor out
    // of child processes.
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = op(fd) == 0;
    // close may overwrite errno, and callers read the op's error afterwards through systemError.
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

} // namespace

bool IsTemporaryName(const QString &fileName)
{
    return fileName.startsWith(u'~');
}

bool IsLeftOutOfPacks(const QString &fileName)
{
    // A database's journal belongs to its working copy and is nothing without it.
    return IsTemporaryName(fileName) ||
           fileName.endsWith(QStringLiteral(".tmp"), Qt::CaseInsensitive) ||
           fileName.endsWith(QStringLiteral("-journal"), Qt::CaseInsensitive);
}

QString TemporaryFileTemplate(const QString &folder, const QString &purpose)
{
    // For example, folder "/data" and purpose "a.db" give "/data/~a.db-XXXXXX.tmp", and
    // QTemporaryFile fills in the X's.
    return withSlash(folder) + u'~' + purpose + QStringLiteral("-XXXXXX.tmp");
}

QString TemporaryFolderTemplate(const QString &folder, const QString &purpose)
{
    return withSlash(folder) + u'~' + purpose + QStringLiteral("-XXXXXX");
}

QStringList RemoveTemporaries(const QString &folder)
{
    QStringList left;
    const auto entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                    QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : entries) {
        // Only names starting with "~" are removed, so a plain "x.tmp" stays even though
        // IsLeftOutOfPacks skips it.
        if (!IsTemporaryName(fi.fileName()))
            continue;
        // A link goes by itself, never what it points to.
        const bool gone = fi.isDir() && !fi.isSymLink()
                              ? QDir(fi.absoluteFilePath()).removeRecursively()
                              : QFile::remove(fi.absoluteFilePath());
        if (!gone)
            left << fi.fileName();
    }
    return left;
}

bool SyncFile(int handle)
{
    // A negative handle, as from a QFile that failed to open, counts as a failure without calling
    // fsync.
    return handle >= 0 && ::fsync(handle) == 0;
}

bool SyncFolder(const QString &folder)
{
    return syncThrough(folder, ::fsync);
}

bool SyncFileSystem(const QString &folder)
{
    return syncThrough(folder, ::syncfs);
}

bool SyncFolderFiles(const QString &folder, QString &error)
{
    // Only plain files are listed (links and subfolders are left out), so nested folders are not
    // flushed.
    const auto files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &fi : files) {
        QFile file(fi.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly) || !SyncFile(file.handle())) {
            error = cannotWrite(fi.absoluteFilePath(), file.errorString());
            return false;
        }
    }
    if (!SyncFolder(folder)) {
        error = cannotWrite(folder, systemError());
        return false;
    }
    return true;
}

bool RenameDurably(const QString &from, const QString &to, QString &error)
{
    // Both paths are normalised so that the folder comparison below sees "/d/x/../a" and "/d/a" as
    // the same folder.
    const QString source = QDir::cleanPath(QFileInfo(from).absoluteFilePath());
    const QString target = QDir::cleanPath(QFileInfo(to).absoluteFilePath());
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) !=
        0) {
        error = QStringLiteral("%1 を %2 に移せません。\n%3")
                    .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target),
                         systemError());
        return false;
    }
    const QString targetFolder = QFileInfo(target).absolutePath();
    const QString sourceFolder = QFileInfo(source).absolutePath();
    // A rename inside one folder flushes that folder once. When this fails, the rename has already
    // happened and only its durability is in doubt.
    if (!SyncFolder(targetFolder) || (sourceFolder != targetFolder && !SyncFolder(sourceFolder))) {
        error = cannotWrite(target, systemError());
        return false;
    }
    // The hook runs only after both folder flushes have succeeded.
    if (renameHook())
        renameHook()(source, target);
    return true;
}

void SetRenameHook(std::function<void(const QString &from, const QString &to)> hook)
{
    renameHook() = std::move(hook);
}

bool WriteAll(const QString &path, const QByteArray &bytes, QString &error)
{
    SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = cannotWrite(path, file.errorString());
        return false;
    }
    return true;
}

bool WriteRecord(const QString &path, const TRecord &entries, QString &error)
{
    QByteArray text;
    for (const auto &[key, value] : entries) {
        // Reading splits each line at its first '=', so a key may not hold one, but a value may. A
        // CR or LF in either would start a new line.
        if (key.contains(u'=') || (key + value).contains(u'\n') || (key + value).contains(u'\r')) {
            error = cannotWrite(path, QStringLiteral("改行を含む値は書き込めません。"));
            return false;
        }
        // Lines end in CRLF; ReadRecord splits at LF and chops the CR.
        text += (key + u'=' + value).toUtf8() + "\r\n";
    }
    return WriteAll(path, text, error);
}

bool ReadRecord(const QString &path, TRecord &entries, QString &error)
{
    entries.clear();
    QFile file(path);
    // A missing record is read as empty and returns true without touching error.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1 を読み込めません。%2")
                    .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype eq = line.indexOf(u'=');
        // eq > 0 skips lines with no '=' or an empty key, such as "=x" or the empty piece after
        // the final CRLF.
        if (eq > 0)
            entries.append({line.left(eq), line.mid(eq + 1)});
    }
    return true;
}

QString RecordValue(const TRecord &entries, const QString &key)
{
    for (const auto &[k, value] : entries)
        if (k == key)
            return value;
    return {};
}

QStringList RecordValues(const TRecord &entries, const QString &key)
{
    QStringList values;
    for (const auto &[k, value] : entries)
        if (k == key)
            values << value;
    return values;
}

bool RemoveRecord(const QString &path)
{
    // A file that is already gone counts as removed, but its folder is still flushed.
    return (QFile::remove(path) || !QFileInfo::exists(path)) &&
           SyncFolder(QFileInfo(path).absolutePath());
}

SaveFile::SaveFile(const QString &target) : m_target(target) {}

SaveFile::~SaveFile() = default;

bool SaveFile::open(OpenMode mode)
{
    // Only write-only opening is accepted; opening again while open is refused too.
    if (isOpen() || !(mode & WriteOnly) || (mode & (ReadOnly | Append))) {
        setErrorString(QStringLiteral("書き込み専用でのみ開けます。"));
        return false;
    }
    const QFileInfo target(m_target);
    m_temp = std::make_unique<QTemporaryFile>(
        TemporaryFileTemplate(target.absolutePath(), target.fileName()));
    if (!m_temp->open()) {
        setErrorString(m_temp->errorString());
        m_temp.reset();
        return false;
    }
    // A replaced file keeps the permissions the old one had.
    if (target.exists())
        m_temp->setPermissions(QFile::permissions(m_target));
    else
        m_temp->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ReadGroup | QFileDevice::ReadOther);
    m_failed = false;
    // Unbuffered hands every write straight to writeData, so m_failed sees each short write as it
    // happens.
    return QIODevice::open(mode | Unbuffered);
}

qint64 SaveFile::readData(char *, qint64)
{
    return -1;
}

qint64 SaveFile::writeData(const char *data, qint64 size)
{
    const qint64 written = m_temp->write(data, size);
    if (written != size) {
        // m_failed stays set until the next open, so commit refuses even if later writes succeed.
        m_failed = true;
        setErrorString(m_temp->errorString());
    }
    return written;
}

bool SaveFile::commit()
{
    if (!isOpen() || !m_temp)
        return false;
    // This closes only the QIODevice side; the temporary file stays open so it can be flushed and
    // synced.
    QIODevice::close();
    // A full disk may show only on the last buffered bytes or on the flush
    // to the device: both are checked before the rename.
    bool ok = !m_failed && m_temp->flush() && SyncFile(m_temp->handle());
    // When m_failed is set, errorString already holds the write error. Otherwise the error comes
    // from the temporary file, or from errno after fsync.
    if (!ok && !m_failed)
        setErrorString(m_temp->error() != QFileDevice::NoError ? m_temp->errorString()
                                                               : systemError());
    QString error;
    if (ok) {
        m_temp->close();
        ok = RenameDurably(m_temp->fileName(), m_target, error);
        // After the rename the temporary name no longer exists, so auto-remove is turned off to
        // keep destruction from touching that name.
        if (ok)
            m_temp->setAutoRemove(false);
        else
            setErrorString(error);
    }
    // On any failure, auto-remove is still on, so this reset deletes the temporary file and leaves
    // the target unchanged.
    m_temp.reset();
    return ok;
}

void SaveFile::cancelWriting()
{
    if (isOpen())
        QIODevice::close();
    // Dropping the temporary file with auto-remove on deletes it, and the target is left alone.
    m_temp.reset();
}

} // namespace SafeFile
