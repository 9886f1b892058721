/*
 * Tests TConfigGatsudoBuffer against a W_GATSUDO table seeded with rows for 200503 and 200612, and
 * TconfyosanForm over that same global buffer. The buffer tests cover how Load fills entries, what
 * a month without a row reads as, saving changes of two years in one all-or-nothing write, and
 * what Revert keeps. Pure tests check the year bounds, the period text and the money formatting.
 * The form tests type into the grid through a real in-place editor and drive the save, back and
 * close buttons, with the answers queue standing in for the user.
 */
#include "PlanFixture.h"

#include "planning/Confyosan.h"
#include "ui_Confyosan.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using Rows = std::map<int, int>;

} // namespace

class Budget : public PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        // The global buffer is created after the database fixture and freed before it, in reverse
        // order.
        Confyosan::InitConfigGatsudoBuffer();
        exec(QStringLiteral("INSERT INTO W_GATSUDO (YYYYMM, YOSAN) VALUES (200503, 300000), "
                            "(200612, 120000)"));
        // Opened on 2005, yet after Load both seeded rows are entries, so 200612 is loaded
        // together with the opened year.
        buffer().Open(2005);
    }
    void TearDown() override
    {
        Confyosan::FreeConfigGatsudoBuffer();
        PlanTest::TearDown();
    }
    TConfigGatsudoBuffer &buffer() { return *ConfigGatsudoBuffer; }
    // Reads the whole table into a map by month key, with a null read as 0, so a test can compare
    // every row at once.
    Rows rows()
    {
        Rows out;
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT YYYYMM, YOSAN FROM W_GATSUDO"), {}, error));
        for (; rs.NotXOF(); rs.MoveNext())
            out[rs.NVLAsInt(QStringLiteral("YYYYMM"), 0)] = rs.NVLAsInt(QStringLiteral("YOSAN"), 0);
        return out;
    }
    // Makes every later write of the month fail.
    void failWritesOf(int yyyymm)
    {
        for (const char *event : {"INSERT", "UPDATE"})
            exec(
                QStringLiteral("CREATE TRIGGER fail_%1 BEFORE %1 ON W_GATSUDO WHEN NEW.YYYYMM = %2 "
                               "BEGIN SELECT RAISE(ABORT, '書き込めません'); END")
                    .arg(QString::fromLatin1(event))
                    .arg(yyyymm));
    }
};

TEST_F(Budget, MonthsWithAndWithoutRows)
{
    QString error;
    ASSERT_TRUE(buffer().Load(error)) << error.toStdString();
    const TGatsudoEntry march = buffer().GetYosan(3);
    EXPECT_EQ(march.YYYYMM, 200503);
    EXPECT_EQ(march.Yosan, 300000);
    EXPECT_EQ(march.OldYosan, 300000);
    const TGatsudoEntry april = buffer().GetYosan(4);
    EXPECT_EQ(april.YYYYMM, 200504);
    EXPECT_EQ(april.Yosan, 0);
    // OldYosan -1 marks a month that has no row; its Yosan reads as 0.
    EXPECT_EQ(april.OldYosan, -1);
    // GetYosan(4) built a default entry without storing it, so only the two loaded rows remain.
    EXPECT_EQ(buffer().Entries().size(), 2u) << "reading a month adds no entry";
}

TEST_F(Budget, ChangesOfTwoYearsAreSavedTogether)
{
    QString error;
    ASSERT_TRUE(buffer().Load(error));
    // Saving inserts this month because it has no row, even though 0 equals its default.
    buffer().SetYosan(200504, 0);      // no row yet: inserted, also as 0
    buffer().SetYosan(200503, 300000); // unchanged: no statement
    buffer().SetYosan(200612, 150000);
    ASSERT_TRUE(buffer().Save(error)) << error.toStdString();
    EXPECT_EQ(rows(), (Rows{{200503, 300000}, {200504, 0}, {200612, 150000}}));
    TRecordSet rs(Database);
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT YOBI2, YOBI3 FROM W_GATSUDO WHERE YYYYMM = 200504"),
                        {}, error));
    // An inserted row also gets DUMMY in YOBI2.
    EXPECT_EQ(rs.NVLValue(QStringLiteral("YOBI2")), QStringLiteral("DUMMY"));
}

