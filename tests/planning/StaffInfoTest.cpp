/*
 * Checks the staff information view: what it shows for a staff member on a day of September 2005,
 * when it opens, how the remark is saved, rolled back and limited, and what closing with an
 * unsaved remark does. The fixture logs the palette hooks into a list. It builds the view as the
 * opener does, calling SetHito, LoadSystem, LoadHito and ShowHito in that order. Tests change the
 * remark by setting the editor's text, click the form's buttons and read the stored remark back
 * with biko. WageBands is tested on its own, as a function of six band start times.
 */
#include "StaffInfoFixture.h"

#include "planning/Kdisphito.h"
#include "ui_Kdisphito.h"

#include "foundation/Fjutil.h"
#include "platform/Sjis.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

class StaffInfo : public StaffScreens {
protected:
    // The base setup comes first so the database and staff buffer exist before September is
    // loaded; the hooks then stand in for hiding and restoring the palette and log each call in
    // order.
    void SetUp() override
    {
        StaffScreens::SetUp();
        Kdisphito::SetPaletteHooks([this] { palette << QStringLiteral("hide"); },
                                   [this] { palette << QStringLiteral("restore"); });
        loadSeptember();
    }
    void TearDown() override
    {
        // The hook lambdas capture this, so they are replaced by empty ones before the fixture
        // goes away.
        Kdisphito::SetPaletteHooks({}, {});
        StaffScreens::TearDown();
    }
    // The view of the staff member on the day, filled as the opener fills it.
    std::unique_ptr<TKDispHitoForm> view(int hitoNo, int day)
    {
        auto form = std::make_unique<TKDispHitoForm>();
        form->SetHito(hitoNo, day);
        form->LoadSystem();
        QString error;
        // A failed read puts its error text into the failure message; the form is still shown and
        // returned so the remaining checks run.
        EXPECT_TRUE(form->LoadHito(error)) << error.toStdString();
        form->ShowHito();
        return form;
    }
    // Opens the view as the plan views do and reports the title of the
    // window that came up modally, empty when none did.
    QString open(int hitoNo, int day)
    {
        QString shown;
        // The zero timer runs inside whatever modal loop ShowStaffInfo starts, records that
        // window's title and rejects it so the call returns; the modal is taken to be a QDialog.
        // When nothing opens, processEvents runs the timer after the call, it finds no modal
        // widget and the title stays empty.
        QTimer::singleShot(0, [&shown] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shown = modal->windowTitle();
                static_cast<QDialog *>(modal)->reject();
            }
        });
        ShowStaffInfo(nullptr, hitoNo, day);
        QApplication::processEvents();
        return shown;
    }
    static void type(TKDispHitoForm &form, const QString &text)
    {
        // Setting the editor's text counts as an unsaved change: the tests expect save and
        // rollback to be enabled right after it.
        form.Form()->memBiko->setPlainText(text);
    }

    // Hook calls in order; each case that checks them clears the list first.
    QStringList palette;
};

