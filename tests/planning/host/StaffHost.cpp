// A small window host for the staff information view and the staff
// selection on the fixture shop of the tests, for looking at them on a
// display until the plan views open them:
//   staff_host info N    the view of staff 1 on 20 September 2005, tab N (0-2)
//   staff_host select    the staff selection with staff 2 current

#include "../StaffInfoFixture.h"

#include "planning/Kdisphito.h"
#include "planning/Schitodlg.h"
#include "ui_Kdisphito.h"

#include <QApplication>
#include <QTabWidget>

namespace {

class Host : public StaffScreens {
public:
    void TestBody() override {}
    void start()
    {
        SetUp();
        addHito(4, QStringLiteral("銀河 一郎"), QStringLiteral("ぎんが"));
        addRireki({.hitoNo = 4, .ymd = QStringLiteral("20050101"), .kubun = 2, .mySagyo = Shina});
        loadSeptember();
    }
    void stop() { TearDown(); }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("info");
    Host host;
    host.start();
    Confcomm::DefaultColorSettings(ColorSettings);
    if (mode == QStringLiteral("select")) {
        ShowStaffSelectDialog(nullptr, 2);
    } else {
        TKDispHitoForm form;
        form.SetHito(1, 20);
        form.LoadSystem();
        QString error;
        if (!form.LoadHito(error))
            return 1;
        form.ShowHito();
        form.Form()->Page->setCurrentIndex(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0);
        form.exec();
    }
    host.stop();
    return 0;
}
