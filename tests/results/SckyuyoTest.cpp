#include "tests/results/SlipScreenFixture.h"

#include "platform/PrintSeam.h"
#include "tests/platform/PdfText.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

TEST_F(SlipScreen, TheListFollowsModeKanaTabVersionsAndStoredStates)
{
    // 4's slip is committed on the 18th with results changed on the 17th; 3
    // has a slip calculated but the results changed since.
    exec(QStringLiteral("UPDATE M_HITO_JISSEKI SET JFLAG = 5, JFLAG_DATE = ?, JISSEKI_DATE = ?, "
                        "NEED_SAIKEISAN = 0 WHERE HITO_NO = 4"),
         {today - 1, today - 2});
    exec(QStringLiteral("UPDATE M_HITO_JISSEKI SET JFLAG = 1, JFLAG_DATE = ? WHERE HITO_NO = 3"),
         {today - 1});
    struct Case {
        const char *what;
        bool daily;
        int tab;
        int dayButton; // daily: the weekday button of the week of the 19th
        QStringList rows;
    };
    const QString worked = QStringLiteral("3/19 に修正");
    const Case cases[] = {
        {"monthly, everyone",
         false,
         11,
         0,
         {"1|A-01|山田|3/4 まで入力済|" + worked + "|必要あり|",
          "3|A-03|鈴木|3/12 まで入力済|" + worked + "|必要あり|3/18 に計算済",
          // Rows of the days after 4 left are still his monthly rows.
          "4|A-04|田中|3/20 まで入力済|3/17 に修正||3/18 に確定済", "5|A-05|伊藤||||"}},
        {"monthly, さ行",
         false,
         2,
         0,
         {"3|A-03|鈴木|3/12 まで入力済|" + worked + "|必要あり|3/18 に計算済"}},
        {"monthly, な行: nobody", false, 4, 0, {}},
        {"daily, Wednesday 19th: no row that day", true, 11, 2, {"2|A-02|佐藤||||"}},
        {"daily, Wednesday 5th", true, 11, -1, {"2|A-02|佐藤|3/5 入力済|" + worked + "|必要あり|"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        (c.daily ? ui->RBDay : ui->RBMonth)->setChecked(true);
        if (c.dayButton < 0) {
            ui->SbDatePrev->click();
            ui->SbDatePrev->click();
            ui->SbDate02->click();
        }
        ui->TabFuri->setCurrentIndex(c.tab);
        form->FillStaffGrid();
        QStringList expected = c.rows;
        expected.sort();
        EXPECT_EQ(listed().join(u'\n').toStdString(), expected.join(u'\n').toStdString());
        EXPECT_EQ(ui->SpbSelect->isEnabled(), !c.rows.isEmpty());
        ui->TabFuri->setCurrentIndex(11);
    }

    // A row without results cannot be opened; the selection survives a refill.
    ui->RBMonth->setChecked(true);
    selectStaff(5);
    ui->SpbSelect->click();
    EXPECT_FALSE(form->SlipOpen());
    ui->TabFuri->setCurrentIndex(11);
    EXPECT_EQ(ui->MSStaff->Cells(0, ui->MSStaff->Row()), QStringLiteral("5"));

    // A month without staff lists nobody and opens nothing.
    exec(QStringLiteral("DELETE FROM M_HITO_RIREKI"));
    exec(QStringLiteral("DELETE FROM M_HITO"));
    load(2025, 3);
    form->FillStaffGrid();
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(ui->SpbSelect->isEnabled());
    ui->MSStaff->FocusCell(0, 1);
    form->SpbSelectClick();
    EXPECT_FALSE(form->SlipOpen());
}

// The staff states cannot be read: the user is told, the list still shows
// the staff, and the next refill after the fault reads them again.
TEST_F(SlipScreen, UnreadableStatesAreShownAndTheListStaysUsable)
{
    form->FillStaffGrid();
    const QStringList before = listed();
    ASSERT_FALSE(before.isEmpty());
    messages.clear();
    exec(QStringLiteral("ALTER TABLE M_HITO_JISSEKI RENAME TO M_HITO_JISSEKI_AWAY"));
    form->FillStaffGrid();
    exec(QStringLiteral("ALTER TABLE M_HITO_JISSEKI_AWAY RENAME TO M_HITO_JISSEKI"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(messages[0].isEmpty());
    const auto numbers = [](const QStringList &rows) {
        QStringList n;
        for (const QString &row : rows)
            n << row.section(u'|', 0, 0);
        return n;
    };
    EXPECT_EQ(numbers(listed()), numbers(before));
    messages.clear();
    form->FillStaffGrid();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(listed(), before);
}

TEST_F(SlipScreen, DayButtonsShowTheWeeksOfThePeriodFromTheWeekOfToday)
{
    ui->RBDay->setChecked(true);
    struct Case {
        QDate first, last, today;
        int week, day;
        const char *buttons; // shown captions of the week, by day button
        bool prev, next;
    };
    const Case cases[] = {
        // Saturday start: the first week holds two days.
        {{2025, 3, 1}, {2025, 3, 31}, {2025, 3, 2}, 0, 6, "-,-,-,-,-,1日(土),2日(日)", false, true},
        {{2025, 3, 1},
         {2025, 3, 31},
         {2025, 3, 19},
         3,
         2,
         "17日(月),18日(火),19日(水),20日(木),21日(金),22日(土),23日(日)",
         true,
         true},
        {{2025, 3, 1}, {2025, 3, 31}, {2025, 3, 31}, 5, 0, "31日(月),-,-,-,-,-,-", true, false},
        // Monday start, a period that ends on a Sunday.
        {{2025, 9, 1},
         {2025, 9, 28},
         {2025, 3, 28},
         3,
         6,
         "22日(月),23日(火),24日(水),25日(木),26日(金),27日(土),28日(日)",
         true,
         false},
        // Today's day is in no date of the period: the first week, its first day.
        {{2025, 4, 2},
         {2025, 4, 30},
         {2025, 3, 31},
         0,
         2,
         "-,-,2日(水),3日(木),4日(金),5日(土),6日(日)",
         false,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today.toString().toStdString() + " in " + c.first.toString().toStdString());
        ConfigBuffer->PeriodStart = c.first;
        ConfigBuffer->PeriodEnd = c.last;
        Clock::SetToday(c.today);
        form->BuildDateTable();
        form->ShowDateButtons();
        EXPECT_EQ(form->Week(), c.week);
        EXPECT_EQ(form->Day(), c.day);
        QStringList shown;
        for (QAbstractButton *b : {ui->SbDate00, ui->SbDate01, ui->SbDate02, ui->SbDate03,
                                   ui->SbDate04, ui->SbDate05, ui->SbDate06})
            shown << (b->isVisible() ? b->text() : QStringLiteral("-"));
        EXPECT_EQ(shown.join(u','), QString::fromUtf8(c.buttons));
        EXPECT_EQ(ui->SbDatePrev->isVisible(), c.prev);
        EXPECT_EQ(ui->SbDateNext->isVisible(), c.next);
    }

    // Every date of periods starting on each weekday stands once, under its weekday.
    for (int start = 1; start <= 7; ++start) {
        SCOPED_TRACE(start);
        ConfigBuffer->PeriodStart = QDate(2025, 3, start);
        ConfigBuffer->PeriodEnd = QDate(2025, 3, start).addDays(30);
        form->BuildDateTable();
        QList<QDate> seen;
        for (int i = 0; i < 49; ++i) {
            const QDate d = form->DateTable()[size_t(i)];
            if (!d.isValid())
                continue;
            EXPECT_EQ(d.dayOfWeek(), i % 7 + 1);
            seen << d;
        }
        ASSERT_EQ(seen.size(), 31);
        for (int i = 0; i < 31; ++i)
            EXPECT_EQ(seen[i], ConfigBuffer->PeriodStart.addDays(i));
    }

    // Moving back a week presses Sunday; forward, Monday.
    ConfigBuffer->PeriodStart = QDate(2025, 3, 1);
    ConfigBuffer->PeriodEnd = QDate(2025, 3, 31);
    Clock::SetToday(QDate(2025, 3, 19));
    form->BuildDateTable();
    form->ShowDateButtons();
    ui->SbDatePrev->click();
    EXPECT_EQ(form->GetTargetDate(), QDate(2025, 3, 16));
    EXPECT_TRUE(ui->SbDate06->isChecked());
    ui->SbDateNext->click();
    EXPECT_EQ(form->GetTargetDate(), QDate(2025, 3, 17));
    ui->SbDate04->click();
    EXPECT_EQ(form->GetTargetDate(), QDate(2025, 3, 21));
    EXPECT_TRUE(ui->SbDate04->font().bold());
    EXPECT_FALSE(ui->SbDate00->font().bold());
}

TEST_F(SlipScreen, TypedAmountsKeepDigitsUpdateTotalsAndShowSeparatorsOnLeaving)
{
    open(1);
    ASSERT_TRUE(form->SlipOpen());
    QLineEdit *tax = edit("KOJO_JUMINZEI");
    form->SIKYUBI_YEnter(tax);
    // Totals follow every key.
    const QStringList sums = {"1", "12", "123", "1,234", "12,345"};
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(tax, char('1' + i));
        EXPECT_EQ(label("KOJOGOKEI"), sums[i]);
    }
    QTest::keyClicks(tax, QStringLiteral("a-,. "));
    EXPECT_EQ(tax->text(), QStringLiteral("12345")) << "only digits are taken";
    QTest::keyClicks(tax, QStringLiteral("678"));
    EXPECT_EQ(tax->text(), QStringLiteral("1234567")) << "seven digits at most";
    QTest::keyClick(tax, Qt::Key_Backspace);
    QTest::keyClick(tax, Qt::Key_Backspace);
    form->SIKYUBI_YExit(tax);
    EXPECT_EQ(tax->text(), QStringLiteral("12,345"));
    EXPECT_EQ(field("KOJO_JUMINZEI"), QStringLiteral("12345"));
    form->SIKYUBI_YEnter(tax);
    EXPECT_EQ(tax->text(), QStringLiteral("12345"));
    form->SIKYUBI_YExit(tax);
    EXPECT_EQ(tax->text(), QStringLiteral("12,345"));

    // A program-set "1,234,567" is not cut by the limit.
    typeInto("KOJOVALUE1", QStringLiteral("1234567"));
    EXPECT_EQ(edit("KOJOVALUE1")->text(), QStringLiteral("1,234,567"));

    for (const QString &text : {QStringLiteral("0"), QStringLiteral("000"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        typeInto("KOJO_JUMINZEI", QStringLiteral("5"));
        typeInto("KOJO_JUMINZEI", text);
        EXPECT_EQ(tax->text(), QString());
        EXPECT_EQ(field("KOJO_JUMINZEI"), QStringLiteral("0"));
    }
    EXPECT_EQ(label("KOJOGOKEI"), QStringLiteral("1,234,567"));
    // Income tax is not deducted from member 1: its input stays off.
    EXPECT_FALSE(edit("KOJO_SYOTOKUZEI")->isEnabled());
    EXPECT_EQ(edit("KOJO_SYOTOKUZEI")->palette().color(QPalette::Base),
              Fjutil::BgrToColor(ColorSettings.DisabledColor));
    EXPECT_TRUE(edit("KOJO_KENKOHOKEN")->isEnabled());
}

TEST_F(SlipScreen, OpenTypeSaveRecalculateCommitUncommitClose)
{
    open(1);
    ASSERT_TRUE(form->SlipOpen());
    EXPECT_EQ(busyCalls, QList<bool>{true});
    EXPECT_TRUE(form->Modified()) << "a fresh calculation is unsaved";
    EXPECT_FALSE(ui->MSStaff->isEnabled());
    EXPECT_FALSE(ui->SpbSelect->isEnabled());
    EXPECT_TRUE(ui->SpbRecalc->isEnabled());
    EXPECT_TRUE(ui->SpbCommit->isEnabled());
    EXPECT_FALSE(ui->SpbRollback->isEnabled());
    EXPECT_EQ(label("SIMEI"), QStringLiteral("山田"));
    EXPECT_EQ(label("KINTAI_HEI"), QStringLiteral("16.00"));
    EXPECT_EQ(label("SIKYU_KIHON"), QStringLiteral("16,000"));
    EXPECT_EQ(label("LblSikyubi"), QStringLiteral("支給日　令和"));
    const QDate pay = ConfigBuffer->PayDate;
    ASSERT_EQ(pay.year(), 2025);
    EXPECT_EQ(edit("SIKYUBI_Y")->text() + u'/' + edit("SIKYUBI_M")->text() + u'/' +
                  edit("SIKYUBI_D")->text(),
              QStringLiteral("7/%1/%2").arg(pay.month()).arg(pay.day()));

    // Typed and saved: every row of the month holds the slip; the list row
    // shows the stored state at once.
    typeInto("KOJO_JUMINZEI", QStringLiteral("3000"));
    EXPECT_EQ(label("SASIHIKISIKYU"), QStringLiteral("13,000"));
    QLineEdit *juminzei = edit("KOJO_JUMINZEI");
    form->SIKYUBI_YEnter(juminzei);
    QTest::keyClick(juminzei, Qt::Key_End);
    QTest::keyClicks(juminzei, QStringLiteral("1")); // still being edited when saved
    ui->SpbSave->click();
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(juminzei->text(), QStringLiteral("30,001"));
    EXPECT_EQ(rows(1), (QStringList{"20250303 1 1 0 30001 37", "20250304 1 1 0 30001 37"}));
    EXPECT_EQ(form->CellText(6, ui->MSStaff->Row()), QStringLiteral("3/19 に計算済"));
    EXPECT_EQ(form->CellText(5, ui->MSStaff->Row()), QString());

    // Recalculating loses the typed amount and must be saved again.
    ui->SpbRecalc->click();
    EXPECT_TRUE(form->Modified());
    EXPECT_TRUE(form->Recalculated());
    EXPECT_EQ(juminzei->text(), QString());
    EXPECT_EQ(edit("SIKYUBI_Y")->text(), QStringLiteral("7"));
    typeInto("KOJO_JUMINZEI", QStringLiteral("2000"));

    // Commit saves first, then puts the month into the ledger.
    ui->SpbCommit->click();
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(rows(1), (QStringList{"20250303 5 1 0 2000 37", "20250304 5 1 0 2000 37"}));
    EXPECT_EQ(ledgerJuminzei(1), 2000);
    EXPECT_FALSE(ui->ScbMain->isEnabled());
    EXPECT_FALSE(ui->SpbCommit->isEnabled());
    EXPECT_FALSE(ui->SpbRecalc->isEnabled());
    EXPECT_TRUE(ui->SpbRollback->isEnabled());
    EXPECT_TRUE(form->SlipOpen());

    ui->SpbRollback->click();
    EXPECT_EQ(rows(1), (QStringList{"20250303 1 -1 0 2000 37", "20250304 1 -1 0 2000 37"}));
    EXPECT_EQ(ledgerJuminzei(1), -1);
    EXPECT_TRUE(ui->ScbMain->isEnabled());
    EXPECT_TRUE(ui->SpbCommit->isEnabled());
    EXPECT_FALSE(ui->SpbRollback->isEnabled());
    EXPECT_FALSE(edit("KOJO_SYOTOKUZEI")->isEnabled());

    ui->SpbCancel->click();
    EXPECT_FALSE(form->SlipOpen());
    EXPECT_EQ(busyCalls, (QList<bool>{true, false}));
    EXPECT_TRUE(ui->MSStaff->isEnabled());
    EXPECT_TRUE(ui->SpbSelect->isEnabled());
    EXPECT_EQ(label("SIMEI"), QString());
    EXPECT_EQ(juminzei->text(), QString());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    // Opened again, the stored slip comes back unmodified; committed, it
    // opens closed to input with only the uncommit.
    open(1);
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(juminzei->text(), QStringLiteral("2,000"));
    ui->SpbCommit->click();
    ui->SpbCancel->click();
    open(1);
    EXPECT_TRUE(form->SlipOpen());
    EXPECT_FALSE(ui->ScbMain->isEnabled());
    EXPECT_FALSE(ui->SpbCommit->isEnabled());
    EXPECT_FALSE(ui->SpbRecalc->isEnabled());
    EXPECT_TRUE(ui->SpbRollback->isEnabled());
    EXPECT_EQ(juminzei->text(), QStringLiteral("2,000"));
    ui->SpbRollback->click();
    EXPECT_TRUE(ui->ScbMain->isEnabled());
    typeInto("KOJO_JUMINZEI", QStringLiteral("2500"));
    ui->SpbSave->click();
    EXPECT_EQ(rows(1).value(0), QStringLiteral("20250303 1 1 0 2500 37"));
}

TEST_F(SlipScreen, FailuresKeepTheSlipAndTheStoredRows)
{
    // Results of a day without a time and of a day before the hire are named once.
    addResults(3, {5});
    exec(QStringLiteral("UPDATE M_HITO_JISSEKI SET JKINMUTIME = '' WHERE HITO_NO = 3 AND "
                        "YYYYMMDD = '20250312'"));
    form->FillStaffGrid();
    open(3);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("3/5"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("3/12"))) << messages[0].toStdString();
    messages.clear();
    ui->SpbRecalc->click();
    EXPECT_TRUE(messages.isEmpty());
    form->SetModified(false);
    ui->SpbCancel->click();

    open(1);
    const QStringList before = rows(1);

    // A pay date that is no date is refused with the focus on the wrong field.
    typeInto("SIKYUBI_M", QStringLiteral("2"));
    typeInto("SIKYUBI_D", QStringLiteral("30"));
    ui->SpbSave->click();
    EXPECT_EQ(messages.value(0), QStringLiteral("支給日を正しく入力してください。"));
    EXPECT_TRUE(form->Modified());
    ui->SpbCommit->click();
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(rows(1), before);
    typeInto("SIKYUBI_M", QStringLiteral("13"));
    messages.clear();
    ui->SpbSave->click();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(edit("SIKYUBI_M")->hasFocus());
    typeInto("SIKYUBI_M", QStringLiteral("4"));
    typeInto("SIKYUBI_D", QStringLiteral("25"));

    // A failing recalculation puts everything back.
    typeInto("KOJO_JUMINZEI", QStringLiteral("500"));
    form->SetModified(false);
    exec(QStringLiteral("ALTER TABLE M_HITO_JISSEKI RENAME TO M_HITO_JISSEKI_AWAY"));
    messages.clear();
    ui->SpbRecalc->click();
    exec(QStringLiteral("ALTER TABLE M_HITO_JISSEKI_AWAY RENAME TO M_HITO_JISSEKI"));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(field("KOJO_JUMINZEI"), QStringLiteral("500"));
    EXPECT_EQ(edit("KOJO_JUMINZEI")->text(), QStringLiteral("500"));
    EXPECT_EQ(label("KOJOGOKEI"), QStringLiteral("500"));

    // Saved, then the results change: commit is refused until recalculated.
    form->SetModified(true);
    ui->SpbSave->click();
    exec(QStringLiteral("UPDATE M_HITO_JISSEKI SET NEED_SAIKEISAN = 1 WHERE HITO_NO = 1"));
    const QStringList saved = rows(1);
    messages.clear();
    ui->SpbCommit->click();
    EXPECT_EQ(messages,
              QStringList{QStringLiteral(
                  "勤務実績が修正されています。給与計算を再実行してから確定してください。")});
    EXPECT_EQ(rows(1), saved);
    EXPECT_TRUE(ui->SpbCommit->isEnabled());

    // A failing save on close asks; No keeps the slip open, Yes closes it unsaved.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON M_HITO_JISSEKI "
                        "BEGIN SELECT RAISE(ABORT, '書き込めません'); END"));
    typeInto("KOJO_JUMINZEI", QStringLiteral("700"));
    messages.clear();
    answers = {Seams::IdNo};
    ui->SpbCancel->click();
    EXPECT_TRUE(form->SlipOpen());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("書き込めません")));
    EXPECT_EQ(messages[1], QStringLiteral("変更の保存に失敗しました。保存せずに閉じますか？"));
    answers = {Seams::IdYes};
    ui->SpbCancel->click();
    EXPECT_FALSE(form->SlipOpen());
    EXPECT_EQ(rows(1), saved);
}

