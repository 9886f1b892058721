/*
 * Tests the TconfsagyoForm list screen and its TconfsagyosubForm entry dialog against the M_SAGYO
 * table, together with the category caption rename and how it reaches the settings list
 * TconfwizardForm. The WorkTypes fixture reads rows back in display order, lists the form's
 * Entries(), and seeds two rows beside the built-in row 1. It also clears the text, colour and
 * palette hooks that tests install. ModalCloser drives each modal dialog a button opens, queued
 * answers reply to the queries, and messages records what was shown. ButtonStates is checked on
 * its own as a function of entry count and current row.
 */
#include "foundation/Progini.h"
#include "masters/Confsagyo.h"
#include "masters/Confsagyosub.h"
#include "masters/Confwizard.h"
#include "planning/Captionhooks.h"
#include "platform/IniFiles.h"
#include "shell/Calendar.h"
#include "shell/Paintmenu.h"
#include "tests/masters/MastersFixture.h"
#include "ui_Confsagyo.h"
#include "ui_Confsagyosub.h"
#include "ui_Confwizard.h"

#include <QTest>

namespace {

class WorkTypes : public MastersTest {
protected:
    // The responders and palette hook are process-wide, so they are cleared before the base
    // teardown; otherwise a later test would receive this test's canned text or colour.
    void TearDown() override
    {
        Seams::SetTextResponder(nullptr);
        Seams::SetColorResponder(nullptr);
        Captionhooks::SetPaletteRefresher({});
        MastersTest::TearDown();
    }
    // The work types as stored, in display order: "name/mark".
    QStringList stored()
    {
        // The sort key puts SAGYO_NO 0 and 1 ahead of every other row, which all share key 2, then
        // orders by DISP_SEQ and SAGYO_NO. group_concat joins the name/mark pairs with commas, and
        // split turns the result back into a list.
        return value(
                   QStringLiteral("SELECT group_concat(SAGYO_NAME || '/' || SAGYO_KIGO, ',') FROM "
                                  "(SELECT * FROM M_SAGYO ORDER BY CASE WHEN SAGYO_NO <= 1 THEN "
                                  "SAGYO_NO ELSE 2 END, DISP_SEQ, SAGYO_NO)"))
            .split(u',');
    }
    // Builds the same name/mark strings from the form's in-memory entries, so the screen's list
    // can be compared with the table.
    static QStringList shown(const TconfsagyoForm &form)
    {
        QStringList list;
        for (const TMSagyo &g : form.Entries())
            list << g.SAGYO_NAME + u'/' + g.SAGYO_KIGO;
        return list;
    }
    // Types the entries into the dialog that opens, storing each, then closes it.
    static std::function<void(QDialog *)> enter(const QList<std::pair<QString, QString>> &entries)
    {
        // Delegates to the fixture's enterEntries template, instantiated for the sub dialog type.
        return enterEntries<TconfsagyosubForm>(entries);
    }
    // Adds SAGYO_NO 2 and 3 after the built-in row, so the list holds three entries on grid rows 1
    // to 3.
    void addWorkTypes()
    {
        exec(QStringLiteral("INSERT INTO M_SAGYO VALUES (2, 'レジ', 'レ', 16777215, '', 3, 1), "
                            "(3, '品出し', '品', 16777215, '', 0, 2)"));
    }
};

} // namespace

