/*
 * Works out the program's folders from the program path and the environment, and prepares the data
 * root on first start. DataRoot is worked out afresh on each call, so every folder derived from it
 * follows the environment at that moment. EnsureDataRoot returns at once when dat/ exists.
 * Otherwise it refuses if DataFoldersIn finds other data of ours. Failing that, it copies the seed
 * folder into a staging folder, syncs it and renames it to dat/.
 */
#include "platform/Paths.h"
#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace Paths {

// Adds a slash only when missing, so "a" and "a/" both give "a/".
static QString withSlash(QString path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString ProgramDir()
{
    return withSlash(QCoreApplication::applicationDirPath());
}

QString SeedDir()
{
    return ProgramDir() + QStringLiteral("seed/dat/");
}

QString DataRoot()
{
    const QString home = qEnvironmentVariable("KELMORA_HOME");
    // A relative KELMORA_HOME is taken from the current working directory and cleaned of "." and
    // "..".
    if (!home.isEmpty())
        return withSlash(QDir::cleanPath(QDir(home).absolutePath()));
    // A dat folder beside the program makes the program folder the root.
    if (QFileInfo(ProgramDir() + QStringLiteral("dat")).isDir())
        return ProgramDir();
    QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or empty XDG_DATA_HOME falls back to ~/.local/share.
    if (xdg.isEmpty())
        xdg = QDir::homePath() + QStringLiteral("/.local/share");
    return withSlash(QDir::cleanPath(xdg + QStringLiteral("/kelmora")));
}

QString DatDir()
{
    return DataRoot() + QStringLiteral("dat/");
}
QString OpenDir()
{
    return DatDir() + QStringLiteral("open/");
}
QString IoTmpDir()
{
    return DataRoot() + QStringLiteral("iotmp/");
}
QString TmpDir()
{
    return DataRoot() + QStringLiteral("tmp/");
}

bool CopyFolderFiles(const QString &from, const QString &to, QString &error)
{
    QDir src(from);
    if (!src.exists()) {
        error = QStringLiteral("フォルダ %1 がありません。").arg(QDir::toNativeSeparators(from));
        return false;
    }
    if (!QDir().mkpath(to)) {
        error = QStringLiteral("フォルダ %1 を作成できません。").arg(QDir::toNativeSeparators(to));
        return false;
    }
    // Hidden files are copied too; subfolders are not.
    const auto files = src.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : files) {
        const QString target = withSlash(to) + fi.fileName();
        // An existing target is removed first, since QFile::copy does not overwrite.
        QFile::remove(target);
        if (!QFile::copy(fi.absoluteFilePath(), target)) {
            error = QStringLiteral("%1 をコピーできません。")
                        .arg(QDir::toNativeSeparators(fi.absoluteFilePath()));
            return false;
        }
        // Owner write permission is added to each copy, so a read-only source still gives data
        // that can be changed.
        QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
    }
    return true;
}

QStringList DataFoldersIn(const QString &root)
{
    QStringList found;
    const auto entries = QDir(root).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &fi : entries) {
        // Leftovers of temporary writes are skipped, so on their own they never block a first
        // start.
        if (SafeFile::IsTemporaryName(fi.fileName()))
            continue;
        // The record of a restore in progress names folders of ours.
        if (fi.isFile() && fi.fileName() == QStringLiteral("dat-swap.ini"))
            found << fi.fileName();
        else if (fi.isDir() && (QFileInfo::exists(fi.filePath() + QStringLiteral("/kelmora.bin")) ||
                                QFileInfo::exists(fi.filePath() + QStringLiteral("/kelmora.tmp"))))
            found << fi.fileName();
    }
    return found;
}

bool EnsureDataRoot(QString &error)
{
    const QString root = DataRoot();
    if (!QDir().mkpath(root)) {
        error = QStringLiteral("データフォルダ %1 を作成できません。")
                    .arg(QDir::toNativeSeparators(root));
        return false;
    }
    if (QFileInfo(DatDir()).isDir())
        return true;
    // An empty seed goes only where no data of ours stands: data that lies
    // under another name (set aside by an interrupted restore, kept after a
    // failed branch save) must be found by the user, not hidden behind an
    // empty database.
    const QStringList others = DataFoldersIn(root);
    if (!others.isEmpty()) {
        error = QStringLiteral(
                    "データフォルダ %1 がありません。フォルダ %2 に以前のデータが残っています。"
                    "データを確認してから起動してください。")
                    .arg(QDir::toNativeSeparators(DatDir()),
                         QDir::toNativeSeparators(root + others.join(QStringLiteral(", "))));
        return false;
    }
    // Copy into a staging folder first so that an interrupted first start never
    // leaves a half-filled dat/ behind.
    QTemporaryDir staging(SafeFile::TemporaryFolderTemplate(root, QStringLiteral("seed")));
    // The QTemporaryDir removes the staging folder when it goes out of scope, so a failed copy or
    // sync leaves no partial folder behind.
    if (!staging.isValid() || !CopyFolderFiles(SeedDir(), staging.path(), error) ||
        !SafeFile::SyncFolderFiles(staging.path(), error))
        return false;
    // The rename's own error text is replaced by one that names the dat folder.
    if (!SafeFile::RenameDurably(staging.path(), DatDir(), error)) {
        error = QStringLiteral("データフォルダ %1 を作成できません。")
                    .arg(QDir::toNativeSeparators(DatDir()));
        return false;
    }
    return true;
}

} // namespace Paths