TEST_F(StaffInfo, EachDayShowsItsOwnRevisionWhileTheAgeStaysTodays)
{
    // The age is worked out from today's date, not from the day viewed.
    const int age = Fjutil::GetAge(QDate::currentDate(), QDate(1980, 6, 15));
    struct Case {
        int day;
        const char *information, *revision, *kubun, *sho, *monday, *saturday, *weekday1, *holiday2,
            *band3, *band4, *rate4, *kotsu, *kaikin, *holidayTeate1, *yukyuLen, *weekLimit,
            *sumTime;
    };
    // Day 10 is before the revision of 16 September, so it shows the one from 1 January; day 20
    // shows the new one. On day 20 the third wage band ends at 24:00, so band 4 shows only its
    // name and no rate. The 11 hours match the revision's Monday 9:00-17:00 less an hour's rest (7
    // hours) plus Saturday 10:00-14:00 (4 hours).
    const Case cases[] = {
        {10, "2005年9月10日時点の情報です。", "2005年1月1日", "アルバイト", "レジ", "日", "",
         "1000円/時", "1500円/時", "時給3", "時給4", "", "    0円/月", "    0円/月", "    0円/日",
         "8時間0分/日", "無し", "0時間0分"},
        {20, "2005年9月20日時点の情報です。", "2005年9月16日", "パート", "品出し", "遅", "日",
         " 900円/時", "1000円/時", "時給3 (17:00～24:00)", "時給4", "", "  300円/日", " 5000円/月",
         "  800円/日", "7時間45分/日", "40時間/週", "11時間0分"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day);
        const auto form = view(1, c.day);
        const Ui::TKDispHitoForm *ui = form->Form();
        EXPECT_EQ(ui->LblInformation->text(), QString::fromUtf8(c.information));
        EXPECT_EQ(ui->LblKaiteibi->text(), QString::fromUtf8(c.revision));
        EXPECT_EQ(ui->LblKeiyakuKikan->text(),
                  QStringLiteral("雇用契約期間は 期間の定めなし 2000/1/1～ "));
        EXPECT_EQ(ui->edtKubun->text(), QString::fromUtf8(c.kubun));
        EXPECT_EQ(ui->LblShoTitle->text(), QStringLiteral("グループ："));
        EXPECT_EQ(ui->LblShoValue->text(), QString::fromUtf8(c.sho));
        EXPECT_EQ(ui->edtShiftMon->text(), QString::fromUtf8(c.monday));
        EXPECT_EQ(ui->edtShiftSat->text(), QString::fromUtf8(c.saturday));
        EXPECT_EQ(ui->edtJikyu1->text(), QString::fromUtf8(c.weekday1));
        EXPECT_EQ(ui->edtJikyuH21->text(), QString::fromUtf8(c.holiday2));
        EXPECT_TRUE(ui->LblJikyuTime3->text().startsWith(QString::fromUtf8(c.band3)));
        EXPECT_EQ(ui->LblJikyuTime4->text(), QString::fromUtf8(c.band4));
        EXPECT_EQ(ui->edtJikyuH14->text(), QString::fromUtf8(c.rate4));
        EXPECT_EQ(ui->EditKotsuHi->text(), QString::fromUtf8(c.kotsu));
        EXPECT_EQ(ui->LblTeateValue1->text(), QString::fromUtf8(c.kaikin));
        EXPECT_EQ(ui->LblHolidayTeate1->text(), QString::fromUtf8(c.holidayTeate1));
        EXPECT_EQ(ui->EdtYukyuLen->text(), QString::fromUtf8(c.yukyuLen));
        EXPECT_EQ(ui->edtWeekWorkHour->text(), QString::fromUtf8(c.weekLimit));
        EXPECT_EQ(ui->LblSumTime->text(), QString::fromUtf8(c.sumTime));
        // The personal data and the age do not follow the day.
        EXPECT_EQ(ui->lblAge->text(), QStringLiteral("(年齢 %1 歳)").arg(age));
        EXPECT_EQ(ui->edtSeinen->text(), QStringLiteral("1980年6月15日"));
        EXPECT_EQ(ui->edtSeibetsu->text(), QStringLiteral("女"));
        EXPECT_EQ(ui->edtHaishin->text(), QStringLiteral("メール可"));
        EXPECT_EQ(ui->memBiko->toPlainText(), QStringLiteral("最初の備考"));
        // Allowances without a name in the basic settings hide their rows.
        EXPECT_EQ(ui->LblKotsuHi->text(), QStringLiteral("通勤手当："));
        EXPECT_FALSE(ui->PnlTeate0->isHidden());
        EXPECT_FALSE(ui->PnlTeate1->isHidden());
        EXPECT_TRUE(ui->PnlTeate2->isHidden());
        // Nothing is typed yet, so save and rollback start disabled.
        EXPECT_FALSE(ui->btnExec->isEnabled());
        EXPECT_FALSE(ui->btnRollback->isEnabled());
    }
}

