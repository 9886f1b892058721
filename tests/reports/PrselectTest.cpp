/*
 * Tests the print selection dialog with the real print drivers replaced. Each fake driver records
 * a Call tagged with its own mode number (0, 1, 3 or 4) and then runs the optional during hook,
 * which lets a test look at the dialog while a print is in progress. open() builds and shows a
 * TFrmPRSelect for a mode, a preselected key and a value. Tests then work the form's controls and
 * compare the recorded calls, messages and visibility.
 */
#include "reports/Prselect.h"

#include "ui_Prselect.h"

#include "foundation/Confcomm.h"
#include "platform/Exception.h"
#include "tests/planning/PlanFixture.h"

#include <QApplication>
#include <QTimer>

namespace {

// One driver call the dialog made.
struct Call {
    // The mode is the number each fake driver records. Only ShiftPlan fills value, and only
    // YoteiWeek fills first and last.
    int mode;
    QStringList keys;
    int value = 0;
    QDate first, last;
};

class PrintSelect : public PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        Confcomm::DefaultColorSettings(ColorSettings);
        Prselect::TDrivers drivers;
        drivers.HitoMonth = [this](QWidget *, const QStringList &keys) { record({0, keys}); };
        drivers.ShiftPlan = [this](QWidget *, const QStringList &keys, int value) {
            record({1, keys, value});
        };
        drivers.YoteiWeek = [this](QWidget *, const QDate &first, const QDate &last) {
            record({3, {}, 0, first, last});
        };
        drivers.JissekiMonth = [this](QWidget *, const QStringList &keys) { record({4, keys}); };
        Prselect::SetDrivers(drivers);
    }
    void TearDown() override
    {
        Prselect::SetDrivers({});
        PlanTest::TearDown();
    }

    void record(const Call &call)
    {
        // The call is stored before the hook runs, so a hook that throws still leaves its call
        // recorded.
        calls.append(call);
        if (during)
            during();
    }

    std::unique_ptr<TFrmPRSelect> open(int mode, const QString &key, int value)
    {
        auto dialog = std::make_unique<TFrmPRSelect>(nullptr, mode, key, value);
        dialog->show();
        return dialog;
    }
    static QStringList selected(TFrmPRSelect &d)
    {
        QStringList keys;
        for (QListWidgetItem *item : d.Form()->LBSelect->selectedItems())
            keys << item->text();
        return keys;
    }
    static QStringList texts(const QList<int> &list)
    {
        QStringList keys;
        // List numbers are turned into the texts the dialog shows. This lets them be compared with
        // the keys handed to the drivers.
        for (int no : list)
            keys << QString::number(no);
        return keys;
    }

    QList<Call> calls;
    std::function<void()> during;
};

TEST_F(PrintSelect, OpensNoWindowWithoutStaffOrWorkTypes)
{
    // Nothing loaded: both lists are empty.
    bool shown = false;
    // Closes any modal window that opens, so that a dialog appearing by mistake cannot block the
    // test, and notes that it appeared.
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            shown = true;
            w->close();
        }
    });
    Prselect::ShowPrintSelect(nullptr, 0, QString(), 1);
    // Runs the queued timer in case ShowPrintSelect returned without entering a modal loop.
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PrintSelect, SelectsThePreselectedKeyOnlyWhenItIsListed)
{
    loadSeptember();
    auto dialog = open(0, QStringLiteral("2"), 1);
    EXPECT_EQ(dialog->windowTitle().endsWith(QStringLiteral("印刷対象選択")), true);
    EXPECT_EQ(dialog->Form()->LblCaption->text(),
              QStringLiteral("印刷対象のスタッフを選択してください。複数選択可能です。"));
    EXPECT_FALSE(dialog->Form()->PnlHito->isHidden());
    EXPECT_EQ(dialog->Form()->LBSelect->count(), ConfigBuffer->HitoList.size());
    EXPECT_EQ(selected(*dialog), QStringList{QStringLiteral("2")});

    // Key 99 is not in the staff list, so nothing is preselected.
    auto other = open(0, QStringLiteral("99"), 1);
    EXPECT_TRUE(selected(*other).isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PrintSelect, OkWithNothingSelectedOnlySaysSoAndStaysOpen)
{
    loadSeptember();
    auto dialog = open(1, QString(), 0);
    dialog->Form()->BtnOK->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("印刷対象が選択されていません。")});
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(PrintSelect, UncheckingSelectAllClearsHandSelectionsToo)
{
    loadSeptember();
    auto dialog = open(0, QString(), 1);
    QListWidget *list = dialog->Form()->LBSelect;
    QCheckBox *all = dialog->Form()->CBSelectAll;
    // Checking selects every row; unchecking clears all rows, including one selected by hand in
    // between.
    all->click();
    EXPECT_EQ(selected(*dialog).size(), list->count());
    all->click();
    EXPECT_TRUE(selected(*dialog).isEmpty());
    list->item(0)->setSelected(true);
    all->click();
    all->click();
    EXPECT_TRUE(selected(*dialog).isEmpty());
}

