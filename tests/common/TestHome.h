// A data root of its own for one test, and file helpers of the tests.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

// A data root of its own for one test: a temporary folder with a copy of the
// seed dat/, pointed to by KELMORA_HOME for as long as the object lives.
class TestHome {
public:
    explicit TestHome(bool withSeed = true);
    ~TestHome();

    QString Root() const;     // with a trailing '/'
    QString Dat() const;      // <root>/dat/
    QString Path(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    bool m_hadHome;
};

namespace TestFiles {
QByteArray ReadAll(const QString &path);
bool WriteAll(const QString &path, const QByteArray &data);
// The names of the plain files of a folder, hidden ones included, sorted.
QStringList FilesIn(const QString &folder);
QString SeedDir();
QString SourceDir();
} // namespace TestFiles

// Lets this process write no file larger than the given bytes while the
// object lives (writes past it fail as on a full disk): the way to make a
// write fail even for root.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes);
    ~FileSizeCap();
    FileSizeCap(const FileSizeCap &) = delete;
    FileSizeCap &operator=(const FileSizeCap &) = delete;

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
};
