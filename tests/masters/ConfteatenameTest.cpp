/*
 * Checks the allowance-name form against a test database. SetUp titles one allowance in M_SYSTEM
 * and stores three members whose amounts for it are 1000, 2000 and 0, each also holding 70 for
 * another allowance. The tests edit a name box and call cmbShimebiChange. They then drive
 * btnKihonExecClick or FormCloseQuery with answers queued for the fixture's message seam, and read
 * back M_SYSTEM and the joined TEATE values.
 */
#include "masters/Confteatename.h"
#include "foundation/Confhitobuf.h"
#include "tests/masters/MastersFixture.h"
#include "ui_Confteatename.h"

#include <QLineEdit>

namespace {

class AllowanceNames : public MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        exec(u"UPDATE M_SYSTEM SET TITLE = '皆勤手当' WHERE SYS_NO = 10013"_qs);
        // Two members with an amount for allowance 2, one without; a closed
        // row is never touched.
        for (int no : {1, 2, 3}) {
            TMHito h;
            TConfigHitoBuffer::ClearHito(h);
            h.HITO_NO = no;
            h.HITO_NAME = u"名前"_qs;
            h.YYYYMMDD = h.KEIYAKU_SYMD = u"20240101"_qs;
            // Member 3 gets 0, so only two members carry an amount, the count the confirmation
            // text must report.
            h.TeateValue[2] = no == 3 ? 0 : 1000 * no;
            h.TeateValue[1] = 70;
            // Master and history rows go in one transaction; a failure stops SetUp and prints the
            // database error.
            TSqlStatements list{TConfigHitoBuffer::BuildSqlInsHito(h),
                                TConfigHitoBuffer::BuildSqlInsRireki(h)};
            QString error;
            ASSERT_TRUE(Fjutil::ExecuteSQLListTrans(list, error)) << error.toStdString();
        }
    }
    std::unique_ptr<TconfteatenameForm> open()
    {
        auto form = std::make_unique<TconfteatenameForm>(nullptr);
        form->show();
        return form;
    }
    QString amounts()
    {
        // Ordering by HITO_NO makes the joined string comparable between calls.
        return value(
            u"SELECT group_concat(TEATE, '|') FROM (SELECT TEATE FROM M_HITO_RIREKI ORDER BY HITO_NO)"_qs);
    }
};

TEST_F(AllowanceNames, ErasingANameAsksThenClearsItsAmounts)
{
    auto form = open();
    Ui::TconfteatenameForm *u = form->Form();
    ASSERT_EQ(u->EditTeateName2->text(), u"皆勤手当"_qs);
    SaveShot(form.get(), u"Confteatename"_qs);
    const QString before = amounts();
    u->EditTeateName2->clear();
    form->cmbShimebiChange();

    // Answering No makes the save return false and leaves both the amounts and the title
    // unchanged.
    answers = {Seams::IdNo};
    EXPECT_FALSE(form->btnKihonExecClick());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(
        messages[0].text,
        u"手当[皆勤手当]の名称を消去すると、2 件の雇用条件に登録された金額が 0 になります。よろしいですか？"_qs);
    EXPECT_EQ(amounts(), before);
    EXPECT_EQ(value(u"SELECT TITLE FROM M_SYSTEM WHERE SYS_NO = 10013"_qs), u"皆勤手当"_qs);

    // The second save goes through: 1000 and 2000 are cleared while the 70 of the other allowance
    // stays.
    EXPECT_TRUE(form->btnKihonExecClick());
    EXPECT_TRUE(form->Saved());
    const QString after = amounts();
    EXPECT_FALSE(after.contains(u"1000"_qs));
    EXPECT_FALSE(after.contains(u"2000"_qs));
    EXPECT_TRUE(after.contains(u"70"_qs)) << "other allowances keep their amounts";
}

TEST_F(AllowanceNames, RenamingKeepsAmountsAndTrimsBlanks)
{
    auto form = open();
    Ui::TconfteatenameForm *u = form->Form();
    const QString before = amounts();
    // The leading full-width space and trailing space are trimmed; a rename asks nothing and keeps
    // the amounts.
    u->EditTeateName2->setText(u"　精勤手当 "_qs);
    form->cmbShimebiChange();
    EXPECT_TRUE(form->btnKihonExecClick());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(value(u"SELECT TITLE FROM M_SYSTEM WHERE SYS_NO = 10013"_qs), u"精勤手当"_qs);
    EXPECT_EQ(amounts(), before);
}

TEST_F(AllowanceNames, CloseQuestionSavesOnYes)
{
    auto form = open();
    form->Form()->EditTeateName3->setText(u"住宅手当"_qs);
    form->cmbShimebiChange();
    // Cancel keeps the form open unsaved; Yes saves the pending name, seen in the title row for
    // the third box.
    answers = {Seams::IdCancel};
    EXPECT_FALSE(form->FormCloseQuery());
    answers = {Seams::IdYes};
    EXPECT_TRUE(form->FormCloseQuery());
    EXPECT_EQ(value(u"SELECT TITLE FROM M_SYSTEM WHERE SYS_NO = 10014"_qs), u"住宅手当"_qs);
}

} // namespace
