/*
 * Drives the results item of the menu window, number 6: a month dialog, and then the FrmJisseki
 * area opened over the menu. As in the plan tests, zero-delay timers are queued before each modal
 * step so that they run inside it. SetUp seeds the same single staff member and replaces the tab
 * maker, so that each tab is a bare QWidget and each results tab made is counted; TearDown clears
 * the maker before freeing the palette and shutting down.
 */
#include "tests/shell/ShellFixture.h"

#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Dbunit.h"
#include "foundation/Formhelp.h"
#include "planning/Khitokeikaku.h"
#include "planning/Scmonthdlg.h"
#include "results/Scjisseki.h"
#include "shell/Calendar.h"
#include "shell/Paintmenu.h"
#include "tests/common/TestHome.h"

#include <QApplication>
#include <QTimer>

// The results item of the menu window: the month choice, then the results
// area over the menu for the chosen month.
class ResultsMenu : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(openDatabase());
        Confcomm::DefaultColorSettings(ColorSettings);
        Confbuf::ApplyColorSettings();
        ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + QStringLiteral("tenpo.bin"), "本店\r\n"));
        Khitokeikaku::CreatePalette();
        // Plain forms on the tabs: the menu's part is opening the area.
        Scjisseki::SetTabMaker(
            [this](Scjisseki::TTab tab, QWidget *parent, std::function<void(bool)>) {
                // The bool adds 1 for each TabJissekim tab only; the other tabs are made but not
                // counted.
                areasMade += tab == Scjisseki::TabJissekim;
                // The area gets a bare QWidget and empty remaining parts in place of the real tab
                // form.
                return Scjisseki::TTabForm{new QWidget(parent), {}, {}};
            });
        QString error;
        ASSERT_TRUE(Database->Execute(
            QStringLiteral("INSERT INTO M_HITO (HITO_NO, HITO_NAME, FURIGANA, SEIBETSU, "
                           "HAISHIN_NO) VALUES (1, '山田', 'ヤマダ', 1, 0)"),
            error))
            << error.toStdString();
        ASSERT_TRUE(Database->Execute(
            QStringLiteral(
                "INSERT INTO M_HITO_RIREKI (HITO_NO, YYYYMMDD, VALID, KUBUN_NO, YUKYU_LEN, "
                "YUKYU_KIN, WEEKWORKHOUR, JIKYU_TIME, JIKYU, SUN_SHIFT_NO, MON_SHIFT_NO, "
                "TUE_SHIFT_NO, WED_SHIFT_NO, THU_SHIFT_NO, FRI_SHIFT_NO, SAT_SHIFT_NO, "
                "USER_RESTTIME, MYSAGYO_NO, TSUKIBARAI, KEIYAKU_SYMD, KEIYAKU_EYMD) VALUES (1, "
                "'20000101', 1, 1, 0, 0, 40, '0000,2400,2400,2400,2400,2400', "
                "'1000,0,0,0,0,0,1000,0,0,0,0,0,1000,0,0,0,0,0', 0, 0, 0, 0, 0, 0, 0, "
                "'0,0,0,0,0,0,0', 1, 0, '20000101', '99999999')"),
            error))
            << error.toStdString();
    }
    void TearDown() override
    {
        Scjisseki::SetTabMaker({});
        Khitokeikaku::FreePalette();
        ShellTest::TearDown();
    }

    // A fresh fixture is built for each test, so the count starts at zero every time.
    int areasMade = 0;
};

TEST_F(ResultsMenu, ResultsItemChoosesTheMonthAndOpensTheAreaOverTheMenu)
{
    TFrmCalendar menu;
    ASSERT_TRUE(menu.FormCreate());
    menu.show();
    ASSERT_TRUE(menu.Menu()->Item(6)->isEnabled());
    QString shownMonth;
    bool menuHidden = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFrmMonthDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->FirstChoice);
        // Queued before BtnGoClick, this runs once the area is open; an ASSERT here leaves only
        // this lambda.
        QTimer::singleShot(0, [&] {
            ASSERT_NE(FrmJisseki, nullptr);
            shownMonth = Mkcommc::GetBusinessMonthText();
            menuHidden = !menu.isVisible();
            FrmJisseki->close();
        });
        dialog->BtnGoClick();
    });
    menu.PaintBox1Click(6);
    // One month choice makes exactly one results tab.
    EXPECT_EQ(areasMade, 1);
    EXPECT_FALSE(shownMonth.isEmpty());
    EXPECT_TRUE(menuHidden);
    // Closing the area is expected to reset the global to null.
    EXPECT_EQ(FrmJisseki, nullptr);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_TRUE(messages.isEmpty()) << texts().join(u'\n').toStdString();
}

TEST_F(ResultsMenu, CancelledMonthChoiceOpensNoArea)
{
    TFrmCalendar menu;
    ASSERT_TRUE(menu.FormCreate());
    menu.show();
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<TFrmMonthDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    menu.PaintBox1Click(6);
    // After a reject the tab maker is never called.
    EXPECT_EQ(areasMade, 0);
    EXPECT_TRUE(menu.isVisible());
}
