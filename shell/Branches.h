// Opening, closing, packing back, listing and naming branches, without windows.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The branches the program works on: this installation's own data (name "0")
// and each imported branch, kept packed as "<name>.qel" in dat/ and unpacked
// into the working folder dat/open/ while it is open. Opening, closing,
// packing back, listing and naming, without any window; the screens show what
// these report. The owner given is only the parent of the archive library's
// progress window.
namespace Branches {

// The name of this installation's own entry.
inline constexpr char OwnName[] = "0";

// Whether two names name one branch: Latin letters compare without case, as
// the names of their archives do.
bool SameName(const QString &a, const QString &b);
// The archive of a branch in dat/: the one already there under the same name
// in any case, else "<name>.qel".
QString Archive(const QString &name);
// The marker in dat/open/ of the branch whose data the folder holds until it
// is packed back (while it is open, and after a close that could not pack
// it); it holds the branch's name. Its "*.tmp" name keeps it out of packs.
QString PendingMarker();

// The list of the menu: entry texts and the parallel names (OwnName first,
// then the archives' names in order). ownText is the entry of this
// installation when it has no registered name.
void List(QStringList &entries, QStringList &names,
          const QString &ownText = QStringLiteral("(ローカルデータ)"));

enum class OpenResult {
    Opened,
    Missing,    // the branch's archive is gone
    Damaged,    // the archive did not unpack whole
    CannotOpen, // its database did not open
    Pending,    // an earlier branch still could not be packed back (error)
};
// Makes the branch current: this installation's database, or the branch
// unpacked into the working folder with its database. folder is the data
// folder of its day files. On failure the own database is current again
// (error tells when even that failed).
OpenResult Open(QWidget *owner, const QString &name, const QString &unpackTitle, QString &folder,
                QString &error);
// Ends the use of a branch: an imported one is packed back into its archive
// and the own database becomes current. False with the error text when the
// branch could not be packed back; its working folder is then kept and
// marked, and packed back before any other branch opens or at the end.
[[nodiscard]] bool Close(QWidget *owner, const QString &name, const QString &packTitle,
                         QString &error);

// Opens the current database again after work on its closed file; false
// with the error text to show.
[[nodiscard]] bool Reopen(QString &error);
// Makes this installation's database current; false with the error text.
[[nodiscard]] bool ReturnToOwn(QString &error);
// Packs the working folder back into the branch's archive (its database
// first) and switches to this installation's database; false with the reason.
[[nodiscard]] bool PackBack(QWidget *owner, const QString &name, const QString &packTitle,
                            QString &error);
// Packs back a branch that an earlier close could not; true when there was none.
[[nodiscard]] bool SavePending(QWidget *owner, QString &error);
// As SavePending, and when that still fails moves the working folder out of
// the way (into the data root) and says where, so that emptying it loses
// nothing. Returns the text to show, or empty when all went well.
QString SecurePending(QWidget *owner);

} // namespace Branches
