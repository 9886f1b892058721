#include "shell/Backupdata.h"
#include "platform/Paths.h"

#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Usezlib.h"
#include "packing/Packing.h"
#include "platform/Exception.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace Backupdata {

namespace {

QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The path with links and ".." of its existing part resolved; the part that
// does not exist yet (a file about to be written) is kept as it is written.
QString resolved(const QString &path)
{
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QStringList missing;
    while (!info.exists() && !info.isRoot()) {
        missing.prepend(info.fileName());
        info = QFileInfo(info.absolutePath());
    }
    QString base = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    for (const QString &part : missing)
        base = withSlash(base) + part;
    return QDir::cleanPath(base);
}

const QString cannotSwap =
    QStringLiteral("データフォルダを入れ替えられませんでした。データは変更されていません。");

} // namespace

bool DeleteFolderFiles(const QString &folder)
{
    const auto files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    bool ok = true;
    for (const QFileInfo &fi : files) {
        const QString path = fi.absoluteFilePath();
        // A link goes by itself; making it writable would change its target.
        if (!fi.isSymLink())
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        if (!QFile::remove(path))
            ok = false;
    }
    return ok;
}

bool IsInside(const QString &path, const QString &folder)
{
    const QString p = resolved(path);
    const QString f = resolved(folder);
    return p == f || p.startsWith(withSlash(f));
}

QString ProgramFolderOf(const QString &path)
{
    for (const QString &folder : {Paths::DatDir(), Paths::IoTmpDir(), Paths::TmpDir()})
        if (IsInside(path, folder))
            return folder;
    return {};
}

QString CopyOutOfProgramFolders(const QString &path, std::unique_ptr<QTemporaryDir> &holder,
                                QString &error)
{
    if (ProgramFolderOf(path).isEmpty())
        return path;
    holder = std::make_unique<QTemporaryDir>(Paths::DataRoot() + QStringLiteral("~chosen-XXXXXX"));
    const QString copy = holder->filePath(QFileInfo(path).fileName());
    if (!holder->isValid() || !QFile::copy(path, copy)) {
        error = QStringLiteral("%1 を読み込めません。").arg(QDir::toNativeSeparators(path));
        return {};
    }
    return copy;
}

namespace {

// A device that takes every byte and keeps none: reading a packed stream
// through it checks the stream without writing anything.
class Discard : public QIODevice {
public:
    Discard() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override { return size; }
};

} // namespace

bool ArchiveReadsWhole(const QString &file)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    Discard sink;
    try {
        Usezlib::DeCompress(source, sink);
    } catch (const Exception &) {
        return false;
    }
    return true;
}

namespace {

QString cannotWriteIn(const QString &folder, const QString &why)
{
    return QStringLiteral(
               "フォルダ %1 にファイルを書き込めません。ディスクの空き容量を確認してください。\n%2")
        .arg(QDir::toNativeSeparators(folder), why);
}

// A folder name of the marker: a plain name beside the data folder.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\');
}

bool writeSwapMarker(const QString &marker, const QString &aside, const QString &staged,
                     const QString &phase, QString &error)
{
    return SafeFile::WriteRecord(marker,
                                 {{QStringLiteral("aside"), aside},
                                  {QStringLiteral("staged"), staged},
                                  {QStringLiteral("phase"), phase}},
                                 error);
}

bool removeSwapMarker(const QString &marker)
{
    return SafeFile::RemoveRecord(marker);
}

// Moves the working subfolders (dat/open/) of the old data folder into the
// new one and lets the rest of the old folder go. What could not move stays
// where it is rather than being deleted.
void carryOverAndDrop(const QString &old, const QString &dat)
{
    bool keepOld = false;
    QString error;
    const auto folders = QDir(old).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : folders) {
        const QString target = dat + u'/' + fi.fileName();
        if (QFileInfo::exists(target) ||
            !SafeFile::RenameDurably(fi.absoluteFilePath(), target, error))
            keepOld = true;
    }
    if (!keepOld && DeleteFolderFiles(old))
        QDir().rmdir(old);
}

} // namespace

bool DatabaseOpens(const QString &packedFile, QString &error, bool *cannotWrite)
{
    const QString cannotOpen = QStringLiteral("データベースを開けません。");
    const QString folder = QFileInfo(packedFile).absolutePath();
    auto writeFailed = [&](const QString &why) {
        error = cannotWriteIn(folder, why);
        if (cannotWrite)
            *cannotWrite = true;
        return false;
    };
    if (cannotWrite)
        *cannotWrite = false;
    QTemporaryDir scratch(SafeFile::TemporaryFolderTemplate(folder, QStringLiteral("check")));
    if (!scratch.isValid())
        return writeFailed(scratch.errorString());
    const QString copy = scratch.filePath(QStringLiteral("kelmora.db"));
    {
        QFile source(packedFile);
        QFile target(copy);
        if (!source.open(QIODevice::ReadOnly)) {
            error = source.errorString();
            return false;
        }
        if (!target.open(QIODevice::WriteOnly))
            return writeFailed(target.errorString());
        try {
            Usezlib::DeCompress(source, target);
        } catch (const Exception &e) {
            // A full disk shows as a failed write of the copy, a damaged file
            // as a failed read of the stream.
            if (target.error() != QFileDevice::NoError)
                return writeFailed(target.errorString());
            error = e.Message();
            return false;
        }
        if (!target.flush())
            return writeFailed(target.errorString());
    }
    if (!Dbunit::IsWholeSqliteFile(copy, error))
        return false;
    TDatabase database(copy);
    if (!database.OpenDatabase()) {
        error = cannotOpen;
        return false;
    }
    if (!database.CloseDatabase()) {
        error = cannotOpen;
        return false;
    }
    error.clear();
    return true;
}

