/*
 * Tests the yearly ledger screen on the fixture shop loaded for September 2005. It covers what
 * each member shows, which cells take input and how typed figures are checked, summed and painted.
 * It also covers saving a member's typed columns and year sums when leaving, and how failed loads,
 * failed saves and year changes are handled. Tests step to a member with the navigation buttons,
 * type through the grid's editor and compare against the ledger table read straight from the
 * database. Failures are injected with triggers and table renames; messages collects the texts
 * shown, and answers feeds the reply to a question.
 */
#include "tests/results/LedgerScreenFixture.h"

#include "planning/Scmonthdlg.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Scdaityo::AmountText;

class LedgerScreenTest : public LedgerScreen {
protected:
    void SetUp() override
    {
        LedgerScreen::SetUp();
        addShop();
        loadSeptember();
    }
    // Steps with 次のｽﾀｯﾌ from the first member to the one with the name.
    void showMember(TFrmDaityo &form, const QString &name)
    {
        // Stops when the name appears or SpbFore hides. An ASSERT failing here returns only from
        // this helper, so the test itself carries on.
        while (shownName(form) != name && button(form, "SpbFore")->isVisible())
            button(form, "SpbFore")->click();
        ASSERT_EQ(shownName(form), name);
    }
    void failInsertsOf(const char *suffix)
    {
        // QString::arg turns '%%1' into '%' followed by the suffix, so "B1" makes the pattern
        // '%B1', which matches 2005B1.
        exec(QStringLiteral("CREATE TRIGGER failing BEFORE INSERT ON M_HITO_DAITYO WHEN "
                            "NEW.YYYYMM LIKE '%%1' BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                 .arg(QLatin1StringView(suffix)));
    }
};

TEST_F(LedgerScreenTest, ShowsTheMonthsAndTotalsOfTheYearWithoutWritingAnything)
{
    const QStringList before = dumpLedger();
    auto form = openScreen();
    EXPECT_EQ(dumpLedger(), before) << "opening the tab changes no row";
    showMember(*form, QStringLiteral("山田"));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("LblKanri_No"))->text(), u"K1"_s);
    TMoreStringGrid *main = grid(*form, "GridMain");
    EXPECT_EQ(main->Cells(1, 6), u"皆勤手当"_s) << "allowance names from the year's row";
    EXPECT_EQ(main->Cells(1, 13), u"通勤手当"_s);
    EXPECT_EQ(main->Cells(10, 0), u"小計"_s);
    // A month, the half-year subtotal, the year total and the net pay.
    EXPECT_EQ(form->ShownText(main, 2, 5), AmountText(Kihon));
    EXPECT_EQ(form->ShownText(main, 2, 1), u"160.75"_s);
    EXPECT_EQ(form->ShownText(main, 10, 1), u"964.50"_s);
    EXPECT_EQ(form->ShownText(main, 10, 5), AmountText(6 * Kihon));
    EXPECT_EQ(form->ShownText(grid(*form, "GridRight"), 0, 5), AmountText(12 * Kihon));
    EXPECT_EQ(form->ShownText(grid(*form, "GridRight"), 0, 1), u"1929.00"_s);
    EXPECT_EQ(form->ShownText(grid(*form, "GridSum"), 0, 0),
              AmountText(12 * (Kihon + Tsukin - Kenko)));
    EXPECT_EQ(dumpLedger(), before) << "showing a year writes nothing";
}

TEST_F(LedgerScreenTest, ZerosShowOnlyInTheTotals)
{
    auto form = openScreen();
    showMember(*form, QStringLiteral("鈴木")); // months 1, 2 and 9 only
    TMoreStringGrid *main = grid(*form, "GridMain");
    TMoreStringGrid *right = grid(*form, "GridRight");
    struct Case {
        TMoreStringGrid *grid;
        int col, row;
        QString shown;
    };
    // 鈴木 has slips only in January, February and September (columns 2, 3 and 13). Month and input
    // cells without a figure stay blank, while total rows, subtotal columns and the year grid show
    // 0 or 0.00.
    const Case cases[] = {
        {main, 4, 5, {}},                          // March has no slip
        {main, 4, 1, {}},                          // nor hours
        {main, 8, 5, {}},                          // an empty bonus
        {main, 2, 25, {}},                         // no other deduction
        {main, 4, 17, u"0"_s},                     // gross pay shows 0
        {main, 4, 29, u"0"_s},                     // total deductions show 0
        {main, 10, 25, u"0"_s},                    // subtotals show 0
        {main, 19, 3, u"0.00"_s},                  // hours too
        {right, 0, 25, u"0"_s},                    // the year total
        {main, 13, 5, AmountText(Kihon)},          // September
        {grid(*form, "GridBottom"), 4, 0, u"0"_s}, // net pay below
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        EXPECT_EQ(form->ShownText(c.grid, c.col, c.row), c.shown);
    }
}

