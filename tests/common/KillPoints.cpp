/*
 * Counts the program's durable steps and kills its own process with SIGKILL when the count reaches
 * an armed target. The steps come from two sources that share one counter: successful syncs made
 * through a SQLite file system registered as the default, and renames reported through SafeFile's
 * rename hook. install registers that file system once; its files forward every call to the
 * default file system's file and count only successful syncs. Arm resets the counter and sets the
 * target, Disarm returns the count, and RunKilled runs a session in a forked child and reports
 * whether it died by SIGKILL.
 */
#include "tests/common/KillPoints.h"

#include "platform/SafeFile.h"

#include <sqlite3.h>

#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace KillPoints {

namespace {

// Steps counted since the last Arm; the first step makes it 1.
int Seen = 0;
// Step number that kills the process; 0 never matches, because Seen is at least 1 after any step.
int KillAt = 0;
bool Armed = false;

void step()
{
    if (!Armed)
        return;
    // The kill comes after the step has finished, so with KillAt 3 the first three steps are on
    // disk and nothing after them is.
    if (++Seen == KillAt)
        ::kill(::getpid(), SIGKILL);
}

// A file of the wrapping file system: SQLite's own file behind it.
struct TFile {
    // Must stay the first member, so that the sqlite3_file pointer SQLite hands back can be cast
    // to TFile.
    sqlite3_file base;
    // Points just past this TFile, into the same block, where the default file system keeps its
    // own file.
    sqlite3_file *real;
};

sqlite3_vfs *Real = nullptr;
sqlite3_vfs Vfs;
sqlite3_io_methods Io;

sqlite3_file *real(sqlite3_file *f)
{
    return reinterpret_cast<TFile *>(f)->real;
}

int xClose(sqlite3_file *f)
{
    return real(f)->pMethods->xClose(real(f));
}
int xRead(sqlite3_file *f, void *p, int n, sqlite3_int64 o)
{
    return real(f)->pMethods->xRead(real(f), p, n, o);
}
int xWrite(sqlite3_file *f, const void *p, int n, sqlite3_int64 o)
{
    return real(f)->pMethods->xWrite(real(f), p, n, o);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 n)
{
    return real(f)->pMethods->xTruncate(real(f), n);
}
int xSync(sqlite3_file *f, int flags)
{
    const int rc = real(f)->pMethods->xSync(real(f), flags);
    // A failed sync is not counted, so no kill point lands on a flush that did not happen.
    if (rc == SQLITE_OK)
        step();
    return rc;
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *n)
{
    return real(f)->pMethods->xFileSize(real(f), n);
}
int xLock(sqlite3_file *f, int l)
{
    return real(f)->pMethods->xLock(real(f), l);
}
int xUnlock(sqlite3_file *f, int l)
{
    return real(f)->pMethods->xUnlock(real(f), l);
}
int xCheckReservedLock(sqlite3_file *f, int *r)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), r);
}
int xFileControl(sqlite3_file *f, int op, void *arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file *f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file *f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

// SQLite gives each file szOsFile bytes, which is sizeof(TFile) plus the default file system's
// size, so file + 1 has room for the real file.
int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *out)
{
    auto *file = reinterpret_cast<TFile *>(f);
    // Methods stay null unless the real open set its own; this way SQLite calls xClose on the
    // wrapper exactly when it would call it on the real file, whether or not the open succeeded.
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file *>(file + 1);
    const int rc = Real->xOpen(Real, name, file->real, flags, out);
    if (file->real->pMethods)
        file->base.pMethods = &Io;
    return rc;
}

// Every call but the opening of files goes straight to SQLite's own.
void install()
{
    // Later calls do nothing, so the file system is registered once per process.
    if (Real)
        return;
    Real = sqlite3_vfs_find(nullptr);
    Io = {};
    Io.iVersion = 1; // no shared memory or mapping: the rollback journal needs neither
    Io.xClose = xClose;
    Io.xRead = xRead;
    Io.xWrite = xWrite;
    Io.xTruncate = xTruncate;
    Io.xSync = xSync;
    Io.xFileSize = xFileSize;
    Io.xLock = xLock;
    Io.xUnlock = xUnlock;
    Io.xCheckReservedLock = xCheckReservedLock;
    Io.xFileControl = xFileControl;
    Io.xSectorSize = xSectorSize;
    Io.xDeviceCharacteristics = xDeviceCharacteristics;
    // Every other entry of the default file system is copied, so deleting, access checks and the
    // rest call its functions directly.
    std::memcpy(&Vfs, Real, sizeof Vfs);
    // Capped at 3, so the version never claims entries beyond those this struct holds.
    Vfs.iVersion = Real->iVersion < 3 ? Real->iVersion : 3;
    Vfs.szOsFile = int(sizeof(TFile)) + Real->szOsFile;
    Vfs.zName = "killpoints";
    Vfs.pNext = nullptr;
    Vfs.xOpen = xOpen;
    // Registered as the default, so connections that name no file system, opened after this call,
    // go through xOpen.
    sqlite3_vfs_register(&Vfs, 1);
}

} // namespace

void Arm(int killAt)
{
    install();
    Seen = 0;
    KillAt = killAt;
    Armed = true;
    // The rename paths are ignored; each durable rename counts as one step.
    SafeFile::SetRenameHook([](const QString &, const QString &) { step(); });
}

int Disarm()
{
    Armed = false;
    // Removed so that renames after Disarm are not counted.
    SafeFile::SetRenameHook(nullptr);
    return Seen;
}

bool RunKilled(const std::function<void()> &session)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // If the session is never killed, _exit ends the child without running destructors or exit
        // handlers.
        session();
        ::_exit(0);
    }
    int status = 0;
    // A failed fork or wait reports false, the same as a child that ended on its own.
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace KillPoints
