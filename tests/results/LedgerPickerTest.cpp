/*
 * Tests the staff picker on lines shaped like the ledger's year staff list. It checks the kana
 * filter on its own, the form's opening state, the disabling of OK when nothing is shown, and the
 * line ShowStaffSelectDialog2 returns after a double click or cancel. It also checks that the
 * ledger screen's select button opens the picker. Modal dialogs are driven by a 5 ms timer that
 * waits until the picker is the active modal widget and then acts on it.
 */
#include "results/Schitodlg2.h"

#include "foundation/Extgrids.h"
#include "platform/CommaText.h"
#include "tests/results/LedgerScreenFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The picker's controls by name.
struct PickerControls {
    // findChild returns null for a missing name, so a renamed control crashes the test at its
    // first use.
    explicit PickerControls(Tschitodlg2Form &form)
        : TabFuri(form.findChild<QTabBar *>(u"TabFuri"_s)),
          GridMain(form.findChild<TMoreStringGrid *>(u"GridMain"_s)),
          BtnOK(form.findChild<QPushButton *>(u"BtnOK"_s)),
          BtnCancel(form.findChild<QPushButton *>(u"BtnCancel"_s))
    {
    }
    QTabBar *TabFuri;
    TMoreStringGrid *GridMain;
    QPushButton *BtnOK;
    QPushButton *BtnCancel;
};

// A line of the year staff list as the ledger makes it.
QString line(int hito, const QString &reading, const QString &name = u"名前"_s)
{
    // Field 3 is the name, which the ledger test reads back; the reading goes through LedgerText
    // as the ledger stores it.
    return CommaText::Join({Hitodaityo::PackLedgerKey(2005, hito, u"-"_s), u"パート"_s,
                            QStringLiteral("K%1").arg(hito), name, QString(),
                            Hitodaityo::LedgerText(reading), QString()});
}

TEST(LedgerPickerFilter, NarrowsByTheFirstKanaOfTheStoredReading)
{
    const QString yamada = line(1, u"やまだ"_s), kato = line(2, u"かとう"_s),
                  blank = line(3, QString()), abe = line(4, u"abe"_s), spaces = line(5, u"  "_s);
    const QStringList all{yamada, kato, blank, abe, spaces};
    struct Case {
        const char *name;
        QStringList lines;
        int tab;
        QStringList shown;
    };
    // Blank and whitespace-only readings show under every kana tab and under 英数. Tab 11 shows all
    // lines in their given order, and tab 4 matches neither sample.
    const Case cases[] = {
        {"や行 with the blank readings", all, 7, {yamada, blank, spaces}},
        {"か行", all, 1, {kato, blank, spaces}},
        {"英数", all, 10, {blank, abe, spaces}},
        {"no match", {yamada, kato}, 4, {}},
        {"全部 keeps the order", all, 11, all},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Schitodlg2::FilterByKana(c.lines, c.tab), c.shown);
    }
}

class LedgerPicker : public LedgerScreen {
protected:
    // A press and release come before the double click, as with a real mouse, at the cell centre
    // in viewport coordinates.
    static void doubleClick(TStringGrid *grid, int col, int row)
    {
        const QPoint at = grid->CellRect(col, row).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
    QString choose(const QStringList &lines, const QString &current,
                   const std::function<void(Tschitodlg2Form &)> &act)
    {
        QTimer poll;
        poll.setInterval(5);
        // The timer stops itself before act runs, so act runs once. It must be started before
        // ShowStaffSelectDialog2 blocks in its modal loop.
        QObject::connect(&poll, &QTimer::timeout, [&poll, &act] {
            if (auto *form = qobject_cast<Tschitodlg2Form *>(QApplication::activeModalWidget())) {
                poll.stop();
                act(*form);
            }
        });
        poll.start();
        return ShowStaffSelectDialog2(nullptr, lines, current, 0);
    }
};

TEST_F(LedgerPicker, OpensOnEveryoneWithTheCurrentLineAndShowsItsItems)
{
    const QStringList lines{line(1, u"やまだ"_s, u"山田"_s), line(2, u"かとう"_s, u"加藤"_s)};
    Tschitodlg2Form form;
    // With lines.at(1) as the current line, the form opens on tab 11 at grid row 2, because row 0
    // holds the titles.
    form.SetLines(lines, lines.at(1), 0);
    form.show();
    PickerControls controls(form);
    PickerControls *ui = &controls;
    EXPECT_EQ(ui->TabFuri->currentIndex(), 11);
    EXPECT_EQ(ui->TabFuri->tabText(11), u"全部"_s);
    EXPECT_EQ(ui->GridMain->Row(), 2);
    EXPECT_EQ(ui->GridMain->RowTexts(0),
              (QStringList{u"項番"_s, u"雇用形態"_s, u"管理NO"_s, u"氏名"_s}));
    EXPECT_TRUE(ui->BtnOK->isEnabled());

    // With nothing shown, OK is disabled and a double click on the empty grid leaves the form
    // open.
    ui->TabFuri->setCurrentIndex(4); // な行: nobody
    EXPECT_TRUE(form.ShownLines().isEmpty());
    EXPECT_FALSE(ui->BtnOK->isEnabled());
    doubleClick(ui->GridMain, 3, 1);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(LedgerPicker, ReturnsTheChosenLineOrNothing)
{
    const QStringList lines{line(1, u"やまだ"_s), line(2, u"かとう"_s)};
    struct Case {
        const char *name;
        int row; // 0: the title row, -1: cancel
        QString result;
    };
    const Case cases[] = {
        {"the current line", 1, {}},
        {"another line", 2, lines.at(1)},
        {"cancelled", -1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString result = choose(lines, lines.at(0), [&c](Tschitodlg2Form &form) {
            PickerControls controls(form);
            PickerControls *ui = &controls;
            if (c.row < 0) {
                ui->BtnCancel->click();
                return;
            }
            doubleClick(ui->GridMain, 2, 0);
            if (!form.isVisible()) {
                ADD_FAILURE() << "the title row chose";
                return;
            }
            doubleClick(ui->GridMain, 2, c.row);
            if (form.isVisible()) {
                ADD_FAILURE() << "the double click chose nothing";
                // Rejecting ends the modal loop that choose is blocked in, which would otherwise
                // never return.
                form.reject();
            }
        });
        EXPECT_EQ(result, c.result);
    }
}

// ■ on the ledger opens the picker over the year's staff and shows the choice.
TEST_F(LedgerPicker, TheLedgerShowsTheMemberChosenInThePicker)
{
    addShop();
    loadSeptember();
    auto form = openScreen();
    const QStringList list = form->YearStaffList();
    // Picks the last line, or the first when the last is the current member, so the choice always
    // differs from what is shown.
    const int target = int(list.size()) - 1 == form->CurrentIndex() ? 0 : int(list.size()) - 1;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&poll, target] {
        if (auto *picker = qobject_cast<Tschitodlg2Form *>(QApplication::activeModalWidget())) {
            poll.stop();
            PickerControls ui(*picker);
            // The grid row is target + 1 because of the title row.
            ui.GridMain->FocusCell(1, target + 1);
            ui.BtnOK->click();
        }
    });
    poll.start();
    // The click blocks until the timer's OK closes the picker; only then are the index and the
    // name checked.
    button(*form, "SpbSelect")->click();
    EXPECT_EQ(form->CurrentIndex(), target);
    EXPECT_EQ(shownName(*form), CommaText::Split(list.at(target)).at(3).trimmed());
}

} // namespace
