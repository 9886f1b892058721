/*
 * Drives the plan item of the menu window from the click to the windows it opens. Each test
 * creates and shows a TFrmCalendar, queues zero-delay timers, and then calls PaintBox1Click(5),
 * which returns only after the windows it opens have closed. A timer fires in whichever modal
 * window's event loop is running at that moment, so each test nests one timer per window (month
 * dialog, plan screen, print selection) and queues the inner one just before the call that opens
 * that window. What the windows show is copied into locals and checked after PaintBox1Click
 * returns.
 */
#include "tests/shell/ShellFixture.h"

#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Dbunit.h"
#include "foundation/Formhelp.h"
#include "planning/Khitokeikaku.h"
#include "planning/Sckeikaku.h"
#include "planning/Scmonthdlg.h"
#include "planning/Scshift.h"
#include "platform/PrintSeam.h"
#include "reports/Prselect.h"
#include "shell/Calendar.h"
#include "shell/Paintmenu.h"
#include "tests/common/TestHome.h"
#include "tests/platform/PdfText.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

// The plan item of the menu window: the month choice, the plan screen, and
// the save question once the screen closed.
class PlanMenu : public ShellTest {
protected:
    // The base SetUp runs first so that messages are recorded and the start-up units exist before
    // the database opens; the palette made here is freed in TearDown.
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(openDatabase());
        Confcomm::DefaultColorSettings(ColorSettings);
        Confbuf::ApplyColorSettings();
        // One branch line, "本店" ending in CRLF; the print test expects "本/支店名：本店" from it.
        ASSERT_TRUE(TestFiles::WriteAll(home.Dat() + QStringLiteral("tenpo.bin"), "本店\r\n"));
        Khitokeikaku::CreatePalette();
    }
    // Undoes SetUp in reverse order: the palette goes before the base shuts the program down.
    void TearDown() override
    {
        Khitokeikaku::FreePalette();
        ShellTest::TearDown();
    }
    // Seeds one staff member, number 1, named 山田, with one history row whose contract runs from
    // 20000101 to 99999999, a range that covers every month from 2000 on.
    void addStaff()
    {
        QString error;
        ASSERT_TRUE(Database->Execute(
            QStringLiteral("INSERT INTO M_HITO (HITO_NO, HITO_NAME, FURIGANA, "
                           "SEIBETSU, HAISHIN_NO) VALUES (1, '山田', 'ヤマダ', 1, 0)"),
            error))
            << error.toStdString();
        ASSERT_TRUE(Database->Execute(
            QStringLiteral(
                "INSERT INTO M_HITO_RIREKI (HITO_NO, YYYYMMDD, VALID, KUBUN_NO, YUKYU_LEN, "
                "YUKYU_KIN, "
                "WEEKWORKHOUR, JIKYU_TIME, JIKYU, SUN_SHIFT_NO, MON_SHIFT_NO, TUE_SHIFT_NO, "
                "WED_SHIFT_NO, THU_SHIFT_NO, FRI_SHIFT_NO, SAT_SHIFT_NO, USER_RESTTIME, "
                "MYSAGYO_NO, "
                "TSUKIBARAI, KEIYAKU_SYMD, KEIYAKU_EYMD) VALUES (1, '20000101', 1, 1, 0, 0, 40, "
                "'0000,2400,2400,2400,2400,2400', '1000,0,0,0,0,0,1000,0,0,0,0,0,1000,0,0,0,0,0', "
                "0, 0, 0, 0, 0, 0, 0, '0,0,0,0,0,0,0', 1, 0, '20000101', '99999999')"),
            error))
            << error.toStdString();
    }
};

TEST_F(PlanMenu, PlanItemChoosesTheMonthOpensThePlanScreenAndAsksAboutChanges)
{
    addStaff();
    TFrmCalendar menu;
    ASSERT_TRUE(menu.FormCreate());
    menu.show();
    ASSERT_TRUE(menu.Menu()->Item(5)->isEnabled());
    QString shownMonth;
    bool menuHidden = false;
    bool paletteShown = false;
    // Fires once the month dialog is modal; it queues the next timer before BtnGoClick so that the
    // next one fires inside the plan screen rather than after it.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFrmMonthDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->FirstChoice);
        QTimer::singleShot(0, [&] {
            auto *frame = qobject_cast<TFrmKeikaku *>(QApplication::activeModalWidget());
            ASSERT_NE(frame, nullptr);
            shownMonth = Mkcommc::GetBusinessMonthText();
            menuHidden = !menu.isVisible();
            paletteShown = KHitoKeikakuForm->isVisible();
            ConfigBuffer->PlanModified = true; // as after a paint
            frame->close();
        });
        dialog->BtnGoClick();
    });
    // The fixture's responder takes answers in order; with an empty script the save question would
    // get Yes.
    answers = {Seams::IdNo}; // discard the changes
    menu.PaintBox1Click(5);
    EXPECT_FALSE(shownMonth.isEmpty());
    EXPECT_TRUE(menuHidden);
    EXPECT_TRUE(paletteShown);
    EXPECT_TRUE(menu.isVisible());
    // Answering No to the save question leaves the flag set in the plan screen cleared.
    EXPECT_FALSE(ConfigBuffer->PlanModified);
    // The save question is expected to be the only message.
    ASSERT_EQ(messages.size(), 1) << texts().join(u'\n').toStdString();
    EXPECT_EQ(messages.first().kind, Seams::MessageKind::Query);
}

