// A whole run of kelmora in which nothing changes (no password, a registered
// branch, a database of 16 MB): from starting the process, through the menu
// window painted, to the process ended, offscreen, against a bare Qt program
// that paints one dialog and ends.

#include "bench/BenchUtil.h"
#include "foundation/Usezlib.h"
#include "platform/FileState.h"
#include "platform/QuitAfterPaint.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

struct Run {
    double shownMs;
    double endedMs;
};

Run timeRun(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    Run run{-1, -1};
    QByteArray out;
    while (run.shownMs < 0 && p.waitForReadyRead(30000)) {
        out += p.readAllStandardOutput();
        if (out.contains("shown"))
            run.shownMs = t.nsecsElapsed() / 1e6;
    }
    p.waitForFinished(60000);
    run.endedMs = t.nsecsElapsed() / 1e6;
    return run;
}

// The bare program: one dialog with one line of Japanese text (any real
// dialog lays out text, so the font system's start belongs to the baseline
// too), ended once it has painted itself.
int bare(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("ダイアログ"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("起動しました。"), &dialog));
    dialog.adjustSize();
    dialog.installEventFilter(new QuitAfterPaint(&dialog));
    dialog.show();
    return app.exec();
}

// Grows the packed database of the data folder to about the given size with
// rows like the program's own: numbers, dates and names.
bool growDatabase(const QString &packed, qint64 size)
{
    const QString work = packed + QStringLiteral(".grow");
    {
        QFile in(packed), out(work);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            return false;
        Usezlib::DeCompress(in, out);
    }
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("grow"));
        db.setDatabaseName(work);
        if (!db.open())
            return false;
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE T_BENCH (NO INTEGER, YMD INTEGER, NAME TEXT, MINUTES "
                              "INTEGER, MEMO TEXT)"));
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO T_BENCH VALUES (?, ?, ?, ?, ?)"));
        static const char16_t *names[] = {u"山田 太郎", u"佐藤 花子", u"鈴木 一郎", u"高橋 美咲"};
        QRandomGenerator rng(16);
        int row = 0;
        while (QFileInfo(work).size() < size) {
            for (int i = 0; i < 5000; ++i, ++row) {
                q.addBindValue(row);
                q.addBindValue(20260000 + rng.bounded(1, 13) * 100 + rng.bounded(1, 29));
                q.addBindValue(QString::fromUtf16(names[rng.bounded(4)]));
                q.addBindValue(rng.bounded(0, 1440));
                q.addBindValue(QStringLiteral("備考%1").arg(rng.bounded(1000)));
                q.exec();
            }
            db.commit();
            db.transaction();
        }
        db.commit();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("grow"));
    QFile in(work), out(packed);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    Usezlib::Compress(in, out);
    in.remove();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return bare(argc, argv);
    QCoreApplication app(argc, argv);
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/");
    QTemporaryDir root;
    const QString dat = root.filePath(QStringLiteral("dat/"));
    QDir().mkpath(dat);
    for (const QString &f : QDir(bin + QStringLiteral("seed/dat")).entryList(QDir::Files))
        QFile::copy(bin + QStringLiteral("seed/dat/") + f, dat + f);
    QFile tenpo(dat + QStringLiteral("tenpo.bin"));
    tenpo.open(QIODevice::WriteOnly);
    tenpo.write("本店\r\n");
    tenpo.close();
    const QString database = dat + QStringLiteral("kelmora.bin");
    if (!growDatabase(database, 16 << 20)) {
        std::fprintf(stderr, "cannot make the database\n");
        return 1;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KELMORA_HOME"), root.path());
    env.insert(QStringLiteral("KELMORA_QUIT_AFTER_START"), QStringLiteral("1"));

    // The first run writes the data-folder archive, which every later run
    // finds unchanged.
    const QString program = bin + QStringLiteral("kelmora");
    timeRun(program, {}, env);
    const QByteArray databaseBefore = FileState::Of(database);
    const QByteArray archiveBefore = FileState::Of(dat + QStringLiteral("kelmora.qel"));

    Run kel{1e300, 1e300}, base{1e300, 1e300};
    for (int i = 0; i < 7; ++i) {
        const Run k = timeRun(program, {}, env);
        const Run b =
            timeRun(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")}, env);
        kel = {std::min(kel.shownMs, k.shownMs), std::min(kel.endedMs, k.endedMs)};
        base = {std::min(base.shownMs, b.shownMs), std::min(base.endedMs, b.endedMs)};
    }
    std::printf("database %.1f MB packed (%.1f MB unpacked); written again by a run: %s; archive "
                "written again: %s\n",
                QFileInfo(database).size() / 1048576.0, 16.0,
                FileState::Of(database) == databaseBefore ? "no" : "YES",
                FileState::Of(dat + QStringLiteral("kelmora.qel")) == archiveBefore ? "no" : "YES");
    Bench::Report("start to menu painted", kel.shownMs, "bare dialog painted", base.shownMs, 3.0);
    Bench::Report("start to process ended", kel.endedMs, "bare dialog ended", base.endedMs, 2.0);
    return 0;
}
