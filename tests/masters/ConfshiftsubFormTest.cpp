/*
 * Tests TconfshiftsubForm, the dialog that adds or changes one user shift pattern, on the grid
 * GridKinmu. There, columns 1, 3, 4, 6, 7, 9, 10 and 12 take times and the columns between them
 * are skipped. The fixture loads the shift list, drops its first seven entries, keeps a
 * TEditingListGuard over what remains, and opens the dialog for an index or for a new entry. Times
 * are typed through the grid's in-place editor as a user would. The checks cover adjusted times,
 * the zero-minute query, rest order, twin refusal, keyboard movement and heading fit.
 */
#include "masters/Confshiftsub.h"
#include "tests/masters/MastersFixture.h"
#include "ui_Confshiftsub.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

namespace {

// The shift-pattern dialog over a list as the list screen hands it.
class ShiftPatternDialog : public MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        // The record set is created after the base SetUp, which provides Database.
        rs = std::make_unique<TRecordSet>(Database);
        QString error;
        ASSERT_TRUE(Confcomm::LoadShiftList(*rs, list, error)) << error.toStdString();
        list.erase(list.begin(), list.begin() + 7); // the user's patterns only
        // The guard is made over the list only after it has been trimmed to the user's patterns.
        guard = std::make_unique<Confcomm::TEditingListGuard>(list);
    }
    void TearDown() override
    {
        // Releases the guard and then the record set, the reverse of SetUp, before the base
        // teardown.
        guard.reset();
        rs.reset();
        MastersTest::TearDown();
    }
    std::unique_ptr<TconfshiftsubForm> open(int index)
    {
        // A negative index marks a new entry: the Shift record is cleared and the last flag is
        // true. Otherwise the dialog starts from list[index].
        TConfShiftArg arg{nullptr, rs.get(), &sql, {}, &list, index, {}, &classes, index < 0};
        if (index < 0)
            Confcomm::ClearShift(arg.Shift);
        else
            arg.Shift = list[index];
        auto form = std::make_unique<TconfshiftsubForm>(arg);
        form->show();
        return form;
    }
    // Types into a time cell as the user does and leaves it.
    static void type(TconfshiftsubForm &form, int col, const QString &text)
    {
        // Focusing row 1, opening the editor and selecting its text makes the typing replace the
        // cell. HideEditor commits the cell, and the dialog adjusts the time at that point.
        TMoreStringGrid *grid = form.Form()->GridKinmu;
        grid->FocusCell(col, 1);
        grid->ShowEditor();
        grid->InplaceEditor()->selectAll();
        QTest::keyClicks(grid->InplaceEditor(), text);
        grid->HideEditor();
    }
    static void name(TconfshiftsubForm &form, const QString &name, const QString &mark)
    {
        form.Form()->edtName->setText(name);
        form.Form()->edtKigo->setText(mark);
        form.edtNameChange(form.Form()->edtName);
    }
    // Reads every user row, SHIFT_NO above 6, as name/BUNRUI/COLOR in SHIFT_NO order.
    QStringList storedPatterns()
    {
        QStringList out;
        TRecordSet set(Database);
        QString error;
        EXPECT_TRUE(set.Open(QStringLiteral("SELECT SHIFT_NAME, BUNRUI, COLOR FROM M_SHIFT WHERE "
                                            "SHIFT_NO > 6 ORDER BY SHIFT_NO"),
                             error));
        for (; set.NotXOF(); set.MoveNext())
            out << set.Value(0).toString() + u'/' + set.Value(1).toString() + u'/' +
                       set.Value(2).toString();
        return out;
    }

    // rs is built in SetUp because it needs Database; list holds only user patterns and is the
    // list each dialog edits.
    std::unique_ptr<TRecordSet> rs;
    TSqlStatements sql;
    QList<TMShift> list;
    QStringList classes;
    std::unique_ptr<Confcomm::TEditingListGuard> guard;
};

} // namespace

TEST_F(ShiftPatternDialog, TypedTimesAreBoundAndTheDialogStaysOpenForTheNext)
{
    auto form = open(-1);
    Ui::TconfshiftsubForm *ui = form->Form();
    EXPECT_EQ(ui->LblFormTitle->text(), QStringLiteral("勤務体系の追加"));
    name(*form, QStringLiteral("日勤"), QStringLiteral("日"));
    type(*form, 1, QStringLiteral("907"));
    type(*form, 3, QStringLiteral("1807"));
    type(*form, 4, QStringLiteral("1200"));
    type(*form, 6, QStringLiteral("1300"));
    // 907 and 1807 come back as 0915 and 1800, and the columns between, 2 and 5, stay empty.
    EXPECT_EQ(ui->GridKinmu->RowTexts(1).mid(1, 6),
              (QStringList{"0915", "", "1800", "1200", "", "1300"}));
    ASSERT_TRUE(ui->btnExec->isEnabled());
    ui->btnExec->click();
    EXPECT_TRUE(messages.isEmpty()) << texts().join(u'|').toStdString();
    // Storing appends to the shared list with a SHIFT_NO above 6 and BUNRUI 2 for a pattern with
    // times. The dialog then clears itself for the next entry.
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].KinmuTime.End, QStringLiteral("1800"));
    EXPECT_EQ(list[0].BUNRUI, 2);
    EXPECT_GT(list[0].SHIFT_NO, 6);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Saved());
    // Ready for the next: empty and nothing to store.
    EXPECT_TRUE(ui->edtName->text().isEmpty());
    EXPECT_TRUE(ui->GridKinmu->Cells(1, 1).isEmpty());
    EXPECT_FALSE(ui->btnExec->isEnabled());

    // The twin of the stored one is refused; the dialog keeps the input.
    name(*form, QStringLiteral("日勤"), QStringLiteral("日"));
    // A twin of the stored pattern is refused outright, with no query, unlike M_SAGYO entries.
    ui->btnExec->click();
    EXPECT_EQ(texts(), QStringList{"同じ名称・同じ記号で既に登録されています。"});
    EXPECT_EQ(ui->edtName->text(), QStringLiteral("日勤"));
    EXPECT_EQ(storedPatterns().size(), 1);
}