TEST(WorkTypeButtons, TheBuiltInRowNeitherMovesNorGoes)
{
    using B = TConfListForm::TButtons;
    // n is the entry count and r the current grid row. The five expected flags are compared as a
    // whole.
    struct Case {
        int n, r;
        B expected; // add, up, down, change, delete
    };
    // Read from the table: row 1 never allows up, down or delete, and row 2 never allows up. The
    // last row never allows down. Change is off only when the list is empty. Add still works at
    // 29999 entries but turns off at 30000.
    const Case cases[] = {
        {0, 1, {true, false, false, false, false}},  {1, 1, {true, false, false, true, false}},
        {2, 2, {true, false, false, true, true}},    {3, 1, {true, false, false, true, false}},
        {3, 2, {true, false, true, true, true}},     {3, 3, {true, true, false, true, true}},
        {5, 4, {true, true, true, true, true}},      {29999, 2, {true, false, true, true, true}},
        {30000, 3, {false, true, true, true, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Confsagyo::ButtonStates(c.n, c.r), c.expected) << c.n << " " << c.r;
}

TEST_F(WorkTypes, AddingAsksBeforeStoringATwinAndStaysOpenForTheNext)
{
    TconfsagyoForm form;
    form.show();
    Ui::TconfsagyoForm *ui = form.Form();
    // A fresh database holds only the built-in entry. With it current, change is allowed, but
    // delete and both moves are not.
    EXPECT_EQ(shown(form), QStringList{"共通/共"});
    EXPECT_EQ(ui->GridMain->Cells(1, 0), QStringLiteral("グループ名"));
    EXPECT_TRUE(ui->btnMod->isEnabled());
    EXPECT_FALSE(ui->btnDel->isEnabled());
    EXPECT_FALSE(ui->btnSeqUp->isEnabled());
    EXPECT_FALSE(ui->btnSeqDown->isEnabled());

    // The twin is asked about with No as the default: No stores nothing and
    // tells nothing more, Yes stores it.
    answers = {Seams::IdNo, Seams::IdYes};
    {
        // Four entries are typed, and the third and fourth repeat the first, raising one query
        // each. The queued No skips the third and Yes stores the fourth. The dialog stays open
        // between entries until the closer shuts it.
        ModalCloser closer(
            enter({{"レジ", "レ"}, {"品出し", "品"}, {"レジ", "レ"}, {"レジ", "レ"}}));
        ui->btnAdd->click();
        ASSERT_EQ(closer.opened, QStringList{"TconfsagyosubForm"});
    }
    const QString twin = QStringLiteral(
        "同じ名称・同じ記号で既に登録されています。このまま保存してよろしいですか？");
    // Exactly two messages, both twin queries: after No nothing further is shown.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(texts(), (QStringList{twin, twin}));
    EXPECT_EQ(messages[0].defaultButton, int(Seams::IdNo));
    const QStringList added{"共通/共", "レジ/レ", "品出し/品", "レジ/レ"};
    EXPECT_EQ(shown(form), added);
    EXPECT_EQ(stored(), added);
    // The current row follows the last stored entry, which is row 4.
    EXPECT_EQ(ui->GridMain->Row(), 4);
    SaveShot(&form, QStringLiteral("TconfsagyoForm"));
}

TEST_F(WorkTypes, AChangeKeepsHeadCountsAndGroupAndTheBuiltInOneOnlyItsColour)
{
    addWorkTypes();
    // Row 2 gets a NINZU string that starts with 0102 and is padded with zeros to a fixed length,
    // so the change can be checked to keep its leading digits.
    exec(QStringLiteral("UPDATE M_SAGYO SET NINZU = ? WHERE SAGYO_NO = 2"),
         {QString(QStringLiteral("0102")).leftJustified(192, u'0')});
    TconfsagyoForm form;
    form.show();
    Ui::TconfsagyoForm *ui = form.Form();

    // Every colour request now returns RGB 10,20,30, so the stored COLOR is expected as 0x302010,
    // with blue in the high byte.
    Seams::SetColorResponder([](const QColor &) { return QColor(0x10, 0x20, 0x30); });
    {
        // With the built-in row current, the sub dialog locks the name, the mark and its exec
        // button; only a colour change enables exec.
        ModalCloser closer([](QDialog *dialog) {
            auto *sub = qobject_cast<TconfsagyosubForm *>(dialog);
            ASSERT_TRUE(sub);
            EXPECT_FALSE(sub->Form()->edtName->isEnabled());
            EXPECT_FALSE(sub->Form()->edtKigo->isEnabled());
            EXPECT_FALSE(sub->Form()->btnExec->isEnabled());
            sub->btnColorClick();
            EXPECT_TRUE(sub->Form()->btnExec->isEnabled());
            sub->Form()->btnExec->click();
        });
        ui->btnMod->click();
    }
    // COLOR and the name are joined into one value, so the new colour and the untouched name are
    // checked together: 0x302010 in decimal followed by the original name.
    EXPECT_EQ(value(QStringLiteral("SELECT COLOR || SAGYO_NAME FROM M_SAGYO WHERE SAGYO_NO=1")),
              QString::number(0x302010) + QStringLiteral("共通"));

    // Selects grid row 2, the first added entry.
    ui->GridMain->FocusCell(0, 2);
    {
        ModalCloser closer([](QDialog *dialog) {
            auto *sub = qobject_cast<TconfsagyosubForm *>(dialog);
            ASSERT_TRUE(sub);
            EXPECT_EQ(sub->Form()->LblFormTitle->text(), QStringLiteral("グループの変更"));
            sub->Form()->edtName->setText(QStringLiteral("会計"));
            sub->Form()->edtKigo->clear();
            sub->edtNameChange();
            sub->edtNameExit(sub->Form()->edtName); // the symbol follows the name
            EXPECT_EQ(sub->Form()->edtKigo->text(), QStringLiteral("会"));
            sub->Form()->btnExec->click();
        });
        ui->btnMod->click();
    }
    // The expected 会計会/3/010200 shows the new name and the mark taken from it, SGROUP_NO still 3
    // as inserted, and the first six NINZU characters still the seeded 0102 followed by zeros.
    EXPECT_EQ(value(QStringLiteral("SELECT SAGYO_NAME || SAGYO_KIGO || '/' || SGROUP_NO || '/' || "
                                   "substr(NINZU, 1, 6) FROM M_SAGYO WHERE SAGYO_NO=2")),
              QStringLiteral("会計会/3/010200"));
    EXPECT_EQ(shown(form)[1], QStringLiteral("会計/会"));
    // A plain change shows no message at all.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(WorkTypes, ClosingWithAnUnsavedEntryStaysWhenTheSaveIsDeclined)
{
    addWorkTypes();
    TRecordSet rs(Database);
    TSqlStatements sql;
    QList<TMSagyo> list;
    QString error;
    ASSERT_TRUE(Confcomm::LoadSagyoList(rs, list, error));
    // The guard is declared before the dialog, so it is destroyed after the dialog and covers the
    // dialog's whole lifetime.
    const Confcomm::TEditingListGuard guard(list);
    // The dialog gets the loaded list and a cleared Sagyo record, so it starts as an empty new
    // entry.
    TConfSagyoArg arg{nullptr, &rs, &sql, {}, &list, -1, 1, {}};
    Confcomm::ClearSagyo(arg.Sagyo);
    TconfsagyosubForm dialog(arg);
    dialog.show();
    dialog.Form()->edtName->setText(QStringLiteral("レジ"));
    dialog.Form()->edtKigo->setText(QStringLiteral("レ"));
    dialog.edtNameChange();
    // Yes to saving, No to the twin: the entry is not stored, so the dialog
    // stays with its input.
    answers = {Seams::IdYes, Seams::IdNo};
    // Calling reject() directly exercises the close query without a real close event.
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Form()->edtName->text(), QStringLiteral("レジ"));
    EXPECT_FALSE(dialog.Saved());
    // Declining the save lets the dialog close. The count of 3 is the built-in row plus the two
    // seeded rows, so nothing was added.
    answers = {Seams::IdNo};
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM M_SAGYO")), QStringLiteral("3"));
}

TEST_F(WorkTypes, DeletingAWorkTypeTakesItsClosedDaysAndStaffSettingsWithIt)
{
    addWorkTypes();
    // The closed days and the staff history rows refer to SAGYO_NO 2 and 3, so deleting 2 can be
    // checked against both tables; HITO_NO equals the referenced number.
    exec(QStringLiteral("INSERT INTO M_HOLIDAY2 VALUES ('20260105', 2, 1), ('20260106', 3, 1)"));
    for (int sagyo : {2, 3})
        exec(QStringLiteral(
                 "INSERT INTO M_HITO_RIREKI (HITO_NO, YYYYMMDD, VALID, KUBUN_NO, YUKYU_LEN, "
                 "YUKYU_KIN, WEEKWORKHOUR, JIKYU_TIME, JIKYU, SUN_SHIFT_NO, MON_SHIFT_NO, "
                 "TUE_SHIFT_NO, WED_SHIFT_NO, THU_SHIFT_NO, FRI_SHIFT_NO, SAT_SHIFT_NO, "
                 "USER_RESTTIME, MYSAGYO_NO, TSUKIBARAI, KEIYAKU_SYMD, KEIYAKU_EYMD) VALUES (?, "
                 "'20260101', 1, 1, 0, 0, 0, '', '', 0, 0, 0, 0, 0, 0, 0, '', ?, 0, '', '')"),
             {sagyo, sagyo});
    TconfsagyoForm form;
    form.show();
    Ui::TconfsagyoForm *ui = form.Form();

    // The built-in one cannot go, from the screen or from below it.
    EXPECT_FALSE(ui->btnDel->isEnabled());
    ui->btnDel->click();
    EXPECT_TRUE(messages.isEmpty());
    TRecordSet rs(Database);
    TSqlStatements sql;
    QString error;
    // Index 0 of Entries() is the built-in row, and the data-layer delete refuses it as well.
    EXPECT_FALSE(Confcomm::DeleteSagyo(rs, form.Entries(), 0, sql, error));

    ui->GridMain->FocusCell(0, 2);
    // No to the delete query keeps all three entries. The query names the row and then warns that
    // related plan data will be lost.
    answers = {Seams::IdNo};
    ui->btnDel->click();
    EXPECT_EQ(form.Entries().size(), 3);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("レジ を削除してよろしいですか？ "
                             "グループを削除すると、関連する計画データが失われます。"));
    // Yes removes row 2 from the list and its closed day. The staff history row is not deleted:
    // its MYSAGYO_NO is reset to 1. So HITO_NO 2 reads 1 and HITO_NO 3 keeps 3, giving 1,3.
    answers = {Seams::IdYes};
    ui->btnDel->click();
    EXPECT_EQ(shown(form), (QStringList{"共通/共", "品出し/品"}));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(SAGYO_NO) FROM M_HOLIDAY2")),
              QStringLiteral("3"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(MYSAGYO_NO) FROM (SELECT MYSAGYO_NO FROM "
                                   "M_HITO_RIREKI ORDER BY HITO_NO)")),
              QStringLiteral("1,3"));
}

