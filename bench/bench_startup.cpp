// The time from starting kelmora (no password, a registered branch) to its
// menu window shown, offscreen, against a bare Qt program that shows one dialog.

#include "bench/BenchUtil.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

static double timeToShown(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    while (p.waitForReadyRead(30000)) {
        if (p.readAllStandardOutput().contains("shown"))
            break;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    p.waitForFinished(60000);
    return ms;
}

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare") {
        QApplication app(argc, argv);
        // One dialog with one line of Japanese text: any real dialog lays out
        // text, so the font system's start belongs to the baseline too.
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("ダイアログ"));
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("起動しました。"), &dialog));
        dialog.adjustSize();
        dialog.show();
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        return app.exec();
    }
    QCoreApplication app(argc, argv);
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/");
    QTemporaryDir root;
    QDir().mkpath(root.filePath(QStringLiteral("dat")));
    for (const QString &f : QDir(bin + QStringLiteral("seed/dat")).entryList(QDir::Files))
        QFile::copy(bin + QStringLiteral("seed/dat/") + f, root.filePath(QStringLiteral("dat/") + f));
    QFile tenpo(root.filePath(QStringLiteral("dat/tenpo.bin")));
    tenpo.open(QIODevice::WriteOnly);
    tenpo.write("本店\r\n");
    tenpo.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KELMORA_HOME"), root.path());
    env.insert(QStringLiteral("KELMORA_QUIT_AFTER_START"), QStringLiteral("1"));

    double kel = 1e300, bare = 1e300;
    for (int i = 0; i < 5; ++i) {
        kel = std::min(kel, timeToShown(bin + QStringLiteral("kelmora"), {}, env));
        bare = std::min(bare, timeToShown(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")}, env));
    }
    Bench::Report("start-up to menu", kel, "bare dialog", bare, 3.0);
    return 0;
}
