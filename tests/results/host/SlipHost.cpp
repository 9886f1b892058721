// A small window host for the pay-slip screen on the fixture month of the
// tests, for looking at it on a display until the results area embeds it:
//   slip_host list     the monthly payees of March 2025
//   slip_host slip     member 1's slip open, the residence tax typed
//   slip_host daily    the daily payees of Wednesday 5 March

#include "../SlipScreenFixture.h"

#include <QApplication>
#include <QTimer>

namespace {

class Host : public SlipScreen {
public:
    void TestBody() override {}
    void start() { SetUp(); }
    void stop() { TearDown(); }
    TFrmKyuyo &screen() { return *form; }
    void typeAmount(const char *name, const QString &text) { typeInto(name, text); }
    void openSlip(int hitoNo) { open(hitoNo); }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("list");
    Host host;
    host.start();
    TFrmKyuyo &form = host.screen();
    Ui::TFrmKyuyo *ui = form.Form();
    if (mode == QStringLiteral("slip")) {
        host.openSlip(1);
        host.typeAmount("KOJO_KENKOHOKEN", QStringLiteral("1200"));
        host.typeAmount("KOJO_JUMINZEI", QStringLiteral("3500"));
    } else if (mode == QStringLiteral("daily")) {
        ui->RBDay->setChecked(true);
        ui->SbDatePrev->click();
        ui->SbDatePrev->click();
        ui->SbDate02->click();
    }
    const int result = app.exec();
    host.stop();
    return result;
}
