// The busy-window program. It shows only when started with the single
// argument WAKEUP; any other command line ends it at once without a window.

#include "platform/Seams.h"
#include "waiter/Mainunit.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 2 || std::strcmp(argv[1], "WAKEUP") != 0)
        return 0;

    QApplication app(argc, argv);
    try {
        TFrmMain form;
        TCommandReader commands;
        QObject::connect(&commands, &TCommandReader::CloseRequested, &form,
                         &TFrmMain::CloseByMessage);
        QObject::connect(&form, &TFrmMain::Closed, &app, &QCoreApplication::quit);
        // The main program waits for this line before it goes on with its work.
        QObject::connect(
            &form, &TFrmMain::Shown, &app,
            [] {
                std::fputs("READY\n", stdout);
                std::fflush(stdout);
            },
            Qt::SingleShotConnection);
        form.show();
        app.exec();
    } catch (const std::exception &e) {
        Seams::ShowMessage(nullptr, {Seams::MessageKind::Stop, QStringLiteral("waiter"),
                                     QString::fromLocal8Bit(e.what()), Seams::IdOk});
    }
    return 0;
}
