// Packing a data folder into a container and unpacking it again, against
// tar -czf and tar -xzf (gzip at level 6) of the same folder in the same run,
// on two cores and on one, with the peak memory of our side beside its times.

#include "backup/Container.h"
#include "bench/BenchUtil.h"
#include "foundation/Usezlib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sched.h>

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

// A data folder as the program keeps it: the packed database, packed day
// files and settings, branch archives, and plain text (ini files and other
// text). Scale 1 is about 100 MB in 356 files with one text file of 24 MB;
// scale 4 is about 400 MB in 1400 files of at most 16 MB each.
qint64 makeDataFolder(const QString &dat, int scale)
{
    QRandomGenerator rng(2026);
    qint64 total = 0;
    auto put = [&](const QString &name, const QByteArray &data) {
        writeFile(dat + name, data);
        total += data.size();
    };
    if (scale == 1) {
        put(QStringLiteral("kelmora.bin"), Usezlib::CompressBytes(tableText(rng, 60 << 20)));
        put(QStringLiteral("records.txt"), tableText(rng, 24 << 20));
    } else {
        put(QStringLiteral("kelmora.bin"), Usezlib::CompressBytes(tableText(rng, 64 << 20)));
        for (int i = 0; i < 5 * scale / 4; ++i)
            put(QStringLiteral("records%1.txt").arg(i), tableText(rng, 16 << 20));
    }
    for (int day = 0; day < 330 * scale; ++day)
        put(QStringLiteral("D2026%1.bin").arg(day, 4, 10, QChar(u'0')),
            Usezlib::CompressBytes(tableText(rng, 96 * 1024)) + randomBytes(rng, 24 * 1024));
    for (int i = 0; i < 4 * scale; ++i)
        put(QStringLiteral("支店%1.qel").arg(i), randomBytes(rng, (scale == 1 ? 8 : 16) << 20));
    for (int i = 0; i < 20 * scale; ++i)
        put(QStringLiteral("settings%1.ini").arg(i), tableText(rng, 512 * 1024));
    return total;
}

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Runs this thread, and the threads and processes it starts, on the first
// cores of those allowed; 0 allows all of them again.
cpu_set_t AllCores;
int useCores(int cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &AllCores) && (cores == 0 || taken < cores)) {
            CPU_SET(cpu, &set);
            ++taken;
        }
    }
    sched_setaffinity(0, sizeof(set), &set);
    return taken;
}

struct Timed {
    double ms;
    double peak;
};

// Our side runs in a process of its own, started for each run, so that its
// peak memory is that of the work alone and not of what ran before it.
Timed timeOurs(int runs, const QStringList &args, const std::function<void()> &prepare = {})
{
    Timed best{1e300, 0};
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(),
                QStringList{QStringLiteral("--run")} + args);
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            std::fprintf(stderr, "run failed: %s\n", p.readAllStandardError().constData());
            continue;
        }
        const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split(' ');
        if (out.size() != 2)
            continue;
        best.ms = std::min(best.ms, out[0].toDouble());
        best.peak = std::max(best.peak, out[1].toDouble());
    }
    return best;
}

// The work of one run: "pack FOLDER TARGET" or "unpack CONTAINER FOLDER";
// prints its time in ms and the process's peak memory in MB.
int runOnce(const QStringList &args)
{
    try {
        const auto t0 = std::chrono::steady_clock::now();
        if (args.value(0) == u"pack")
            Container::Pack(args.value(1), Container::ListFiles(args.value(1), false, {}),
                            args.value(2));
        else
            Container::Unpack(args.value(1), args.value(2));
        const auto t1 = std::chrono::steady_clock::now();
        // The high-water mark of this process's own memory: unlike the
        // resource usage it does not count what the parent held before it.
        double peak = -1;
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("VmHWM:"))
                    peak = line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
            }
        }
        std::printf("%.2f %.1f\n", std::chrono::duration<double, std::milli>(t1 - t0).count(),
                    peak);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

void report(const char *what, const Timed &ours, const char *baseline, double baseMs, double goal)
{
    Bench::Report(what, ours.ms, baseline, baseMs, goal);
    std::printf("%-28s peak memory %.1f MB (the whole process)\n", "", ours.peak);
}

void measure(const QTemporaryDir &dir, int scale, int runs)
{
    const QString dat = dir.filePath(QStringLiteral("dat%1/").arg(scale));
    QDir().mkpath(dat);
    const qint64 total = makeDataFolder(dat, scale);
    const QStringList names = Container::ListFiles(dat, false, {});
    std::printf("\ndata folder: %.1f MB in %lld files\n", total / 1048576.0,
                static_cast<long long>(names.size()));

    const QString qelb = dir.filePath(QStringLiteral("backup.qelb"));
    const QString tgz = dir.filePath(QStringLiteral("backup.tar.gz"));
    const QString outOurs = dir.filePath(QStringLiteral("out-ours/"));
    const QString outTar = dir.filePath(QStringLiteral("out-tar/"));
    auto fresh = [](const QString &folder) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    };
    auto tarPack = [&] {
        if (!run(QStringLiteral("tar"),
                 {QStringLiteral("-czf"), tgz, QStringLiteral("-C"), dat, QStringLiteral(".")}))
            std::fprintf(stderr, "tar -czf failed\n");
    };
    auto tarUnpack = [&] {
        if (!run(QStringLiteral("tar"),
                 {QStringLiteral("-xzf"), tgz, QStringLiteral("-C"), outTar}))
            std::fprintf(stderr, "tar -xzf failed\n");
    };

    for (const int cores : {2, 1}) {
        if (scale > 1 && cores == 1)
            continue;
        const int got = useCores(cores);
        std::printf("-- %d core%s (worker threads %d)\n", got, got == 1 ? "" : "s",
                    QThread::idealThreadCount());
        const Timed pack = timeOurs(runs, {QStringLiteral("pack"), dat, qelb});
        const double tarMs = Bench::BestMs(runs, tarPack);
        report("pack (Container::Pack)", pack, "tar -czf", tarMs, cores == 1 ? 1.1 : 0.4);
        if (cores == 1)
            continue;
        const Timed unpack =
            timeOurs(runs, {QStringLiteral("unpack"), qelb, outOurs}, [&] { fresh(outOurs); });
        const double untarMs = Bench::BestMs(runs, tarUnpack, [&] { fresh(outTar); });
        report("unpack (Container::Unpack)", unpack, "tar -xzf", untarMs, 0.6);
        std::printf("container %.1f MB, tar.gz %.1f MB\n", QFile(qelb).size() / 1048576.0,
                    QFile(tgz).size() / 1048576.0);
    }
    useCores(0);
    QDir(dat).removeRecursively();
    QDir(outOurs).removeRecursively();
    QDir(outTar).removeRecursively();
    QFile::remove(qelb);
    QFile::remove(tgz);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--run")
        return runOnce(app.arguments().mid(2));
    sched_getaffinity(0, sizeof(AllCores), &AllCores);
    QTemporaryDir dir;
    // "--quick" measures the 100 MB folder only.
    const bool quick = argc > 1 && QByteArray(argv[1]) == "--quick";
    measure(dir, 1, 3);
    if (!quick)
        measure(dir, 4, 2);
    return 0;
}
