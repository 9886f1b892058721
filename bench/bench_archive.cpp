// Packing a data folder into a container and unpacking it again, against
// tar -czf and tar -xzf (gzip at level 6) of the same folder in the same run.

#include "backup/Container.h"
#include "bench/BenchUtil.h"
#include "foundation/Usezlib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Text that compresses about as well as the database's pages and the ini
// files do: rows of numbers, dates and repeated names.
QByteArray tableText(QRandomGenerator &rng, qsizetype size)
{
    static const char *names[] = {"山田", "佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "中村"};
    QByteArray out;
    out.reserve(size + 128);
    while (out.size() < size) {
        out += QByteArray::number(rng.bounded(100000)) + ',' + "2026" +
               QByteArray::number(rng.bounded(1, 13)).rightJustified(2, '0') +
               QByteArray::number(rng.bounded(1, 29)).rightJustified(2, '0') + ',' +
               QByteArray(names[rng.bounded(8)]) + ',' +
               QByteArray::number(rng.bounded(900, 1600)) + ',' +
               QByteArray::number(rng.bounded(0, 96)) + "\r\n";
    }
    out.truncate(size);
    return out;
}

QByteArray randomBytes(QRandomGenerator &rng, qsizetype size)
{
    QByteArray out(size, '\0');
    rng.fillRange(reinterpret_cast<quint32 *>(out.data()), size / 4);
    return out;
}

// About 100 MB in 356 files, laid out as a data folder is: the packed
// database, packed day files and settings, branch archives, and plain text
// (ini files and other text).
qint64 makeDataFolder(const QString &dat)
{
    QRandomGenerator rng(2026);
    qint64 total = 0;
    auto put = [&](const QString &name, const QByteArray &data) {
        writeFile(dat + name, data);
        total += data.size();
    };
    put(QStringLiteral("kelmora.bin"), Usezlib::CompressBytes(tableText(rng, 60 << 20)));
    for (int day = 0; day < 330; ++day)
        put(QStringLiteral("D2026%1.bin").arg(day, 3, 10, QChar(u'0')),
            Usezlib::CompressBytes(tableText(rng, 96 * 1024)) + randomBytes(rng, 24 * 1024));
    for (int i = 0; i < 4; ++i)
        put(QStringLiteral("支店%1.qel").arg(i), randomBytes(rng, 8 << 20));
    for (int i = 0; i < 20; ++i)
        put(QStringLiteral("settings%1.ini").arg(i), tableText(rng, 512 * 1024));
    put(QStringLiteral("records.txt"), tableText(rng, 24 << 20));
    return total;
}

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString dat = dir.filePath(QStringLiteral("dat/"));
    QDir().mkpath(dat);
    const qint64 total = makeDataFolder(dat);
    const QStringList names = Container::ListFiles(dat, false, {});
    std::printf("data folder: %.1f MB in %lld files\n", total / 1048576.0,
                static_cast<long long>(names.size()));

    const QString qelb = dir.filePath(QStringLiteral("backup.qelb"));
    const QString tgz = dir.filePath(QStringLiteral("backup.tar.gz"));
    const QString outOurs = dir.filePath(QStringLiteral("out-ours/"));
    const QString outTar = dir.filePath(QStringLiteral("out-tar/"));
    auto fresh = [](const QString &folder) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    };

    const double packMs = Bench::BestMs(3, [&] { Container::Pack(dat, names, qelb); });
    const double tarMs = Bench::BestMs(3, [&] {
        if (!run(QStringLiteral("tar"),
                 {QStringLiteral("-czf"), tgz, QStringLiteral("-C"), dat, QStringLiteral(".")}))
            std::fprintf(stderr, "tar -czf failed\n");
    });
    const double unpackMs = Bench::BestMs(
        3, [&] { Container::Unpack(qelb, outOurs); }, [&] { fresh(outOurs); });
    const double untarMs = Bench::BestMs(
        3,
        [&] {
            if (!run(QStringLiteral("tar"),
                     {QStringLiteral("-xzf"), tgz, QStringLiteral("-C"), outTar}))
                std::fprintf(stderr, "tar -xzf failed\n");
        },
        [&] { fresh(outTar); });

    std::printf("container %.1f MB, tar.gz %.1f MB\n", QFile(qelb).size() / 1048576.0,
                QFile(tgz).size() / 1048576.0);
    Bench::Report("pack (Container::Pack)", packMs, "tar -czf", tarMs, 1.1);
    Bench::Report("unpack (Container::Unpack)", unpackMs, "tar -xzf", untarMs, 1.2);
    return 0;
}
