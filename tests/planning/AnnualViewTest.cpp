/*
 * Tests the yearly summary in two layers. TNenkanCounter's scale and average rules are tested
 * directly, and TFrmNenkan is built over the NenkanYear fixture. In the view tests the month
 * reader can be swapped so that June fails or throws, each busy on/off is recorded in busy, and
 * the branch name hook returns a fixed name. After SpbShow the tests read the counter, labels,
 * grid keys and print button. They also check that the loaded month, its year and month in
 * ConfigBuffer, the plan-modified flag and the undo history come out unchanged.
 */
#include "NenkanFixture.h"

#include "platform/Exception.h"
#include "ui_Scnenkan.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>

TEST(NenkanScale, AxisTopAndStepFollowTheLargestAmount)
{
    struct Case {
        double max;
        int top, step;
    };
    // The top is the smallest value of the form 10^k or 5×10^k that is strictly above the largest
    // amount, raised first to 10000, and the step is a tenth of the top. For example, 123456 gives
    // 500000 and 50000; 50000 itself moves up to 100000; 0 and 9999 behave like 10000 and give
    // 50000.
    const Case cases[] = {
        {0, 50000, 5000},
        {9999, 50000, 5000},
        {10000, 50000, 5000},
        {49999, 50000, 5000},
        {50000, 100000, 10000},
        {99999, 100000, 10000},
        {123456, 500000, 50000},
        {499999.9, 500000, 50000},
        {734000, 1000000, 100000},
        {1000000, 5000000, 500000},
        {987654321, 1000000000, 100000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.max);
        TNenkanCounter n;
        n.SetYotei(1, c.max);
        n.CalcAverages();
        EXPECT_EQ(n.ScaleTop, c.top);
        EXPECT_EQ(n.ScaleStep, c.step);
        // MaxAll keeps the floor of 10000 that the scale was computed from.
        EXPECT_EQ(n.MaxAll, std::max(c.max, 10000.0));
    }
}

TEST(NenkanAverages, MonthsBelowOneYenCountInTheSumOnly)
{
    TNenkanCounter n;
    n.SetYosan(1, 300);
    n.SetYosan(2, 0);
    n.SetYosan(3, 600);
    n.SetYosan(4, 900);
    n.SetYotei(1, 0.5);
    n.SetYotei(2, 100);
    n.CalcAverages();
    // The values 300, 0, 600 and 900 sum to 1800. The 0 month is left out of the count, so the
    // average divides by 3.
    EXPECT_DOUBLE_EQ(n.AveYosan, 1800.0 / 3);
    EXPECT_DOUBLE_EQ(n.SumYotei, 100.5);
    // The 0.5 is below one, so it adds to SumYotei but not to the month count. 100.5 over one
    // month stays 100.5.
    EXPECT_DOUBLE_EQ(n.AveYotei, 100.5);
    EXPECT_DOUBLE_EQ(n.AveJisseki, 0);
    EXPECT_EQ(n.GetJisseki(7), 0);
    // Reading month 7 inserted a 0 entry for it, so a getter is not a pure lookup here.
    EXPECT_EQ(n.Jisseki.size(), 1u) << "a month read is entered with 0";
    // Clear empties the maps and also zeroes the sums and the scale.
    n.Clear();
    EXPECT_TRUE(n.Yosan.empty());
    EXPECT_EQ(n.SumYosan, 0);
    EXPECT_EQ(n.ScaleTop, 0);
}

class AnnualView : public NenkanYear {
protected:
    void SetUp() override
    {
        NenkanYear::SetUp();
        // The busy callback is appended to on each change, so the tests can check the exact on/off
        // sequence.
        view = std::make_unique<TFrmNenkan>(nullptr, [this](bool on) { busy << on; });
        ui = view->Form();
        view->resize(1000, 640);
        // The fixed branch name is what LblTenpo and the print hook are expected to show.
        Scnenkan::SetBranchNameHook([] { return QStringLiteral("本店"); });
    }
    void TearDown() override
    {
        view.reset();
        NenkanYear::TearDown();
    }
    // The month reader of the view, failing June.
    void failJune(const std::function<void()> &inJune = {})
    {
        // The swapped reader fails month 6 with a fixed error. inJune runs before that, so it can
        // throw instead, and every other month goes to the real reader.
        view->SetMonthReader(
            [this, inJune](int year, int month, Scnenkan::TMonthFigures &f, QString &error) {
                if (month == 6) {
                    if (inJune)
                        inJune();
                    error = QStringLiteral("6月を読み込めませんでした。");
                    return false;
                }
                return reader.Read(year, month, f, error);
            });
    }

