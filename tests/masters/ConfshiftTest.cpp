/*
 * Tests TconfshiftForm, which holds M_SHIFT entries as SystemEntries() and the user's entries
 * (SHIFT_NO above 6) as Entries() in GridMain, along with its printing. Printing goes through a
 * function set by Confshift::SetPrintConfShift. Tests capture the pointer list, throw from it, or
 * route it to PrintConfShift to write a PDF that PdfText reads back. The ShiftPatterns fixture
 * seeds three user rows and restores the print function at teardown. ButtonStates is checked as a
 * function of the user count, the system count and the current row.
 */
#include "masters/Confshift.h"
#include "masters/Confshiftsub.h"
#include "platform/Exception.h"
#include "platform/PrintSeam.h"
#include "platform/Seams.h"
#include "reports/Prconfshift.h"
#include "tests/masters/MastersFixture.h"
#include "tests/platform/PdfText.h"
#include "ui_Confshift.h"
#include "ui_Confshiftsub.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

class ShiftPatterns : public MastersTest {
protected:
    void TearDown() override
    {
        // Clears the print function so a capturing or throwing lambda does not carry into later
        // tests.
        Confshift::SetPrintConfShift(nullptr);
        MastersTest::TearDown();
    }
    void addUserPatterns()
    {
        // Adds three user rows, SHIFT_NO 7 to 9, stored in the display order 早番, 遅番, 夜勤.
        exec(QStringLiteral("INSERT INTO M_SHIFT VALUES (7, '早番', '早', NULL, 0, 7, 16777215, 1, "
                            "NULL), (8, '遅番', '遅', NULL, 0, 8, 16777215, 1, NULL), (9, '夜勤', "
                            "'夜', NULL, 0, 9, 16777215, 1, NULL)"));
    }
    static QStringList names(const QList<TMShift> &list)
    {
        QStringList out;
        for (const TMShift &s : list)
            out << s.SHIFT_NAME;
        return out;
    }
    QString column(const QString &sql) { return value(sql); }
};

} // namespace