TEST_F(PrintSelect, EachModeRunsItsDriverWithTheKeysInListOrder)
{
    loadSeptember();
    struct Case {
        int mode;
        int value;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {4, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        calls.clear();
        auto dialog = open(c.mode, QString(), c.value);
        QListWidget *list = dialog->Form()->LBSelect;
        ASSERT_GE(list->count(), 2);
        // Picked last row first: the driver still gets list order.
        list->item(list->count() - 1)->setSelected(true);
        list->item(0)->setSelected(true);
        // Mode 1 lists work types (SagyoList); the other modes list staff (HitoList).
        const QStringList all =
            texts(c.mode == 1 ? ConfigBuffer->SagyoList : ConfigBuffer->HitoList);
        dialog->Form()->BtnOK->click();
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].mode, c.mode);
        EXPECT_EQ(calls[0].keys, (QStringList{all.first(), all.last()}));
        // The value reaches only the ShiftPlan driver; the others record 0.
        EXPECT_EQ(calls[0].value, c.mode == 1 ? c.value : 0);
        EXPECT_TRUE(dialog->isVisible()); // open for another print
    }
    // The weekly schedule: seven days from the proposed day of the period.
    calls.clear();
    // Mode 3 hides the list. Value 28 becomes 28 September in the loaded period, and the week runs
    // six more days to 4 October.
    auto week = open(3, QString(), 28);
    EXPECT_TRUE(week->Form()->LBSelect->isHidden());
    EXPECT_TRUE(week->Form()->CBSelectAll->isHidden());
    EXPECT_EQ(week->Form()->DtpHibiSagyoFrom->date(), QDate(2005, 9, 28));
    week->Form()->BtnOK->click();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].first, QDate(2005, 9, 28));
    EXPECT_EQ(calls[0].last, QDate(2005, 10, 4));
}

TEST_F(PrintSelect, TheDialogCannotBeClosedWhilePrintingAndAlwaysCanAfterwards)
{
    loadSeptember();
    auto dialog = open(0, QStringLiteral("1"), 1);
    bool refused = false;
    // The hook runs inside the driver. The controls must be disabled, close and reject must both
    // be refused, and the thrown Exception must come out as a message instead of escaping the
    // click.
    during = [&] {
        EXPECT_FALSE(dialog->Form()->BtnOK->isEnabled());
        EXPECT_FALSE(dialog->Form()->BtnCancel->isEnabled());
        EXPECT_FALSE(dialog->Form()->LBSelect->isEnabled());
        refused = !dialog->close();
        dialog->reject();
        EXPECT_TRUE(dialog->isVisible());
        throw Exception(QStringLiteral("プリンターが応答しません。"));
    };
    dialog->Form()->BtnOK->click();
    EXPECT_TRUE(refused);
    EXPECT_EQ(messages, QStringList{QStringLiteral("プリンターが応答しません。")});
    // After the failed print the controls are enabled again and the dialog can be closed.
    EXPECT_TRUE(dialog->Form()->BtnOK->isEnabled());
    EXPECT_TRUE(dialog->Form()->LBSelect->isEnabled());
    EXPECT_TRUE(dialog->FormCloseQuery());
    EXPECT_TRUE(dialog->close());
}

} // namespace