TEST_F(LedgerScreenTest, AYearWithoutLedgersShowsNothingAndTakesNoInput)
{
    exec(QStringLiteral("DELETE FROM M_HITO_DAITYO"));
    auto form = openScreen();
    for (const char *name : {"SpbBack", "SpbFore", "SpbSelect"})
        EXPECT_FALSE(button(*form, name)->isVisible()) << name;
    TMoreStringGrid *main = grid(*form, "GridMain");
    EXPECT_FALSE(form->IsInputCell(8, 5));
    EXPECT_EQ(form->ShownText(main, 10, 17), QString());
    EXPECT_EQ(form->ShownText(grid(*form, "GridSum"), 0, 0), QString());
    EXPECT_EQ(main->Cells(1, 17), u"総支給額"_s) << "the labels stay";
    main->FocusCell(8, 5);
    main->ShowEditor();
    EXPECT_FALSE(main->EditorMode());
}

// Own figures in each typed column: every dependent row of that column, the
// half-year subtotal, the year total and the net pay follow at once.
TEST_F(LedgerScreenTest, TypedFiguresRecalculateTheirColumnAndTheTotals)
{
    struct Typed {
        int row;
        qint64 value;
    };
    // Rows 5, 6 and 10 add up to the taxable 105000, row 13 is the non-taxable 5000, and all five
    // pay rows make the gross 110700. Rows 18..20 give the insurance 10500, and with rows 23, 24,
    // 25 and 28 the deductions reach 12900.
    const Typed typed[] = {{5, 100000}, {6, 2000}, {10, 3000}, {13, 5000}, {16, 700}, {18, 4000},
                           {19, 6000},  {20, 500}, {23, 1200}, {24, 800},  {25, 100}, {28, 300}};
    const qint64 taxable = 105000, nonTaxable = 5000, gross = 110700;
    const qint64 insurance = 10500, deductions = 12900, net = gross - deductions;
    const qint64 monthNet = Kihon + Tsukin - Kenko;
    for (int col : Scdaityo::InputCols) {
        SCOPED_TRACE(col);
        auto form = openScreen();
        showMember(*form, QStringLiteral("山田"));
        for (const Typed &t : typed)
            type(*form, col, t.row, QString::number(t.value));
        TMoreStringGrid *main = grid(*form, "GridMain");
        const auto cell = [main](int c, int r) { return main->Cells(c, r).toLongLong(); };
        EXPECT_EQ(cell(col, 14), taxable) << "commuting is not taxable";
        EXPECT_EQ(cell(col, 15), nonTaxable) << "commuting is the non-taxable pay";
        EXPECT_EQ(cell(col, 17), gross) << "commuting counts once";
        EXPECT_EQ(cell(col, 21), insurance);
        EXPECT_EQ(cell(col, 22), taxable - insurance);
        EXPECT_EQ(cell(col, 29), deductions);
        EXPECT_EQ(grid(*form, "GridBottom")->Cells(col, 0).toLongLong(), net);

        // Input columns below 10 feed subtotal column 10 and the others feed column 19. The other
        // subtotal must stay at its six months.
        const bool first = col < 10;
        const int sub = first ? 10 : 19, other = first ? 19 : 10;
        EXPECT_EQ(cell(sub, 5), 6 * Kihon + 100000);
        EXPECT_EQ(cell(other, 5), 6 * Kihon);
        EXPECT_EQ(cell(sub, 15), 6 * Tsukin + nonTaxable);
        EXPECT_EQ(cell(sub, 17), 6 * (Kihon + Tsukin) + gross);
        EXPECT_EQ(grid(*form, "GridRight")->Cells(0, 13).toLongLong(), 12 * Tsukin + 5000);
        EXPECT_EQ(grid(*form, "GridRight")->Cells(0, 17).toLongLong(),
                  12 * (Kihon + Tsukin) + gross);
        EXPECT_EQ(grid(*form, "GridBottom")->Cells(sub, 0).toLongLong(), 6 * monthNet + net);
        EXPECT_EQ(grid(*form, "GridSum")->Cells(0, 0).toLongLong(), 12 * monthNet + net);
        EXPECT_EQ(main->Cells(sub, 1), u"964.50"_s) << "hours keep their hundredths";
        EXPECT_TRUE(form->IsModified());
    }
}