bool HoldsStartFiles(const QString &folder)
{
    const QString dir = withSlash(folder);
    return QFileInfo::exists(dir + QStringLiteral("kelmora.bin")) &&
           QFileInfo::exists(dir + QStringLiteral("setting2.bin"));
}

StageResult StageArchive(QWidget *owner, const QString &file, const QString &folder,
                         const QString &title, QString &error)
{
    error.clear();
    const QString target = withSlash(folder);
    if (!TTempFileManager::DeleteContents(target) || !QDir().mkpath(target)) {
        error = cannotWriteIn(target, QString());
        return StageResult::CannotWrite;
    }
    // A damaged file is the caller's one message, not the archive library's
    // as well: it is read through before the library unpacks it.
    if (!ArchiveReadsWhole(file))
        return StageResult::NotABackup;
    if (!UnpackArchive(owner, file.toUtf8().constData(), target.toUtf8().constData(),
                       title.toUtf8().constData(), 0)) {
        // The archive library has told its cause; the file reads whole, so
        // that cause was the writing (a full disk), not the file.
        return StageResult::Shown;
    }
    // Data the next start would refuse must not take the place of data it
    // accepts.
    if (!HoldsStartFiles(target))
        return StageResult::NotABackup;
    bool cannotWrite = false;
    if (DatabaseOpens(target + QStringLiteral("kelmora.bin"), error, &cannotWrite))
        return StageResult::Staged;
    if (cannotWrite)
        return StageResult::CannotWrite;
    return StageResult::NotABackup;
}

StageResult StageBackup(QWidget *owner, const QString &file, const QString &folder,
                        const QString &title, QString &error)
{
    const QString suffix = QFileInfo(file).suffix();
    if (suffix.compare(QStringLiteral("qelb"), Qt::CaseInsensitive) != 0 &&
        suffix.compare(QStringLiteral("qel"), Qt::CaseInsensitive) != 0) {
        error.clear();
        return StageResult::NotABackup;
    }
    return StageArchive(owner, file, folder, title, error);
}

QString SwapMarker(const QString &dataFolder)
{
    return QFileInfo(QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath())).absolutePath() +
           QStringLiteral("/dat-swap.ini");
}

bool SwapDataFolder(const QString &staging, const QString &dataFolder,
                    const std::function<bool(QString &error)> &reopen, QString &error,
                    SwapOutcome *outcome, QString *keptFolder)
{
    const auto ended = [&](SwapOutcome how) {
        if (outcome)
            *outcome = how;
        return how == SwapOutcome::Swapped;
    };
    const QString dat = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QString staged = QDir::cleanPath(QFileInfo(staging).absoluteFilePath());
    const QString parent = QFileInfo(dat).absolutePath();
    const QString marker = SwapMarker(dat);
    // A fresh name beside the data folder: a folder left by an interrupted
    // restore may hold the only copy of older data, so none is reused.
    QTemporaryDir aside(parent + QStringLiteral("/dat-old-XXXXXX"));
    aside.setAutoRemove(false);
    const QString old = aside.path();
    QDir fs;
    QString why;
    // Nothing changed: the old data opens again as it was.
    const auto unchanged = [&] {
        error = cannotSwap;
        if (!why.isEmpty())
            error += QStringLiteral("\r\n\r\n") + why;
        QString again;
        if (!reopen(again))
            error += QStringLiteral("\r\n\r\n") + again;
        return ended(SwapOutcome::Unchanged);
    };
    // The staged files reach the disk before they take the data folder's place.
    if (!SafeFile::SyncFolderFiles(staged, why)) {
        if (aside.isValid())
            fs.rmdir(old);
        return unchanged();
    }
    // The marker names both folders before the first rename, so that a start
    // after a kill at any point finds the data again (FinishInterruptedSwap).
    if (!aside.isValid() || !fs.rmdir(old) ||
        !writeSwapMarker(marker, QFileInfo(old).fileName(), QFileInfo(staged).fileName(),
                         QStringLiteral("swap"), why))
        return unchanged();
    if (!SafeFile::RenameDurably(dat, old, why)) {
        removeSwapMarker(marker);
        return unchanged();
    }
    if (!SafeFile::RenameDurably(staged, dat, why)) {
        if (!SafeFile::RenameDurably(old, dat, why)) {
            error =
                QStringLiteral("データフォルダを元に戻せませんでした。元のデータは %1 にあります。")
                    .arg(QDir::toNativeSeparators(old));
            if (keptFolder)
                *keptFolder = old;
            return ended(SwapOutcome::Stranded);
        }
        removeSwapMarker(marker);
        return unchanged();
    }

    QString openError;
    if (!reopen(openError)) {
        if (!SafeFile::RenameDurably(dat, staged, why) || !SafeFile::RenameDurably(old, dat, why)) {
            error = QStringLiteral("復元したデータを開けず、元のデータにも戻せませんでした。元のデ"
                                   "ータは %1 にあります。")
                        .arg(QDir::toNativeSeparators(old));
            if (keptFolder)
                *keptFolder = old;
            return ended(SwapOutcome::Stranded);
        }
        removeSwapMarker(marker);
        QString again;
        error = QStringLiteral("復元したデータを開けませんでした。元のデータに戻しました。");
        if (!openError.isEmpty())
            error += QStringLiteral("\r\n\r\n") + openError;
        if (!reopen(again))
            error += QStringLiteral("\r\n\r\n元のデータも開けませんでした。\r\n") + again;
        return ended(SwapOutcome::RolledBack);
    }

    // The new data opened: from here on an interrupted swap is finished, not
    // undone.
    writeSwapMarker(marker, QFileInfo(old).fileName(), QFileInfo(staged).fileName(),
                    QStringLiteral("done"), why);
    carryOverAndDrop(old, dat);
    removeSwapMarker(marker);
    error.clear();
    return ended(SwapOutcome::Swapped);
}