TEST(ShiftPatternButtons, UserPatternsMoveWithinTheirOwnGrid)
{
    using B = TConfListForm::TButtons;
    // u is the number of user rows, s the number of system rows and r the current user row.
    struct Case {
        int u, s, r;
        B expected; // add, up, down, change, delete
    };
    // Unlike the M_SAGYO list, row 1 here can be deleted. Up is off on row 1 and down is off on
    // the last row. Add still works at 994 user rows but turns off at 995.
    const Case cases[] = {
        {0, 5, 1, {true, false, false, false, false}}, {1, 5, 1, {true, false, false, true, true}},
        {3, 5, 1, {true, false, true, true, true}},    {3, 5, 2, {true, true, true, true, true}},
        {3, 5, 3, {true, true, false, true, true}},    {994, 5, 1, {true, false, true, true, true}},
        {995, 5, 1, {false, false, true, true, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Confshift::ButtonStates(c.u, c.s, c.r), c.expected) << c.u << " " << c.r;
}

TEST_F(ShiftPatterns, SystemPatternsStayAboveAndTheUsersAreAddedOrderedAndDeleted)
{
    // The capturing print function keeps the pointer list it was given.
    QList<const TMShift *> printed;
    Confshift::SetPrintConfShift(
        [&](QWidget *, const QList<const TMShift *> &shifts) { printed = shifts; });
    TconfshiftForm form;
    form.show();
    Ui::TconfshiftForm *ui = form.Form();
    EXPECT_EQ(names(form.SystemEntries()),
              (QStringList{"時間割付", "所定休日", "有給休暇", "欠勤", "法定休日"}));
    EXPECT_TRUE(form.Entries().isEmpty());
    // GridMain has two rows even with no user entries, and every button but add is off.
    EXPECT_EQ(ui->GridMain->RowCount(), 2);
    for (QPushButton *b : {ui->btnMod, ui->btnDel, ui->BtnPrint, ui->btnSeqUp, ui->btnSeqDown})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(ui->btnAdd->isEnabled());

    {
        // The closer types three entries into one dialog, pressing exec after each; the dialog
        // stays open between them.
        ModalCloser closer([](QDialog *dialog) {
            auto *sub = qobject_cast<TconfshiftsubForm *>(dialog);
            ASSERT_TRUE(sub);
            for (const char *n : {"日勤", "準夜", "深夜"}) {
                sub->Form()->edtName->setText(QString::fromUtf8(n));
                sub->Form()->edtKigo->setText(QString::fromUtf8(n).left(1));
                sub->edtNameChange(sub->Form()->edtName);
                sub->Form()->btnExec->click();
            }
        });
        ui->btnAdd->click();
        EXPECT_EQ(closer.opened, QStringList{"TconfshiftsubForm"});
    }
    EXPECT_EQ(names(form.Entries()), (QStringList{"日勤", "準夜", "深夜"}));
    EXPECT_EQ(ui->GridMain->Row(), 3);
    EXPECT_TRUE(ui->BtnPrint->isEnabled());

    ui->BtnPrint->click();
    // The list holds the five system entries, a null for the empty row, then the three user
    // entries: 5 + 1 + 3 = 9.
    ASSERT_EQ(printed.size(), 9);
    EXPECT_EQ(printed[0], &form.SystemEntries()[0]);
    EXPECT_EQ(printed[5], nullptr);
    EXPECT_EQ(printed[6]->SHIFT_NAME, QStringLiteral("日勤"));
    // An Exception thrown by the print function is caught and its text shown as a message.
    Confshift::SetPrintConfShift([](QWidget *, const QList<const TMShift *> &) {
        throw Exception(QStringLiteral("用紙切れ"));
    });
    ui->BtnPrint->click();
    EXPECT_EQ(texts(), QStringList{"用紙切れ"});

    // The last moves to the top; only the user's rows get a new order.
    const QString builtInSeq =
        column(QStringLiteral("SELECT group_concat(DISP_SEQ) FROM M_SHIFT WHERE SHIFT_NO <= 6"));
    // From row 3, two moves up reach row 1, where up turns off. Saving rewrites DISP_SEQ only for
    // SHIFT_NO above 6, and builtInSeq shows that rows 1 to 6 are untouched.
    ui->btnSeqUp->click();
    ui->btnSeqUp->click();
    EXPECT_FALSE(ui->btnSeqUp->isEnabled());
    ui->btnSortSave->click();
    EXPECT_EQ(names(form.Entries()), (QStringList{"深夜", "日勤", "準夜"}));
    EXPECT_EQ(column(QStringLiteral("SELECT group_concat(SHIFT_NAME) FROM (SELECT SHIFT_NAME FROM "
                                    "M_SHIFT WHERE SHIFT_NO > 6 ORDER BY DISP_SEQ)")),
              QStringLiteral("深夜,日勤,準夜"));
    EXPECT_EQ(
        column(QStringLiteral("SELECT group_concat(DISP_SEQ) FROM M_SHIFT WHERE SHIFT_NO <= 6")),
        builtInSeq);

    // Deleting clears the pattern from the weekdays of the staff history.
    const int no = form.Entries()[0].SHIFT_NO;
    // The history row uses the pattern's number on Sunday, Monday and Friday and 3 on Tuesday, so
    // only the three matching days should become 0, giving 0,0,3,0.
    exec(QStringLiteral(
             "INSERT INTO M_HITO_RIREKI (HITO_NO, YYYYMMDD, VALID, KUBUN_NO, YUKYU_LEN, YUKYU_KIN, "
             "WEEKWORKHOUR, JIKYU_TIME, JIKYU, SUN_SHIFT_NO, MON_SHIFT_NO, TUE_SHIFT_NO, "
             "WED_SHIFT_NO, THU_SHIFT_NO, FRI_SHIFT_NO, SAT_SHIFT_NO, USER_RESTTIME, MYSAGYO_NO, "
             "TSUKIBARAI, KEIYAKU_SYMD, KEIYAKU_EYMD) VALUES (1, '20260101', 1, 1, 0, 0, 0, '', "
             "'', ?, ?, 3, 0, 0, ?, 0, '', 1, 0, '', '')"),
         {no, no, no});
    // Row 1 holds 深夜 after the reorder. No answer is queued, so the query takes its default
    // button.
    ui->GridMain->FocusCell(0, 1);
    messages.clear();
    ui->btnDel->click(); // Yes by default
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("深夜 を削除してよろしいですか？")));
    EXPECT_EQ(names(form.Entries()), (QStringList{"日勤", "準夜"}));
    // After row 1 is deleted, the current row stays 1, which now holds 日勤.
    EXPECT_EQ(ui->GridMain->Row(), 1);
    EXPECT_EQ(column(QStringLiteral("SELECT SUN_SHIFT_NO || ',' || MON_SHIFT_NO || ',' || "
                                    "TUE_SHIFT_NO || ',' || FRI_SHIFT_NO FROM M_HITO_RIREKI")),
              QStringLiteral("0,0,3,0"));
}

