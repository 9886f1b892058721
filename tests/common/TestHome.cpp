/*
 * Gives a test its own data root by pointing KELMORA_HOME at a temporary folder for the object's
 * life, optionally copying the seed files into dat/ first, and restoring the old value afterwards.
 * The file helpers read, write and list files for assertions. FileSizeCap lowers the soft
 * file-size limit while SIGXFSZ is ignored, so that writes past the cap fail instead of ending the
 * process.
 */
#include "tests/common/TestHome.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>

// Both the old value and whether the variable was set are kept, so the destructor can tell an
// unset variable from an empty one.
TestHome::TestHome(bool withSeed)
    : m_oldHome(qgetenv("KELMORA_HOME")), m_hadHome(qEnvironmentVariableIsSet("KELMORA_HOME"))
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    qputenv("KELMORA_HOME", QFile::encodeName(m_dir.path()));
    if (withSeed) {
        QString error;
        // A failed copy is only a non-fatal failure, so the test goes on with whatever did get
        // copied.
        if (!Paths::CopyFolderFiles(TestFiles::SeedDir(), Dat(), error))
            ADD_FAILURE() << error.toStdString();
    }
}

TestHome::~TestHome()
{
    if (m_hadHome)
        qputenv("KELMORA_HOME", m_oldHome);
    else
        qunsetenv("KELMORA_HOME");
    // Make everything writable again so the folder can be removed.
    QDir root(m_dir.path());
    // Runs before m_dir is destroyed, which removes the folder. Only the root and the entries
    // directly in it are made writable again.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto entries = root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const auto &fi : entries)
        QFile::setPermissions(fi.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString TestHome::Root() const { return m_dir.path() + u'/'; }
QString TestHome::Dat() const { return Root() + QStringLiteral("dat/"); }
QString TestHome::Path(const QString &relative) const { return Root() + relative; }

namespace TestFiles {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString &path, const QByteArray &data)
{
    // Parent folders are created first, so a path deep inside a fresh root can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as a failure.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QStringList FilesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

QString SeedDir() { return QString::fromUtf8(KELMORA_TEST_SEED_DIR); }
QString SourceDir() { return QString::fromUtf8(KELMORA_SOURCE_DIR); }

} // namespace TestFiles

FileSizeCap::FileSizeCap(rlim_t bytes)
{
    // By default SIGXFSZ ends the process; ignored, the oversize write just returns an error. The
    // old handler is kept for the destructor.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit tiny = m_old;
    tiny.rlim_cur = bytes;
    // Only the soft limit changes, and the hard limit stays, so the destructor can raise the limit
    // back.
    setrlimit(RLIMIT_FSIZE, &tiny);
}

FileSizeCap::~FileSizeCap()
{
    // Undone in reverse order, so the limit is restored while SIGXFSZ is still ignored.
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_handler);
}
