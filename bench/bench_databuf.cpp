// Saving and loading a month of the schedule buffer (the day files of 31 days
// and the following day) and the snapshot of the whole buffer, against plain
// zlib deflate and inflate of the same bytes in the same run; one edit with
// its undo step and its Undo, against one 60 Hz frame.

#include "bench/BenchUtil.h"
#include "foundation/Databuf.h"
#include "foundation/Usezlib.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <zlib.h>

#include <vector>

namespace {

constexpr int StaffCount = 300;
constexpr int SagyoCount = 50;
constexpr int Days = 31;

void fillMonth(TQelDataBuffer &b)
{
    for (int w = 1; w <= SagyoCount; ++w)
        b.AddSagyo(w);
    for (int s = 1; s <= StaffCount; ++s)
        b.AddHito(s);
    QRandomGenerator rng(300);
    // Each staff member works about two days in three, an eight-hour shift on
    // one or two work types; late shifts run past midnight into the next row.
    for (int s = 1; s <= StaffCount; ++s) {
        for (int day = 1; day <= Days; ++day) {
            if (rng.bounded(3) == 0)
                continue;
            const int start = 1 + rng.bounded(80); // slot column of the start
            const int first = 1 + rng.bounded(SagyoCount);
            const int second = 1 + rng.bounded(SagyoCount);
            for (int k = 0; k < 32; ++k) {
                const int w = k < 16 ? first : second;
                const int c = start + k;
                if (c <= 96) {
                    b.SetHitoSagyo(s, day, c, w);
                    b.SetHitoKinmu(s, day, c, 1);
                } else {
                    b.SetHitoSagyo(s, day + 1, c - 96, -w);
                    b.SetHitoKinmu(s, day + 1, c - 96, -1);
                }
            }
            b.SetHitoDayState(s, day, 2);
            b.SetHitoDayFlag(s, day, int(rng.bounded(3)));
        }
    }
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void deflateAndWrite(const QByteArray &bytes, const QString &path)
{
    uLongf n = compressBound(uLong(bytes.size()));
    QByteArray buf(qsizetype(n), '\0');
    compress2(reinterpret_cast<Bytef *>(buf.data()), &n,
              reinterpret_cast<const Bytef *>(bytes.constData()), uLong(bytes.size()),
              Z_DEFAULT_COMPRESSION);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(buf.constData(), qint64(n));
}

void readAndInflate(const QString &path, qsizetype size)
{
    const QByteArray packed = readFile(path);
    QByteArray buf(size, '\0');
    uLongf n = uLongf(size);
    uncompress(reinterpret_cast<Bytef *>(buf.data()), &n,
               reinterpret_cast<const Bytef *>(packed.constData() + 4), uLong(packed.size() - 4));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';

    TQelDataBuffer month(folder + QStringLiteral("undo-month/"));
    fillMonth(month);
    TQelDataBuffer loaded(folder + QStringLiteral("undo-loaded/"));

    const auto dayFile = [&](int row) { return folder + QStringLiteral("day%1.bin").arg(row); };
    const QString snapshot = folder + QStringLiteral("snapshot.bin");

    // The unpacked bytes, for the zlib baselines.
    std::vector<QByteArray> dayBytes;
    qint64 dayTotal = 0;
    for (int row = 1; row <= Days + 1; ++row) {
        Bench::Must(month.SaveDay(row, dayFile(row)), "SaveDay");
        dayBytes.push_back(Usezlib::DeCompressBytes(readFile(dayFile(row))));
        dayTotal += dayBytes.back().size();
    }
    Bench::Must(month.SaveAll(snapshot), "SaveAll");
    const QByteArray snapshotBytes = Usezlib::DeCompressBytes(readFile(snapshot));
    std::printf(
        "%d staff, %d work types: day files %.1f MB, snapshot %.1f MB unpacked, %.0f KB packed\n",
        StaffCount, SagyoCount, dayTotal / 1048576.0, snapshotBytes.size() / 1048576.0,
        readFile(snapshot).size() / 1024.0);

    const double dayDeflateMs = Bench::BestMs(5, [&] {
        for (int row = 1; row <= Days + 1; ++row)
            deflateAndWrite(dayBytes[row - 1], folder + QStringLiteral("z%1.bin").arg(row));
    });
    const double dayInflateMs = Bench::BestMs(5, [&] {
        for (int row = 1; row <= Days + 1; ++row)
            readAndInflate(dayFile(row), dayBytes[row - 1].size());
    });
    const double saveMonthMs = Bench::BestMs(5, [&] {
        for (int row = 1; row <= Days + 1; ++row)
            Bench::Must(month.SaveDay(row, dayFile(row)), "SaveDay");
    });
    // A month load starts from the zeroed entries of the month.
    const auto emptyMonth = [&] {
        loaded.ClearAll();
        for (int w = 1; w <= SagyoCount; ++w)
            loaded.AddSagyo(w);
        for (int s = 1; s <= StaffCount; ++s)
            loaded.AddHito(s);
    };
    const double loadMonthMs = Bench::BestMs(
        5,
        [&] {
            for (int row = 1; row <= Days + 1; ++row)
                Bench::Must(loaded.LoadDay(row, dayFile(row)), "LoadDay");
        },
        emptyMonth);

    const QString zsnap = folder + QStringLiteral("zsnapshot.bin");
    const double snapDeflateMs = Bench::BestMs(5, [&] { deflateAndWrite(snapshotBytes, zsnap); });
    const double snapInflateMs =
        Bench::BestMs(5, [&] { readAndInflate(snapshot, snapshotBytes.size()); });
    const double saveAllMs =
        Bench::BestMs(5, [&] { Bench::Must(month.SaveAll(snapshot), "SaveAll"); });
    const double loadAllMs =
        Bench::BestMs(5, [&] { Bench::Must(loaded.LoadAll(snapshot), "LoadAll"); });

    // One user action with its undo step, then its Undo.
    month.ClearUndo();
    month.SaveUndo();
    int slot = 0;
    const double undoMs = Bench::BestMs(5, [&] {
        month.SetHitoSagyo(1, 1, 1 + (slot++ % 96), 3);
        month.SaveUndo();
        month.Undo();
    });

    Bench::Report("month save (32 SaveDay)", saveMonthMs, "zlib deflate+write", dayDeflateMs, 1.5);
    Bench::Report("month load (32 LoadDay)", loadMonthMs, "read+zlib inflate", dayInflateMs, 1.5);
    Bench::Report("SaveAll", saveAllMs, "zlib deflate+write", snapDeflateMs, 1.5);
    Bench::Report("LoadAll", loadAllMs, "read+zlib inflate", snapInflateMs, 1.5);
    Bench::Report("SaveUndo + Undo", undoMs, "one 60 Hz frame", 16.0, 1.0);
    return 0;
}