TEST_F(PlanMenu, CancelledMonthChoiceOpensNothing)
{
    addStaff();
    TFrmCalendar menu;
    ASSERT_TRUE(menu.FormCreate());
    menu.show();
    bool frameOpened = false;
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<TFrmMonthDialog *>(QApplication::activeModalWidget())) {
            // Queued before reject, this reads the global FrmKeikaku after the month dialog has
            // ended; a plan screen opened despite the cancel would leave it non-null.
            QTimer::singleShot(0, [&] { frameOpened = FrmKeikaku != nullptr; });
            dialog->reject();
        }
    });
    menu.PaintBox1Click(5);
    EXPECT_FALSE(frameOpened);
    EXPECT_TRUE(menu.isVisible());
    // A cancelled choice asks and reports nothing.
    EXPECT_TRUE(messages.isEmpty()) << texts().join(u'\n').toStdString();
}

// 印刷 of the monthly shift grid, from the menu window to the printed PDF:
// the start-up gives the plan screens the print selection dialog.
TEST_F(PlanMenu, ShiftGridPrintsTheChosenWorkTypesThroughTheSelectionDialog)
{
    addStaff();
    const QString pdf = home.Root() + QStringLiteral("plan.pdf");
    // Any file request is answered with plan.pdf, and AskPdfFile as the print responder sends
    // printing to that file; the guard resets both responders even when an ASSERT ends the test
    // early.
    Seams::SetFileResponder([&pdf](const Seams::FileRequest &) { return pdf; });
    PrintSeam::SetPrintResponder(&PrintSeam::AskPdfFile);
    const auto restore = qScopeGuard([] {
        PrintSeam::SetPrintResponder({});
        Seams::SetFileResponder({});
    });
    TFrmCalendar menu;
    ASSERT_TRUE(menu.FormCreate());
    menu.show();
    // The branch name comes from the menu window.
    FrmCalendar = &menu;
    // Clears the global again so that later tests do not see a destroyed menu window.
    const auto forget = qScopeGuard([] { FrmCalendar = nullptr; });
    QStringList listed;
    QString caption;
    QTimer::singleShot(0, [&] {
        auto *month = qobject_cast<TFrmMonthDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(month, nullptr);
        QTimer::singleShot(0, [&] {
            auto *frame = qobject_cast<TFrmKeikaku *>(QApplication::activeModalWidget());
            ASSERT_NE(frame, nullptr);
            // Third level: queued before SpbPrintClick, so it runs while the selection dialog is
            // modal.
            QTimer::singleShot(0, [&] {
                auto *dialog = dynamic_cast<TFrmPRSelect *>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                caption = dialog->windowTitle();
                auto *list = dialog->findChild<QListWidget *>(QStringLiteral("LBSelect"));
                ASSERT_NE(list, nullptr);
                for (int i = 0; i < list->count(); ++i)
                    listed << list->item(i)->text();
                // Only the first work type is selected, and a one-page PDF is expected; OK is
                // clicked before Cancel.
                list->item(0)->setSelected(true);
                dialog->findChild<QPushButton *>(QStringLiteral("BtnOK"))->click();
                dialog->findChild<QPushButton *>(QStringLiteral("BtnCancel"))->click();
            });
            frame->ShiftView()->SpbPrintClick();
            frame->close();
        });
        month->BtnGoClick();
    });
    menu.PaintBox1Click(5);
    EXPECT_TRUE(caption.endsWith(QStringLiteral("印刷対象選択")));
    QStringList workTypes;
    // The dialog is expected to list the numbers of ConfigBuffer->SagyoList as text, in the same
    // order.
    for (int no : ConfigBuffer->SagyoList)
        workTypes << QString::number(no);
    EXPECT_EQ(listed, workTypes);
    ASSERT_EQ(PdfText::PageCount(pdf), 1) << texts().join(u'\n').toStdString();
    // Page 1 is checked for the title, the branch read from tenpo.bin through FrmCalendar, and the
    // seeded staff name.
    const QString text = PdfText::Squeezed(PdfText::Page(pdf, 1));
    EXPECT_TRUE(text.contains(QStringLiteral("シフト予定計画表")));
    EXPECT_TRUE(text.contains(QStringLiteral("本/支店名：本店")));
    EXPECT_TRUE(text.contains(QStringLiteral("山田")));
}
