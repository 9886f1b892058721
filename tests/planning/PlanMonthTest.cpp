/*
 * Tests for loading, saving and leaving a planning month, driven through the PlanTest fixture's
 * load, save and query helpers. After each save they check the day files in the data folder, the
 * TR_CAL_YOTEI rows and the undo history. Failures come from a data path that cannot be a folder,
 * a trigger that refuses summary inserts, a dropped table and a garbled day file. Dialog answers
 * are queued in answers, and each message shown is recorded in messages and kinds.
 */
#include "PlanFixture.h"

#include "planning/Scmonthdlg.h"
#include "platform/CommaText.h"

#include <QDir>
#include <QFile>

namespace {

QString dayFile(const QString &ymd)
{
    // Reads CurrentDataFolder at call time, so a path built before a test redirects the folder
    // still names the original file.
    return CurrentDataFolder + ymd + QStringLiteral(".bin");
}

} // namespace

class PlanMonth : public PlanTest {
protected:
    QStringList yoteiLines(const QString &ymd)
    {
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT YOTEI FROM TR_CAL_YOTEI WHERE YYYYMMDD = ?"),
                            {ymd}, error));
        // A missing row gives the single "<no row>" marker, so it can be told apart from a row
        // whose text is empty. The day 5 check depends on this.
        return rs.NotXOF() ? CommaText::Split(rs.NVLValue(QStringLiteral("YOTEI")))
                           : QStringList{QStringLiteral("<no row>")};
    }
    int yoteiRows()
    {
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT COUNT(*) FROM TR_CAL_YOTEI"), error))
            << error.toStdString();
        // -1 means the count query returned no row at all, which no real count can equal.
        return rs.NotXOF() ? rs.Value(0).toInt() : -1;
    }
    // Staff 1 and 2 from 09:00 on day 3, staff 3 at night; on day 4 staff 1
    // rests and staff 2 works on a work type the month does not know.
    void planSeptember()
    {
        ASSERT_TRUE(LoadPlanMonth(2005, 9));
        ASSERT_TRUE(rules().ApplyShiftToDay(1, 3, -1, Day));
        ASSERT_TRUE(rules().ApplyShiftToDay(2, 3, -1, Day));
        ASSERT_TRUE(rules().ApplyShiftToDay(3, 3, -1, Night));
        ASSERT_TRUE(rules().ApplyShiftToDay(1, 4, -1, Rest));
        ASSERT_TRUE(rules().ApplyShiftToDay(2, 4, 99, Day));
        // The save helpers write only a plan marked modified; without this the save reports that
        // nothing changed.
        rules().SetModified(true);
    }
    QStringList dayFiles()
    {
        // QDir::Name sorting lets tests check the first and last file by date, because the names
        // are yyyymmdd.
        return QDir(home.Dat()).entryList({QStringLiteral("2005*")}, QDir::Files, QDir::Name);
    }
};

TEST(YoteiLines, SortedCaseInsensitivelyWithRepeatedStartTimesBlanked)
{
    // The space before 9 makes " 9:00～" sort ahead of "10:00～". The three 10:00 lines then order
    // a, B, c by letter regardless of case.
    QStringList lines = {QStringLiteral("10:00～,a,x"), QStringLiteral("\" 9:00～\",b,y"),
                         QStringLiteral("10:00～,c,z"), QStringLiteral("10:00～,B,w")};
    Scmonthdlg::SortYoteiLines(lines);
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("\" 9:00～\",b,y"), QStringLiteral("10:00～,a,x"),
                           QStringLiteral("\"       \",B,w"), QStringLiteral("\"       \",c,z")}));
}

