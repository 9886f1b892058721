/*
 * Tests the results area window with its four tabs, and the settings dialog for the stored pay
 * rounding threshold. ResultsArea builds a March 2025 month with one staff member and one work
 * type and records message boxes. useTestTabs replaces the tab maker with plain widgets that log
 * each refresh as "showN", each leave check as "leaveN", and each click on a hidden toolbar-named
 * button as "clickN:name". Tests compare that log with the expected order of calls. Tab numbers
 * 0–3 follow the order of the buttons in tabButton. ResultsSettings reads M_SYSTEM back to check
 * what the dialog saved.
 */
#include "results/Scjisseki.h"
#include "results/Scjissekisettingdlg.h"
#include "ui_Scjisseki.h"
#include "ui_Scjissekisettingdlg.h"

#include "foundation/Captions.h"
#include "foundation/Confcomm.h"
#include "foundation/Mkutil3.h"
#include "planning/Scnenkan.h"
#include "results/Sckyuyo.h"
#include "tests/foundation/MonthCacheFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <map>

namespace {

// A small shop of March 2025 (31 days) with one staff member and one work type.
class ResultsArea : public MonthCache {
protected:
    void SetUp() override
    {
        // The month cache base comes first, because the helpers below write to its database and
        // load reads it.
        MonthCache::SetUp();
        Seams::SetMessageResponder([this](const Seams::Message &m) {
            messages.append(m.text);
            return int(Seams::IdOk);
        });
        Mkutil3::InitKickAndKill();
        // The timeout is set right after the object is created, before any area is opened.
        KickAndKill->SetReadyTimeout(0);
        addSagyo(5, QStringLiteral("レジ"), 1);
        addHito(1, QStringLiteral("山田"), QStringLiteral("ヤマダ"));
        // A history row dated long before the month ties staff 1 to work type 5, so the loaded
        // month has both.
        addRireki({.hitoNo = 1, .ymd = QStringLiteral("20000101"), .mySagyo = 5});
        load(2025, 3);
    }
    void TearDown() override
    {
        // The tab maker is reset so that later tests, such as the real-tab test, get the real
        // forms again.
        Scjisseki::SetTabMaker({});
        Mkutil3::FreeKickAndKill();
        MonthCache::TearDown();
    }

    // Test forms in place of the four tabs: each has the hidden buttons of
    // its real form, logs its refresh, its leave check and the clicks its
    // buttons get, and answers the leave check from leaveAnswer.
    void useTestTabs()
    {
        // The third argument is ignored, so test tabs never report back through it.
        Scjisseki::SetTabMaker([this](Scjisseki::TTab tab, QWidget *parent,
                                      std::function<void(bool)>) {
            auto *form = new QWidget(parent);
            // Each tab gets hidden buttons named like the area's toolbar buttons it should
            // receive. A toolbar click reaching a tab shows up as "clickN:name".
            static const std::map<int, QStringList> buttons = {
                {Scjisseki::TabJissekim, {"SpbDaySelect", "SpbPrint"}},
                {Scjisseki::TabKyuyo, {"SpbDaySelect", "SpbPrint"}},
                {Scjisseki::TabDaityo, {"SpbPrint", "SbtnPrevYear", "SbtnNextYear"}},
                {Scjisseki::TabNenkan, {"SpbShow", "SpbPrint", "SbtnPrevYear", "SbtnNextYear"}}};
            // at() throws for a tab number missing from the map.
            for (const QString &name : buttons.at(tab)) {
                auto *b = new QPushButton(form);
                b->setObjectName(name);
                b->hide();
                QObject::connect(b, &QPushButton::clicked, [this, tab, name] {
                    log << QStringLiteral("click%1:%2").arg(tab).arg(name);
                });
            }
            // Two edits on every tab for the Enter key.
            new QLineEdit(form);
            new QLineEdit(form);
            // The refresh logs "showN". CanLeave starts empty, so tabs 1 and 3 are left without
            // being asked.
            Scjisseki::TTabForm made{
                form, [this, tab] { log << QStringLiteral("show%1").arg(tab); }, {}};
            if (tab == Scjisseki::TabJissekim || tab == Scjisseki::TabDaityo)
                made.CanLeave = [this, tab] {
                    log << QStringLiteral("leave%1").arg(tab);
                    return leaveAnswer;
                };
            return made;
        });
    }

