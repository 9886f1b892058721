/*
 * Drives the settings list form. For each of six rows it focuses the row, expects the open button
 * enabled, and opens it. ModalCloser records each modal screen by class name and closes it. The
 * tests check that the list hides while a screen is up and returns with the same row selected and
 * its title shown. They also check that double click and both Enter keys act like the button, that
 * RunSettingScreen outside the list opens nothing, and that the work-type row takes its caption
 * from IniFileControl->ShoBunrui.
 */
#include "masters/Confwizard.h"
#include "foundation/Progini.h"
#include "tests/masters/MastersFixture.h"
#include "ui_Confwizard.h"

#include <QTest>

namespace {

class SettingsList : public MastersTest {};

} // namespace

TEST_F(SettingsList, BuiltRowsOpenTheirScreenAndReturnWithTheRowSelected)
{
    TconfwizardForm list;
    list.show();
    Ui::TconfwizardForm *ui = list.Form();
    struct Case {
        int row;
        const char *screen;
        const char *title;
    };
    const Case cases[] = {
        {0, "TconfkihonForm", "基本設定"},        {1, "TconfyosanForm", "予算設定"},
        {2, "TconfpasswordForm", "パスワードの設定"},
        {3, "TconfkubunForm", "雇用形態の登録"},  {4, "TconfshiftForm", "勤務体系の登録"},
        {5, "TconfkoyomiForm", "カレンダー設定"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        ui->MSMain->FocusCell(0, c.row);
        SaveShot(&list, QStringLiteral("TconfwizardForm%1").arg(c.row));
        EXPECT_TRUE(ui->BtnOpen->isEnabled());
        bool listHidden = false;
        // The callback runs while the screen is open, so listHidden captures the list's visibility
        // at that moment; after BtnOpenClick returns the list must show again.
        ModalCloser closer([&](QDialog *) { listHidden = !list.isVisible(); });
        list.BtnOpenClick();
        EXPECT_EQ(closer.opened, QStringList{QString::fromLatin1(c.screen)});
        EXPECT_TRUE(listHidden);
        EXPECT_TRUE(list.isVisible());
        EXPECT_EQ(ui->MSMain->Row(), c.row);
        EXPECT_EQ(ui->LblTitle->text(), QString::fromUtf8(c.title));
    }

    // A double click on a row opens it as the button does.
    {
        // Focus starts on row 5, so the press and release must move the selection to row 2 before
        // the double click opens it.
        ui->MSMain->FocusCell(0, 5);
        ModalCloser closer;
        const QPoint at = ui->MSMain->CellRect(0, 2).center();
        QTest::mousePress(ui->MSMain->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(ui->MSMain->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(ui->MSMain->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(closer.opened, QStringList{QStringLiteral("TconfpasswordForm")});
        EXPECT_EQ(ui->MSMain->Row(), 2);
    }

    // Enter on a row opens it too.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        ui->MSMain->FocusCell(0, 3);
        ModalCloser byKey;
        QTest::keyClick(ui->MSMain, key);
        EXPECT_EQ(byKey.opened, QStringList{QStringLiteral("TconfkubunForm")});
        EXPECT_EQ(ui->MSMain->Row(), 3);
    }
    // None of these paths may raise a message box.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SettingsList, EveryRowHasItsScreenAndRowsBesideTheListOpenNothing)
{
    for (int row = 0; row < Confwizard::SettingCount; ++row)
        EXPECT_TRUE(Confwizard::IsSettingAvailable(row)) << row;
    TconfwizardForm list;
    list.show();
    ModalCloser closer;
    // -1 and SettingCount lie just outside the list on either side; the wait lets queued events
    // run so a late dialog would still be recorded.
    for (int row : {-1, Confwizard::SettingCount})
        RunSettingScreen(&list, row);
    QTest::qWait(20);
    EXPECT_TRUE(closer.opened.isEmpty());
}

TEST_F(SettingsList, TheWorkTypeRowCarriesTheCategoryCaption)
{
    IniFileControl->ShoBunrui = QStringLiteral("作業");
    TconfwizardForm list;
    Ui::TconfwizardForm *ui = list.Form();
    EXPECT_EQ(ui->MSMain->Cells(0, 6), QStringLiteral("作業の登録"));
    // The caption row is twice as tall as row 5. Focusing it shows an explanation quoting the
    // caption and the explain panel, and row 0 hides the panel again.
    EXPECT_EQ(ui->MSMain->RowHeights(6), 2 * ui->MSMain->RowHeights(5));
    ui->MSMain->FocusCell(0, 6);
    SaveShot(&list, QStringLiteral("TconfwizardForm6"));
    EXPECT_TRUE(ui->LblExplain->text().contains(QStringLiteral("\"作業\"")));
    EXPECT_FALSE(ui->PBExplain->isHidden());
    ui->MSMain->FocusCell(0, 0);
    EXPECT_TRUE(ui->PBExplain->isHidden());
    EXPECT_EQ(ui->LblExplain->text(), ui->LblExpKihonKihon->text());
    EXPECT_EQ(ui->BtnOpen->text(), QStringLiteral("設定画面表示"));
}
