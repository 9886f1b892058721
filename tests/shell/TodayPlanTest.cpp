#include "tests/shell/ShellFixture.h"

#include "foundation/Confbuf.h"
#include "foundation/Databuf.h"
#include "planning/Kkeikakucomm.h"
#include "planning/Scmonthdlg.h"
#include "planning/Sctodo.h"
#include "shell/Calendar.h"
#include "shell/Sccal.h"
#include "ui_Sccal.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

class TodayPlan : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(openDatabase());
        // SetUp asserts the write, so a failed store file stops the test before any window reads
        // the data folder.
        ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + QStringLiteral("tenpo.bin"), "本店\r\n"));
    }
    // The database's error text goes into the failure message, so a bad seed statement fails at
    // its own call; a failed ASSERT inside this void helper leaves only the helper, and the test
    // goes on.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        QString error;
        ASSERT_TRUE(Database->Execute(sql, values, error)) << error.toStdString();
    }
};

TEST_F(TodayPlan, TheMenuWindowShowsTodaysPlanAsItOpens)
{
    TFrmCalendar menu;
    ASSERT_TRUE(menu.FormCreate());
    EXPECT_EQ(todoOwners, QList<QWidget *>{&menu});
    EXPECT_EQ(GRIDHINT_TIME,
              QStringLiteral("左クリックすると詳細を、右クリックすると全体を表示します"));
    ASSERT_NE(FloatingWindowManager2, nullptr);

    // The menu stands in the middle of the screen before it shows, and
    // today's plan opens over its middle, not in a corner of the screen.
    const QRect area = menu.screen()->availableGeometry();
    // Two pixels of Manhattan distance allow for rounding when an odd width or height is halved.
    EXPECT_LE((menu.frameGeometry().center() - area.center()).manhattanLength(), 2);
    // The plan is given the menu as parent so that its centre can be compared with the menu's
    // centre.
    TFrmsctodo plan(&menu);
    plan.show();
    const QPoint off = plan.frameGeometry().center() - menu.frameGeometry().center();
    EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();
}

TEST_F(TodayPlan, ASavedMonthShowsItsStaffOnDutyAndTheMemoButtonOpensTheCalendarAtToday)
{
    const QDate today = QDate::currentDate();
    // The seeds are work type 5 with its symbol, staff 1 with a history row from 20000101 to
    // 99999999 whose MYSAGYO_NO is 5, and shift 10 whose time belt starts at 0900. Together they
    // give the expected detail line of start time, symbol and name.
    exec(QStringLiteral(
        "INSERT INTO M_SAGYO (SAGYO_NO, SAGYO_NAME, SAGYO_KIGO, COLOR, NINZU, SGROUP_NO, DISP_SEQ) "
        "VALUES (5, 'レジ', 'レ', 0, '', 0, 1)"));
    exec(QStringLiteral("INSERT INTO M_HITO (HITO_NO, HITO_NAME, FURIGANA, SEIBETSU, HAISHIN_NO) "
                        "VALUES (1, '山田', 'ヤマダ', 1, 0)"));
    exec(QStringLiteral(
        "INSERT INTO M_HITO_RIREKI (HITO_NO, YYYYMMDD, VALID, KUBUN_NO, YUKYU_LEN, YUKYU_KIN, "
        "WEEKWORKHOUR, JIKYU_TIME, JIKYU, SUN_SHIFT_NO, MON_SHIFT_NO, TUE_SHIFT_NO, WED_SHIFT_NO, "
        "THU_SHIFT_NO, FRI_SHIFT_NO, SAT_SHIFT_NO, USER_RESTTIME, MYSAGYO_NO, TSUKIBARAI, "
        "KEIYAKU_SYMD, KEIYAKU_EYMD) VALUES (1, '20000101', 1, 1, 0, 0, 999, "
        "'0000,2400,2400,2400,2400,2400', '1000,0,0,0,0,0,1000,0,0,0,0,0,1000,0,0,0,0,0', "
        "0, 0, 0, 0, 0, 0, 0, '0,0,0,0,0,0,0', 5, 0, '20000101', '99999999')"));
    exec(QStringLiteral(
        "INSERT INTO M_SHIFT (SHIFT_NO, SHIFT_NAME, SHIFT_KIGO, TIMEBELT, RESTTIME, DISP_SEQ, "
        "COLOR, BUNRUI) VALUES (10, '日勤', '日', '0900,1700,,,,,,,', 0, 10, 0, 2)"));
    // The data folder is set only around the load and save of the month.
    CurrentDataFolder = home.Dat();
    ASSERT_TRUE(LoadPlanMonth(today.year(), today.month()));
    // DateToDay turns today into a day of the loaded month, and staff 1 is put on shift 10 for
    // that day.
    const int day = ConfigBuffer->DateToDay(today);
    ASSERT_TRUE(FloatingWindowManager2->ApplyShiftToDay(1, day, -1, 10));
    // The month is marked changed before SavePlanMonth writes it.
    FloatingWindowManager2->SetModified(true);
    ASSERT_TRUE(SavePlanMonth(true));
    CurrentDataFolder.clear();

    TFrmsctodo todo;
    todo.LoadPlans();
    // Exactly one entry means only the one saved duty shows for today.
    ASSERT_EQ(todo.findChild<QListWidget *>(QStringLiteral("LboxKyo"))->count(), 1);

    QStringList staff;
    QDate shown;
    // click() blocks while the detail dialog runs modally, so this zero-delay timer runs inside
    // that dialog's event loop. It records the date and the staff lines, then closes the dialog so
    // that click() returns. If no detail dialog is active, nothing is recorded and both
    // expectations fail.
    QTimer::singleShot(0, [&] {
        if (auto *form = qobject_cast<TFrmCalendarDetail *>(QApplication::activeModalWidget())) {
            shown = form->Date().date();
            for (int i = 0; i < form->Form()->LBStaff->count(); ++i)
                staff << form->Form()->LBStaff->item(i)->text();
            form->close();
        }
    });
    todo.findChild<QPushButton *>(QStringLiteral("BtnMemo"))->click();
    EXPECT_EQ(shown, today);
    EXPECT_EQ(staff, QStringList{QStringLiteral("\" 9:00～\",レ,山田")});
    // No message box may have been raised along the way.
    EXPECT_TRUE(messages.isEmpty()) << texts().join(u'\n').toStdString();
}