TEST_F(ShiftPatternDialog, ZeroWorkingMinutesAskBeforeTheTimesAreCleared)
{
    auto form = open(-1);
    Ui::TconfshiftsubForm *ui = form->Form();
    name(*form, QStringLiteral("待機"), QStringLiteral("待"));
    type(*form, 1, QStringLiteral("1400"));
    type(*form, 3, QStringLiteral("1300")); // the next day is past 36:00: the start itself
    // A start of 1400 with an end of 1300 gives an end cell of 1400 and zero working minutes.
    EXPECT_EQ(ui->GridKinmu->Cells(3, 1), QStringLiteral("1400"));
    // No to the clearing query stores nothing, and the query's default button is Yes.
    answers = {Seams::IdNo};
    ui->btnExec->click();
    EXPECT_EQ(texts(), QStringList{"入力した勤務時間では、勤務時間数が0時間になります。\n"
                                   "時刻をクリアしますが、よろしいですか？"});
    EXPECT_TRUE(storedPatterns().isEmpty());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages[0].defaultButton, int(Seams::IdYes));

    // Yes clears the times and stores the pattern with BUNRUI 1 and an empty TKinmuTime.
    answers = {Seams::IdYes};
    ui->btnExec->click();
    ASSERT_EQ(storedPatterns().size(), 1);
    EXPECT_TRUE(storedPatterns()[0].startsWith(QStringLiteral("待機/1/"))); // 休み
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].KinmuTime, TKinmuTime());
}

TEST_F(ShiftPatternDialog, ARowWhoseRestsLeaveTheWorkingTimeIsRefused)
{
    auto form = open(-1);
    Ui::TconfshiftsubForm *ui = form->Form();
    name(*form, QStringLiteral("日勤"), QStringLiteral("日"));
    type(*form, 1, QStringLiteral("0900"));
    type(*form, 3, QStringLiteral("1800"));
    type(*form, 4, QStringLiteral("1200"));
    type(*form, 6, QStringLiteral("1300"));
    type(*form, 3, QStringLiteral("1100")); // the end moved before the rest
    // The 1200 to 1300 rest no longer lies inside 0900 to 1100, so storing is refused and nothing
    // reaches the table or the list.
    ui->btnExec->click();
    EXPECT_EQ(texts(),
              QStringList{"休憩時間は勤務時間帯の中に、重ならないように順に設定してください。"});
    EXPECT_TRUE(storedPatterns().isEmpty());
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(ShiftPatternDialog, AChangeIsStoredWithItsCautionAndClosesTheDialog)
{
    // Two user rows are inserted, then the list is reloaded and trimmed, so index 0 is 早番.
    exec(QStringLiteral("INSERT INTO M_SHIFT VALUES (7, '早番', '早', NULL, 0, 7, 16777215, 1, "
                        "NULL), (8, '遅番', '遅', NULL, 0, 8, 16777215, 1, NULL)"));
    list.clear();
    QString error;
    ASSERT_TRUE(Confcomm::LoadShiftList(*rs, list, error));
    list.erase(list.begin(), list.begin() + 7);
    auto form = open(0);
    Ui::TconfshiftsubForm *ui = form->Form();
    EXPECT_EQ(ui->btnExec->text(), QStringLiteral("変更"));
    // A canned colour makes the entry dirty and enables exec. The responder is cleared at once, so
    // the closing queries below get no colour answer.
    Seams::SetColorResponder([](const QColor &) { return QColor(0x10, 0x20, 0x30); });
    ui->btnColor->click();
    Seams::SetColorResponder(nullptr);
    EXPECT_TRUE(ui->btnExec->isEnabled());

    // Closing asks; Cancel stays, Yes with a twin of the other stays too.
    name(*form, QStringLiteral("遅番"), QStringLiteral("遅"));
    // The first reject asks to save and gets Cancel. The second gets Yes, and the twin of 遅番 is
    // then refused with a message. That makes three messages, and the form stays open.
    answers = {Seams::IdCancel, Seams::IdYes};
    form->reject();
    form->reject();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(messages.size(), 3);

    name(*form, QStringLiteral("早番A"), QStringLiteral("早"));
    messages.clear();
    // A change that is not a twin is stored, shows one caution about changing the time band, and
    // closes the dialog.
    ui->btnExec->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("勤務時間帯を変更しても")));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(list[0].SHIFT_NAME, QStringLiteral("早番A"));
    // Colours are stored as 0x00BBGGRR.
    EXPECT_EQ(storedPatterns()[0], QStringLiteral("早番A/1/%1").arg(0x302010));
}