    Scnenkan::TNenkanMonthReader reader;
    std::unique_ptr<TFrmNenkan> view;
    Ui::TFrmNenkan *ui = nullptr;
    QList<bool> busy;
};

TEST_F(AnnualView, ComputesTheYearAndLeavesTheLoadedMonthAsItWas)
{
    // Read before showing, so the test can prove that computing the year leaves this cell and its
    // undo history alone.
    const int changedCell = QelDataBuffer->GetHitoKinmu(1, 7, 70);
    failJune();
    ui->SpbShow->click();

    TNenkanCounter &n = *NenkanCounter;
    EXPECT_EQ(n.GetYosan(key(3)), 300000);
    EXPECT_EQ(n.GetYosan(key(6)), 0) << "a month that failed counts no budget";
    EXPECT_EQ(n.GetYosan(key(9)), 500000);
    EXPECT_EQ(n.GetYosan(key(12)), 734000);
    EXPECT_DOUBLE_EQ(n.GetYotei(key(9)), septemberCost) << "the saved plan, not the unsaved change";
    EXPECT_EQ(n.GetJisseki(key(3)), 8000);
    // Only March, September and December count here: 300000 + 500000 + 734000. The failed June
    // adds nothing.
    EXPECT_EQ(n.SumYosan, 1534000);
    // 734000 is the largest amount, and the scale rule above turns it into a top of 1000000.
    EXPECT_EQ(n.ScaleTop, 1000000);
    EXPECT_DOUBLE_EQ(n.AveYosan, 1534000.0 / 3);
    EXPECT_EQ(ui->LblSum1->text(), QStringLiteral("年間予算金額合計：¥1,534,000"));
    EXPECT_EQ(ui->LblSum3->text(), QStringLiteral("年間実績金額合計：¥8,000"));
    EXPECT_TRUE(ui->LblTenpo->text().endsWith(QStringLiteral("名：本店")))
        << ui->LblTenpo->text().toStdString();
    EXPECT_EQ(ui->MSMain->Cells(1, 0), QString::number(Scnenkan::MonthKey(2005, 1)));
    // MonthKeyDate undoes MonthKey, so row 12 of the grid is December of the shown year.
    EXPECT_EQ(Scnenkan::MonthKeyDate(ui->MSMain->Cells(12, 0).toInt()), QDate(2005, 12, 1));
    EXPECT_TRUE(ui->MSMain->isVisibleTo(view.get()));
    EXPECT_TRUE(ui->SpbPrint->isEnabled());

    EXPECT_EQ(messages, QStringList{QStringLiteral("6月を読み込めませんでした。")});
    // Busy is switched on once and off once, even though one month failed.
    EXPECT_EQ(busy, (QList<bool>{true, false}));
    EXPECT_EQ(ConfigBuffer->Year, 2005);
    EXPECT_EQ(ConfigBuffer->Month, 9);
    // Reading other months must not clear the unsaved-plan flag, nor move the loaded year or
    // month.
    EXPECT_TRUE(ConfigBuffer->PlanModified);
    EXPECT_EQ(QelDataBuffer->GetHitoKinmu(1, 7, 70), changedCell);
    // An empty result from Undo, together with the cell changing afterwards, shows that the year's
    // reading kept the undo history.
    EXPECT_TRUE(QelDataBuffer->Undo().isEmpty());
    EXPECT_NE(QelDataBuffer->GetHitoKinmu(1, 7, 70), changedCell) << "the undo history stays";
}