TEST_F(StaffInfo, OpensOnlyOnADayTheStaffMemberCanBePlanned)
{
    struct Case {
        int hitoNo, day;
        bool opens;
    };
    // Staff 3 opens on the 10th but not the 20th, and staff 99 has no row; neither refusal shows a
    // message.
    const Case cases[] = {{1, 10, true}, {3, 20, false}, {3, 10, true}, {99, 10, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.hitoNo << " on " << c.day);
        palette.clear();
        const QString title = open(c.hitoNo, c.day);
        if (c.opens) {
            EXPECT_TRUE(title.endsWith(QStringLiteral("スタッフ情報の確認")))
                << title.toStdString();
            // An opened view hides the palette before the modal and restores it after.
            EXPECT_EQ(palette, (QStringList{QStringLiteral("hide"), QStringLiteral("restore")}));
        } else {
            EXPECT_TRUE(title.isEmpty());
            EXPECT_TRUE(palette.isEmpty()) << "the palette stays where it is";
        }
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StaffInfo, AStaffRowThatCannotBeReadIsReportedAndNothingOpens)
{
    struct Case {
        const char *damage, *told;
    };
    // In this order: each case damages the row further.
    const Case cases[] = {
        {"UPDATE M_HITO SET SEIBETSU = 'x' WHERE HITO_NO = 1", "'x'"},
        {"DELETE FROM M_HITO WHERE HITO_NO = 1", "見つかりません"},
    };
    // A bad value and a missing row are each reported as one error message naming the staff
    // number, and, unlike a refused day, the palette is still hidden and restored.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.damage);
        exec(QString::fromUtf8(c.damage));
        messages.clear();
        palette.clear();
        EXPECT_TRUE(open(1, 10).isEmpty());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().startsWith(QStringLiteral("スタッフ番号 1 ")));
        EXPECT_TRUE(messages.first().contains(QString::fromUtf8(c.told)))
            << messages.first().toStdString();
        EXPECT_EQ(kinds.last(), Seams::MessageKind::Error);
        EXPECT_EQ(palette, (QStringList{QStringLiteral("hide"), QStringLiteral("restore")}));
    }
}

TEST(WageBands, TheBandsAfterTheFirstOneEndingAtMidnightShowOnlyTheirNumber)
{
    struct Case {
        std::array<int, 6> starts;
        std::array<const char *, 6> titles;
    };
    // A band runs from its start to the next band's start, the sixth to 24:00. The first band that
    // ends at 24:00 still shows its range, and every band after it shows only its name with
    // ShowRates false. In the last case band 5 runs 22:00-24:00, so only band 6 loses its times.
    const Case cases[] = {
        {{0, 900, 1700, 2000, 2200, 2300},
         {"時給1 (00:00～09:00)", "時給2 (09:00～17:00)", "時給3 (17:00～20:00)",
          "時給4 (20:00～22:00)", "時給5 (22:00～23:00)", "時給6 (23:00～24:00)"}},
        {{0, 2400, 2400, 2400, 2400, 2400},
         {"時給1 (00:00～24:00)", "時給2", "時給3", "時給4", "時給5", "時給6"}},
        // The third band ends at 24:00: the fourth to sixth show no times.
        {{0, 900, 1700, 2400, 2400, 2400},
         {"時給1 (00:00～09:00)", "時給2 (09:00～17:00)", "時給3 (17:00～24:00)", "時給4", "時給5",
          "時給6"}},
        {{0, 600, 900, 1700, 2200, 2400},
         {"時給1 (00:00～06:00)", "時給2 (06:00～09:00)", "時給3 (09:00～17:00)",
          "時給4 (17:00～22:00)", "時給5 (22:00～24:00)", "時給6"}},
    };
    for (const Case &c : cases) {
        const auto bands = Kdisphito::WageBands(c.starts);
        for (size_t k = 0; k < 6; ++k) {
            SCOPED_TRACE(c.titles[k]);
            EXPECT_EQ(bands[k].Title, QString::fromUtf8(c.titles[k]));
            // Rates are shown exactly for the bands whose title carries a time range.
            EXPECT_EQ(bands[k].ShowRates, bands[k].Title.contains(u'('));
        }
    }
}