TEST_F(PlanMonth, SavingWritesEveryDayFileAndTheDaySummaries)
{
    planSeptember();
    messages.clear();
    ASSERT_TRUE(SavePlanMonth(true));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_FALSE(ConfigBuffer->PlanModified);

    // 30 days and the following day.
    const QStringList files = dayFiles();
    // September has 30 days, and its save also writes 1 October, the day that receives the 30th's
    // carry-over.
    ASSERT_EQ(files.size(), 31);
    EXPECT_EQ(files.first(), QStringLiteral("20050901.bin"));
    EXPECT_EQ(files.last(), QStringLiteral("20051001.bin"));
    // Only the month's own 30 days get summary rows; 1 October gets none.
    EXPECT_EQ(yoteiRows(), 30);

    // The second 09:00 line has its start blanked, as in the sort test above. Staff 3's night line
    // comes last.
    EXPECT_EQ(
        yoteiLines(QStringLiteral("20050903")),
        (QStringList{QStringLiteral("\" 9:00～\",レ,山田"), QStringLiteral("\"       \",品,佐藤"),
                     QStringLiteral("22:00～,レ,鈴木")}));
    // Work type 99 is unknown to the month, so it is shown as "？".
    EXPECT_EQ(yoteiLines(QStringLiteral("20050904")),
              QStringList{QStringLiteral("\" 9:00～\",？,佐藤")});
    EXPECT_EQ(yoteiLines(QStringLiteral("20050905")), QStringList());

    // The month comes back as it was saved.
    ASSERT_TRUE(LoadPlanMonth(2005, 9));
    EXPECT_EQ(buf().GetHitoDayState(3, 3), Night);
    // Staff 3's night shift from day 3 carries into day 4 as slots 1-8 under -Regi.
    EXPECT_EQ(sagyoRuns(3, 4, -Regi), QStringLiteral("1-8"));
    // Slots are 15 minutes, so slot 37 begins at 09:00 (36 × 15 min) and 68 ends at 17:00.
    EXPECT_EQ(sagyoRuns(2, 4, 99), QStringLiteral("37-68"));
    EXPECT_EQ(buf().GetHitoDayState(1, 4), Rest);
    // A fresh load leaves a single undo entry.
    EXPECT_EQ(QelDataBuffer->UndoPosition(), 1);
}

TEST_F(PlanMonth, SaveButtonSaysWhetherAnythingChangedAndRestartsTheUndoHistory)
{
    ASSERT_TRUE(LoadPlanMonth(2005, 9));
    SavePlanMonthNow();
    EXPECT_EQ(messages, QStringList{QStringLiteral("変更されていません。")});
    // When nothing has changed, no day file is written.
    EXPECT_TRUE(dayFiles().isEmpty());

    ASSERT_TRUE(rules().ApplyShiftToDay(1, 3, -1, Day));
    rules().SetModified(true);
    // The applied shift added a second undo entry; undo clears day 3 and redo restores it.
    EXPECT_EQ(QelDataBuffer->UndoPosition(), 2);
    ASSERT_TRUE(QelDataBuffer->Undo().isEmpty());
    EXPECT_EQ(buf().GetHitoDayState(1, 3), 0);
    ASSERT_TRUE(QelDataBuffer->Redo().isEmpty());
    EXPECT_EQ(buf().GetHitoDayState(1, 3), Day);

    messages.clear();
    SavePlanMonthNow();
    EXPECT_EQ(messages, QStringList{QStringLiteral("保存しました。")});
    EXPECT_EQ(QelDataBuffer->UndoPosition(), 1);
    // A save restarts the history, leaving a single entry.
    EXPECT_EQ(QelDataBuffer->UndoLast(), 1);
}