    QToolButton *tabButton(TFrmJisseki &area, int tab)
    {
        QToolButton *buttons[] = {area.Form()->SbtnScJissekim, area.Form()->SbtnScKyuyo,
                                  area.Form()->SbtnScDaityo, area.Form()->SbtnScNenkan};
        return buttons[tab];
    }

    // Goes to the tab with every leave check passing, then empties the log.
    void goTo(TFrmJisseki &area, int tab)
    {
        // Forcing true means the move to the start tab can never be refused.
        leaveAnswer = true;
        area.SbtnScJissekimClick(tabButton(area, tab));
        ASSERT_EQ(area.ShownTab(), tab);
        log.clear();
    }

    QStringList log;
    bool leaveAnswer = true;
};

TEST_F(ResultsArea, TabSwitchAsksTheLeftTabThenShowsTheTarget)
{
    useTestTabs();
    struct Case {
        int from, to;
        bool answer;
        QStringList log;
        int shownAfter;
        bool yearSelector;
    };
    // A false answer keeps the left tab and logs only its check. Arriving on tab 3 also clicks its
    // SpbShow, after the refresh. The year selector shows for tabs 2 and 3, the month selector for
    // 0 and 1.
    const Case cases[] = {
        {0, 0, true, {}, 0, false}, // the active tab's own button does nothing
        {0, 1, true, {"leave0", "show1"}, 1, false},
        {0, 2, false, {"leave0"}, 0, false},
        {1, 2, false, {"show2"}, 2, true}, // the pay slips ask nothing
        {2, 3, false, {"leave2"}, 2, true},
        {2, 3, true, {"leave2", "show3", "click3:SpbShow"}, 3, true},
        {3, 0, false, {"show0"}, 0, false},
        {3, 3, true, {}, 3, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.from).arg(c.to).toStdString());
        // A new area for each case, so no case inherits the shown tab or the log of another.
        TFrmJisseki area;
        area.show();
        goTo(area, c.from);
        leaveAnswer = c.answer;
        area.SbtnScJissekimClick(tabButton(area, c.to));
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(area.ShownTab(), c.shownAfter);
        EXPECT_EQ(area.Form()->PnlYear->isVisible(), c.yearSelector);
        EXPECT_EQ(area.Form()->PnlMonth->isVisible(), !c.yearSelector);
        QWidget *panels[] = {area.Form()->PnlBackScJissekim, area.Form()->PnlBackScKyuyo,
                             area.Form()->PnlBackScDaityo, area.Form()->PnlBackScNenkan};
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(panels[t]->isVisible(), t == c.shownAfter) << "panel " << t;
    }
}

TEST_F(ResultsArea, ToolbarButtonsGoOnlyToTabsThatHaveThem)
{
    useTestTabs();
    TFrmJisseki area;
    area.show();
    const struct {
        QToolButton *button;
        QList<int> tabs;
    } table[] = {{area.Form()->SpbDaySelect, {0, 1}},
                 {area.Form()->SpbPrint, {0, 1, 2, 3}},
                 {area.Form()->SbtnPrevYear, {2, 3}},
                 {area.Form()->SbtnNextYear, {2, 3}}};
    for (int tab = 0; tab < 4; ++tab) {
        goTo(area, tab);
        for (const auto &row : table) {
            SCOPED_TRACE(
                QStringLiteral("tab %1, %2").arg(tab).arg(row.button->objectName()).toStdString());
            log.clear();
            // The header is cleared so that its being filled again proves a refresh after the
            // forwarded click.
            area.Form()->LblGatudo->clear();
            area.SpbForwardClick(row.button);
            if (row.tabs.contains(tab)) {
                EXPECT_EQ(log,
                          QStringList{
                              QStringLiteral("click%1:%2").arg(tab).arg(row.button->objectName())});
                EXPECT_FALSE(area.Form()->LblGatudo->text().isEmpty()); // the header refreshed
            } else {
                EXPECT_TRUE(log.isEmpty());
                EXPECT_TRUE(area.Form()->LblGatudo->text().isEmpty());
            }
        }
    }
}

TEST_F(ResultsArea, HeaderShowsTheMonthItsPeriodAndTheEraYear)
{
    useTestTabs();
    TFrmJisseki area;
    area.show();
    // The area header shows March 2025 as an era month, the period it covers, and the era year.
    EXPECT_EQ(area.Form()->LblGatudo->text(), QStringLiteral("令和7年 3月分"));
    EXPECT_EQ(area.Form()->LblKikan->text(), QStringLiteral("(3/1 ～ 3/31)"));
    EXPECT_EQ(area.Form()->LblNendo->text(), QStringLiteral("令和7年分"));
    // Opening refreshes tab 0 once and asks no leave check.
    EXPECT_EQ(log, QStringList{QStringLiteral("show0")}); // the entry refreshed on opening
}