TEST_F(WorkTypes, OrderIsStoredAndTheBuiltInOneStaysFirst)
{
    addWorkTypes();
    TconfsagyoForm form;
    form.show();
    Ui::TconfsagyoForm *ui = form.Form();
    ui->GridMain->FocusCell(0, 2);
    // Row 2 is focused and the click handler run, so the button states follow that row.
    form.GridMainClick(ui->GridMain);
    EXPECT_FALSE(ui->btnSeqUp->isEnabled()); // nothing moves above the built-in one
    // Moving down from row 2 of 3 reaches the last row. Down turns off there, and the unsaved
    // order enables the sort save.
    ui->btnSeqDown->click();
    EXPECT_EQ(ui->GridMain->Row(), 3);
    EXPECT_FALSE(ui->btnSeqDown->isEnabled());
    EXPECT_TRUE(ui->btnSortSave->isEnabled());
    ui->btnSortSave->click();
    // After saving, the stored display order has the two added rows swapped while the built-in row
    // stays first.
    EXPECT_EQ(stored(), (QStringList{"共通/共", "品出し/品", "レジ/レ"}));

    // A double click on the heading opens nothing.
    ModalCloser closer;
    // Double-clicks the heading cell of column 1. The short wait lets any queued opening run
    // before the check that nothing opened.
    QTest::mouseDClick(ui->GridMain->viewport(), Qt::LeftButton, {},
                       ui->GridMain->CellRect(1, 0).center());
    QTest::qWait(20);
    EXPECT_TRUE(closer.opened.isEmpty());
}

