// Opening (unpack and connect) and closing (pack) the packed database, against
// plain zlib inflate and deflate of the same bytes.

#include "bench/BenchUtil.h"
#include "foundation/Dbunit.h"
#include "foundation/Usezlib.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <zlib.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.sqlite"));
    const QString bin = dir.filePath(QStringLiteral("kelmora.bin"));
    QString error;
    {
        QFile(plain).open(QIODevice::WriteOnly);
        TDatabase db(plain);
        Bench::Must(db.OpenDatabase(), "open");
        // A year of day plans of 40 staff: one row per staff and day with its
        // quarter-hour slot text, about 16 MB in all.
        Bench::Must(db.Execute(QStringLiteral("CREATE TABLE TR_PLAN (HITO_NO INTEGER, YYYYMMDD TEXT, "
                                              "SLOTS TEXT, PRIMARY KEY (HITO_NO, YYYYMMDD))"),
                               error),
                    "create");
        db.BeginTrans();
        QRandomGenerator rng(42);
        for (int hito = 1; hito <= 40; ++hito) {
            for (int day = 0; day < 365; ++day) {
                QString map;
                for (int i = 0; i < 96 * 11; ++i)
                    map += QChar(u'0' + (rng.bounded(10) < 3 ? rng.bounded(10) : 0));
                Bench::Must(db.Execute(QStringLiteral("INSERT INTO TR_PLAN VALUES (?, ?, ?)"),
                                       {hito, QStringLiteral("2026%1").arg(day, 4, 10, QChar(u'0')), map},
                                       error),
                            "insert");
            }
        }
        db.CommitTrans();
        Bench::Must(db.CloseDatabase(), "close");
    }
    QFile pf(plain);
    pf.open(QIODevice::ReadOnly);
    const QByteArray bytes = pf.readAll();
    pf.close();
    QFile out(bin);
    out.open(QIODevice::WriteOnly);
    out.write(Usezlib::CompressBytes(bytes));
    out.close();
    std::printf("database: %.1f MB unpacked\n", bytes.size() / 1048576.0);

    const QByteArray packed = Usezlib::CompressBytes(bytes);
    const double inflateMs = Bench::BestMs(5, [&] {
        QByteArray buf(bytes.size(), '\0');
        uLongf n = buf.size();
        uncompress(reinterpret_cast<Bytef *>(buf.data()), &n, reinterpret_cast<const Bytef *>(packed.constData() + 4),
                   packed.size() - 4);
        QFile f(dir.filePath(QStringLiteral("inflated")));
        f.open(QIODevice::WriteOnly);
        f.write(buf);
    });
    const double deflateMs = Bench::BestMs(5, [&] {
        uLongf n = compressBound(bytes.size());
        QByteArray buf(int(n), '\0');
        compress2(reinterpret_cast<Bytef *>(buf.data()), &n, reinterpret_cast<const Bytef *>(bytes.constData()),
                  bytes.size(), 6);
        QFile f(dir.filePath(QStringLiteral("deflated")));
        f.open(QIODevice::WriteOnly);
        f.write(buf.constData(), qint64(n));
    });

    // The packed file written above is the one opened and closed here.
    TQelDatabase db(bin);
    const auto open = [&] { Bench::Must(db.OpenDatabase(), "open"); };
    const auto close = [&] { Bench::Must(db.CloseDatabase(), "close"); };
    // Close is passed as the second callable, so each timed open starts from a closed database.
    const double openMs = Bench::BestMs(5, open, close);
    // A close packs only a working copy that changed since it was unpacked:
    // one small write before each close makes it pack.
    const double closeMs = Bench::BestMs(5, close, [&] {
        open();
        // Moves the first character of one row's slot text to its end, so "0120" becomes "1200".
        // The length stays the same but the content changes, so the close must pack.
        Bench::Must(db.Execute(QStringLiteral("UPDATE TR_PLAN SET SLOTS = substr(SLOTS, 2) || "
                                              "substr(SLOTS, 1, 1) WHERE rowid = 1"),
                               error),
                    "change");
    });
    // Open is the only preparation here and nothing is written, so this times a close with no
    // change.
    const double unchangedMs = Bench::BestMs(5, close, open);
    // Each step is reported against its zlib baseline, with the last number passed to Report as
    // the ratio for that pair.
    Bench::Report("open (unpack+connect)", openMs, "zlib inflate+write", inflateMs, 1.3);
    Bench::Report("close (pack)", closeMs, "zlib deflate+write", deflateMs, 1.2);
    std::printf("close with nothing changed   %9.2f ms (only removes the working copy)\n", unchangedMs);
    return 0;
}