TEST_F(StaffInfo, RollingBackReturnsToTheRemarkLastSaved)
{
    const auto form = view(1, 10);
    Ui::TKDispHitoForm *ui = form->Form();
    type(*form, QStringLiteral("一回目"));
    EXPECT_TRUE(ui->btnExec->isEnabled());
    EXPECT_TRUE(ui->btnRollback->isEnabled());
    // Before any save, rollback returns to the remark that was loaded.
    ui->btnRollback->click();
    EXPECT_EQ(ui->memBiko->toPlainText(), QStringLiteral("最初の備考"));

    // Each save disables both buttons and becomes the new point rollback returns to; the second
    // pass shows that this point moves again.
    for (const QString &saved : {QStringLiteral("一回目"), QStringLiteral("二回目")}) {
        SCOPED_TRACE(saved.toStdString());
        type(*form, saved);
        ui->btnExec->click();
        EXPECT_EQ(biko(1), saved);
        EXPECT_FALSE(ui->btnExec->isEnabled());
        EXPECT_FALSE(ui->btnRollback->isEnabled());
        type(*form, QStringLiteral("書きかけ"));
        ui->btnRollback->click();
        EXPECT_EQ(ui->memBiko->toPlainText(), saved);
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StaffInfo, AFailedSaveKeepsTheTypedRemarkAndTheButtons)
{
    // The trigger aborts every update of M_HITO, so the save fails with the trigger's message.
    failStaffWrites();
    const auto form = view(1, 10);
    Ui::TKDispHitoForm *ui = form->Form();
    type(*form, QStringLiteral("新しい備考"));
    ui->btnExec->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("書き込めません")));
    EXPECT_EQ(ui->memBiko->toPlainText(), QStringLiteral("新しい備考"));
    // The typed text and both buttons survive the failure so the save can be tried again, and
    // rollback still goes to the stored remark.
    EXPECT_TRUE(ui->btnExec->isEnabled());
    EXPECT_TRUE(ui->btnRollback->isEnabled());
    EXPECT_EQ(biko(1), QStringLiteral("最初の備考"));
    ui->btnRollback->click();
    EXPECT_EQ(ui->memBiko->toPlainText(), QStringLiteral("最初の備考"));
}

TEST_F(StaffInfo, TheRemarkIsKeptWithin100BytesAndStoredAsTyped)
{
    const auto form = view(1, 10);
    Ui::TKDispHitoForm *ui = form->Form();
    struct Case {
        QString typed, stored;
    };
    // Length is counted by Sjis::ByteLength, where each あ takes two bytes: sixty of them would be
    // 120 bytes, so 50 (100 bytes) are kept. Quotes and SQL-like text are stored as typed, and
    // full- and half-width spaces at both ends are dropped on save.
    const Case cases[] = {
        {QString(60, u'あ'), QString(50, u'あ')},
        // The double-byte character that would end on byte 101 is left out whole.
        {QString(99, u'a') + u'あ', QString(99, u'a')},
        {QStringLiteral("O'Brien の 'メモ'; DROP TABLE M_HITO"),
         QStringLiteral("O'Brien の 'メモ'; DROP TABLE M_HITO")},
        {QStringLiteral("　 前後の空白 　"), QStringLiteral("前後の空白")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        type(*form, c.typed);
        // The limit is kept in the editor itself, before anything is saved.
        EXPECT_LE(Sjis::ByteLength(ui->memBiko->toPlainText()), 100);
        ui->btnExec->click();
        EXPECT_EQ(biko(1), c.stored);
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StaffInfo, ClosingWithAnUnsavedRemarkAsks)
{
    struct Case {
        const char *name;
        int answer;
        bool failing;
        bool closes;
        const char *stored;
    };
    // Yes saves then closes, no closes without saving, and cancel stays open; when yes meets a
    // failing save the view stays open with the typed remark.
    const Case cases[] = {
        {"yes", Seams::IdYes, false, true, "閉じる前の備考"},
        {"no", Seams::IdNo, false, true, "最初の備考"},
        {"cancel", Seams::IdCancel, false, false, "最初の備考"},
        {"yes, but the save fails", Seams::IdYes, true, false, "最初の備考"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The remark is reset each pass because the yes case stores the new one; the reset runs
        // before the trigger is created, since the trigger would block it.
        exec(QStringLiteral("UPDATE M_HITO SET BIKO = '最初の備考' WHERE HITO_NO = 1"));
        if (c.failing)
            failStaffWrites();
        const auto form = view(1, 10);
        form->show();
        type(*form, QStringLiteral("閉じる前の備考"));
        messages.clear();
        // The queued answer goes to the unsaved-change question; in the failing case a save error
        // may follow it, so only the first message is compared.
        answers = {c.answer};
        form->Form()->btnCancel->click();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.first(), QStringLiteral("変更が保存されていません。保存しますか？"));
        EXPECT_EQ(form->isVisible(), !c.closes);
        EXPECT_EQ(biko(1), QString::fromUtf8(c.stored));
        if (!c.closes) {
            EXPECT_EQ(form->Form()->memBiko->toPlainText(), QStringLiteral("閉じる前の備考"));
        }
    }
    // Without a change the view closes without a question.
    messages.clear();
    const auto form = view(1, 10);
    // The form must be shown for isVisible to report whether closing hid it.
    form->show();
    form->Form()->btnCancel->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(messages.isEmpty());
}
