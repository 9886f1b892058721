/*
 * Tests the staff selection dialog on the fixture shop. It checks the kana tab filter as a plain
 * function, then the dialog's state on opening, its empty tabs, the number it returns, and its
 * rows for a staff member with no data on day 1. Each test adds its staff through the StaffSelect
 * fixture before loadSeptember, after which ConfigBuffer->HitoList is read. The choose helper
 * drives the modal dialog from a polling timer, because ShowStaffSelectDialog returns only once
 * the dialog closes.
 */
#include "StaffInfoFixture.h"

#include "planning/Schitodlg.h"
#include "ui_Schitodlg.h"

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <set>

class StaffSelect : public StaffScreens {
protected:
    // Staff numbers start at 4 so they sit beside the fixture's staff 1 to 3, and each reading is
    // picked to land in one tab.
    static constexpr int Ginga = 4;    // voiced kana: か行
    static constexpr int Aiko = 5;     // small kana: あ行
    static constexpr int Abe = 6;      // Latin letters: 英数
    static constexpr int Seven = 7;    // a digit: 英数
    static constexpr int Newcomer = 8; // joins after day 1: no reading on day 1

    // Adds a staff member with a history row of the Regi work starting on `from`. The default
    // start lies well before September, so the member has data from day 1.
    void addStaff(int no, const QString &furigana, const QString &from = QStringLiteral("20050101"))
    {
        addHito(no, QStringLiteral("スタッフ%1").arg(no), furigana);
        addRireki({.hitoNo = no, .ymd = from, .mySagyo = Regi});
    }
    void addReadings()
    {
        addStaff(Ginga, QStringLiteral("ぎんが"));
        addStaff(Aiko, QStringLiteral("ぁいこ"));
        addStaff(Abe, QStringLiteral("abe"));
        addStaff(Seven, QStringLiteral("7ban"));
        // Starting on 10 September puts this member in the month's list, but with no reading on
        // day 1.
        addStaff(Newcomer, QStringLiteral("わだ"), QStringLiteral("20050910"));
    }
    static void doubleClick(TStringGrid *grid, int col, int row)
    {
        // Aims at the centre of the cell's rectangle. The press and release ahead of the double
        // click mirror a user's first click on the cell.
        const QPoint at = grid->CellRect(col, row).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
    // Turns a list into a set, so comparisons ignore order and duplicates.
    std::set<int> sorted(const QList<int> &list) { return {list.begin(), list.end()}; }
    // Runs the dialog as a caller does; act works on it while it is open.
    int choose(int current, const std::function<void(TschitodlgForm &)> &act)
    {
        // ShowStaffSelectDialog blocks in its own loop, so a 5 ms timer keeps looking for the
        // modal form from inside that loop.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&poll, &act] {
            if (auto *form = qobject_cast<TschitodlgForm *>(QApplication::activeModalWidget())) {
                // Stopping before act ensures act runs once, even if events are processed while
                // the form is still the active modal widget.
                poll.stop();
                act(*form);
            }
        });
        poll.start();
        // The timer fires only while the dialog's modal loop runs, so act always works on the open
        // dialog. The return value is the dialog's result.
        return ShowStaffSelectDialog(nullptr, current);
    }
};

TEST_F(StaffSelect, KanaTabsNarrowByTheFirstKanaOfTheReading)
{
    addReadings();
    // Clearing staff 2's reading puts that member in every tab, beside the newcomer, who has no
    // reading on day 1.
    exec(QStringLiteral("UPDATE M_HITO SET FURIGANA = '' WHERE HITO_NO = 2"));
    loadSeptember();
    // Staff 1 ヤマダ and 3 スズキ; 2 has no reading, nor has the newcomer on day 1.
    const std::set<int> everyTab = {2, Newcomer};
    const std::map<int, std::set<int>> byTab = {
        {0, {Aiko}}, {1, {Ginga}}, {2, {3}}, {7, {1}}, {10, {Abe, Seven}},
    };
    const QList<int> &all = ConfigBuffer->HitoList;
    // Tabs 0 to 10 each show their listed staff plus those without a reading, while tab 11 shows
    // everyone.
    for (int tab = 0; tab <= 11; ++tab) {
        SCOPED_TRACE(tab);
        std::set<int> expected = everyTab;
        if (tab == 11)
            expected = sorted(all);
        else if (byTab.contains(tab))
            expected.insert(byTab.at(tab).begin(), byTab.at(tab).end());
        EXPECT_EQ(sorted(Schitodlg::FilterByKana(all, tab, *ConfigBuffer)), expected);
    }
    // Comparing lists rather than sets checks that tab 11 keeps the order of HitoList.
    EXPECT_EQ(Schitodlg::FilterByKana(all, 11, *ConfigBuffer), all) << "全部 keeps the order";
}

