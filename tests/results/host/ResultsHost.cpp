// A small window host for the results area and its settings dialog on a test
// shop, for looking at them on a display:
//   results_host area       the results area of March 2025
//   results_host graph      the same on the annual graph
//   results_host settings   the results settings dialog
//   results_host report     the monthly results report of 山田 in the preview

#include "tests/foundation/MonthCacheFixture.h"

#include "foundation/Confcomm.h"
#include "foundation/Mkutil3.h"
#include "foundation/Progini.h"
#include "planning/Scnenkan.h"
#include "reports/Prjissekim.h"
#include "results/Prjissekim.h"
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
        addRireki({.hitoNo = 1, .ymd = QStringLiteral("20000101"), .yukyuLen = 750, .mySagyo = 5});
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
    if (mode == QStringLiteral("report")) {
        const QStringList dates = Prjissekim::PeriodDates(*ConfigBuffer);
        THitoJissekiBuf buf;
        buf.Open();
        QString error;
        if (buf.Load(1, dates, error)) {
            for (int i = 0; i < buf.Count(); ++i) {
                THitoJisseki *row = buf.GetItem(i);
                row->SetKubun(i % 7 == 6 ? 2 : 1);
                if (i % 7 != 6) {
                    row->SetStart(i % 3 ? QStringLiteral("0900") : QStringLiteral("2200"));
                    row->SetEnd(i % 3 ? QStringLiteral("1730") : QStringLiteral("2915"));
                    row->SetKyukeiStart(0, i % 3 ? QStringLiteral("1200") : QStringLiteral("2500"));
                    row->SetKyukeiEnd(0, i % 3 ? QStringLiteral("1245") : QStringLiteral("2530"));
                }
                row->CalcTimes();
                row->SetModified(true);
            }
            if (!buf.Save(error))
                qWarning("%s", qPrintable(error));
        }
        PreviewJissekiMonth(nullptr, {QStringLiteral("1")});
    } else if (mode == QStringLiteral("settings"))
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
