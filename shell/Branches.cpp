#include "shell/Branches.h"

#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"
#include "packing/Packing.h"
#include "planning/Scmonthdlg.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "shell/Backupdata.h"
#include "shell/Sfirstboot.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Branches {

namespace {

const QString defaultPackTitle = QStringLiteral("[Kumora] 支店データを閉じています");

QString ownDatabase()
{
    return Paths::DatDir() + QStringLiteral("kelmora.bin");
}

} // namespace

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

namespace {

// The names of the branch archives in dat/, in file-name order.
QStringList archiveNames()
{
    QStringList names;
    const auto files =
        QDir(Paths::DatDir())
            .entryInfoList({QStringLiteral("*.qel")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &fi : files) {
        if (fi.suffix().compare(QStringLiteral("qel"), Qt::CaseInsensitive) != 0)
            continue;
        const QString name = fi.completeBaseName();
        // Only names that could have named a branch are branches; never the
        // archive of this installation's own data folder.
        if (SameName(name, QStringLiteral("kelmora")) || !Sfirstboot::IsBranchName(name))
            continue;
        names << name;
    }
    return names;
}

} // namespace

QString Archive(const QString &name)
{
    // A branch keeps the archive it was first imported under, whatever the
    // case of the Latin letters a later import or a caller spells it with.
    const QStringList names = archiveNames();
    QString stored = name;
    if (!names.contains(name)) {
        const auto it = std::find_if(names.begin(), names.end(),
                                     [&](const QString &n) { return SameName(n, name); });
        if (it != names.end())
            stored = *it;
    }
    return Paths::DatDir() + stored + QStringLiteral(".qel");
}

QString PendingMarker()
{
    return Paths::OpenDir() + QStringLiteral("unsaved-branch.tmp");
}

void List(QStringList &entries, QStringList &names, const QString &ownText)
{
    entries.clear();
    names.clear();
    QString own = Sfirstboot::ReadTenpoName(Paths::DatDir());
    if (own.isEmpty())
        own = ownText;
    QStringList archives;
    for (const QString &name : archiveNames()) {
        if (std::none_of(archives.begin(), archives.end(),
                         [&](const QString &n) { return SameName(n, name); }))
            archives << name;
    }
    std::sort(archives.begin(), archives.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    entries << own << archives;
    names << QString::fromLatin1(OwnName) << archives;
}

bool Reopen(QString &error)
{
    if (Dbunit::QelDatabaseOpenDatabase())
        return true;
    error = QStringLiteral("データベースを開けませんでした。\n%1").arg(Database->LastError());
    return false;
}

bool ReturnToOwn(QString &error)
{
    if (Dbunit::QelDatabaseChangeFile(ownDatabase()))
        return true;
    error = QStringLiteral("このパソコンのデータベースに戻れませんでした。\n%1")
                .arg(Database->LastError());
    return false;
}

namespace {

// Empties the working folder after its branch is packed back or was never
// opened. What cannot go stays until the next branch is opened, which
// refuses to open over it.
void clearWorkFolder()
{
    if (!OpenDataFolder->ClearFolder())
        qCWarning(kelmora).noquote()
            << "working folder not emptied:" << OpenDataFolder->GetFolder();
}

} // namespace

OpenResult Open(QWidget *owner, const QString &name, const QString &unpackTitle, QString &folder,
                QString &error)
{
    folder.clear();
    error.clear();
    // A branch that could not be packed back earlier goes first: its working
    // folder is about to be emptied.
    if (!SavePending(owner, error))
        return OpenResult::Pending;
    // Files left from another branch would be packed into this one's archive.
    if (!OpenDataFolder->ClearFolder()) {
        error = QStringLiteral("作業フォルダ %1 を空にできませんでした。")
                    .arg(QDir::toNativeSeparators(OpenDataFolder->GetFolder()));
        return OpenResult::CannotOpen;
    }
    if (name == QLatin1String(OwnName)) {
        if (!ReturnToOwn(error))
            return OpenResult::CannotOpen;
        folder = Paths::DatDir();
        return OpenResult::Opened;
    }
    const QString archive = Archive(name);
    if (!QFileInfo::exists(archive))
        return OpenResult::Missing;
    const QString work = OpenDataFolder->GetFolder();
    // A branch unpacked only in part would be packed back without its
    // missing files: it is not opened at all.
    const bool unpacked =
        UnpackArchive(owner, archive.toUtf8().constData(), work.toUtf8().constData(),
                      unpackTitle.toUtf8().constData(), 0);
    if (!unpacked || !QFileInfo::exists(work + QStringLiteral("kelmora.bin"))) {
        clearWorkFolder();
        return OpenResult::Damaged;
    }
    // The folder is marked as the branch's before anything changes in it, so
    // that a run which ends without closing the branch has its work packed
    // back at the next start rather than emptied away.
    if (!SafeFile::WriteAll(PendingMarker(), name.toUtf8(), error)) {
        clearWorkFolder();
        return OpenResult::CannotOpen;
    }
    if (Dbunit::QelDatabaseChangeFile(work + QStringLiteral("kelmora.bin"))) {
        folder = work;
        return OpenResult::Opened;
    }
    // Back to this installation's own database, which the other screens expect.
    QString backError;
    if (!ReturnToOwn(backError))
        error += u'\n' + backError;
    clearWorkFolder();
    return OpenResult::CannotOpen;
}

bool PackBack(QWidget *owner, const QString &name, const QString &packTitle, QString &error)
{
    const QString folder = Paths::OpenDir();
    const QString database = folder + QStringLiteral("kelmora.bin");
    bool current = QFileInfo(Database->DataFile()).absoluteFilePath() ==
                   QFileInfo(database).absoluteFilePath();
    // A working copy left by a run that ended while the branch was open holds
    // the branch's work: it is taken up (checked, its cut transaction rolled
    // back) as the own database's is, and its cut month save finished.
    if (!current && QFileInfo::exists(folder + QStringLiteral("kelmora.tmp"))) {
        if (!Dbunit::QelDatabaseChangeFile(database)) {
            error = Database->LastError();
            QString back;
            if (!ReturnToOwn(back))
                error += u'\n' + back;
            return false;
        }
        current = true;
    }
    if (current && !Scmonthdlg::FinishInterruptedSave(folder, error)) {
        QString back;
        if (!ReturnToOwn(back))
            error += u'\n' + back;
        return false;
    }
    // The branch's database first into its kelmora.bin of the working folder.
    if (current && !Dbunit::QelDatabaseCloseDatabase()) {
        error = Database->LastError();
        return false;
    }
    // The working folder is emptied only once the archive reads whole: a
    // write that failed unnoticed (a full disk) must not lose the branch.
    const bool packed =
        PackArchive(owner, folder.toUtf8().constData(), Archive(name).toUtf8().constData(),
                    (packTitle.isEmpty() ? defaultPackTitle : packTitle).toUtf8().constData(), 1) &&
        Backupdata::ArchiveReadsWhole(Archive(name));
    QString switchError;
    const bool switched = ReturnToOwn(switchError);
    if (!packed) {
        error = QStringLiteral("支店データ %1 を保存できませんでした。").arg(name);
        if (!switched)
            error += u'\n' + switchError;
        return false;
    }
    QFile::remove(PendingMarker());
    clearWorkFolder();
    if (!switched) {
        error = switchError;
        return false;
    }
    return true;
}

namespace {

// Whether the working folder's marker names the branch.
bool markedFor(const QString &name)
{
    QFile marker(PendingMarker());
    return marker.open(QIODevice::ReadOnly) &&
           SameName(QString::fromUtf8(marker.readAll()).trimmed(), name);
}

} // namespace

bool Close(QWidget *owner, const QString &name, const QString &packTitle, QString &error)
{
    if (name.isEmpty() || name == QLatin1String(OwnName))
        return true;
    if (PackBack(owner, name, packTitle, error))
        return true;
    // Packed back but not switched: nothing of the branch is at risk.
    if (!QFileInfo::exists(OpenDataFolder->GetFolder() + QStringLiteral("kelmora.bin")) &&
        !QFileInfo::exists(OpenDataFolder->GetFolder() + QStringLiteral("kelmora.tmp")))
        return false;
    // The branch's changes live only in the working folder now: it is marked
    // and kept, and packed back before any other branch opens or at the end.
    QString markError;
    const QString folder = QDir::toNativeSeparators(OpenDataFolder->GetFolder());
    // The open marked the folder already; it is written again only when it is
    // missing or names another branch.
    if (!markedFor(name) && !SafeFile::WriteAll(PendingMarker(), name.toUtf8(), markError)) {
        error += QStringLiteral("\n支店データの変更は作業フォルダ %1 "
                                "に残っていますが、その印を書き込めませんでした。"
                                "このフォルダを別の場所に保存してください。\n%2")
                     .arg(folder, markError);
        return false;
    }
    error = QStringLiteral("支店データを保存できませんでした。変更は作業フォルダ %1 に残してあり、"
                           "次に支店を開くときか終了するときに、もう一度保存します。")
                .arg(folder);
    return false;
}

bool SavePending(QWidget *owner, QString &error)
{
    // The marker's earlier name began with "~", which now names temporaries.
    const QString earlier = Paths::OpenDir() + QStringLiteral("~unsaved-branch.tmp");
    if (QFileInfo::exists(earlier) && !QFileInfo::exists(PendingMarker()))
        QFile::rename(earlier, PendingMarker());
    QFile marker(PendingMarker());
    if (!marker.exists())
        return true;
    if (!marker.open(QIODevice::ReadOnly)) {
        error = marker.errorString();
        return false;
    }
    const QString name = QString::fromUtf8(marker.readAll()).trimmed();
    marker.close();
    if (!Sfirstboot::IsBranchName(name)) {
        error = QStringLiteral("保存できなかった支店データの名前が読めません。");
        return false;
    }
    return PackBack(owner, name, QString(), error);
}

QString SecurePending(QWidget *owner)
{
    QString error;
    if (SavePending(owner, error))
        return {};
    // It still cannot be packed back: move it out of the working folder,
    // which is emptied, so that nothing of it is lost.
    const QString keep = Paths::DataRoot() + QStringLiteral("unsaved-branch-") +
                         Clock::Now().toString(QStringLiteral("yyyyMMddhhmmss"));
    QString why;
    if (SafeFile::RenameDurably(Paths::OpenDir(), keep, why)) {
        QDir().mkpath(Paths::OpenDir());
        return QStringLiteral("%1\n保存できなかった支店データをフォルダ %2 に移しました。")
            .arg(error, QDir::toNativeSeparators(keep));
    }
    return error;
}

} // namespace Branches