TEST_F(ResultsArea, BusyTabLocksTheToolbarAndTheWindowStays)
{
    useTestTabs();
    TFrmJisseki area;
    area.show();
    log.clear();
    // While busy, closing, switching tabs and every forwarding button are disabled; settings and
    // help remain enabled.
    area.SetBusy(true);
    const auto *f = area.Form();
    for (const QWidget *w : std::initializer_list<const QWidget *>{
             f->SpbClose, f->SbtnScJissekim, f->SbtnScKyuyo, f->SbtnScDaityo, f->SbtnScNenkan,
             f->SpbDaySelect, f->SbtnPrevYear, f->SbtnNextYear, f->SpbPrint})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f->SbtnConfig->isEnabled());
    EXPECT_TRUE(f->SpbHelp->isEnabled());
    area.close();
    EXPECT_TRUE(area.isVisible());
    // A close while busy is refused before the shown tab is asked.
    EXPECT_TRUE(log.isEmpty()); // not even asked while busy

    area.SetBusy(false);
    EXPECT_TRUE(f->SpbClose->isEnabled() && f->SpbPrint->isEnabled());
    // The results entry refuses: the window stays; it agrees: the window closes.
    leaveAnswer = false;
    // Tab 0 is shown, so a close asks leave0, and a false answer keeps the window.
    area.close();
    EXPECT_TRUE(area.isVisible());
    EXPECT_EQ(log, QStringList{QStringLiteral("leave0")});
    leaveAnswer = true;
    log.clear();
    QTest::keyClick(&area, Qt::Key_Escape); // Escape never closes the area
    EXPECT_TRUE(area.isVisible());
    EXPECT_TRUE(log.isEmpty());
    area.Form()->SpbClose->click();
    EXPECT_FALSE(area.isVisible());
    EXPECT_EQ(log, QStringList{QStringLiteral("leave0")});
}

TEST_F(ResultsArea, EnterMovesToTheNextFieldOnlyOnThePaySlipTab)
{
    useTestTabs();
    TFrmJisseki area;
    area.show();
    // The area is made the active window so that setFocus takes effect under the test.
    QApplication::setActiveWindow(&area);
    for (int tab : {1, 0}) {
        SCOPED_TRACE(tab);
        goTo(area, tab);
        const auto edits = area.TabForm(Scjisseki::TTab(tab))->findChildren<QLineEdit *>();
        ASSERT_EQ(edits.size(), 2);
        edits[0]->setFocus();
        ASSERT_TRUE(edits[0]->hasFocus());
        QSignalSpy returned(edits[0], &QLineEdit::returnPressed);
        QTest::keyClick(edits[0], Qt::Key_Return);
        // On tab 1, Return moves focus on and returnPressed is not emitted; on tab 0 focus stays
        // and the signal is emitted once.
        EXPECT_EQ(edits[0]->hasFocus(), tab != 1);
        EXPECT_EQ(returned.count(), tab == 1 ? 0 : 1);
    }
}

// The real tab maker runs here, so FrmKyuyo is set while the area exists and null again once it is
// destroyed.
TEST_F(ResultsArea, RealTabsAreMadeAndTheGraphComputesWithTheToolbarOff)
{
    Scnenkan::InitNenkanCounter();
    {
        TFrmJisseki area;
        EXPECT_NE(FrmKyuyo, nullptr);
        EXPECT_EQ(FrmKyuyo, area.TabForm(Scjisseki::TabKyuyo));
        auto *graph = qobject_cast<TFrmNenkan *>(area.TabForm(Scjisseki::TabNenkan));
        ASSERT_NE(graph, nullptr);
        int months = 0;
        bool closeWasOff = true;
        // The reader is called once per month, 12 times in all. Each call records whether Close
        // was still disabled, proving the toolbar stays locked for the whole computation.
        graph->SetMonthReader([&](int, int, Scnenkan::TMonthFigures &figures, QString &) {
            ++months;
            closeWasOff = closeWasOff && !area.Form()->SpbClose->isEnabled();
            figures.Yosan = 1000;
            return true;
        });
        area.show();
        area.SbtnScJissekimClick(area.Form()->SbtnScNenkan);
        EXPECT_EQ(area.ShownTab(), Scjisseki::TabNenkan);
        EXPECT_EQ(months, 12);
        EXPECT_TRUE(closeWasOff);
        EXPECT_TRUE(area.Form()->SpbClose->isEnabled());
    }
    EXPECT_EQ(FrmKyuyo, nullptr);
    Scnenkan::FreeNenkanCounter();
}

