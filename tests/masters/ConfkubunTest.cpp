/*
 * Tests the employment type master: the list form TconfkubunForm, its add and change dialog
 * TconfkubunsubForm, and the button rule Confkubun::ButtonStates. Five built-in types numbered 1
 * to 5 come first and may be changed but not moved or deleted; types the user adds follow them in
 * DISP_SEQ order. The tests press the form's buttons and let ModalCloser type entries into
 * whatever dialog opens. Replies to questions come from the fixture's answers list. The form's
 * Entries are then compared with M_KUBUN, read back in the same order as "name/mark" strings.
 */
#include "masters/Confkubun.h"
#include "masters/Confkubunsub.h"
#include "tests/masters/MastersFixture.h"
#include "ui_Confkubun.h"
#include "ui_Confkubunsub.h"

namespace {

class EmploymentTypes : public MastersTest {
protected:
    // The types as stored, in display order after the built-in ones: "name/mark".
    QStringList stored()
    {
        QStringList list;
        TRecordSet rs(Database);
        QString error;
        // The CASE ranks numbers 1 to 5 by number and every other type as 6. User types therefore
        // sort by DISP_SEQ, with the number breaking ties, which is the order the form shows.
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT KUBUN_NAME, KUBUN_KIGO FROM M_KUBUN WHERE "
                                           "KUBUN_NO > 0 ORDER BY CASE WHEN KUBUN_NO <= 5 THEN "
                                           "KUBUN_NO ELSE 6 END, DISP_SEQ, KUBUN_NO"),
                            error));
        for (; rs.NotXOF(); rs.MoveNext())
            list << rs.Value(0).toString() + u'/' + rs.Value(1).toString();
        return list;
    }
    static QStringList shown(const TconfkubunForm &form)
    {
        QStringList list;
        for (const TMKubun &k : form.Entries())
            list << k.KUBUN_NAME + u'/' + k.KUBUN_KIGO;
        return list;
    }
    // Types the entries into the dialog that opens, storing each, then closes it.
    static std::function<void(QDialog *)> enter(const QList<std::pair<QString, QString>> &entries)
    {
        return enterEntries<TconfkubunsubForm>(entries);
    }
    const QStringList builtIn{"アルバイト/ア", "パート/パ", "契約スタッフ/契", "委託スタッフ/委",
                              "派遣スタッフ/派"};
};

} // namespace