TEST_F(Budget, AFailedSaveWritesNothingAndKeepsEveryChange)
{
    QString error;
    ASSERT_TRUE(buffer().Load(error));
    buffer().SetYosan(200501, 1000);
    buffer().SetYosan(200612, 2000);
    failWritesOf(200612);
    // The 200612 update aborts after the 200501 insert. The table below is unchanged, so the whole
    // save was rolled back together.
    EXPECT_FALSE(buffer().Save(error));
    EXPECT_TRUE(error.contains(QStringLiteral("書き込めません"))) << error.toStdString();
    EXPECT_EQ(rows(), (Rows{{200503, 300000}, {200612, 120000}}));

    exec(QStringLiteral("DROP TRIGGER fail_UPDATE"));
    error.clear();
    // The changes were kept after the failure, so a second save writes both months without them
    // being entered again.
    ASSERT_TRUE(buffer().Save(error)) << error.toStdString();
    EXPECT_EQ(rows(), (Rows{{200501, 1000}, {200503, 300000}, {200612, 2000}}));
}

TEST_F(Budget, RevertKeepsANewMonthAsZeroForTheNextSave)
{
    QString error;
    ASSERT_TRUE(buffer().Load(error));
    buffer().SetYosan(200503, 1);
    buffer().SetYosan(200507, 7);
    // Revert puts back loaded values: 200503 returns to 300000, and 200507 becomes 0 but stays a
    // new entry, so the next Save inserts its row with 0.
    buffer().Revert();
    EXPECT_EQ(buffer().GetYosan(3).Yosan, 300000);
    EXPECT_EQ(buffer().GetYosan(7).Yosan, 0);
    ASSERT_TRUE(buffer().Save(error));
    EXPECT_EQ(rows(), (Rows{{200503, 300000}, {200507, 0}, {200612, 120000}}));
}

TEST(BudgetYear, StaysWithin1900And2899)
{
    struct Case {
        int open, step, year;
    };
    // Stepping down from 1900 stays at 1900 and stepping up from 2899 stays at 2899; inside the
    // range the step is simply added.
    const Case cases[] = {{1900, -1, 1900}, {1901, -1, 1900}, {2899, 1, 2899}, {2005, 1, 2006}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.open);
        TConfigGatsudoBuffer b;
        b.Open(c.open);
        b.ChangeYear(c.step);
        EXPECT_EQ(b.Year(), c.year);
    }
}

TEST(BudgetTexts, PeriodOfTheBusinessMonthWithFourDigitYears)
{
    struct Case {
        int closingDay, monthBase;
        const char16_t *text;
    };
    // With closing day 20 and base 0, April 2005 runs 4/21 to 5/20, and base -1 moves it one month
    // back. Closing days 29 and 31 both give the whole calendar month 4/1 to 4/30.
    const Case cases[] = {
        {20, 0, u"2005/4/21～2005/5/20"},
        {20, -1, u"2005/3/21～2005/4/20"},
        {29, 0, u"2005/4/1～2005/4/30"},
        {31, 0, u"2005/4/1～2005/4/30"},
    };
    for (const Case &c : cases) {
        // The trace value packs both inputs: 20 and -1 give 199.
        SCOPED_TRACE(c.closingDay * 10 + c.monthBase);
        EXPECT_EQ(Confyosan::PeriodText(2005, 4, c.closingDay, c.monthBase),
                  QString::fromUtf16(c.text));
    }
}

TEST(BudgetTexts, MoneyWithYenSignAndSeparators)
{
    // %.0n means no decimals with thousands separators; the text around it is copied as it stands.
    EXPECT_EQ(Confyosan::FormatN(QStringLiteral("¥%.0n"), 123456789),
              QStringLiteral("¥123,456,789"));
    EXPECT_EQ(Confyosan::FormatN(QStringLiteral("%.1n"), 0.5), QStringLiteral("0.5"));
    EXPECT_EQ(Confyosan::FormatN(QStringLiteral("年間：¥%.0n"), 0), QStringLiteral("年間：¥0"));
}