SwapRecovery FinishInterruptedSwap(const QString &dataFolder, QString &error)
{
    const QString dat = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QString parent = QFileInfo(dat).absolutePath();
    const QString marker = SwapMarker(dat);
    if (!QFileInfo::exists(marker))
        return SwapRecovery::None;
    SafeFile::TRecord record;
    if (!SafeFile::ReadRecord(marker, record, error))
        return SwapRecovery::Failed;
    const QString asideName = SafeFile::RecordValue(record, QStringLiteral("aside")).trimmed();
    const QString stagedName = SafeFile::RecordValue(record, QStringLiteral("staged")).trimmed();
    const bool done = SafeFile::RecordValue(record, QStringLiteral("phase")).trimmed() == u"done";
    if (!isPlainName(asideName) || !isPlainName(stagedName)) {
        error = QStringLiteral("%1 が読めません。データフォルダを確認してください。")
                    .arg(QDir::toNativeSeparators(marker));
        return SwapRecovery::Failed;
    }
    const QString old = parent + u'/' + asideName;
    const QString staged = parent + u'/' + stagedName;
    const bool haveDat = QFileInfo(dat).isDir();
    const bool haveOld = QFileInfo(old).isDir();
    QString why;
    auto stranded = [&] {
        error = QStringLiteral(
                    "中断したデータの復元を元に戻せませんでした。元のデータは %1 にあります。\n%2")
                    .arg(QDir::toNativeSeparators(old), why);
        return SwapRecovery::Failed;
    };

    if (done && haveDat) {
        if (haveOld)
            carryOverAndDrop(old, dat);
        removeSwapMarker(marker);
        return SwapRecovery::Finished;
    }
    if (!haveDat) {
        // Killed between the renames of either direction: the old data is the
        // one known to open.
        if (!haveOld || !SafeFile::RenameDurably(old, dat, why))
            return stranded();
        removeSwapMarker(marker);
        return SwapRecovery::RolledBack;
    }
    if (haveOld) {
        // Both renames were made but the new data never opened: undo them.
        // A staging folder made since then is not overwritten.
        QString back = staged;
        if (QFileInfo::exists(back) && !QDir().rmdir(back)) {
            QTemporaryDir fresh(staged + QStringLiteral("-XXXXXX"));
            fresh.setAutoRemove(false);
            back = fresh.path();
            QDir().rmdir(back);
        }
        if (!SafeFile::RenameDurably(dat, back, why))
            return stranded();
        if (!SafeFile::RenameDurably(old, dat, why)) {
            // Put the restored data back in place rather than leave no dat/;
            // the first failure is the one reported.
            QString again;
            if (!SafeFile::RenameDurably(back, dat, again))
                why += QStringLiteral("\r\n") + again;
            return stranded();
        }
    }
    // Without the set-aside folder the swap never began.
    removeSwapMarker(marker);
    return SwapRecovery::RolledBack;
}

QString SwapRecoveryNotice(SwapRecovery recovery)
{
    switch (recovery) {
    case SwapRecovery::Finished:
        return QStringLiteral("前回中断したデータの復元を完了しました。復元したデータを開きます。");
    case SwapRecovery::RolledBack:
        return QStringLiteral("前回のデータの復元は完了しませんでした。復元前のデータを開きます。");
    default:
        return {};
    }
}

} // namespace Backupdata
