/*
 * Drives the wage-band end form through its grid and checks what each typed end becomes, what the
 * save and rollback buttons do, and what is stored in the M_SYSTEM row numbered 10004. Each test
 * opens its own shown form. type() focuses column 2 of a band row, opens the in-place editor,
 * replaces its text with key clicks and hides the editor again, so every value goes through the
 * same commit that a user's typing does.
 */
#include "masters/Confgqtime.h"
#include "tests/masters/MastersFixture.h"
#include "ui_Confgqtime.h"

#include <QLineEdit>
#include <QTest>

namespace {

class WageBands : public MastersTest {
protected:
    std::unique_ptr<TconfgqtimeForm> open()
    {
        auto form = std::make_unique<TconfgqtimeForm>(nullptr);
        form->show();
        return form;
    }
    static void type(TconfgqtimeForm &form, int row, const QString &text)
    {
        TMoreStringGrid *grid = form.Form()->GridGQ;
        grid->FocusCell(2, row);
        grid->ShowEditor();
        grid->InplaceEditor()->selectAll();
        QTest::keyClicks(grid->InplaceEditor(), text);
        grid->HideEditor();
    }
    QString stored() { return value(u"SELECT TITLE FROM M_SYSTEM WHERE SYS_NO = 10004"_qs); }
};

TEST_F(WageBands, TypedEndsAreBoundPushedAndStored)
{
    auto form = open();
    TMoreStringGrid *g = form->Form()->GridGQ;
    struct Case {
        int row;
        const char *typed, *cell;
    };
    // Traced in order: "900" is padded to 0900. "0800" in band 2 lies below band 1's 0900 and is
    // raised to it. Band 2 then takes 1800 and band 3 takes 2200. "0" in band 1 leaves 0900 in
    // place.
    const Case cases[] = {{1, "900", "0900"},
                          {2, "0800", "0900"},
                          {2, "1800", "1800"},
                          {3, "2200", "2200"},
                          {1, "0", "0900"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        type(*form, c.row, QString::fromLatin1(c.typed));
        EXPECT_EQ(g->Cells(2, c.row), QString::fromLatin1(c.cell));
    }
    // Moving band 2 past band 3 empties every later band.
    type(*form, 2, u"2300"_qs);
    EXPECT_EQ(g->Cells(2, 3), u"2400"_qs);
    EXPECT_EQ(g->Cells(2, 5), u"2400"_qs);
    ASSERT_TRUE(form->Form()->btnKihonExec->isEnabled());
    SaveShot(form.get(), u"Confgqtime"_qs);
    EXPECT_TRUE(form->btnKihonExecClick());
    EXPECT_TRUE(form->Saved());
    // Six entries: the leading 0000, band 1's 0900, band 2's 2300 and three 2400s pushed down from
    // the move.
    EXPECT_EQ(stored(), u"0000,0900,2300,2400,2400,2400"_qs);
    EXPECT_FALSE(form->Form()->btnKihonExec->isEnabled());
}

TEST_F(WageBands, EmptyBandsCannotBeEditedAndRollbackRestores)
{
    auto form = open();
    TMoreStringGrid *g = form->Form()->GridGQ;
    // Band 1 covers the whole day at first: band 2 onwards are empty.
    for (int row : {2, 6}) {
        TCanSelect answer;
        form->GridGQSelectCell(g, 2, row, answer);
        EXPECT_FALSE(g->Options().testFlag(TStringGrid::Editing)) << row;
    }
    type(*form, 1, u"1200"_qs);
    form->btnKihonRollbackClick();
    // Band 1 first covered the whole day, so a rollback after typing 1200 brings its end back to
    // 2400.
    EXPECT_EQ(g->Cells(2, 1), u"2400"_qs);
    EXPECT_FALSE(form->Form()->btnKihonRollback->isEnabled());
}

TEST_F(WageBands, CloseQuestionKeepsTheFormOnCancel)
{
    auto form = open();
    type(*form, 1, u"1200"_qs);
    answers = {Seams::IdCancel};
    EXPECT_FALSE(form->FormCloseQuery());
    answers = {Seams::IdNo};
    EXPECT_TRUE(form->FormCloseQuery());
    // Answering No closes the form without saving, so the stored list still starts with the
    // untouched whole-day band.
    EXPECT_EQ(stored().left(9), u"0000,2400"_qs);
}

} // namespace
