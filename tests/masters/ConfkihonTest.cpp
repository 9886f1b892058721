/*
 * Tests the basic-settings form and its rule functions: the week start's stored value, the pay-day
 * conflict check and the preview of a month's pay period. The fixture reads and writes M_SYSTEM
 * rows by SYS_NO, with the company name kept in TITLE of row 10010. Its helpers set a control and
 * then call the form's shared change handler with that control, so each change goes through the
 * checks that enable or disable 保存. Form tests load values with FormShow, change controls, and
 * then check what btnKihonExecClick writes, what the change counter records and which messages or
 * questions appear.
 */
#include "masters/Confkihon.h"
#include "tests/masters/MastersFixture.h"
#include "ui_Confkihon.h"

namespace {

class BasicSettings : public MastersTest {
protected:
    void setVal(int sysNo, int val)
    {
        exec(QStringLiteral("UPDATE M_SYSTEM SET VAL=? WHERE SYS_NO=?"), {val, sysNo});
    }
    int val(int sysNo)
    {
        return value(QStringLiteral("SELECT VAL FROM M_SYSTEM WHERE SYS_NO=?"), {sysNo}).toInt();
    }
    void setCompany(const QString &name)
    {
        exec(QStringLiteral("UPDATE M_SYSTEM SET TITLE=? WHERE SYS_NO=10010"), {name});
    }
    // Chooses a combo item as the user does.
    static void choose(TconfkihonForm &form, QComboBox *combo, int index)
    {
        combo->setCurrentIndex(index);
        // The handler takes the changed control as its argument, so the control passed decides
        // what the form re-checks.
        form.cmbShimebiChange(combo);
    }
    static void click(TconfkihonForm &form, QRadioButton *radio)
    {
        radio->setChecked(true);
        form.cmbShimebiChange(radio);
    }
};

} // namespace

TEST(BasicSettingRules, WeekStartShowsTheFirstDayAndStoresSundayAsSeven)
{
    // Only Sunday differs: item 0 is stored as 7, and items 1 to 6 are stored as the same number.
    const int stored[] = {7, 1, 2, 6};
    const int item[] = {0, 1, 2, 6};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Confkihon::WeekStartItem(stored[i]), item[i]);
        EXPECT_EQ(Confkihon::WeekStartValue(item[i]), stored[i]);
    }
}