TEST_F(LedgerScreenTest, AFinishedEditKeepsOnlyWholeYen)
{
    struct Case {
        const char *typed, *before, *stored;
    };
    // TypedAmount keeps the previous figure for letters, fractions and eight digits. An empty
    // entry becomes 0, and blanks and leading zeros are dropped, so "007" gives 7. "-0" gives 0.
    const Case cases[] = {
        {"abc", "1500", "1500"},     {"", "1500", "0"},
        {"007", "0", "7"},           {"-120", "0", "-120"},
        {"1234567", "0", "1234567"}, {"12345678", "9", "9"},
        {" 42 ", "0", "42"},         {"-0", "5", "0"},
        {"1.5", "3", "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(
            Scdaityo::TypedAmount(QString::fromLatin1(c.typed), QString::fromLatin1(c.before)),
            QString::fromLatin1(c.stored));
    }
}

TEST_F(LedgerScreenTest, TheCellEditorTakesSevenDigitsAndASignOnly)
{
    auto form = openScreen();
    showMember(*form, QStringLiteral("山田"));
    TMoreStringGrid *main = grid(*form, "GridMain");
    type(*form, 8, 5, u"1500"_s);
    ASSERT_TRUE(form->IsModified());
    // CanLeave saves the typed figure and clears the modified flag, so the later checks start from
    // a clean state.
    form->CanLeave();
    ASSERT_FALSE(form->IsModified());

    // Letters do not enter the editor: the cell keeps its figure unchanged.
    main->FocusCell(8, 5);
    main->setFocus();
    main->ShowEditor();
    QLineEdit *editor = main->InplaceEditor();
    editor->selectAll();
    QTest::keyClicks(editor, u"abc"_s);
    main->HideEditor();
    EXPECT_EQ(main->Cells(8, 5), u"1500"_s);
    EXPECT_FALSE(form->IsModified());

    // An eighth digit is refused; a minus sign is taken.
    main->ShowEditor();
    editor->selectAll();
    QTest::keyClicks(editor, u"-12345678"_s);
    main->HideEditor();
    // The editor stops at seven digits, so the trailing 8 is lost while the minus sign stays.
    EXPECT_EQ(main->Cells(8, 5), u"-1234567"_s);
    EXPECT_TRUE(form->IsModified());
}

