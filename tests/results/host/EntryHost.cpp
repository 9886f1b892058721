// A small window host for the monthly results entry on the fixture shop of
// the tests, for looking at it on a display until the results area holds it:
//   entry_host           staff 1's September 2005 with a few days entered
//   entry_host preview   the same with the plan previewed in red

#include "../EntryFixture.h"

#include "foundation/Captions.h"
#include "foundation/Confcomm.h"
#include "foundation/Progini.h"
#include "foundation/Resbitmap.h"
#include "planning/Schitom.h"
#include "results/Scjissekim.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

class Host : public EntryTest {
public:
    void TestBody() override {}
    void start()
    {
        SetUp();
        for (int d = 1; d <= 30; ++d)
            if (d % 7 != 3)
                (void)rules().ApplyShiftToDay(1, d, Regi, d % 5 == 0 ? Late : Day);
        (void)rules().ApplyShiftToDay(1, 10, Regi, PaidLeave);
        storeRows(1, [](THitoJissekiBuf &buf) {
            worked(*buf.GetItem(1), "0900", "1730");
            buf.GetItem(1)->SetKyukeiStart(0, QStringLiteral("1200"));
            buf.GetItem(1)->SetKyukeiEnd(0, QStringLiteral("1300"));
            buf.GetItem(1)->JFLAG = JissekiFlag::Committed;
            worked(*buf.GetItem(2), "0900", "1700");
            worked(*buf.GetItem(4), "2200", "2900");
            buf.GetItem(4)->JJIKYUTYPE = 1;
            buf.GetItem(5)->SetKubun(2);
            buf.GetItem(6)->SetKubun(3);
        });
    }
    void stop() { TearDown(); }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool preview = argc > 1 && QString::fromLocal8Bit(argv[1]) == u"preview";
    Host host;
    host.start();
    Confcomm::DefaultColorSettings(ColorSettings);
    Mkcommc::InitIniFileControl();
    Resbitmap::RSBCreate();
    Mkcommc::LoadCommonCaptions();
    int result = 0;
    {
        TFrmJissekiMonth form;
        form.resize(1260, 700);
        form.show();
        form.FormShow();
        Schitom::SetStaffSelectHook([](QWidget *, int) { return 1; });
        form.SpbSelectClick();
        if (preview) {
            // The questions stay open a while so that the preview can be seen.
            Seams::SetMessageResponder([](const Seams::Message &) {
                QEventLoop wait;
                QTimer::singleShot(30000, &wait, &QEventLoop::quit);
                wait.exec();
                return int(Seams::IdNo);
            });
            QTimer::singleShot(200, &form, [&form] { form.SbtnImportYoteiClick(); });
        }
        result = app.exec();
    }
    host.stop();
    return result;
}