TEST_F(ShiftPatternDialog, KeysJumpOverTheSeparatorsAndEnterCommitsTheCell)
{
    auto form = open(-1);
    TMoreStringGrid *grid = form->Form()->GridKinmu;
    grid->setFocus();
    grid->FocusCell(1, 1);
    // Right from column 1 jumps over 2 to 3, then goes to 4 and jumps over 5 to 6. Left retraces
    // the path and stays at column 1.
    const struct {
        Qt::Key key;
        int col;
    } steps[] = {{Qt::Key_Right, 3}, {Qt::Key_Right, 4}, {Qt::Key_Right, 6}, {Qt::Key_Left, 4},
                 {Qt::Key_Left, 3},  {Qt::Key_Left, 1},  {Qt::Key_Left, 1}};
    for (const auto &step : steps) {
        QTest::keyClick(grid, step.key);
        EXPECT_EQ(grid->Col(), step.col);
    }
    grid->ShowEditor();
    QTest::keyClicks(grid->InplaceEditor(), QStringLiteral("830"));
    // Enter commits 830 as 0830 and moves to the next time column, 3.
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("0830"));
    EXPECT_EQ(grid->Col(), 3);
    // A separator cell is never current.
    grid->FocusCell(2, 1);
    EXPECT_EQ(grid->Col(), 3);
}

TEST_F(ShiftPatternDialog, HeadingsFitTheirCellsInTheGridsFont)
{
    auto form = open(-1);
    TMoreStringGrid *grid = form->Form()->GridKinmu;
    const QFontMetrics fm(grid->font());
    const int height = grid->RowHeights(0);
    // Each heading from column 1 on must be no wider than its column in the grid's own font.
    for (int col = 1; col < Confshiftsub::KinmuColumns; ++col) {
        const QString heading = grid->Cells(col, 0);
        SCOPED_TRACE(heading.toStdString());
        EXPECT_LE(fm.horizontalAdvance(heading), grid->ColWidths(col));
        // From the first rest on a heading stands in one half of the row:
        // the number above, 休憩開始 and 休憩終了 below, and the rule three
        // pixels above the row's bottom must not run through the text.
        EXPECT_GE((col >= 4 ? height - height / 2 : height) - 3, fm.height());
    }
    // The heading and the row of times both show in full.
    EXPECT_GE(grid->viewport()->height(), height + grid->RowHeights(1));
}

TEST_F(ShiftPatternDialog, TabRunsThroughTheFieldsThenTheTimesInOrder)
{
    auto form = open(-1);
    Ui::TconfshiftsubForm *ui = form->Form();
    TMoreStringGrid *grid = ui->GridKinmu;
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    name(*form, QStringLiteral("日勤"), QStringLiteral("日"));
    ui->edtName->setFocus();
    // Where the focus is: a control's name, or the grid's current time column.
    const auto focus = [grid] {
        QWidget *w = QApplication::focusWidget();
        if (w && (w == grid || grid->isAncestorOf(w)))
            return QStringLiteral("GridKinmu:%1").arg(grid->Col());
        return w ? w->objectName() : QStringLiteral("(none)");
    };
    QStringList forward{focus()};
    // Fourteen Tabs go once around the cycle: three fields, eight time columns and three buttons,
    // then back to edtName, giving fifteen entries.
    for (int i = 0; i < 14; ++i) {
        if (forward.last() == QStringLiteral("GridKinmu:1")) {
            // A start time typed and left by Tab is taken as Enter takes it.
            for (const QChar c : QStringLiteral("900"))
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        }
        // Tab goes to whichever widget has focus, which inside the grid may be its in-place
        // editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << focus();
    }
    EXPECT_EQ(forward, (QStringList{"edtName", "edtKigo", "btnColor", "GridKinmu:1",
                                    "GridKinmu:3", "GridKinmu:4", "GridKinmu:6", "GridKinmu:7",
                                    "GridKinmu:9", "GridKinmu:10", "GridKinmu:12", "btnExec",
                                    "btnRollback", "btnCancel", "edtName"}));
    // The 900 typed before Tab left column 1 is committed as 0900.
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("0900"));

    // Shift+Tab goes back the same way and leaves the grid before the start.
    grid->setFocus();
    // From column 4, Shift+Tab visits 3, then 1, then leaves the grid for btnColor.
    grid->FocusCell(4, 1);
    QStringList backward{focus()};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward << focus();
    }
    EXPECT_EQ(backward, (QStringList{"GridKinmu:4", "GridKinmu:3", "GridKinmu:1", "btnColor"}));
}
