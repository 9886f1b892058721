/*
 * Drives the monthly results entry form offscreen with real mouse and key events, then checks its
 * grids, labels, rows in memory, rows stored in M_HITO_JISSEKI and the messages raised. The
 * fixture opens the form for one staff number; when the form first shows someone else, the
 * staff-select hook answers the selection dialog with that number. Tests type times through the
 * main grid's in-place editor and pick a day's kind through the combo that a press on column 1
 * brings up. Print requests never reach a printer: the print-select hook records each one as a
 * "mode:key:value" string in printed.
 */
#include "EntryFixture.h"

#include "foundation/Confcomm.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "planning/Schitom.h"
#include "planning/Sckeikaku.h"
#include "results/Scjissekim.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

// The results entry over the shop of EntryTest, shown offscreen.
class ResultsEntryForm : public EntryTest {
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        Confcomm::DefaultColorSettings(ColorSettings);
        // The hook's arguments are joined in call order, so a single print request for mode 4, key
        // 1, value 1 is recorded as "4:1:1".
        Sckeikaku::SetPrintSelectHook([this](QWidget *, int mode, const QString &key, int value) {
            printed << QStringLiteral("%1:%2:%3").arg(mode).arg(key).arg(value);
        });
    }
    void TearDown() override
    {
        // The form is destroyed first, while both hooks and the base fixture's state still exist
        // for anything it does as it goes.
        form.reset();
        Schitom::SetStaffSelectHook({});
        Sckeikaku::SetPrintSelectHook({});
        EntryTest::TearDown();
    }
    void open(int hito)
    {
        form = std::make_unique<TFrmJissekiMonth>();
        form->resize(1180, 700);
        form->show();
        form->FormShow();
        main = form->findChild<TMoreStringGrid *>(QStringLiteral("GridMain"));
        side = form->findChild<TMoreStringGrid *>(QStringLiteral("GridSide"));
        // Only if FormShow settled on another member is the select button clicked; the assert
        // below then proves the switch happened.
        if (form->HitoNo() != hito) {
            Schitom::SetStaffSelectHook([hito](QWidget *, int) { return hito; });
            form->SpbSelectClick();
        }
        ASSERT_EQ(form->HitoNo(), hito);
    }
    // Types into a time cell and presses Enter.
    void type(int col, int day, const QString &text)
    {
        main->setFocus();
        main->FocusCell(col, day);
        main->ShowEditor();
        QLineEdit *editor = main->InplaceEditor();
        // Selecting the whole text makes the typed time replace any time already in the cell
        // instead of being appended to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    template <class T> T *child(const char *name)
    {
        return form->findChild<T *>(QString::fromLatin1(name));
    }
    QString label(const char *name) { return child<QLabel>(name)->text(); }
    // The kind combo over the day's kind cell, then the given choice.
    void chooseKind(int day, int kind)
    {
        // A press at the centre of the kind cell is what shows the combo; its list is closed and
        // the choice is set and announced by hand, as a user's pick would be.
        QTest::mousePress(main->viewport(), Qt::LeftButton, {}, main->CellRect(1, day).center());
        auto *combo = child<QComboBox>("ComboJKubun");
        ASSERT_TRUE(combo->isVisible());
        combo->hidePopup();
        combo->setCurrentIndex(kind);
        emit combo->activated(kind);
    }
    int storedKind(int hito, const QString &ymd)
    {
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT JKUBUN FROM M_HITO_JISSEKI WHERE HITO_NO = ? "
                                           "AND YYYYMMDD = ?"),
                            {hito, ymd}, error))
            << error.toStdString();
        // Returns -1 when that member has no stored row for the day.
        return rs.IsEOF() ? -1 : rs.Value(0).toInt();
    }

    std::unique_ptr<TFrmJissekiMonth> form;
    TMoreStringGrid *main = nullptr;
    TMoreStringGrid *side = nullptr;
    QStringList printed;
};