TEST_F(WorkTypes, RenamingTheCategoryAsksUntilAWordFitsAndShowsItEverywhere)
{
    struct Case {
        QStringList typed;  // what the box is answered with, in turn; none: cancel
        const char *stored; // the word afterwards
        QStringList told;   // the messages
    };
    const QString empty = QStringLiteral("空文字に設定することはできません。");
    const QString cut = QStringLiteral("文字数超過のため自動調節しました。");
    // A long entry is cut to four full-width characters with a notice. Eight half-width letters
    // fit. Empty answers are refused with one notice each until one fits. An empty answer followed
    // by cancel keeps the old word, and cancel at once keeps it silently. Nine half-width
    // characters are cut to eight.
    const Case cases[] = {
        {{"作業グループ名称"}, "作業グル", {cut}},
        {{"ABCDEFGH"}, "ABCDEFGH", {}},
        {{"", "", "部署"}, "部署", {empty, empty}},
        {{""}, "グループ", {empty}},
        {{}, "グループ", {}},
        {{"ｱｲｳｴｵｶｷｸｹ"}, "ｱｲｳｴｵｶｷｸ", {cut}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // The word and its ini entry are reset in each iteration, since an earlier case may have
        // renamed them.
        IniFileControl->ShoBunrui = QStringLiteral("グループ");
        IniFileControl->WriteString(QStringLiteral("CAPTION"), QStringLiteral("SHOBUNRUI"),
                                    IniFileControl->ShoBunrui);
        messages.clear();
        QStringList typed = c.typed;
        QList<Seams::TextRequest> asked;
        // The responder answers with the typed entries in turn and returns nullopt, read as
        // cancel, once they run out.
        Seams::SetTextResponder([&](const Seams::TextRequest &r) -> std::optional<QString> {
            asked << r;
            if (typed.isEmpty())
                return std::nullopt;
            return typed.takeFirst();
        });
        int paletteRefreshed = 0;
        Captionhooks::SetPaletteRefresher([&] { ++paletteRefreshed; });
        // A menu window is created so its shown page can be checked. A rename refreshes the
        // palette once and resets the page to 0, while ShownPage stays -1 otherwise.
        TFrmCalendar menu;
        TconfsagyoForm form;
        form.show();
        form.Form()->BtnChangeShoTitle->click();

        EXPECT_EQ(IniFileControl->ShoBunrui, QString::fromUtf8(c.stored));
        EXPECT_EQ(texts(), c.told);
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked[0].title, QStringLiteral("タイトル項目変更"));
        EXPECT_EQ(asked[0].prompt,
                  QStringLiteral("半角 8 文字/全角 4 文字以内で入力してください。"));
        EXPECT_EQ(asked[0].initial, QStringLiteral("グループ"));
        // Any repeated prompt starts empty rather than with the rejected text.
        if (asked.size() > 1) {
            EXPECT_EQ(asked.last().initial, QString());
        }
        // A case counts as a rename only when the stored word differs from the starting one.
        const bool renamed = c.stored != QStringLiteral("グループ");
        EXPECT_EQ(paletteRefreshed, renamed ? 1 : 0);
        // The menu window went back to its default explanation.
        EXPECT_EQ(menu.Menu()->ShownPage(), renamed ? 0 : -1);
        const QString word = QString::fromUtf8(c.stored);
        // The new word is substituted into the form title, the grid heading, the window title and
        // the delete confirmation.
        EXPECT_EQ(form.Form()->LblFormTitle->text(), word + QStringLiteral("の登録"));
        EXPECT_EQ(form.Form()->GridMain->Cells(1, 0), word + QStringLiteral("名"));
        EXPECT_TRUE(form.windowTitle().contains(word + QStringLiteral("の登録")));
        EXPECT_EQ(form.Form()->LblConfirmDelete->text(),
                  QStringLiteral(" を削除してよろしいですか？ ") + word +
                      QStringLiteral("を削除すると、関連する計画データが失われます。"));
        // Reading the ini file afresh checks that the word reached the file, not only
        // IniFileControl.
        TMemIniFile ini(IniFileControl->FileName());
        EXPECT_EQ(ini.ReadString(QStringLiteral("CAPTION"), QStringLiteral("SHOBUNRUI"), {}), word);
    }
}

