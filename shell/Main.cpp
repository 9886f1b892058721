// The program kelmora.

#include "distribution/Smtpsession.h"
#include "shell/Startup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // libcurl is set up once, before the mail worker thread may use it.
    Smtpsession::GlobalInit();
    return Startup::WinMain();
}