TEST(EmploymentTypeButtons, BuiltInRowsNeitherMoveNorGo)
{
    using B = TConfListForm::TButtons;
    struct Case {
        int n, r;
        B expected; // add, up, down, change, delete
    };
    // n is the entry count and r the grid row, counted from 1 below the header. Rows 1 to 5 are
    // the built-in types and allow only change. Row 6, the first user type, cannot move up, and
    // the last row cannot move down, so 6 of 6 gets neither and 7 of 7 gets only up. Add stays
    // enabled up to 999 entries and turns off at 1000.
    const Case cases[] = {
        {0, 1, {true, false, false, false, false}}, {5, 1, {true, false, false, true, false}},
        {5, 5, {true, false, false, true, false}},  {6, 6, {true, false, false, true, true}},
        {7, 6, {true, false, true, true, true}},    {7, 7, {true, true, false, true, true}},
        {9, 8, {true, true, true, true, true}},     {8, 5, {true, false, false, true, false}},
        {999, 6, {true, false, true, true, true}},  {1000, 6, {false, false, true, true, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Confkubun::ButtonStates(c.n, c.r), c.expected) << c.n << " " << c.r;
}

TEST_F(EmploymentTypes, AddedTypesJoinTheListAndDuplicatesAreRefused)
{
    TconfkubunForm form;
    form.show();
    Ui::TconfkubunForm *ui = form.Form();
    EXPECT_EQ(shown(form), builtIn);
    EXPECT_FALSE(ui->btnDel->isEnabled());
    EXPECT_FALSE(ui->btnSeqUp->isEnabled());
    EXPECT_FALSE(ui->btnSeqDown->isEnabled());

    {
        // Two in one showing of the dialog; the third repeats the first.
        ModalCloser closer(
            enter({{"正社員", "正"}, {"嘱託", "嘱"}, {"正社員", "正"}, {"正社員", "社"}}));
        ui->btnAdd->click();
        ASSERT_EQ(closer.opened, QStringList{"TconfkubunsubForm"});
    }
    EXPECT_EQ(texts(), QStringList{"同じ名称・同じ記号で既に登録されています。"});
    const QStringList added = builtIn + QStringList{"正社員/正", "嘱託/嘱", "正社員/社"};
    EXPECT_EQ(shown(form), added);
    EXPECT_EQ(stored(), added);
    // Nine grid rows means one header row, five built-in types and three added ones; the cursor
    // rests on the last one added.
    EXPECT_EQ(ui->GridMain->RowCount(), 9);
    EXPECT_EQ(ui->GridMain->Row(), 8);

    // Changing one into the twin of another is refused as well; a real
    // change is stored and shown.
    messages.clear();
    // Row 7 is 嘱託. Changing it to 正社員/正 would repeat row 6, so the change is refused. When the
    // dialog then closes with the change unstored, the No answer leaves without saving.
    ui->GridMain->FocusCell(0, 7);
    answers = {Seams::IdNo}; // to the question when the refused dialog is closed
    {
        ModalCloser closer(enter({{"正社員", "正"}}));
        ui->btnMod->click();
    }
    EXPECT_EQ(texts(), (QStringList{"同じ名称・同じ記号で既に登録されています。",
                                    "変更が保存されていません。保存しますか？"}));
    EXPECT_EQ(stored(), added);
    {
        ModalCloser closer(enter({{"嘱託社員", "嘱"}}));
        ui->btnMod->click();
    }
    // Index 6 of the zero-based list is grid row 7, since the five built-in types and row 6 come
    // before it. The cursor stays on the changed row.
    EXPECT_EQ(stored()[6], QStringLiteral("嘱託社員/嘱"));
    EXPECT_EQ(shown(form)[6], QStringLiteral("嘱託社員/嘱"));
    EXPECT_EQ(ui->GridMain->Row(), 7);
    // The editing list is published only while a dialog is open.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(Confcomm::EditingList));
}

TEST_F(EmploymentTypes, TheDialogTrimsNameAndMarkAndAsksBeforeLosingThem)
{
    TRecordSet rs(Database);
    TSqlStatements sql;
    QList<TMKubun> list;
    QString error;
    ASSERT_TRUE(Confcomm::LoadKubunList(rs, list, error));
    // Publishes the loaded list as Confcomm::EditingList until the guard leaves scope, as the list
    // form does while a dialog is open.
    const Confcomm::TEditingListGuard guard(list);
    TConfKubunArg arg{nullptr, &rs, &sql, {}, &list, -1, 1};
    // With an emptied entry the dialog opens in add mode, with the add captions checked below.
    Confcomm::ClearKubun(arg.Kubun);
    TconfkubunsubForm dialog(arg);
    dialog.show();
    Ui::TconfkubunsubForm *ui = dialog.Form();
    EXPECT_EQ(ui->btnExec->text(), QStringLiteral("追加"));
    EXPECT_EQ(ui->LblFormTitle->text(), QStringLiteral("雇用形態の追加"));
    EXPECT_FALSE(ui->btnExec->isEnabled());

    // The name has a full-width space in front and an ASCII space behind. A change alone does not
    // enable the button while the mark is empty. Leaving the field trims both spaces and fills the
    // mark with the first character.
    ui->edtName->setText(QStringLiteral("　社員 "));
    dialog.edtNameChange();
    EXPECT_FALSE(ui->btnExec->isEnabled()); // no mark yet
    dialog.edtNameExit(ui->edtName);
    EXPECT_EQ(ui->edtName->text(), QStringLiteral("社員"));
    EXPECT_EQ(ui->edtKigo->text(), QStringLiteral("社"));
    EXPECT_TRUE(ui->btnExec->isEnabled());
    ui->edtKigo->setText(QStringLiteral("ABC"));
    // Leaving the mark field cuts it to its limit, so ABC keeps only AB.
    dialog.edtNameExit(ui->edtKigo);
    EXPECT_EQ(ui->edtKigo->text(), QStringLiteral("AB"));

    // Cancel stays; Yes with a twin of a stored type is refused and stays;
    // No leaves without storing.
    ui->edtName->setText(QStringLiteral("パート"));
    ui->edtKigo->setText(QStringLiteral("パ"));
    // Each reject asks about the unsaved entry and takes the next answer. Cancel stays. Yes tries
    // to store パート/パ, a twin of a built-in type, so it is refused and the dialog stays with its
    // text. No closes with nothing stored.
    answers = {Seams::IdCancel, Seams::IdYes, Seams::IdNo};
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ui->edtName->text(), QStringLiteral("パート"));
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(texts(), (QStringList{"変更が保存されていません。保存しますか？",
                                    "変更が保存されていません。保存しますか？",
                                    "同じ名称・同じ記号で既に登録されています。",
                                    "変更が保存されていません。保存しますか？"}));
    EXPECT_FALSE(dialog.Saved());
    EXPECT_EQ(stored(), builtIn);
}

TEST_F(EmploymentTypes, MovedOrderIsStoredOnlyForTheUsersTypes)
{
    // Adds three user types whose DISP_SEQ equals their number. The built-in types' DISP_SEQ
    // values are kept so the test can show that saving an order leaves them untouched.
    exec(QStringLiteral("INSERT INTO M_KUBUN VALUES (6, '正社員', '正', 16777215, 6), "
                        "(7, '嘱託', '嘱', 16777215, 7), (8, '研修', '研', 16777215, 8)"));
    const QString builtInSeq =
        value(QStringLiteral("SELECT group_concat(DISP_SEQ) FROM M_KUBUN WHERE KUBUN_NO <= 5"));
    TconfkubunForm form;
    form.show();
    Ui::TconfkubunForm *ui = form.Form();
    ui->GridMain->FocusCell(0, 8);
    // From row 8, two moves bring 研修 up to row 6, the first user row. Up is then off, and the
    // third click has no effect.
    ui->btnSeqUp->click();
    ui->btnSeqUp->click();
    EXPECT_EQ(ui->GridMain->Row(), 6);
    EXPECT_FALSE(ui->btnSeqUp->isEnabled()); // nothing goes above the built-in types
    ui->btnSeqUp->click();
    EXPECT_EQ(shown(form).mid(5), (QStringList{"研修/研", "正社員/正", "嘱託/嘱"}));
    EXPECT_TRUE(ui->btnSortSave->isEnabled());

    // Closing asks; Cancel stays, a failing save stays with the new order.
    answers = {Seams::IdCancel};
    form.reject();
    EXPECT_TRUE(form.isVisible());
    // Renaming the table away makes the save on close fail. The form shows an error and stays open
    // with the unsaved order.
    exec(QStringLiteral("ALTER TABLE M_KUBUN RENAME TO M_KUBUN_GONE"));
    answers = {Seams::IdYes};
    form.reject();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(messages.back().kind, Seams::MessageKind::Error);
    EXPECT_EQ(shown(form).mid(5, 1), QStringList{"研修/研"});
    exec(QStringLiteral("ALTER TABLE M_KUBUN_GONE RENAME TO M_KUBUN"));

    // Saving turns the save button off again and leaves the cursor on row 6.
    ui->btnSortSave->click();
    EXPECT_FALSE(ui->btnSortSave->isEnabled());
    EXPECT_EQ(stored(), (builtIn + QStringList{"研修/研", "正社員/正", "嘱託/嘱"}));
    EXPECT_EQ(
        value(QStringLiteral("SELECT group_concat(DISP_SEQ) FROM M_KUBUN WHERE KUBUN_NO <= 5")),
        builtInSeq);
    EXPECT_EQ(ui->GridMain->Row(), 6);

    // No closes without storing a later move.
    ui->GridMain->FocusCell(0, 6);
    ui->btnSeqDown->click();
    answers = {Seams::IdNo};
    form.reject();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(stored(), (builtIn + QStringList{"研修/研", "正社員/正", "嘱託/嘱"}));
}

TEST_F(EmploymentTypes, DeletingATypeClearsItFromTheStaffHistory)
{
    exec(QStringLiteral("INSERT INTO M_KUBUN VALUES (6, '正社員', '正', 16777215, 6), "
                        "(7, '嘱託', '嘱', 16777215, 7)"));
    // Adds one history row each for staff numbers 6, 7 and 2. Both placeholders take the same
    // value, so each row uses the type with its own staff number.
    for (int kubun : {6, 7, 2})
        exec(QStringLiteral(
                 "INSERT INTO M_HITO_RIREKI (HITO_NO, YYYYMMDD, VALID, KUBUN_NO, YUKYU_LEN, "
                 "YUKYU_KIN, WEEKWORKHOUR, JIKYU_TIME, JIKYU, SUN_SHIFT_NO, MON_SHIFT_NO, "
                 "TUE_SHIFT_NO, WED_SHIFT_NO, THU_SHIFT_NO, FRI_SHIFT_NO, SAT_SHIFT_NO, "
                 "USER_RESTTIME, MYSAGYO_NO, TSUKIBARAI, KEIYAKU_SYMD, KEIYAKU_EYMD) VALUES (?, "
                 "'20260101', 1, ?, 0, 0, 0, '', '', 0, 0, 0, 0, 0, 0, 0, '', 1, 0, '', '')"),
             {kubun, kubun});
    TconfkubunForm form;
    form.show();
    Ui::TconfkubunForm *ui = form.Form();
    ui->GridMain->FocusCell(0, 6);

    answers = {Seams::IdNo};
    // Answering No keeps all seven entries. The single question names the type first and defaults
    // to Yes.
    ui->btnDel->click();
    EXPECT_EQ(form.Entries().size(), 7);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("正社員 を削除してよろしいですか？ "
                             "この雇用形態が設定されている人材はその設定がクリアされます。"));
    EXPECT_EQ(messages[0].defaultButton, int(Seams::IdYes));

    answers = {Seams::IdYes};
    // Answering Yes deletes 正社員, and the cursor falls to row 5, a built-in type, so delete is off.
    // The history is read in staff order 2, 6, 7: only the row that used type 6 is cleared to 0,
    // and the type's own row is gone.
    ui->btnDel->click();
    EXPECT_EQ(shown(form), builtIn + QStringList{"嘱託/嘱"});
    EXPECT_EQ(ui->GridMain->Row(), 5);
    EXPECT_FALSE(ui->btnDel->isEnabled());
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(KUBUN_NO) FROM (SELECT KUBUN_NO FROM "
                                   "M_HITO_RIREKI ORDER BY HITO_NO)")),
              QStringLiteral("2,0,7"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM M_KUBUN WHERE KUBUN_NO=6")),
              QStringLiteral("0"));
}
