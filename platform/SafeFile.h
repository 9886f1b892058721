// Writing a whole file through a temporary name, so that it is never half-written.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTemporaryFile;

// Writing files so that neither a failure nor a power cut leaves one
// half-written, and the one naming rule of the program's temporary files.
//
// Every temporary file or folder the program makes is named "~<purpose>-…"
// (files end in ".tmp"), in the folder where its result goes. Nothing else
// the program keeps begins with "~", so whatever does is scratch: archives
// and backups leave it out, and the start-up removes what a killed run left.
namespace SafeFile {

// Whether a file or folder name follows the temporary naming rule.
bool IsTemporaryName(const QString &fileName);
// Whether a file of a data folder stays out of archives and backups: a
// temporary file, or a working copy ("*.tmp", the open database's unpacked
// file and the folder's own markers), which is newer in its packed form.
bool IsLeftOutOfPacks(const QString &fileName);
// The QTemporaryFile template of a temporary file in the folder.
QString TemporaryFileTemplate(const QString &folder, const QString &purpose);
// The QTemporaryDir template of a temporary folder inside the folder.
QString TemporaryFolderTemplate(const QString &folder, const QString &purpose);
// Removes the files and folders of the temporary naming rule directly in the
// folder (a folder with all it holds). Returns the names that could not go.
QStringList RemoveTemporaries(const QString &folder);

// Flushes an open file's bytes to the disk (fsync).
bool SyncFile(int handle);
// Flushes a folder's entries (names made, renamed or removed) to the disk.
bool SyncFolder(const QString &folder);
// Flushes everything written on the folder's file system to the disk
// (syncfs): one wait for the disk for the many files of one change.
bool SyncFileSystem(const QString &folder);
// Flushes every plain file directly in the folder, and the folder itself.
[[nodiscard]] bool SyncFolderFiles(const QString &folder, QString &error);
// Renames a file or a folder over another name in the same file system, then
// flushes the folders of both names, so that after a power cut one of the
// two names stands whole. False with the error text.
[[nodiscard]] bool RenameDurably(const QString &from, const QString &to, QString &error);
// Called after each rename that RenameDurably made durable; for tests that
// stop the program at that point. Null for none.
void SetRenameHook(std::function<void(const QString &from, const QString &to)> hook);

// Writes a whole file through a temporary name of the rule in the same
// folder: the bytes are flushed to the disk, renamed into place, and the
// folder flushed. False with the error text; the old file is then as it was.
[[nodiscard]] bool WriteAll(const QString &path, const QByteArray &bytes, QString &error);

// A record of key=value lines (keys may repeat) that a change of several
// renames writes before its first one, so that the start after a kill can
// finish or undo it. Written whole and durably; a value holding a line break
// is refused, as it would read back as another entry.
using TRecord = QList<QPair<QString, QString>>;
[[nodiscard]] bool WriteRecord(const QString &path, const TRecord &entries, QString &error);
// False with the error when the record exists but cannot be read; a missing
// record reads as none.
[[nodiscard]] bool ReadRecord(const QString &path, TRecord &entries, QString &error);
// The first value of the key, or the empty text; and every value of the key.
QString RecordValue(const TRecord &entries, const QString &key);
QStringList RecordValues(const TRecord &entries, const QString &key);
// Removes the record and flushes its folder, so the change it recorded counts
// as ended.
[[nodiscard]] bool RemoveRecord(const QString &path);

// A file written in a stream the same way: open(), write, then commit();
// without a commit the temporary file goes again and the target is unchanged.
class SaveFile : public QIODevice {
public:
    explicit SaveFile(const QString &target);
    ~SaveFile() override;

    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }
    // Flushes, renames into place and flushes the folder; false (errorString)
    // when any of it failed, in which case the target is unchanged.
    bool commit();
    void cancelWriting();
    QString fileName() const { return m_target; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    QString m_target;
    std::unique_ptr<QTemporaryFile> m_temp;
    bool m_failed = false;
};

} // namespace SafeFile