class BudgetForm : public Budget {
protected:
    void SetUp() override
    {
        Budget::SetUp();
        // Closed so that the form opens and loads the buffer itself when shown.
        buffer().Close();
        form = std::make_unique<TconfyosanForm>();
        ui = form->Form();
    }
    void TearDown() override
    {
        // An unsaved change would make close ask a question; answering No lets the form close
        // without saving.
        if (form && form->isVisible()) {
            answers = {Seams::IdNo};
            form->close();
        }
        form.reset();
        Budget::TearDown();
    }
    void show()
    {
        form->show();
        // Steps by the difference, so the buffer lands on 2005 whatever year the form opened.
        ConfigGatsudoBuffer->ChangeYear(2005 - ConfigGatsudoBuffer->Year());
    }
    // Types the text into the budget of the row and presses Enter.
    void type(int row, const QString &text)
    {
        TStringGrid *grid = ui->GridYosan;
        grid->setFocus();
        grid->FocusCell(2, row);
        grid->ShowEditor();
        QLineEdit *editor = grid->InplaceEditor();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    std::unique_ptr<TconfyosanForm> form;
    Ui::TconfyosanForm *ui = nullptr;
};

TEST_F(BudgetForm, TypingTakesNineDigitsAndEnterMovesDown)
{
    show();
    // The letter is dropped and the digits stop at nine, giving 123456789. Enter then moves from
    // row 4 to row 5.
    type(4, QStringLiteral("12a3456789012"));
    EXPECT_EQ(buffer().GetYosan(4).Yosan, 123456789);
    EXPECT_EQ(ui->GridYosan->Row(), 5);
    EXPECT_TRUE(ui->BtnSaveYosan->isEnabled());

    type(12, QStringLiteral("5"));
    EXPECT_EQ(buffer().GetYosan(12).Yosan, 5);
    // On row 12, the last row, Enter stays in place and closes the editor.
    EXPECT_EQ(ui->GridYosan->Row(), 12);
    EXPECT_FALSE(ui->GridYosan->EditorMode());
}

TEST_F(BudgetForm, TheValueAMonthHasChangesNothing)
{
    show();
    // Typing March's current amount is no change and leaves Save disabled. 0 into May, which has
    // no row, is a change.
    type(3, QStringLiteral("300000"));
    EXPECT_FALSE(ui->BtnSaveYosan->isEnabled());
    type(5, QStringLiteral("0"));
    EXPECT_TRUE(ui->BtnSaveYosan->isEnabled()) << "a month without a row gets one, also for 0";
    // Back reverts the changes, so Save is disabled again.
    ui->BtnBackYosan->click();
    EXPECT_FALSE(ui->BtnSaveYosan->isEnabled());
}

TEST_F(BudgetForm, SavesTwoYearsAndClosesOnlyAfterASuccessfulSave)
{
    show();
    type(1, QStringLiteral("1000"));
    ui->SpbNext->click();
    EXPECT_EQ(ui->LblYM->text(), QStringLiteral("2006年"));
    type(12, QStringLiteral("2000"));
    failWritesOf(200612);

    answers = {Seams::IdYes};
    // Yes to the query tries to save. The trigger fails it, an Error follows, and the form refuses
    // to close with the changes still pending.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(kinds,
              (QList<Seams::MessageKind>{Seams::MessageKind::QueryEx, Seams::MessageKind::Error}));
    EXPECT_EQ(messages[0], QStringLiteral("変更が保存されていません。保存しますか？"));
    EXPECT_TRUE(ui->BtnSaveYosan->isEnabled());

    exec(QStringLiteral("DROP TRIGGER fail_UPDATE"));
    answers = {Seams::IdYes};
    // With the update trigger gone, the same Yes saves both years, and only then does close
    // succeed.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(rows(), (Rows{{200501, 1000}, {200503, 300000}, {200612, 2000}}));
}

TEST_F(BudgetForm, AfterAFailedLoadNothingCanBeTypedOrSaved)
{
    // With the table renamed, Load fails. The form must then refuse typed amounts and keep Save
    // disabled.
    exec(QStringLiteral("ALTER TABLE W_GATSUDO RENAME TO W_GATSUDO_OLD"));
    show();
    ASSERT_EQ(kinds, QList<Seams::MessageKind>{Seams::MessageKind::Error});
    type(4, QStringLiteral("100"));
    EXPECT_EQ(buffer().GetYosan(4).Yosan, 0);
    EXPECT_FALSE(ui->BtnSaveYosan->isEnabled());
}