TEST_F(ShiftPatterns, PrintingListsTheBuiltInPatternsAnEmptyRowAndTheUsers)
{
    addUserPatterns();
    QTemporaryDir dir;
    QString answer;
    // The file responder returns answer, which is empty at first, so the first print gets no path.
    Seams::SetFileResponder([&answer](const Seams::FileRequest &) { return answer; });
    PrintSeam::SetPrintResponder(&PrintSeam::AskPdfFile);
    Confshift::SetPrintConfShift(&PrintConfShift);
    TconfshiftForm form;
    form.show();

    // Cancelling the printer choice prints nothing.
    form.Form()->BtnPrint->click();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    answer = dir.filePath(QStringLiteral("shift.pdf"));
    form.Form()->BtnPrint->click();
    // Both hooks are cleared right after the second print, before the output is examined.
    PrintSeam::SetPrintResponder({});
    Seams::SetFileResponder({});
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u'\n').toStdString();
    const QString text = PdfText::Page(answer, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("勤務体系の登録")));
    QStringList rows;
    // Each line is collapsed to single spaces. Lines whose first word is a positive number become
    // "number name", so the system rows come out numbered 1 to 5 and the user rows numbered again
    // from 1.
    for (const QString &line : text.split(u'\n')) {
        const QStringList words = line.simplified().split(u' ');
        if (words.size() >= 2 && words[0].toInt() > 0)
            rows << words[0] + u' ' + words[1];
    }
    EXPECT_EQ(rows, (QStringList{"1 時間割付", "2 所定休日", "3 有給休暇", "4 欠勤", "5 法定休日",
                                 "1 早番", "2 遅番", "3 夜勤"}));
}

TEST_F(ShiftPatterns, ADoubleClickOnTheHeadingChangesTheSelectedPattern)
{
    addUserPatterns();
    TconfshiftForm form;
    form.show();
    Ui::TconfshiftForm *ui = form.Form();
    // Row 2 of GridMain is 遅番. A press and release precede the double click, so the heading cell
    // gets a full click sequence.
    ui->GridMain->FocusCell(0, 2);
    QString shown;
    ModalCloser closer([&](QDialog *dialog) {
        shown = qobject_cast<TconfshiftsubForm *>(dialog)->Form()->edtName->text();
    });
    const QPoint heading = ui->GridMain->CellRect(1, 0).center();
    QTest::mousePress(ui->GridMain->viewport(), Qt::LeftButton, {}, heading);
    QTest::mouseRelease(ui->GridMain->viewport(), Qt::LeftButton, {}, heading);
    QTest::mouseDClick(ui->GridMain->viewport(), Qt::LeftButton, {}, heading);
    // A double click on the heading opens the current row's pattern, unlike the M_SAGYO list,
    // where it opens nothing.
    EXPECT_EQ(closer.opened, QStringList{"TconfshiftsubForm"});
    EXPECT_EQ(shown, QStringLiteral("遅番"));
}

TEST_F(ShiftPatterns, UnreadableSettingsLeaveEveryPatternInTheUpperGrid)
{
    addUserPatterns();
    // With M_SYSTEM renamed, one error is shown and all ten rows, including the three user rows,
    // land in SystemEntries.
    exec(QStringLiteral("ALTER TABLE M_SYSTEM RENAME TO M_SYSTEM_GONE"));
    TconfshiftForm form;
    form.show();
    EXPECT_EQ(form.SystemEntries().size(), 10);
    EXPECT_TRUE(form.Entries().isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, Seams::MessageKind::Error);
}

TEST_F(ShiftPatterns, AMovedOrderLeftUnsavedIsAskedAbout)
{
    addUserPatterns();
    TconfshiftForm form;
    form.show();
    Ui::TconfshiftForm *ui = form.Form();
    // One move down leaves the order unsaved. Cancel to the save query keeps the form open, and No
    // closes it without storing, so the table keeps the seeded order.
    ui->btnSeqDown->click();
    answers = {Seams::IdCancel, Seams::IdNo};
    form.reject();
    EXPECT_TRUE(form.isVisible());
    form.reject();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(texts(), (QStringList{"表示順の変更が保存されていません。保存しますか？",
                                    "表示順の変更が保存されていません。保存しますか？"}));
    EXPECT_EQ(column(QStringLiteral("SELECT group_concat(SHIFT_NAME) FROM (SELECT SHIFT_NAME FROM "
                                    "M_SHIFT WHERE SHIFT_NO > 6 ORDER BY DISP_SEQ)")),
              QStringLiteral("早番,遅番,夜勤"));
}