TEST_F(ResultsEntryForm, TypedTimesRoundAndTheTotalsFollow)
{
    // With these two settings an end typed as 1759 is kept as 1745; 0900 to 1745 is then 8h45,
    // which is 525 minutes in the side grid.
    setSystem(10020, 0); // ends round down
    setSystem(10022, 15);
    loadSeptember();
    open(1);
    EXPECT_EQ(label("LblHitoName"), QStringLiteral("山田"));
    chooseKind(2, 1);
    // The start is typed without its leading zero, as "900".
    type(3, 2, QStringLiteral("900"));
    // Return in the start column leaves the editor open and moves on to column 5, so the end can
    // be typed straight away.
    EXPECT_EQ(main->Col(), 5) << "Enter goes on to the end";
    EXPECT_TRUE(main->EditorMode());
    QTest::keyClicks(main->InplaceEditor(), QStringLiteral("1759"));
    QTest::keyClick(main->InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(form->Rows().GetItem(2)->GetEnd(), QStringLiteral("1745"));
    EXPECT_EQ(label("LblJitsudoSum"), QStringLiteral("実働時間合計：  8時間45分"));
    EXPECT_EQ(side->Cells(3, 2), Fjutil::MinutesToText(525));

    // Days 3 and 4 on paid leave: eight hours each.
    chooseKind(3, 2);
    chooseKind(4, 2);
    EXPECT_EQ(label("LblYukyuSum"), QStringLiteral("有休時間合計： 16時間00分"));
    EXPECT_EQ(label("LblSumTotal"), QStringLiteral("総合計： 24時間45分"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// Leaving the staff member, the month or for printing saves without a word.
TEST_F(ResultsEntryForm, LeavingSavesWithoutAsking)
{
    // One way of leaving per pass; pass n reopens the form and uses day n, so each save is checked
    // against its own stored row.
    const std::function<void(TFrmJissekiMonth &)> ways[] = {
        [](TFrmJissekiMonth &f) {
            f.SpbBackClick(f.findChild<QToolButton *>(QStringLiteral("SpbFore")));
        },
        [](TFrmJissekiMonth &f) { f.SpbPrintClick(); },
        [](TFrmJissekiMonth &f) { EXPECT_TRUE(f.QuerySave()); },
        [](TFrmJissekiMonth &f) { EXPECT_TRUE(f.close()); },
    };
    int day = 1;
    for (const auto &leave : ways) {
        SCOPED_TRACE(day);
        open(1);
        chooseKind(day, 1);
        type(3, day, QStringLiteral("0900"));
        leave(*form);
        EXPECT_EQ(storedKind(1, ConfigBuffer->DayToDate(day).toString(QStringLiteral("yyyyMMdd"))),
                  1);
        ++day;
    }
    // Of the four ways, only printing reaches the print hook, and it does so exactly once.
    EXPECT_EQ(printed, QStringList{QStringLiteral("4:1:1")});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(ResultsEntryForm, AFailedSaveAsksWhetherToGoOn)
{
    // The trigger makes every insert into M_HITO_JISSEKI fail, so the save made on leaving fails
    // with this text.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON M_HITO_JISSEKI "
                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    open(1);
    chooseKind(2, 1);
    type(3, 2, QStringLiteral("0900"));
    // The answer is queued before the action that asks the question.
    answers = {Seams::IdNo};
    form->SpbBackClick(child<QToolButton>("SpbFore"));
    EXPECT_EQ(form->HitoNo(), 1) << "No keeps the user on the month";
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("disk full")));
    EXPECT_EQ(messages[1],
              QStringLiteral("変更の保存に失敗しました。保存せずに操作を続けますか？"));
    answers = {Seams::IdYes};
    // Yes lets the caller go on even though nothing was stored.
    EXPECT_TRUE(form->QuerySave());
    EXPECT_TRUE(form->Rows().IsModified()) << "the changes stay in memory";
}

TEST_F(ResultsEntryForm, KindChoiceRefusesPaidLeaveWithoutHoursAndAsksBeforeClearing)
{
    // Member 2 has no paid-leave hours, so kind 2 is refused, the kind stays 0 and the message
    // names the member.
    open(2);
    chooseKind(5, 2);
    EXPECT_EQ(form->Rows().GetItem(5)->JKUBUN, 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("佐藤 には有給休暇の時間数")));
    messages.clear();

    open(1);
    chooseKind(5, 1);
    type(3, 5, QStringLiteral("0900"));
    QTest::keyClicks(main->InplaceEditor(), QStringLiteral("1200"));
    QTest::keyClick(main->InplaceEditor(), Qt::Key_Return);
    // Changing the kind of a day that holds times asks first; No keeps kind 1, and the question is
    // the text of the form's LblConfirmClear label.
    answers = {Seams::IdNo};
    chooseKind(5, 0);
    EXPECT_EQ(form->Rows().GetItem(5)->JKUBUN, 1);
    EXPECT_EQ(messages, QStringList{label("LblConfirmClear")});
    chooseKind(5, 0);
    EXPECT_EQ(form->Rows().GetItem(5)->JKUBUN, 0);
    EXPECT_TRUE(form->Rows().GetItem(5)->GetStart().isEmpty());
}

TEST_F(ResultsEntryForm, PlanCopyPreviewsInRedAndCopiesAfterTwoYes)
{
    // Every day gets the same planned shift, so day 3 has a planned end to show and to copy.
    for (int d = 1; d <= 30; ++d)
        ASSERT_TRUE(rules().ApplyShiftToDay(1, d, Regi, Day));
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        open(1);
        bool red = false;
        // The responder runs while the form waits for an answer, so the grab shows the preview: a
        // strongly red pixel in the end cell of day 3. It gives the same answer to every question,
        // so Yes twice copies the plan and No copies nothing.
        Seams::SetMessageResponder([&](const Seams::Message &) {
            const QImage image = main->viewport()->grab().toImage();
            const QRect cell = main->CellRect(5, 3);
            for (int x = cell.left(); x <= cell.right() && !red; ++x)
                for (int y = cell.top(); y <= cell.bottom() && !red; ++y) {
                    const QColor c = image.pixelColor(x, y);
                    red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
                }
            return yes ? int(Seams::IdYes) : int(Seams::IdNo);
        });
        form->SbtnImportYoteiClick();
        EXPECT_TRUE(red) << "the planned end shows in red";
        EXPECT_FALSE(child<QLabel>("LblImportComment")->isVisible());
        EXPECT_EQ(form->Rows().GetItem(20)->JKUBUN, yes ? 1 : 0);
        EXPECT_EQ(form->Rows().GetItem(21)->JKUBUN, 0) << "tomorrow is never copied";
        EXPECT_EQ(form->Rows().GetItem(3)->GetEnd(), yes ? QStringLiteral("1700") : QString());
        EXPECT_EQ(main->Cells(5, 3), form->Rows().GetItem(3)->GetEnd());
        if (yes) {
            // The copied days add up to 160 hours worked.
            EXPECT_EQ(label("LblJitsudoSum"), QStringLiteral("実働時間合計：160時間00分"));
        }
    }
}

// Each state of a row has its own background.
TEST_F(ResultsEntryForm, RowStatesArePaintedInTheirColours)
{
    // Member 3: day 2 worked, day 3 worked and committed, day 4 of kind 3, day 5 left empty.
    storeRows(3, [](THitoJissekiBuf &buf) {
        worked(*buf.GetItem(2), "0900", "1700");
        worked(*buf.GetItem(3), "0900", "1700");
        buf.GetItem(3)->JFLAG = JissekiFlag::Committed;
        buf.GetItem(4)->SetKubun(3);
    });
    open(3);
    // Focusing a cell away from the other cases lets the selected colour be checked without
    // covering them.
    main->FocusCell(3, 10);
    const QImage image = main->viewport()->grab().toImage();
    auto colourAt = [&](int col, int row) {
        // The pixel is taken one step inside the cell's corner, so it is clear of the grid lines.
        return image.pixelColor(main->CellRect(col, row).topLeft() + QPoint(1, 1));
    };
    struct Case {
        const char *name;
        int col, row;
        QColor colour;
    };
    const Case cases[] = {
        {"worked", 5, 2, Fjutil::BgrToColor(ColorSettings.InputColor)},
        {"committed", 5, 3, Fjutil::BgrToColor(0xE3E3E3)},
        {"day off", 5, 4, Fjutil::BgrToColor(0xF5F5F5)},
        {"nothing entered", 2, 5, Fjutil::BgrToColor(0xF0F0F0)},
        {"no longer employed", 5, 20, Fjutil::BgrToColor(0xE3E3E3)},
        {"selected cell", 3, 10, Fjutil::BgrToColor(ColorSettings.SelectedColor)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(colourAt(c.col, c.row).name(), c.colour.name());
    }
}

// A month without staff shows empty grids and offers nothing.
TEST_F(ResultsEntryForm, AMonthWithoutStaffOpensNothing)
{
    // With no staff the form keeps HitoNo at -1 and shows the title row plus one empty row, so
    // RowCount is 2.
    ConfigBuffer->HitoList.clear();
    form = std::make_unique<TFrmJissekiMonth>();
    form->show();
    form->FormShow();
    main = child<TMoreStringGrid>("GridMain");
    EXPECT_EQ(form->HitoNo(), -1);
    EXPECT_EQ(main->RowCount(), 2);
    EXPECT_TRUE(main->Cells(0, 1).isEmpty());
    EXPECT_FALSE(child<QToolButton>("SpbPrint")->isEnabled());
    EXPECT_FALSE(child<QToolButton>("SbtnImportYotei")->isEnabled());
    EXPECT_FALSE(child<QToolButton>("SpbFore")->isVisible());
    // Each action is tried even though its button is off; none may print, raise a message or open
    // the editor, and QuerySave still lets the user leave.
    child<QToolButton>("SpbPrint")->click();
    form->SbtnImportYoteiClick();
    main->FocusCell(3, 1);
    main->ShowEditor();
    EXPECT_FALSE(main->EditorMode());
    EXPECT_TRUE(form->QuerySave());
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// Left and Right step over the "～" columns and stay out of the fixed columns.
TEST_F(ResultsEntryForm, ArrowKeysStepBetweenTheTimes)
{
    open(1);
    chooseKind(2, 1);
    struct Case {
        int from;
        Qt::Key key;
        int to;
    };
    // Right from 3 lands on 5 and from 6 on 8, stepping over the "～" columns 4 and 7; Right from
    // 14 and Left from 3 stay where they are, since 14 is the last column and those left of 3 are
    // fixed.
    const Case cases[] = {{3, Qt::Key_Right, 5},   {5, Qt::Key_Right, 6}, {6, Qt::Key_Right, 8},
                          {14, Qt::Key_Right, 14}, {5, Qt::Key_Left, 3},  {9, Qt::Key_Left, 8},
                          {3, Qt::Key_Left, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        main->setFocus();
        main->FocusCell(c.from, 2);
        QTest::keyClick(main, c.key);
        EXPECT_EQ(main->Col(), c.to);
        EXPECT_EQ(main->Row(), 2);
    }
}

TEST_F(ResultsEntryForm, TitlesFitTheirCellsInTheGridsFont)
{
    open(1);
    ASSERT_NE(main, nullptr);
    // A break title stands at the top; a separator's "～" over its number
    // takes both lines of the row; the side grid's titles are one line.
    const QFontMetrics fm(main->font());
    // The header's inner height is the row height less 4 pixels, and it must hold two lines of
    // text.
    const int inner = main->RowHeights(0) - 4;
    for (int col = 0; col < main->ColCount(); ++col) {
        const QString title = main->Cells(col, 0);
        SCOPED_TRACE(title.toStdString());
        EXPECT_LE(fm.horizontalAdvance(title), main->ColWidths(col));
        EXPECT_GE(inner, 2 * fm.height());
    }
    // The side header has the same height as the main header, so the rows of the two grids line
    // up.
    EXPECT_EQ(side->RowHeights(0), main->RowHeights(0));
    for (int col = 0; col < side->ColCount(); ++col) {
        SCOPED_TRACE(side->Cells(col, 0).toStdString());
        EXPECT_LE(QFontMetrics(side->font()).horizontalAdvance(side->Cells(col, 0)),
                  side->ColWidths(col));
    }
}