TEST_F(PlanMonth, AFailedSaveKeepsThePlanChangedAndTheStoredDataAsTheyWere)
{
    planSeptember();
    ASSERT_TRUE(SavePlanMonth(true));
    const QString file3 = dayFile(QStringLiteral("20050903"));
    // Captured before the data folder is redirected, so file3 always names the real day 3 file.
    const QByteArray before = TestFiles::ReadAll(file3);
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 3, -1, Rest));
    rules().SetModified(true);
    // Each failing case must leave the undo position at this value.
    const int undo = QelDataBuffer->UndoPosition();

    struct Case {
        const char *name;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
    };
    const QString dat = CurrentDataFolder;
    const Case cases[] = {
        {"data folder not writable",
         [&] {
             ASSERT_TRUE(TestFiles::WriteAll(home.Path(QStringLiteral("plainfile")), "x"));
             // "plainfile" is an ordinary file, so no path beneath it can be a folder and every
             // write there fails.
             CurrentDataFolder = home.Path(QStringLiteral("plainfile/"));
         },
         [&] { CurrentDataFolder = dat; }},
        {"summary transaction fails",
         [&] {
             // The trigger aborts every insert into TR_CAL_YOTEI, so the save fails only at its
             // summary step.
             exec(
                 QStringLiteral("CREATE TRIGGER NoYotei BEFORE INSERT ON TR_CAL_YOTEI BEGIN SELECT "
                                "RAISE(ABORT, 'yotei refused'); END"));
         },
         [&] { exec(QStringLiteral("DROP TRIGGER NoYotei")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        messages.clear();
        kinds.clear();
        EXPECT_FALSE(SavePlanMonth(true));
        // Exactly one error message is shown; success or other message kinds would break the
        // check.
        ASSERT_EQ(kinds, QList<Seams::MessageKind>{Seams::MessageKind::Error});
        EXPECT_TRUE(ConfigBuffer->PlanModified);
        EXPECT_EQ(QelDataBuffer->UndoPosition(), undo);
        EXPECT_EQ(TestFiles::ReadAll(file3), before);
        EXPECT_EQ(yoteiLines(QStringLiteral("20050903")).size(), 3);
        EXPECT_EQ(dayFiles().size(), 31); // no temporary files left

        // Switching month stays where it is; leaving the plan asks again.
        answers = {Seams::IdYes};
        EXPECT_FALSE(QuerySavePlan(0));
        EXPECT_TRUE(ConfigBuffer->PlanModified);
        answers = {Seams::IdYes, Seams::IdNo};
        messages.clear();
        kinds.clear();
        // The queued Yes tries the save, which fails with an error. The second question's No
        // discards the changes and leaves.
        EXPECT_TRUE(QuerySavePlan(1));
        EXPECT_EQ(kinds,
                  (QList<Seams::MessageKind>{Seams::MessageKind::Query, Seams::MessageKind::Error,
                                             Seams::MessageKind::Query}));
        EXPECT_FALSE(ConfigBuffer->PlanModified);
        // Marks the plan changed again so the next case starts from the same modified state.
        ConfigBuffer->PlanModified = true;
        c.mendIt();
    }
    // Only the trigger case, which runs last, leaves messages uncleared, and its refusal text
    // reaches the user once.
    EXPECT_TRUE(messages.filter(QStringLiteral("yotei refused")).size() == 1);
}

TEST_F(PlanMonth, SwitchingMonthAsksToSaveDiscardOrStay)
{
    ASSERT_TRUE(LoadPlanMonth(2005, 9));
    // An unchanged plan returns at once without asking.
    EXPECT_TRUE(QuerySavePlan(0)); // nothing changed: no question
    EXPECT_TRUE(messages.isEmpty());
    rules().SetModified(true);
    answers = {Seams::IdCancel};
    EXPECT_FALSE(QuerySavePlan(0));
    EXPECT_TRUE(ConfigBuffer->PlanModified);
    answers = {Seams::IdNo};
    EXPECT_TRUE(QuerySavePlan(0));
    EXPECT_FALSE(ConfigBuffer->PlanModified);
    EXPECT_TRUE(dayFiles().isEmpty());
    rules().SetModified(true);
    answers = {Seams::IdYes};
    EXPECT_TRUE(QuerySavePlan(0));
    EXPECT_EQ(dayFiles().size(), 31);
}

TEST_F(PlanMonth, ADamagedDayFileIsReportedAndKeptBesideTheNextSave)
{
    // Bytes that cannot be read as a day file, placed before the month is loaded.
    ASSERT_TRUE(TestFiles::WriteAll(dayFile(QStringLiteral("20050905")), "not a day file"));
    ASSERT_TRUE(LoadPlanMonth(2005, 9));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("20050905.bin"))) << messages[0].toStdString();
    // The damaged day loads as empty, so staff 1 has state 0 on day 5.
    EXPECT_EQ(buf().GetHitoDayState(1, 5), 0);

    rules().SetModified(true);
    ASSERT_TRUE(SavePlanMonth(true));
    // The save writes a new day file and keeps the old bytes under a ".damaged" name. The next
    // load then reports nothing.
    EXPECT_EQ(TestFiles::ReadAll(dayFile(QStringLiteral("20050905")) + QStringLiteral(".damaged")),
              QByteArray("not a day file"));
    messages.clear();
    ASSERT_TRUE(LoadPlanMonth(2005, 9));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(PlanMonth, LoadingClearsDaysOfStaffNoLongerAvailableAndSaysSoOnce)
{
    load(2005, 9);
    buf().SetHitoDayState(3, 20, Rest);
    // SaveDay writes day files directly, bypassing the month's checks, so the planned days reach
    // disk unchecked.
    ASSERT_TRUE(buf().SaveDay(20, dayFile(QStringLiteral("20050920"))).isEmpty());
    buf().SetHitoDayState(3, 21, PaidLeave);
    ASSERT_TRUE(buf().SaveDay(21, dayFile(QStringLiteral("20050921"))).isEmpty());

    ASSERT_TRUE(LoadPlanMonth(2005, 9));
    // One message covers both cleared days ("のべ 2 日分").
    EXPECT_EQ(
        messages,
        QStringList{QStringLiteral(
            "平成17年 9月分 "
            "の入力済みデータのクリアを行いました。\n\nスタッフの出勤可能日変更により、"
            "のべ 2 "
            "日分の予定をクリアしました。\n\n修正された内容を確認した上で操作を行ってください。")});
    EXPECT_EQ(buf().GetHitoDayState(3, 20), 0);
    EXPECT_EQ(buf().GetHitoDayState(3, 21), 0);
    EXPECT_TRUE(ConfigBuffer->PlanModified);
    // The clearing marks the plan modified but adds no undo entry.
    EXPECT_EQ(QelDataBuffer->UndoPosition(), 1);
}

TEST_F(PlanMonth, AMonthThatCannotBeLoadedIsReported)
{
    exec(QStringLiteral("DROP TABLE M_SHIFT"));
    EXPECT_FALSE(LoadPlanMonth(2005, 9));
    ASSERT_EQ(kinds, QList<Seams::MessageKind>{Seams::MessageKind::Error});
    QDateTime date(QDate(2005, 9, 3), QTime(13, 45));
    EXPECT_FALSE(LoadPlanMonthWithWaiter(2005, 9, date));
    // The waiter variant reports the same load failure once more.
    EXPECT_EQ(kinds.size(), 2);
    EXPECT_FALSE(LoadPlanMonth(2005, 13));
    // Month 13 fails without adding any message.
    EXPECT_EQ(kinds.size(), 2);
}

TEST_F(PlanMonth, TheMonthDialogsLoadReturnsTheDayAtMidnight)
{
    QDateTime date(QDate(2005, 9, 3), QTime(13, 45));
    ASSERT_TRUE(LoadPlanMonthWithWaiter(2005, 9, date));
    // The passed date is changed in place to the same day at 00:00.
    EXPECT_EQ(date, QDateTime(QDate(2005, 9, 3), QTime(0, 0)));
    EXPECT_EQ(ConfigBuffer->Month, 9);
    EXPECT_EQ(QelDataBuffer->UndoPosition(), 1);
}

TEST_F(PlanMonth, SavingTheLastDayKeepsTheNextMonthsFirstDay)
{
    ASSERT_TRUE(LoadPlanMonth(2005, 10));
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 1, -1, Day));
    rules().SetModified(true);
    ASSERT_TRUE(SavePlanMonth(true));

    ASSERT_TRUE(LoadPlanMonth(2005, 9));
    ASSERT_TRUE(rules().ApplyShiftToDay(1, 30, -1, Night));
    rules().SetModified(true);
    // September's save rewrites 1 October's day file with the 30th's night carry-over.
    ASSERT_TRUE(SavePlanMonth(true));

    ASSERT_TRUE(LoadPlanMonth(2005, 10));
    EXPECT_EQ(buf().GetHitoDayState(1, 1), Day);
    // October's own 09:00-17:00 work survives, and the night carry-over from 30 September is added
    // as slots 1-8.
    EXPECT_EQ(sagyoRuns(1, 1, Regi), QStringLiteral("37-68"));
    EXPECT_EQ(sagyoRuns(1, 1, -Regi), QStringLiteral("1-8"));
}
