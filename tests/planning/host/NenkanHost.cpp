// A small window host for the annual labour-cost view and the budget screen
// on the fixture shop of the tests, for looking at them on a display until
// the results area and the settings list embed them:
//   nenkan_host nenkan   the annual view of 2005, computed
//   nenkan_host budget   the budget screen on 2005 with one month typed

#include "../NenkanFixture.h"

#include "ui_Confyosan.h"
#include "ui_Scnenkan.h"

#include "foundation/Confcomm.h"
#include "foundation/Progini.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class Host : public NenkanYear {
public:
    void TestBody() override {}
    void start() { SetUp(); }
    void stop() { TearDown(); }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("nenkan");
    Host host;
    host.start();
    // The colours and category words the login and the start-up would read.
    Confcomm::DefaultColorSettings(ColorSettings);
    Mkcommc::InitIniFileControl();
    Scnenkan::SetBranchNameHook([] { return QStringLiteral("本店"); });
    int result = 0;
    if (mode == QStringLiteral("budget")) {
        TconfyosanForm form;
        QTimer::singleShot(100, &form, [&form] {
            auto *ui = form.Form();
            while (ConfigGatsudoBuffer->Year() > 2005)
                ui->SpbPrev->click();
            TStringGrid *grid = ui->GridYosan;
            grid->setFocus();
            grid->FocusCell(2, 4);
            grid->ShowEditor();
            grid->InplaceEditor()->selectAll();
            QTest::keyClicks(grid->InplaceEditor(), QStringLiteral("4500000"));
            QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);
        });
        result = form.exec();
    } else {
        TFrmNenkan view(nullptr);
        view.resize(1200, 760);
        view.show();
        QTimer::singleShot(100, &view, [&view] { view.Form()->SpbShow->click(); });
        result = app.exec();
    }
    Mkcommc::FreeIniFileControl();
    host.stop();
    return result;
}