TEST(BasicSettingRules, PayDayBeforeTheClosingDayConflictsOnlyInTheSameMonth)
{
    struct Case {
        int payMonth, closing, payDay;
        bool conflict;
    };
    // Here closing and payDay are combo indexes, so 19 is the 20th; payMonth 0 is this month and 1
    // the next, and 28 on both sides is month end, where no conflict arises.
    const Case cases[] = {
        {0, 19, 14, true},  // closing 20, pay 15 this month
        {0, 19, 19, false}, // the same day
        {1, 19, 14, false}, // next month
        {0, 28, 28, false}, // month end both
        {0, 28, 27, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Confkihon::PayDayConflict(c.payMonth, c.closing, c.payDay), c.conflict)
            << c.payMonth << " " << c.closing << " " << c.payDay;
}

TEST(BasicSettingRules, PreviewNamesTheMonthAndItsPayPeriodByEitherBase)
{
    const QDate april10(2026, 4, 10);
    struct Case {
        QDate day;
        int closing, base;
        const char *month, *period;
    };
    // Base -1 names a period by the month it ends in, base 0 by the month it starts in, so April
    // 10 with closing 20 falls in March 21 to April 20 or April 21 to May 20; a closing of 29
    // gives the whole calendar month either way.
    const Case cases[] = {
        {april10, 20, -1, "令和8年 4月分", "8/ 3/21～8/ 4/20"},
        {april10.addMonths(1), 20, -1, "令和8年 5月分", "8/ 4/21～8/ 5/20"},
        {april10, 20, 0, "令和8年 4月分", "8/ 4/21～8/ 5/20"},
        {april10, 29, 0, "令和8年 4月分", "8/ 4/ 1～8/ 4/30"},
        {april10, 29, -1, "令和8年 4月分", "8/ 4/ 1～8/ 4/30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.period);
        const auto preview = Confkihon::PreviewOf(c.day, c.closing, c.base);
        EXPECT_EQ(preview.Month, QString::fromUtf8(c.month));
        EXPECT_EQ(preview.Period, QString::fromUtf8(c.period));
    }
}

TEST_F(BasicSettings, StoredValuesShowInTheControlsAndOnlyChangesAreWritten)
{
    setCompany(QStringLiteral("山田商店"));
    // 10002 at 7 shows Sunday first; 10008 at 1 is next month; 10022 at 30 checks RbtnMarume30;
    // 10024 at -1 checks the last-day base; 10003 and 10007 have no control on the form.
    const std::pair<int, int> rows[] = {{10002, 7},  {10001, 20}, {10008, 1}, {10009, 25},
                                        {10022, 30}, {10019, 0},  {10020, 1}, {10024, -1},
                                        {10003, 4},  {10007, 9}};
    for (auto [sysNo, v] : rows)
        setVal(sysNo, v);
    TconfkihonForm form;
    // A fixed preview day keeps the period labels the same on every run.
    form.SetPreviewDay(QDate(2026, 4, 10));
    form.FormShow();
    Ui::TconfkihonForm *ui = form.Form();
    EXPECT_EQ(ui->EditCompanyName->text(), QStringLiteral("山田商店"));
    EXPECT_EQ(ui->cmbLastYoubi->currentText(), QStringLiteral("日"));
    EXPECT_EQ(ui->LblShimebi->text(), QStringLiteral("20日"));
    EXPECT_EQ(ui->ComboShiharaibi1->currentText(), QStringLiteral("翌月"));
    EXPECT_EQ(ui->ComboShiharaibi2->currentText(), QStringLiteral("25日"));
    EXPECT_TRUE(ui->RbtnMarume30->isChecked());
    EXPECT_TRUE(ui->RbtnRoundOutFirst0->isChecked());
    EXPECT_TRUE(ui->RbtnRoundOutEnd1->isChecked());
    EXPECT_TRUE(ui->RbtnGatudoLastBase->isChecked());
    EXPECT_EQ(ui->LblKikan1->text(), QStringLiteral("8/ 3/21～8/ 4/20"));
    // Just after loading nothing differs from the stored values, so save and rollback are both
    // disabled.
    EXPECT_FALSE(ui->btnKihonExec->isEnabled());
    EXPECT_FALSE(ui->btnKihonRollback->isEnabled());

    // Switching the base shows the periods of the other naming at once.
    click(form, ui->RbtnGatudoFirstBase);
    EXPECT_EQ(ui->LblKikan1->text(), QStringLiteral("8/ 4/21～8/ 5/20"));
    EXPECT_EQ(ui->LblKikan2->text(), QStringLiteral("8/ 5/21～8/ 6/20"));
    click(form, ui->RbtnGatudoLastBase);

    // A change made and taken back writes nothing.
    choose(form, ui->cmbLastYoubi, 1);
    choose(form, ui->cmbLastYoubi, 0);
    int before = changes();
    ASSERT_TRUE(form.btnKihonExecClick());
    EXPECT_EQ(changes(), before);

    choose(form, ui->cmbLastYoubi, 1);
    click(form, ui->RbtnMarume15);
    // The leading full-width space and trailing space are trimmed before the title is stored.
    ui->EditCompanyName->setText(QStringLiteral("　山田商店 本店 "));
    before = changes();
    ASSERT_TRUE(form.btnKihonExecClick());
    EXPECT_EQ(val(10002), 1);
    EXPECT_EQ(val(10022), 15);
    EXPECT_EQ(value(QStringLiteral("SELECT TITLE FROM M_SYSTEM WHERE SYS_NO=10010")),
              QStringLiteral("山田商店 本店"));
    // Three writes, one for each changed setting: the week start, the rounding and the title.
    EXPECT_EQ(changes() - before, 3);
    // The settings not on the screen are written back as read.
    for (auto [sysNo, v] : {std::pair{10001, 20}, {10009, 25}, {10003, 4}, {10007, 9}, {10024, -1}})
        EXPECT_EQ(val(sysNo), v) << sysNo;
    EXPECT_FALSE(ui->btnKihonExec->isEnabled());
    EXPECT_TRUE(messages.isEmpty());

    // Sunday as the first day is stored as 7.
    choose(form, ui->cmbLastYoubi, 0);
    ASSERT_TRUE(form.btnKihonExecClick());
    EXPECT_EQ(val(10002), 7);
}

TEST_F(BasicSettings, PayDayBeforeTheClosingDayIsRefusedFromEitherCombo)
{
    const QString message = QStringLiteral(
        "賃金支払日が「当月」のため、賃金締切日よりも賃金支払日の方が早くなっています。");
    setCompany(QStringLiteral("山田商店"));
    setVal(10001, 20);
    TconfkihonForm form;
    form.FormShow();
    Ui::TconfkihonForm *ui = form.Form();

    // Combo index 14 is the 15th, which is allowed when it is paid next month.
    choose(form, ui->ComboShiharaibi2, 14); // the 15th, paid next month: fine
    EXPECT_TRUE(ui->btnKihonExec->isEnabled());
    EXPECT_TRUE(messages.isEmpty());
    choose(form, ui->ComboShiharaibi1, 0); // now this month
    EXPECT_EQ(texts(), QStringList{message});
    EXPECT_FALSE(ui->btnKihonExec->isEnabled());
    // Each change that still conflicts raises the message again.
    choose(form, ui->ComboShiharaibi2, 13);
    EXPECT_EQ(texts(), (QStringList{message, message}));
    EXPECT_FALSE(ui->btnKihonExec->isEnabled());
    // Closing the form with 保存 disabled asks nothing.
    EXPECT_TRUE(form.FormCloseQuery());
    EXPECT_EQ(messages.size(), 2);

    // Index 19 is the 20th, the same as the closing day, so the conflict clears silently.
    choose(form, ui->ComboShiharaibi2, 19); // the 20th
    EXPECT_EQ(messages.size(), 2);
    EXPECT_TRUE(ui->btnKihonExec->isEnabled());

    // An empty company name keeps 保存 disabled as well.
    ui->EditCompanyName->setText(QStringLiteral("　 "));
    form.cmbShimebiChange(ui->EditCompanyName);
    EXPECT_FALSE(ui->btnKihonExec->isEnabled());

    form.btnKihonRollbackClick();
    // Rollback brings back the values read at load: index 28 for the pay day, the stored name, and
    // rollback disabled again.
    EXPECT_EQ(ui->ComboShiharaibi2->currentIndex(), 28);
    EXPECT_EQ(ui->EditCompanyName->text(), QStringLiteral("山田商店"));
    EXPECT_FALSE(ui->btnKihonRollback->isEnabled());
}

TEST_F(BasicSettings, MonthEndClosingAndPayDayInTheSameMonthAreAccepted)
{
    setCompany(QStringLiteral("山田商店"));
    TconfkihonForm form;
    form.FormShow();
    Ui::TconfkihonForm *ui = form.Form();
    // With the fixture's stored closing and pay days, switching the pay month to this month raises
    // no conflict.
    choose(form, ui->ComboShiharaibi1, 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(ui->btnKihonExec->isEnabled());
}

TEST_F(BasicSettings, TheCloseQuestionClosesOnlyAfterASuccessfulSave)
{
    setCompany(QStringLiteral("山田商店"));
    TconfkihonForm form;
    form.show();
    Ui::TconfkihonForm *ui = form.Form();
    const QString question = QStringLiteral("変更が保存されていません。保存しますか？");

    choose(form, ui->cmbLastYoubi, 3);
    // The queued answer goes to the close question; Cancel keeps the form open, and Yes is the
    // question's default button.
    answers = {Seams::IdCancel};
    EXPECT_FALSE(form.FormCloseQuery());
    ASSERT_EQ(texts(), QStringList{question});
    EXPECT_EQ(messages[0].defaultButton, int(Seams::IdYes));

    // A save that fails keeps the form open with what the user chose.
    exec(QStringLiteral("ALTER TABLE M_SYSTEM RENAME TO M_SYSTEM_GONE"));
    messages.clear();
    answers = {Seams::IdYes};
    ui->btnExit1->click();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1].kind, Seams::MessageKind::Error);
    EXPECT_EQ(ui->cmbLastYoubi->currentIndex(), 3);
    EXPECT_TRUE(ui->btnKihonExec->isEnabled());

    // With the table back, Yes saves index 3 and the form closes.
    exec(QStringLiteral("ALTER TABLE M_SYSTEM_GONE RENAME TO M_SYSTEM"));
    answers = {Seams::IdYes};
    ui->btnExit1->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(val(10002), 3);
}

TEST_F(BasicSettings, NoClosesWithoutSaving)
{
    setCompany(QStringLiteral("山田商店"));
    TconfkihonForm form;
    form.show();
    choose(form, form.Form()->cmbLastYoubi, 3);
    answers = {Seams::IdNo};
    form.Form()->btnExit1->click();
    EXPECT_FALSE(form.isVisible());
    // No closes without writing, so 10002 keeps the fixture's value of 1.
    EXPECT_EQ(val(10002), 1);
}