TEST_F(ResultsArea, OpensInPlaceOfTheMenuAndLeavesNoAreaBehind)
{
    useTestTabs();
    QWidget menu;
    menu.show();
    bool menuHidden = false;
    int day = 0;
    // ShowJisseki does not return until the area closes, so the checks and the close click are
    // queued to run inside it.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FrmJisseki, nullptr);
        menuHidden = !menu.isVisible();
        day = FrmJisseki->Day;
        FrmJisseki->Form()->SpbClose->click();
    });
    ShowJisseki(&menu, 12);
    EXPECT_TRUE(menuHidden);
    EXPECT_EQ(day, 12);
    // After closing, the global pointer is cleared and the menu is shown again.
    EXPECT_EQ(FrmJisseki, nullptr);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(log, (QStringList{QStringLiteral("show0"), QStringLiteral("leave0")}));
}

TEST_F(ResultsArea, AMonthWithoutStaffOrWorkTypesOpensNothing)
{
    QWidget menu;
    menu.show();
    // The first pass deletes the staff history. The second deletes work types but restores the
    // staff, so each pass leaves exactly one list empty.
    for (const char *table : {"M_HITO_RIREKI", "M_SAGYO"}) {
        SCOPED_TRACE(table);
        exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        if (QString::fromLatin1(table) == u"M_SAGYO") // staff again, no work types
            addRireki({.hitoNo = 1, .ymd = QStringLiteral("20000101"), .mySagyo = 5});
        load(2025, 3);
        ASSERT_TRUE(ConfigBuffer->HitoList.isEmpty() || ConfigBuffer->SagyoList.isEmpty());
        bool opened = false;
        // Rejects any area that did open, so a failing case cannot leave ShowJisseki waiting.
        QTimer::singleShot(0, [&] {
            opened = FrmJisseki != nullptr;
            if (FrmJisseki)
                FrmJisseki->reject();
        });
        ShowJisseki(&menu, 1);
        // Runs the queued timer even when ShowJisseki returned without starting a loop.
        QApplication::processEvents();
        EXPECT_FALSE(opened);
        EXPECT_TRUE(menu.isVisible());
        EXPECT_TRUE(messages.isEmpty());
    }
}

// The results settings dialog over the stored pay rounding threshold.
class ResultsSettings : public ResultsArea {
protected:
    int stored()
    {
        TRecordSet rs(Database);
        TMSystem system;
        QString error;
        // A failed read is reported, but the value read so far is still returned.
        EXPECT_TRUE(Confcomm::ReadSystem(rs, system, error)) << error.toStdString();
        return system.PayRoundThreshold;
    }
};

