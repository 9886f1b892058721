/*
 * Tests the to-do form that shows today's and tomorrow's plans. It reads memos from TR_CALENDAR
 * and plan lines from TR_CAL_YOTEI, counts the planned staff, and reports a failed query through
 * the message seam. Each test fills the tables before LoadPlans reads them. Dates come from
 * QDate::currentDate, so they match the form's today.
 */
#include "PlanFixture.h"

#include "planning/Scmonthdlg.h"
#include "planning/Sctodo.h"
#include "ui_Sctodo.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

class TodoForm : public PlanTest {
protected:
    // Dates are stored as yyyyMMdd text; for example, 2005-09-20 gives 20050920.
    static QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }
    static QStringList items(QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
};

TEST_F(TodoForm, ShowsTheSavedPlansAndMemosOfTodayAndTomorrow)
{
    const QDate today = QDate::currentDate();
    exec(QStringLiteral("INSERT INTO TR_CALENDAR (YYYYMMDD, HOLIDAY, COMMENT, TENKI_ASA, "
                        "TENKI_HIRU, TENKI_YORU) "
                        "VALUES (?, 0, ?, 0, 0, 0)"),
         {ymd(today), QStringLiteral("棚卸し")});
    // YOTEI holds one CSV line of quoted entries. Each entry becomes one list item with its outer
    // quotes removed and its doubled quotes halved, and the two entries give 2人.
    exec(QStringLiteral("INSERT INTO TR_CAL_YOTEI (YYYYMMDD, YOTEI, UPDATEDATE) VALUES (?, ?, ?)"),
         {ymd(today), QStringLiteral("\"\"\" 9:00～\"\",レ,山田\",\"\"\"       \"\",品,佐藤\""),
          ymd(today)});
    TFrmsctodo form;
    form.LoadPlans();
    auto *ui = form.Form();
    EXPECT_EQ(ui->MemKyo->toPlainText(), QStringLiteral("棚卸し"));
    // A day with no saved plan shows the placeholder text.
    EXPECT_EQ(ui->MemAsu->toPlainText(), QStringLiteral("<予定はありません>"));
    EXPECT_EQ(ui->LblKyoNinzu->text(), QStringLiteral("出勤予定人数：2人"));
    EXPECT_EQ(ui->LblAsuNinzu->text(), QStringLiteral("出勤予定人数：0人"));
    EXPECT_EQ(items(ui->LboxKyo), (QStringList{QStringLiteral("\" 9:00～\",レ,山田"),
                                               QStringLiteral("\"       \",品,佐藤")}));
    EXPECT_EQ(ui->LboxAsu->count(), 0);
    EXPECT_TRUE(ui->LblToday->text().startsWith(QStringLiteral("今日の予定 ")));
    EXPECT_TRUE(
        ui->LblToday->text().contains(QString::number(today.day()) + QStringLiteral("日(")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    QWidget *opened = nullptr;
    // The hook takes the place of opening today's calendar and records the owner it is given.
    // Clearing it afterwards keeps it from reaching later tests.
    Sctodo::SetCalendarTodayHook([&opened](QWidget *owner) { opened = owner; });
    ui->BtnMemo->click();
    Sctodo::SetCalendarTodayHook({});
    EXPECT_EQ(opened, &form);
}

TEST_F(TodoForm, AFailedMemoQueryIsShownAndThePlansAreNotRead)
{
    // Without TR_CALENDAR the memo query fails. Exactly one error is shown, and since the plans
    // are then not read, the count stays at 0.
    exec(QStringLiteral("DROP TABLE TR_CALENDAR"));
    TFrmsctodo form;
    form.LoadPlans();
    ASSERT_EQ(kinds, QList<Seams::MessageKind>{Seams::MessageKind::Error});
    EXPECT_EQ(form.Form()->LblKyoNinzu->text(), QStringLiteral("出勤予定人数：0人"));
}

TEST_F(TodoForm, AMonthSavedTodayShowsItsStaffInTodaysPlan)
{
    const QDate today = QDate::currentDate();
    addRireki({.hitoNo = 1, .ymd = QStringLiteral("20000101"), .mySagyo = Regi});
    ASSERT_TRUE(LoadPlanMonth(today.year(), today.month()));
    // DateToDay maps today to the plan's day index, and the assert guards that today lies inside
    // the loaded month.
    const int day = ConfigBuffer->DateToDay(today);
    ASSERT_EQ(ConfigBuffer->DayToDate(day), today);
    ASSERT_TRUE(rules().ApplyShiftToDay(1, day, -1, Day));
    // The day is planned for staff 1 and the month is saved with the modified flag set, so the
    // saved plan holds today's line for LoadPlans to read.
    rules().SetModified(true);
    ASSERT_TRUE(SavePlanMonth(true));

    TFrmsctodo form;
    form.LoadPlans();
    EXPECT_EQ(items(form.Form()->LboxKyo), QStringList{QStringLiteral("\" 9:00～\",レ,山田")});
}
