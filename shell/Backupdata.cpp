#include "shell/Backupdata.h"
#include "platform/Paths.h"

#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Usezlib.h"
#include "packing/Packing.h"
#include "platform/Exception.h"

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

QString CopyOutOfProgramFolders(const QString &path, std::unique_ptr<QTemporaryDir> &holder, QString &error)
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

bool DatabaseOpens(const QString &packedFile, QString &error)
{
    const QString cannotOpen = QStringLiteral("データベースを開けません。");
    QTemporaryDir scratch(QFileInfo(packedFile).absolutePath() + QStringLiteral("/~check-XXXXXX"));
    if (!scratch.isValid()) {
        error = scratch.errorString();
        return false;
    }
    const QString copy = scratch.filePath(QStringLiteral("kelmora.db"));
    {
        QFile source(packedFile);
        QFile target(copy);
        if (!source.open(QIODevice::ReadOnly)) {
            error = source.errorString();
            return false;
        }
        if (!target.open(QIODevice::WriteOnly)) {
            error = target.errorString();
            return false;
        }
        try {
            Usezlib::DeCompress(source, target);
        } catch (const Exception &e) {
            error = e.Message();
            return false;
        }
        if (!target.flush()) {
            error = target.errorString();
            return false;
        }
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

bool StageBackup(QWidget *owner, const QString &file, const QString &folder, const QString &title)
{
    const QString suffix = QFileInfo(file).suffix();
    if (suffix.compare(QStringLiteral("qelb"), Qt::CaseInsensitive) != 0 &&
        suffix.compare(QStringLiteral("qel"), Qt::CaseInsensitive) != 0)
        return false;
    const QString target = withSlash(folder);
    if (!TTempFileManager::DeleteContents(target) || !QDir().mkpath(target))
        return false;
    if (!UnpackArchive(owner, file.toUtf8().constData(), target.toUtf8().constData(),
                       title.toUtf8().constData(), 0))
        return false;
    QString error;
    return DatabaseOpens(target + QStringLiteral("kelmora.bin"), error);
}

bool SwapDataFolder(const QString &staging, const QString &dataFolder,
                    const std::function<bool(QString &error)> &reopen, QString &error)
{
    const QString dat = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QString staged = QDir::cleanPath(QFileInfo(staging).absoluteFilePath());
    // A fresh name beside the data folder: a folder left by an interrupted
    // restore may hold the only copy of older data, so none is reused.
    QTemporaryDir aside(QFileInfo(dat).absolutePath() + QStringLiteral("/dat-old-XXXXXX"));
    aside.setAutoRemove(false);
    const QString old = aside.path();
    QDir fs;
    if (!aside.isValid() || !fs.rmdir(old)) {
        error = cannotSwap;
        return false;
    }
    if (!fs.rename(dat, old)) {
        error = cannotSwap;
        return false;
    }
    if (!fs.rename(staged, dat)) {
        if (!fs.rename(old, dat)) {
            error =
                QStringLiteral("データフォルダを元に戻せませんでした。元のデータは %1 にあります。")
                    .arg(QDir::toNativeSeparators(old));
            return false;
        }
        error = cannotSwap;
        return false;
    }

    QString openError;
    if (!reopen(openError)) {
        if (!fs.rename(dat, staged) || !fs.rename(old, dat)) {
            error = QStringLiteral("復元したデータを開けず、元のデータにも戻せませんでした。元のデ"
                                   "ータは %1 にあります。")
                        .arg(QDir::toNativeSeparators(old));
            return false;
        }
        QString again;
        reopen(again);
        error = QStringLiteral("復元したデータを開けませんでした。元のデータに戻しました。");
        if (!openError.isEmpty())
            error += QStringLiteral("\r\n\r\n") + openError;
        return false;
    }

    // The backup holds files only: the working folders of dat/ (dat/open/)
    // carry over into the new data folder.
    bool keepOld = false;
    const auto folders = QDir(old).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : folders) {
        const QString target = dat + u'/' + fi.fileName();
        if (QFileInfo::exists(target) || !fs.rename(fi.absoluteFilePath(), target))
            keepOld = true;
    }
    // What could not move stays where it is rather than being deleted.
    if (!keepOld && DeleteFolderFiles(old))
        fs.rmdir(old);
    error.clear();
    return true;
}

} // namespace Backupdata