TEST_F(ResultsSettings, OpensOnTheButtonOfTheStoredValue)
{
    struct Case {
        int value;
        const char *checked;
        QString custom;
    };
    // 0 selects RbtnCeil and 100 selects RbtnFloor; any other value selects RbtnCustom with that
    // value in the box. When the custom button is not chosen, the box shows 50.
    const Case cases[] = {{50, "RbtnCustom", "50"},
                          {25, "RbtnCustom", "25"},
                          {0, "RbtnCeil", "50"},
                          {100, "RbtnFloor", "50"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        setSystem(10023, c.value);
        TFrmJissekiSettingDialog dialog;
        dialog.show();
        const auto *f = dialog.Form();
        const QString checked = f->RbtnCeil->isChecked()     ? "RbtnCeil"
                                : f->RbtnFloor->isChecked()  ? "RbtnFloor"
                                : f->RbtnCustom->isChecked() ? "RbtnCustom"
                                                             : "";
        EXPECT_EQ(checked, QString::fromLatin1(c.checked));
        EXPECT_EQ(f->ReditCustom->text(), c.custom);
        // True exactly in the custom cases, so the panel is shown only when RbtnCustom is checked.
        EXPECT_EQ(f->PnlCustom->isVisible(), c.custom != "50" || c.value == 50);
        // Go stays disabled until something is changed.
        EXPECT_FALSE(f->BtnGo->isEnabled());
    }
}

TEST_F(ResultsSettings, CustomValueIsStoredAndAnEmptyBoxMeans50)
{
    TFrmJissekiSettingDialog dialog;
    dialog.show();
    auto *f = dialog.Form();
    f->ReditCustom->setFocus();
    f->ReditCustom->clear();
    // Clearing the box already counts as a change.
    EXPECT_TRUE(f->BtnGo->isEnabled());
    emit f->ReditCustom->editingFinished();
    // An empty box is refilled with 50 when editing ends.
    EXPECT_EQ(f->ReditCustom->text(), QStringLiteral("50"));
    f->ReditCustom->setText(QStringLiteral("0"));
    dialog.BtnGoClick();
    EXPECT_TRUE(dialog.Saved());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(stored(), 0);
    TFrmJissekiSettingDialog again;
    again.show();
    // A saved custom 0 opens again as RbtnCeil, with the custom panel hidden.
    EXPECT_TRUE(again.Form()->RbtnCeil->isChecked());
    EXPECT_FALSE(again.Form()->PnlCustom->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(ResultsSettings, CancelWritesNothing)
{
    TFrmJissekiSettingDialog dialog;
    dialog.show();
    dialog.Form()->RbtnFloor->click();
    EXPECT_TRUE(dialog.Form()->BtnGo->isEnabled());
    EXPECT_FALSE(dialog.Form()->PnlCustom->isVisible());
    dialog.Form()->BtnNo->click();
    EXPECT_FALSE(dialog.Saved());
    // 50 is the value already stored by the fixture, left untouched by the cancel.
    EXPECT_EQ(stored(), 50);
}

TEST_F(ResultsSettings, AMissingSettingRowIsAddedOrInserted)
{
    // Without the update: the dialog's update adds the row and its history.
    exec(QStringLiteral("DELETE FROM M_SYSTEM WHERE SYS_NO = 10023"));
    exec(QStringLiteral("DELETE FROM \"変更履歴\" WHERE \"日時\" = '20050920'"));
    {
        TFrmJissekiSettingDialog dialog;
        dialog.show();
        EXPECT_EQ(stored(), 50);
        EXPECT_TRUE(dialog.Form()->RbtnCustom->isChecked());
    }
    // With the update applied but the row lost: saving inserts it.
    exec(QStringLiteral("DELETE FROM M_SYSTEM WHERE SYS_NO = 10023"));
    TFrmJissekiSettingDialog dialog;
    dialog.show();
    dialog.Form()->RbtnFloor->click();
    dialog.BtnGoClick();
    EXPECT_TRUE(dialog.Saved());
    EXPECT_EQ(stored(), 100);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(ResultsSettings, AFailedWriteIsShownAndTheDialogStays)
{
    // The SQLite trigger aborts every update of M_SYSTEM with the given text.
    exec(QStringLiteral("CREATE TRIGGER NoSystemWrites BEFORE UPDATE ON M_SYSTEM "
                        "BEGIN SELECT RAISE(ABORT, 'settings are locked'); END"));
    TFrmJissekiSettingDialog dialog;
    dialog.show();
    dialog.Form()->RbtnCeil->click();
    dialog.BtnGoClick();
    EXPECT_FALSE(dialog.Saved());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.Form()->RbtnCeil->isChecked());
    ASSERT_EQ(messages.size(), 1);
    // The message carries the database's error text, and the dialog stays open with the choice
    // kept.
    EXPECT_TRUE(messages.first().contains(QStringLiteral("settings are locked")));
}

TEST_F(ResultsSettings, TheAreaReloadsTheCacheAfterASave)
{
    useTestTabs();
    TFrmJisseki area;
    area.show();
    ASSERT_EQ(ConfigBuffer->PayRoundThreshold, 50);
    for (bool save : {false, true}) {
        // The timer is queued before the click because SbtnConfigClick does not return until the
        // modal dialog closes. The timer finds the dialog as the active modal widget.
        QTimer::singleShot(0, [save] {
            auto *dialog =
                qobject_cast<TFrmJissekiSettingDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->Form()->RbtnFloor->click();
            if (save)
                dialog->BtnGoClick();
            else
                dialog->reject();
        });
        area.SbtnConfigClick();
        // A cancel leaves the cache at 50; a save reloads it with 100 (Floor).
        EXPECT_EQ(ConfigBuffer->PayRoundThreshold, save ? 100 : 50);
    }
}

} // namespace