TEST_F(StaffSelect, OpensOnEveryoneWithTheCurrentStaffMemberSelected)
{
    addStaff(Ginga, QStringLiteral("ぎんが"));
    loadSeptember();
    TschitodlgForm form;
    form.SetHitoNo(Ginga);
    form.show();
    Ui::TschitodlgForm *ui = form.Form();
    EXPECT_EQ(ui->TabFuri->currentIndex(), 11);
    EXPECT_EQ(ui->TabFuri->tabText(11), QStringLiteral("全部"));
    ASSERT_EQ(form.ShownList(), ConfigBuffer->HitoList);
    // Grid rows start at 1 below the heading, so row r shows ShownList()[r - 1].
    EXPECT_EQ(form.ShownList().at(ui->GridMain->Row() - 1), Ginga);
    EXPECT_TRUE(ui->BtnOK->isEnabled());
    EXPECT_EQ(ui->GridMain->Cells(2, 0), QStringLiteral("グループ")) << "<SHO> is replaced";

    // Another tab selects its first row.
    ui->TabFuri->setCurrentIndex(7);
    // Tab 7 holds only staff 1, so the tab change selects row 1.
    EXPECT_EQ(form.ShownList(), QList<int>{1});
    EXPECT_EQ(ui->GridMain->Row(), 1);
    EXPECT_TRUE(ui->BtnOK->isEnabled());
}

TEST_F(StaffSelect, ATabWithoutStaffDisablesOkAndItsEmptyRowChoosesNothing)
{
    loadSeptember();
    TschitodlgForm form;
    form.SetHitoNo(1);
    form.show();
    Ui::TschitodlgForm *ui = form.Form();
    ui->TabFuri->setCurrentIndex(4); // な行
    EXPECT_TRUE(form.ShownList().isEmpty());
    // An empty tab still keeps one blank row under the heading.
    EXPECT_EQ(ui->GridMain->RowCount(), 2) << "the heading and one empty row";
    EXPECT_FALSE(ui->BtnOK->isEnabled());
    // Double-clicking that blank row neither closes the form nor sets a result.
    doubleClick(ui->GridMain, 3, 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Result(), -1);
}

TEST_F(StaffSelect, ReturnsTheChosenStaffMemberOrMinusOne)
{
    loadSeptember();
    const QList<int> &list = ConfigBuffer->HitoList;
    // other is the first listed staff member who is not 2: index 1 when 2 comes first, otherwise
    // index 0.
    const int other = list.at(list.indexOf(2) == 0 ? 1 : 0);
    struct Case {
        const char *name;
        int pick; // staff number to select, -1: cancel
        int result;
    };
    // Picking the member who is already current returns -1, the same as cancelling.
    const Case cases[] = {
        {"the current one", 2, -1},
        {"another one", other, other},
        {"cancelled", -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int result = choose(2, [&c](TschitodlgForm &form) {
            Ui::TschitodlgForm *ui = form.Form();
            if (c.pick < 0) {
                ui->BtnCancel->click();
                return;
            }
            // The + 1 skips the heading row.
            const int row = int(form.ShownList().indexOf(c.pick)) + 1;
            doubleClick(ui->GridMain, 3, row);
            // A form still showing means the double click did not accept. Rejecting it ends the
            // modal loop so the next case can run.
            if (form.isVisible()) {
                ADD_FAILURE() << "the double click chose nothing";
                form.reject();
            }
        });
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(StaffSelect, AStaffMemberJoiningAfterDayOneShowsOnlyTheRowNumber)
{
    addStaff(Newcomer, QStringLiteral("わだ"), QStringLiteral("20050910"));
    loadSeptember();
    TschitodlgForm form;
    form.SetHitoNo(1);
    form.show();
    Ui::TschitodlgForm *ui = form.Form();
    ui->TabFuri->setCurrentIndex(1); // か行: nobody but the newcomer
    EXPECT_EQ(form.ShownList(), QList<int>{Newcomer});
    // Column 0 holds the row number 1, while columns 1 to 3 stay empty because the newcomer has no
    // data on day 1.
    EXPECT_EQ(form.CellText(0, 1), QStringLiteral("1"));
    for (int col = 1; col <= 3; ++col)
        EXPECT_EQ(form.CellText(col, 1), QString()) << col;
    EXPECT_TRUE(ui->BtnOK->isEnabled());
    ui->TabFuri->setCurrentIndex(7); // や行: ヤマダ with the marks of her version
    const int row = int(form.ShownList().indexOf(1)) + 1;
    ASSERT_GT(row, 0);
    EXPECT_EQ((QStringList{form.CellText(1, row), form.CellText(2, row), form.CellText(3, row)}),
              (QStringList{QStringLiteral("ア"), QStringLiteral("レ"), QStringLiteral("山田")}));
}