TEST_F(WorkTypes, TheSettingsListOpensTheWorkTypesAndShowsARenamedCategory)
{
    // Every text prompt answers 作業, so the rename inside the opened dialog succeeds at once.
    Seams::SetTextResponder([](const Seams::TextRequest &) { return QStringLiteral("作業"); });
    TconfwizardForm list;
    list.show();
    Ui::TconfwizardForm *ui = list.Form();
    ui->MSMain->FocusCell(0, Confwizard::SagyoRow);
    // Selecting the SagyoRow row and running the click handler enables the open button.
    list.MSMainClick(ui->MSMain);
    EXPECT_TRUE(ui->BtnOpen->isEnabled());
    // The closer renames the category from inside the opened form. Afterwards the list must show
    // the new title in that row and quote the word in its explanation, while staying open.
    ModalCloser closer([](QDialog *dialog) {
        if (auto *form = qobject_cast<TconfsagyoForm *>(dialog))
            form->BtnChangeShoTitleClick();
    });
    list.BtnOpenClick();
    EXPECT_EQ(closer.opened, QStringList{"TconfsagyoForm"});
    EXPECT_EQ(ui->MSMain->Cells(0, Confwizard::SagyoRow), QStringLiteral("作業の登録"));
    EXPECT_TRUE(ui->LblExplain->text().contains(QStringLiteral("\"作業\"")));
    EXPECT_TRUE(list.isVisible());
}

TEST_F(WorkTypes, ARenameThatCannotBeWrittenKeepsTheOldWord)
{
    Seams::SetTextResponder([](const Seams::TextRequest &) { return QStringLiteral("部署"); });
    int paletteRefreshed = 0;
    Captionhooks::SetPaletteRefresher([&] { ++paletteRefreshed; });
    TconfsagyoForm form;
    form.show();
    {
        // While full is in scope, the rename's write fails, as the single error message below
        // shows.
        const FileSizeCap full(16);
        form.BtnChangeShoTitleClick();
    }
    // A failed write reports one error and leaves the word, the form title, the palette and the
    // ini file as they were.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, Seams::MessageKind::Error);
    EXPECT_EQ(IniFileControl->ShoBunrui, QStringLiteral("グループ"));
    EXPECT_EQ(form.Form()->LblFormTitle->text(), QStringLiteral("グループの登録"));
    EXPECT_EQ(paletteRefreshed, 0);
    TMemIniFile ini(IniFileControl->FileName());
    EXPECT_EQ(ini.ReadString(QStringLiteral("CAPTION"), QStringLiteral("SHOBUNRUI"), {}),
              QStringLiteral("グループ"));
}
