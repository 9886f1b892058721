// A small window host for the results area and its settings dialog on a test
// shop, for looking at them on a display:
//   results_host area       the results area of March 2025
//   results_host graph      the same on the annual graph
//   results_host settings   the results settings dialog

#include "tests/foundation/MonthCacheFixture.h"

#include "foundation/Confcomm.h"
#include "foundation/Mkutil3.h"
#include "foundation/Progini.h"
#include "planning/Scnenkan.h"
#include "results/Scjisseki.h"
#include "results/Scjissekisettingdlg.h"

#include "ui_Scjisseki.h"

#include <QApplication>
#include <QTimer>

namespace {

class Host : public MonthCache {
public:
    void TestBody() override {}
    void start()
    {
        SetUp();
        addSagyo(5, QStringLiteral("レジ"), 1);
        addHito(1, QStringLiteral("山田"), QStringLiteral("ヤマダ"));
        addRireki({.hitoNo = 1, .ymd = QStringLiteral("20000101"), .mySagyo = 5});
        load(2025, 3);
    }
    void stop() { TearDown(); }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("area");
    Host host;
    host.start();
    Confcomm::DefaultColorSettings(ColorSettings);
    Mkcommc::InitIniFileControl();
    Mkutil3::InitKickAndKill();
    Scnenkan::InitNenkanCounter();
    if (mode == QStringLiteral("settings"))
        ShowJissekiSettingDialog(nullptr);
    else {
        if (mode == QStringLiteral("graph"))
            QTimer::singleShot(300, [] { FrmJisseki->Form()->SbtnScNenkan->click(); });
        ShowJisseki(nullptr, 1);
    }
    Scnenkan::FreeNenkanCounter();
    Mkutil3::FreeKickAndKill();
    Mkcommc::FreeIniFileControl();
    host.stop();
    return 0;
}