TEST_F(AnnualView, ADamagedDayFileIsNamedAndCountsAsAnEmptyDayOfAMonthThatStillCounts)
{
    // March has a budget and a result but no plan; in September the damaged
    // day is the one day that staff member 2 works.
    for (const char *day : {"20050315", "20050904"})
        ASSERT_TRUE(TestFiles::WriteAll(
            CurrentDataFolder + QLatin1String(day) + QStringLiteral(".bin"), "not a day file"));
    // Each damaged file is reported by name, in date order, and its day counts as empty. Reading
    // goes on, and the print button still ends up enabled.
    ui->SpbShow->click();

    TNenkanCounter &n = *NenkanCounter;
    EXPECT_EQ(n.GetYosan(key(3)), 300000);
    EXPECT_EQ(n.GetJisseki(key(3)), 8000);
    EXPECT_EQ(n.GetYosan(key(9)), 500000);
    EXPECT_GT(n.GetYotei(key(9)), 0) << "the days that were read still count";
    EXPECT_LT(n.GetYotei(key(9)), septemberCost) << "the damaged day counts as empty";
    // June now reads, so compared with the 1534000 of the first test it contributes 999999.
    EXPECT_EQ(n.SumYosan, 2533999);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("20050315.bin"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[1].contains(QStringLiteral("20050904.bin"))) << messages[1].toStdString();
    EXPECT_TRUE(ui->SpbPrint->isEnabled());
}

// The exception leaves through the reader, and the view must still undo everything it set up. That
// means busy off, no override cursor, no waiter shown, the grid hidden and print disabled.
TEST_F(AnnualView, AnExceptionMidwayRestoresTheBusyStateCursorAndWaiter)
{
    failJune([] { throw Exception(QStringLiteral("途中で止まりました。")); });
    ui->SpbShow->click();
    // The exception's own text becomes the only message.
    EXPECT_EQ(messages, QStringList{QStringLiteral("途中で止まりました。")});
    EXPECT_EQ(busy, (QList<bool>{true, false}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(KickAndKill->IsShowing());
    EXPECT_FALSE(ui->MSMain->isVisibleTo(view.get()));
    EXPECT_FALSE(ui->SpbPrint->isEnabled());
    EXPECT_TRUE(ConfigBuffer->PlanModified);
}

TEST_F(AnnualView, PrintsWithTheMonthKeysAndTheBranchName)
{
    ui->SpbPrint->setEnabled(true);
    ui->SpbPrint->click();
    // With the button forced on but no report computed, a click does nothing and reports nothing.
    EXPECT_TRUE(messages.isEmpty()) << "no report yet: nothing happens";

    QStringList heading;
    QString branch;
    Scnenkan::SetPrintNenkanGraphHook(
        [&](QWidget *, const QStringList &h, const QString &b) { heading = h, branch = b; });
    ui->SpbShow->click();
    ui->SpbPrint->click();
    // Entry 0 is the caption and entries 1 to 12 are the month keys.
    ASSERT_EQ(heading.size(), 14);
    EXPECT_EQ(heading[0], QStringLiteral("給与対象月"));
    EXPECT_EQ(heading[1], QString::number(key(1)));
    EXPECT_EQ(heading[12], QString::number(key(12)));
    EXPECT_EQ(branch, QStringLiteral("本店"));
}

TEST_F(AnnualView, PreviousYearAsksForUnsavedPlanChangesAndShowsThatYear)
{
    // Cancel at the unsaved-changes question leaves the loaded year, and busy stays empty because
    // no month was read.
    answers = {Seams::IdCancel};
    ui->SbtnPrevYear->click();
    EXPECT_EQ(ConfigBuffer->Year, 2005) << "cancelled: the plan stays loaded";
    EXPECT_TRUE(busy.isEmpty());

    // No discards the changes and moves to 2004. The month stays 9, and the sum is 0 because the
    // fixture has no 2004 amounts.
    answers = {Seams::IdNo};
    ui->SbtnPrevYear->click();
    EXPECT_EQ(ConfigBuffer->Year, 2004);
    EXPECT_EQ(ConfigBuffer->Month, 9);
    EXPECT_EQ(ui->MSMain->Cells(1, 0), QString::number(Scnenkan::MonthKey(2004, 1)));
    EXPECT_EQ(NenkanCounter->SumYosan, 0);
}