TEST_F(SlipScreen, ThePayDateShowsTheEraOfItsOwnDate)
{
    struct Case {
        int storedYear, month, day;
        const char *caption;
        const char *shownYear;
    };
    const Case cases[] = {{37, 4, 29, "支給日　令和", "7"},
                          {31, 4, 30, "支給日　平成", "31"},
                          {31, 5, 1, "支給日　令和", "1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shownYear);
        exec(QStringLiteral("UPDATE M_HITO_JISSEKI SET JFLAG = 1, SIKYUBI_Y = ?, SIKYUBI_M = ?, "
                            "SIKYUBI_D = ? WHERE HITO_NO = 1"),
             {c.storedYear, c.month, c.day});
        form->FillStaffGrid();
        open(1);
        ASSERT_TRUE(form->SlipOpen());
        EXPECT_EQ(label("LblSikyubi"), QString::fromUtf8(c.caption));
        EXPECT_EQ(edit("SIKYUBI_Y")->text(), QString::fromUtf8(c.shownYear));
        // Saved again as shown, the stored year stays.
        form->SetModified(true);
        ui->SpbSave->click();
        EXPECT_EQ(rows(1).value(0).section(u' ', 5), QString::number(c.storedYear));
        ui->SpbCancel->click();
    }
    // Typing the first year of 令和 in April 2019 turns the caption to 平成 31.
    form->FillStaffGrid();
    open(1);
    typeInto("SIKYUBI_Y", QStringLiteral("1"));
    typeInto("SIKYUBI_M", QStringLiteral("4"));
    typeInto("SIKYUBI_D", QStringLiteral("30"));
    EXPECT_EQ(label("LblSikyubi"), QStringLiteral("支給日　平成"));
    EXPECT_EQ(edit("SIKYUBI_Y")->text(), QStringLiteral("31"));
    ui->SpbSave->click();
    EXPECT_EQ(rows(1).value(0).section(u' ', 5), QStringLiteral("31"));
}

TEST_F(SlipScreen, EnterMovesOnAndPrintingAChangedSlipSavesItFirst)
{
    open(1);
    ASSERT_TRUE(edit("SIKYUBI_Y")->hasFocus());
    QTest::keyClick(edit("SIKYUBI_Y"), Qt::Key_Return);
    EXPECT_TRUE(edit("SIKYUBI_M")->hasFocus());

    typeInto("KOJO_JUMINZEI", QStringLiteral("900"));
    ASSERT_TRUE(form->Modified());
    // The print dialog is answered with Cancel; the slip was saved before it.
    bool saved = false;
    PrintSeam::SetPrintResponder([&](QWidget *, QPrinter &) {
        saved = !form->Modified();
        return false;
    });
    ui->SpbPrint->click();
    PrintSeam::SetPrintResponder({});
    EXPECT_TRUE(saved);
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(rows(1).value(0).section(u' ', 4, 4), QStringLiteral("900"));
    EXPECT_TRUE(form->SlipOpen());
}

TEST_F(SlipScreen, ADailySlipCoversItsOneDayAndIsPaidToday)
{
    addResults(2, {6});
    ui->RBDay->setChecked(true);
    ui->SbDatePrev->click();
    ui->SbDatePrev->click();
    ui->SbDate02->click(); // Wednesday 5 March
    ASSERT_EQ(form->GetTargetDate(), QDate(2025, 3, 5));
    open(2);
    ASSERT_TRUE(form->SlipOpen());
    EXPECT_EQ(edit("SIKYUBI_M")->text() + u'/' + edit("SIKYUBI_D")->text(), QStringLiteral("3/19"));
    EXPECT_EQ(label("SIKYU_KIHON"), QStringLiteral("8,000"));
    // Member 2 has no deductions at all.
    EXPECT_FALSE(edit("KOJO_JUMINZEI")->isEnabled());
    typeInto("SIKYUVALUE1", QStringLiteral("100"));
    EXPECT_EQ(label("SIKYUGOKEI"), QStringLiteral("8,100"));
    ui->SpbCommit->click();
    EXPECT_EQ(rows(2), (QStringList{"20250305 5 0 0 0 37", "20250306 0 -1 1  "}));
    ui->SpbCancel->click();
    EXPECT_EQ(form->CellText(6, ui->MSStaff->Row()), QStringLiteral("3/19 に確定済"));
    EXPECT_TRUE(ui->SbDate02->isEnabled());
}

// The commuting allowance (allowance 0) taxed as the staff record's payment
// method chooses, from the stored choice through the month cache to the
// slip on screen, the printed slip and the wage ledger after a commit.
// Member 1 is paid monthly (16 hours, 16,000 yen) with 10,000 a month;
// member 2 daily (8 hours on the 5th, 8,000 yen) with 1,000 a worked day.
// Both pay 1,000 yen of health insurance.
TEST_F(SlipScreen, CommutingAllowanceIsTaxedAsTheStaffRecordChooses)
{
    struct Case {
        int hitoNo;
        bool taxable;
        const char *kotsu, *kazei, *hikazei, *gokei, *taisyo, *sasihiki;
    };
    const Case cases[] = {
        {1, true, "10,000", "26,000", "0", "26,000", "25,000", "25,000"},
        {1, false, "10,000", "16,000", "10,000", "26,000", "15,000", "25,000"},
        {2, true, "1,000", "9,000", "0", "9,000", "8,000", "8,000"},
        {2, false, "1,000", "8,000", "1,000", "9,000", "7,000", "8,000"},
    };
    exec(QStringLiteral("UPDATE M_HITO_RIREKI SET TEATE = ? WHERE HITO_NO = 1"),
         {QStringLiteral("0,10000,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0")});
    exec(QStringLiteral("UPDATE M_HITO_RIREKI SET TEATE = ? WHERE HITO_NO = 2"),
         {QStringLiteral("1,1000,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0")});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("slip.pdf"));
    PrintSeam::SetPrintResponder([&](QWidget *, QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("member %1, %2")
                         .arg(c.hitoNo)
                         .arg(QString::fromUtf8(c.taxable ? "課税" : "非課税"))
                         .toStdString());
        // Entry 16 of the payment method is the choice of 課税 (1) or 非課税 (0).
        exec(QStringLiteral("UPDATE M_HITO SET SIKYUHOHO = ? WHERE HITO_NO = ?"),
             {QStringLiteral("%1,,,,0,みどり銀行,本店,1,123,,,1,0,0,0,0,%2")
                  .arg(c.hitoNo == 1 ? 1 : 0)
                  .arg(c.taxable ? 1 : 0),
              c.hitoNo});
        load(2025, 3);
        ASSERT_EQ(version(1, c.hitoNo).KotsuHiKazei, c.taxable);
        if (c.hitoNo == 2 && !ui->RBDay->isChecked()) {
            ui->RBDay->setChecked(true);
            ui->SbDatePrev->click();
            ui->SbDatePrev->click();
            ui->SbDate02->click(); // Wednesday 5 March
        }
        open(c.hitoNo);
        ASSERT_TRUE(form->SlipOpen());
        ui->SpbRecalc->click(); // a slip stored by the case before is made afresh
        typeInto("KOJO_KENKOHOKEN", QStringLiteral("1000"));
        const QString kotsu = QString::fromUtf8(c.kotsu), kazei = QString::fromUtf8(c.kazei),
                      hikazei = QString::fromUtf8(c.hikazei), gokei = QString::fromUtf8(c.gokei),
                      taisyo = QString::fromUtf8(c.taisyo),
                      sasihiki = QString::fromUtf8(c.sasihiki);
        EXPECT_EQ(label("SIKYU_TEATENAME0"), QStringLiteral("通勤手当"));
        EXPECT_EQ(label("SIKYU_TEATEVALUE0"), kotsu);
        EXPECT_EQ(label("KAZEISIKYU"), kazei);
        EXPECT_EQ(label("HIKAZEISIKYU"), hikazei);
        EXPECT_EQ(label("SIKYUGOKEI"), gokei);
        EXPECT_EQ(label("KAZEITAISYO"), taisyo);
        EXPECT_EQ(label("SASIHIKISIKYU"), sasihiki);

        // Printed, both copies carry the same split (printing saves first).
        QFile::remove(pdf);
        ui->SpbPrint->click();
        const QString printed = PdfText::Squeezed(PdfText::run(
            QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
        const auto count = [&](const QString &caption, const QString &amount) {
            // 課税支給額 is also the tail of 非課税支給額.
            return printed.count(
                QRegularExpression(QStringLiteral("(?<!非)%1%2(?![0-9,])")
                                       .arg(caption, QRegularExpression::escape(amount))));
        };
        EXPECT_EQ(count(QStringLiteral("通勤手当"), kotsu), 2);
        EXPECT_EQ(count(QStringLiteral("課税支給額"), kazei), 2);
        EXPECT_EQ(count(QStringLiteral("非課税支給額"), hikazei), 2);
        EXPECT_EQ(count(QStringLiteral("支給合計"), gokei), 2);
        EXPECT_EQ(count(QStringLiteral("課税対象額"), taisyo), 2);

        // Committed, the ledger row of the pay month holds the same split.
        ui->SpbCommit->click();
        const QDate pay = c.hitoNo == 1 ? ConfigBuffer->PayDate : Clock::Today();
        TRecordSet rs(Database);
        QString error;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT SIKYU_TEATEVALUE0, KAZEISIKYU, HIKAZEISIKYU, "
                                           "SIKYUGOKEI, KAZEITAISYO, SASIHIKISIKYU FROM "
                                           "M_HITO_DAITYO WHERE HITO_NO = ? AND YYYYMM = ? AND "
                                           "DELETEHITODATE = '-'"),
                            {c.hitoNo, pay.toString(QStringLiteral("yyyyMM"))}, error))
            << error.toStdString();
        ASSERT_FALSE(rs.IsEOF());
        QStringList ledger;
        for (int i = 0; i < 6; ++i)
            ledger << QLocale(QLocale::Japanese).toString(rs.Value(i).toLongLong());
        EXPECT_EQ(ledger, (QStringList{kotsu, kazei, hikazei, gokei, taisyo, sasihiki}));
        rs.Close();

        ui->SpbRollback->click();
        ui->SpbCancel->click();
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT COUNT(*) FROM M_HITO_DAITYO WHERE HITO_NO = ?"),
                            {c.hitoNo}, error));
        EXPECT_EQ(rs.Value(0).toInt(), 0) << "uncommitted, the month leaves the ledger";
    }
    PrintSeam::SetPrintResponder({});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}
