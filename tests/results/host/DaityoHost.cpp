// A small window host for the wage ledger tab on the fixture shop of the
// tests, for looking at it on a display until the results area embeds it:
//   daityo_host           山田's year with a bonus typed in July-December
//   daityo_host select    the staff picker over the year's staff
//   daityo_host empty     a year without ledgers

#include "../LedgerScreenFixture.h"

#include "results/Schitodlg2.h"

#include <QApplication>

namespace {

class Host : public LedgerScreen {
public:
    void TestBody() override {}
    void start(bool empty)
    {
        SetUp();
        if (!empty)
            addShop();
        loadSeptember();
    }
    void stop() { TearDown(); }
    using LedgerScreen::type;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    Host host;
    host.start(mode == QStringLiteral("empty"));
    {
        TFrmDaityo form;
        form.resize(1280, 860);
        form.show();
        form.FormShow();
        if (mode == QStringLiteral("select")) {
            form.hide();
            ShowStaffSelectDialog2(nullptr, form.YearStaffList(), form.YearStaffList().value(1), 0);
            host.stop();
            return 0;
        } else if (mode.isEmpty()) {
            while (form.findChild<QLabel *>(QStringLiteral("LblSimei"))->text() != u"山田" &&
                   form.findChild<QToolButton *>(QStringLiteral("SpbFore"))->isVisible())
                form.findChild<QToolButton *>(QStringLiteral("SpbFore"))->click();
            Host::type(form, 17, 5, QStringLiteral("150000"));
            Host::type(form, 17, 13, QStringLiteral("3000"));
            Host::type(form, 17, 23, QStringLiteral("4500"));
            form.findChild<TMoreStringGrid *>(QStringLiteral("GridMain"))->FocusCell(18, 6);
        }
        app.exec();
    }
    host.stop();
    return 0;
}