TEST_F(LedgerScreenTest, EnterWalksDownTheTypedRowsThenToTheNextColumn)
{
    struct Case {
        int col, row;
        bool moves;
        int nextCol, nextRow;
    };
    // Within a column, Enter skips computed rows (14, 15, 17, 21, 22). After row 28 it moves to
    // row 5 of the next input column, from 9 to 17. At (18, 28) there is no next cell. From a
    // non-input cell it moves to the nearest input cell that follows.
    const Case cases[] = {
        {8, 5, true, 8, 6},     {8, 13, true, 8, 16},  {8, 16, true, 8, 18}, {8, 20, true, 8, 23},
        {8, 27, true, 8, 28},   {8, 28, true, 9, 5},   {9, 28, true, 17, 5}, {17, 28, true, 18, 5},
        {18, 27, true, 18, 28}, {18, 28, false, 0, 0}, {3, 2, true, 3, 5},   {5, 29, true, 8, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        int col = -1, row = -1;
        ASSERT_EQ(Scdaityo::NextInputCell(c.col, c.row, col, row), c.moves);
        if (c.moves) {
            EXPECT_EQ(std::pair(col, row), std::pair(c.nextCol, c.nextRow));
        }
    }

    auto form = openScreen();
    showMember(*form, QStringLiteral("山田"));
    TMoreStringGrid *main = grid(*form, "GridMain");
    main->setFocus();
    main->FocusCell(9, 28);
    main->ShowEditor();
    main->InplaceEditor()->selectAll();
    QTest::keyClicks(main->InplaceEditor(), u"300"_s);
    // Return stores 300 and reopens the editor at (17, 5).
    QTest::keyClick(main->InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(main->Cells(9, 28), u"300"_s);
    EXPECT_EQ(std::pair(main->Col(), main->Row()), std::pair(17, 5));
    EXPECT_TRUE(main->EditorMode()) << "typing goes on in the next cell";
}

TEST_F(LedgerScreenTest, PaintsTheTotalsTheInputFramesAndTheDoubleLines)
{
    auto form = openScreen();
    showMember(*form, QStringLiteral("山田"));
    TMoreStringGrid *main = grid(*form, "GridMain");
    main->FocusCell(2, 1); // a month cell away from the cells looked at
    const QImage image = main->viewport()->grab().toImage();
    const auto pixel = [&image](const QPoint &at) { return QColor(image.pixel(at)); };
    // The offset of (6, 3) keeps the sampled point clear of the grid lines and the input frame.
    const auto inner = [main](int col, int row) {
        return main->CellRect(col, row).topLeft() + QPoint(6, 3);
    };
    const QColor total = Fjutil::BgrToColor(ColorSettings.PlanColor2);
    const QColor sub = Fjutil::BgrToColor(ColorSettings.PlanColor1);
    const QColor normal = Fjutil::BgrToColor(ColorSettings.InputColor);
    EXPECT_EQ(pixel(inner(4, 17)), total);
    EXPECT_EQ(pixel(inner(1, 29)), total) << "the label of the row too";
    EXPECT_EQ(pixel(inner(10, 6)), sub);
    EXPECT_EQ(pixel(inner(19, 0)), sub) << "and the heading";
    EXPECT_EQ(pixel(inner(4, 6)), normal);
    // Total rows and their labels take PlanColor2, subtotal columns and their headings take
    // PlanColor1, and a computed cell in an input column is light grey.
    EXPECT_EQ(pixel(inner(8, 14)), QColor(0xF0, 0xF0, 0xF0)) << "a computed cell of a typed column";

    // An input cell carries the sunken frame; a month cell does not.
    const QRect frame = GetFramedCellRect(main->CellRect(8, 6));
    EXPECT_EQ(pixel(frame.topLeft() + QPoint(0, 3)), QColor(0x80, 0x80, 0x80));
    const QRect plain = GetFramedCellRect(main->CellRect(7, 6));
    EXPECT_EQ(pixel(plain.topLeft() + QPoint(0, 3)), normal);

    // Double lines under row 16 and right of column 10; a single one under row 6.
    const QColor black(Qt::black);
    // A double line shows as black, not black, black on the last three pixels; a single line has
    // no second black pixel.
    const QRect r16 = main->CellRect(4, 16);
    EXPECT_EQ(pixel({r16.center().x(), r16.bottom()}), black);
    EXPECT_NE(pixel({r16.center().x(), r16.bottom() - 1}), black);
    EXPECT_EQ(pixel({r16.center().x(), r16.bottom() - 2}), black);
    const QRect r6 = main->CellRect(4, 6);
    EXPECT_EQ(pixel({r6.center().x(), r6.bottom()}), black);
    EXPECT_NE(pixel({r6.center().x(), r6.bottom() - 2}), black);
    const QRect c10 = main->CellRect(10, 6);
    EXPECT_EQ(pixel({c10.right(), c10.center().y()}), black);
    EXPECT_NE(pixel({c10.right() - 1, c10.center().y()}), black);
    EXPECT_EQ(pixel({c10.right() - 2, c10.center().y()}), black);
}

TEST_F(LedgerScreenTest, LeavingSavesTheTypedColumnsAndTheYearSumsInOneGo)
{
    auto form = openScreen();
    showMember(*form, QStringLiteral("山田"));
    type(*form, 8, 5, u"50000"_s);
    type(*form, 18, 5, u"-2000"_s);
    // Moving to the previous member saves without any message. Row 5 of column 8 becomes 2005B1
    // and of column 18 becomes 2005T2, while the untouched column 9 is stored as 0 in 2005T1. S1
    // and SS already include the typed figures: 48000 = 50000 − 2000.
    button(*form, "SpbBack")->click();
    EXPECT_NE(shownName(*form), u"山田"_s);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    const QMap<QString, qint64> rows = stored(1);
    EXPECT_EQ(rows.value(u"2005B1"_s), 50000);
    EXPECT_EQ(rows.value(u"2005T1"_s), 0);
    EXPECT_EQ(rows.value(u"2005T2"_s), -2000);
    EXPECT_EQ(rows.value(u"2005S1"_s), 6 * Kihon + 50000) << "the sums follow in the same save";
    EXPECT_EQ(rows.value(u"2005SS"_s), 12 * Kihon + 48000);

    // Shown again, the typed figures are back.
    showMember(*form, QStringLiteral("山田"));
    EXPECT_EQ(grid(*form, "GridMain")->Cells(8, 5), u"50000"_s);
    EXPECT_FALSE(form->IsModified());
}

TEST_F(LedgerScreenTest, ADeletedMembersYearIsSavedUnderItsStamp)
{
    auto form = openScreen();
    showMember(*form, QStringLiteral("佐藤"));
    type(*form, 17, 5, u"30000"_s);
    ASSERT_TRUE(form->CanLeave());
    // Rows of a member deleted in the staff master are written under the deletion stamp, so the
    // key "-" gets nothing.
    EXPECT_EQ(stored(2, Deleted).value(u"2005B2"_s), 30000);
    EXPECT_TRUE(stored(2).isEmpty()) << "nothing under the current member's key";
}

TEST_F(LedgerScreenTest, AFailedSaveAsksAndNoKeepsTheMember)
{
    struct Case {
        int answer;
        bool leaves;
    };
    for (const Case &c : {Case{Seams::IdYes, true}, Case{Seams::IdNo, false}}) {
        SCOPED_TRACE(c.answer);
        // Drops the previous round's trigger so that each answer starts from a screen that loads.
        exec(QStringLiteral("DROP TRIGGER IF EXISTS failing"));
        auto form = openScreen();
        showMember(*form, QStringLiteral("山田"));
        // The trigger is set after showMember, so only the save fails, on its 2005B1 insert.
        failInsertsOf("B1");
        type(*form, 8, 5, u"50000"_s);
        messages.clear();
        answers = {c.answer};
        button(*form, "SpbBack")->click();
        ASSERT_EQ(messages.size(), 2) << messages.join(u'\n').toStdString();
        EXPECT_TRUE(messages.at(0).contains(u"disk full"_s));
        EXPECT_EQ(messages.at(1), u"変更の保存に失敗しました。保存せずに操作を続けますか？"_s);
        EXPECT_EQ(shownName(*form) != u"山田"_s, c.leaves);
        // 2005T1 belongs to the same save as the failing row, so its absence shows that the save
        // is undone as a whole.
        EXPECT_FALSE(stored(1).contains(u"2005T1"_s)) << "nothing of the save stays";
        if (!c.leaves) {
            EXPECT_TRUE(form->IsModified());
            EXPECT_EQ(grid(*form, "GridMain")->Cells(8, 5), u"50000"_s);
        }
    }
}

TEST_F(LedgerScreenTest, AFailedLoadEmptiesTheScreenAndRefusesTheSave)
{
    auto form = openScreen();
    showMember(*form, QStringLiteral("山田"));
    const QStringList list = form->YearStaffList();
    // Steps forward unless the member is last, in which case it steps back.
    const int next = form->CurrentIndex() + (form->CurrentIndex() + 1 < list.size() ? 1 : -1);
    exec(QStringLiteral("ALTER TABLE M_HITO_DAITYO RENAME TO M_HITO_DAITYO_AWAY"));
    messages.clear();
    button(*form, next > form->CurrentIndex() ? "SpbFore" : "SpbBack")->click();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(form->CurrentIndex(), next);
    EXPECT_FALSE(form->IsYearLoaded());
    TMoreStringGrid *main = grid(*form, "GridMain");
    // After the failed load the index still moves, but the year counts as not loaded: the grid and
    // name are cleared and no input cell is left.
    EXPECT_EQ(main->Cells(2, 5), QString()) << "the previous member's figures are gone";
    EXPECT_EQ(shownName(*form), QString());
    EXPECT_FALSE(form->IsInputCell(8, 5));

    exec(QStringLiteral("ALTER TABLE M_HITO_DAITYO_AWAY RENAME TO M_HITO_DAITYO"));
    const QStringList before = dumpLedger();
    // With no year loaded, neither the button nor BuildSaveSql produces any statement.
    button(*form, "SpbSave")->click();
    EXPECT_EQ(dumpLedger(), before);
    TSqlStatements list2;
    EXPECT_FALSE(form->BuildSaveSql(list2));
    EXPECT_TRUE(list2.isEmpty());
}

TEST_F(LedgerScreenTest, TheYearButtonsChangeTheYearOrStayWhenTheMonthCannotLoad)
{
    addMonth(1, 2006, 3, QStringLiteral("-"), QStringLiteral("山田"));
    auto form = openScreen();
    // The 2005 list holds 3 members. The 2006 row of 山田 for March appears in column 4.
    ASSERT_EQ(form->YearStaffList().size(), 3);
    button(*form, "SbtnNextYear")->click();
    EXPECT_EQ(ConfigBuffer->Year, 2006);
    ASSERT_EQ(form->YearStaffList().size(), 1);
    EXPECT_EQ(shownName(*form), u"山田"_s);
    EXPECT_EQ(grid(*form, "GridMain")->Cells(4, 5), QString::number(Kihon));

    button(*form, "SbtnPrevYear")->click();
    EXPECT_EQ(ConfigBuffer->Year, 2005);
    EXPECT_EQ(form->YearStaffList().size(), 3);

    // September 2004 has nobody to plan: the screen and the month stay.
    messages.clear();
    // Going back to 2004 is refused with one message, and the year, month and list stay as they
    // were.
    button(*form, "SbtnPrevYear")->click();
    EXPECT_EQ(messages,
              QStringList{u"2004年9月には勤務可能なスタッフまたは作業が登録されていないため、"
                          u"表示できません。"_s});
    EXPECT_EQ(ConfigBuffer->Year, 2005);
    EXPECT_EQ(ConfigBuffer->Month, 9);
    EXPECT_EQ(form->YearStaffList().size(), 3);
}

} // namespace

namespace {

TEST_F(LedgerScreenTest, TheTotalsAndTheNetPayScrollWithTheMainGrid)
{
    // Embedded as the results area embeds it, in a window too small for the year.
    QWidget area;
    // Inside a 700 × 400 parent, the grids cannot show the whole year, so they must scroll.
    auto *form = new TFrmDaityo(&area);
    form->resize(700, 400);
    area.resize(700, 400);
    area.show();
    form->FormShow();
    QApplication::processEvents();
    TMoreStringGrid *main = grid(*form, "GridMain");
    TMoreStringGrid *right = grid(*form, "GridRight");
    TMoreStringGrid *bottom = grid(*form, "GridBottom");
    EXPECT_EQ(right->viewport()->height(), main->viewport()->height())
        << "the totals end where the rows end";
    // Scrolling the main grid moves the totals on the right by row and the net pay below by
    // column, and scrolling either of those moves the main grid back.
    main->SetTopRow(10);
    main->SetLeftCol(8);
    EXPECT_EQ(main->TopRow(), 10);
    EXPECT_EQ(right->TopRow(), 10);
    EXPECT_EQ(main->LeftCol(), 8);
    EXPECT_EQ(bottom->LeftCol(), 8);
    right->SetTopRow(3);
    EXPECT_EQ(main->TopRow(), 3);
    bottom->SetLeftCol(5);
    EXPECT_EQ(main->LeftCol(), 5);
}

} // namespace
