/*
 * Tests how Confcomm reads the system values in M_SYSTEM into a TMSystem and writes them back,
 * plus the holiday list of one month. SystemValues adds read(), which expects success and a closed
 * record set, so each case can read again. Reading fills in defaults, clamps stored numbers to
 * ranges and fails on text where a number belongs. WriteSystem compares an old and an edited
 * TMSystem and stores only the changed fields, each in its own row. It also creates missing rows,
 * clears allowance amounts in staff rows and rolls everything back on failure.
 */
#include "foundation/Confcomm.h"
#include "tests/foundation/ConfcommFixture.h"

#include <functional>
#include <memory>

namespace {

class SystemValues : public SeedWithSql {
protected:
    // Fails the current test, without stopping it, when the read fails or leaves rs open.
    TMSystem read()
    {
        TMSystem s;
        EXPECT_TRUE(Confcomm::ReadSystem(*rs, s, error)) << error.toStdString();
        EXPECT_FALSE(rs->IsOpen());
        return s;
    }
};

} // namespace

TEST_F(SystemValues, WithoutRowsEveryValueIsItsDefault)
{
    // Removes every system row below 20000, leaving none for ReadSystem. ClosingDay and
    // CompanyName are preset to show what the defaults replace.
    exec(QStringLiteral("DELETE FROM M_SYSTEM WHERE SYS_NO < 20000"));
    TMSystem s;
    s.ClosingDay = 3;
    s.CompanyName = QStringLiteral("前の会社");
    ASSERT_TRUE(Confcomm::ReadSystem(*rs, s, error));
    EXPECT_EQ(s.ClosingDay, 29);
    EXPECT_EQ(s.WeekEndDay, 1);
    EXPECT_EQ(s.HolidayWarnCount, 5);
    // Without row 10004, the first bound is 0 and the other five are 2400.
    EXPECT_EQ(s.WageBandBounds, (std::array<int, 6>{0, 2400, 2400, 2400, 2400, 2400}));
    EXPECT_EQ(s.StartHour, 8);
    EXPECT_EQ(s.DateChangeHour, 0);
    EXPECT_EQ(s.PayMonthOffset, 1);
    EXPECT_EQ(s.PayDay, 29);
    EXPECT_TRUE(s.RoundStartUp);
    EXPECT_FALSE(s.RoundEndUp);
    EXPECT_EQ(s.Sys10021, 7);
    EXPECT_EQ(s.RoundMinutes, 15);
    EXPECT_EQ(s.PayRoundThreshold, 50);
    EXPECT_EQ(s.MonthBase, 0);
    EXPECT_EQ(s.CompanyName, QStringLiteral("前の会社")) << "the defaults leave the texts alone";
}

TEST_F(SystemValues, StoredValuesAreClampedToTheirRanges)
{
    struct Case {
        int sysNo;
        int stored;
        int TMSystem::*field;
        int expected;
    };
    // The ranges the cases show: closing day and pay day 1..29, week end 1..7, start hour 0..23,
    // date-change hour at most 23, pay month 0..2, threshold 0..100, and warn count at least 0.
    // 10005, 10021, 10022 and 10024 keep the values tried.
    const Case cases[] = {
        {10001, 0, &TMSystem::ClosingDay, 1},
        {10001, 31, &TMSystem::ClosingDay, 29},
        {10001, 15, &TMSystem::ClosingDay, 15},
        {10002, 9, &TMSystem::WeekEndDay, 7},
        {10002, 0, &TMSystem::WeekEndDay, 1},
        {10003, -1, &TMSystem::HolidayWarnCount, 0},
        {10003, 40, &TMSystem::HolidayWarnCount, 40},
        {10005, -9, &TMSystem::Sys10005, -9},
        {10006, 30, &TMSystem::DateChangeHour, 23},
        {10007, 25, &TMSystem::StartHour, 23},
        {10007, -2, &TMSystem::StartHour, 0},
        {10008, 5, &TMSystem::PayMonthOffset, 2},
        {10008, -1, &TMSystem::PayMonthOffset, 0},
        {10009, 0, &TMSystem::PayDay, 1},
        {10009, 30, &TMSystem::PayDay, 29},
        {10021, 12, &TMSystem::Sys10021, 12},
        {10022, 30, &TMSystem::RoundMinutes, 30},
        {10023, 150, &TMSystem::PayRoundThreshold, 100},
        {10023, -3, &TMSystem::PayRoundThreshold, 0},
        {10024, 7, &TMSystem::MonthBase, 7},
        {10024, -1, &TMSystem::MonthBase, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sysNo << " stored as " << c.stored);
        // Each case overwrites only its own row; values left by earlier cases stay, but they
        // belong to other fields.
        exec(QStringLiteral("UPDATE M_SYSTEM SET VAL = %1 WHERE SYS_NO = %2")
                 .arg(c.stored)
                 .arg(c.sysNo));
        EXPECT_EQ(read().*c.field, c.expected);
    }
}

TEST_F(SystemValues, TextsFlagsAndWageBands)
{
    // Three bounds in TITLE give 0, 900 and 1700; the missing three take 2400.
    exec(QStringLiteral("UPDATE M_SYSTEM SET TITLE = '0000,0900,1700' WHERE SYS_NO = 10004"));
    exec(QStringLiteral("UPDATE M_SYSTEM SET TITLE = '株式会社 見本' WHERE SYS_NO = 10010"));
    exec(QStringLiteral("UPDATE M_SYSTEM SET TITLE = '皆勤手当' WHERE SYS_NO = 10013"));
    // Flags: VAL 0 reads false and -1 reads true.
    exec(QStringLiteral("UPDATE M_SYSTEM SET VAL = 0 WHERE SYS_NO = 10019"));
    exec(QStringLiteral("UPDATE M_SYSTEM SET VAL = -1 WHERE SYS_NO = 10020"));
    // Rows 10500 and 10000 sit outside the values asserted here; the read must still succeed with
    // them present.
    exec(QStringLiteral("INSERT INTO M_SYSTEM VALUES (10500, 'x', 99), (10000, 'y', 1)"));
    TMSystem s = read();
    EXPECT_EQ(s.WageBandBounds, (std::array<int, 6>{0, 900, 1700, 2400, 2400, 2400}));
    EXPECT_EQ(s.CompanyName, QStringLiteral("株式会社 見本"));
    // Allowance names come from rows 10011 onward, so 10013 is TeateNames[2], and TeateNames[0]
    // keeps the seed's title.
    EXPECT_EQ(s.TeateNames[0], QStringLiteral("通勤手当"));
    EXPECT_EQ(s.TeateNames[2], QStringLiteral("皆勤手当"));
    EXPECT_TRUE(s.TeateNames[3].isEmpty()) << "NULL reads as empty";
    EXPECT_FALSE(s.RoundStartUp);
    EXPECT_TRUE(s.RoundEndUp);

    // A longer list than six bounds fills the six and ignores the rest.
    exec(QStringLiteral(
        "UPDATE M_SYSTEM SET TITLE = '0100,0200,0300,0400,0500,0600,0700' WHERE SYS_NO = 10004"));
    EXPECT_EQ(read().WageBandBounds, (std::array<int, 6>{100, 200, 300, 400, 500, 600}));
}

TEST_F(SystemValues, NullValueReadsAsItsDefaultButATextValueFails)
{
    // VAL is NOT NULL in our schema; a database from elsewhere may lack that.
    exec(QStringLiteral(
        "CREATE TABLE M_SYSTEM2 (SYS_NO INTEGER PRIMARY KEY, TITLE TEXT, VAL INTEGER)"));
    // Copies the rows into a table whose VAL allows NULL, then swaps it in.
    exec(QStringLiteral("INSERT INTO M_SYSTEM2 SELECT * FROM M_SYSTEM"));
    exec(QStringLiteral("DROP TABLE M_SYSTEM"));
    exec(QStringLiteral("ALTER TABLE M_SYSTEM2 RENAME TO M_SYSTEM"));
    // NULL in 10001 and 10019 gives their defaults, 29 and true, and the read still goes on to
    // 10009.
    exec(QStringLiteral(
        "UPDATE M_SYSTEM SET VAL = NULL WHERE SYS_NO IN (10001, 10010, 10019, 10500)"));
    exec(QStringLiteral("UPDATE M_SYSTEM SET VAL = 3 WHERE SYS_NO = 10009"));
    TMSystem s = read();
    EXPECT_EQ(s.ClosingDay, 29);
    EXPECT_TRUE(s.RoundStartUp);
    EXPECT_EQ(s.PayDay, 3) << "rows after the NULL are still read";

    // A text VAL in a numeric row must fail the read and leave rs closed.
    exec(QStringLiteral("UPDATE M_SYSTEM SET VAL = 'abc' WHERE SYS_NO = 10002"));
    EXPECT_FALSE(Confcomm::ReadSystem(*rs, s, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(rs->IsOpen());

    // Restores 10002, so only the malformed wage bound can cause the next failure.
    exec(QStringLiteral("UPDATE M_SYSTEM SET VAL = 1 WHERE SYS_NO = 10002"));
    exec(QStringLiteral("UPDATE M_SYSTEM SET TITLE = '0000,09:00' WHERE SYS_NO = 10004"));
    EXPECT_FALSE(Confcomm::ReadSystem(*rs, s, error)) << "a wage bound that is no number";
}

namespace {

using SettingsWriter = SeedWithSql;

} // namespace

TEST_F(SettingsWriter, EachChangedValueGoesToItsOwnRow)
{
    struct Case {
        const char *what;
        std::function<void(TMSystem &)> change;
        int sysNo;
        const char *stored; // TITLE || '|' || VAL
    };
    // Each case changes one field, and stored is the TITLE|VAL of its row. Numbers go to VAL under
    // a fixed title. Wage bounds, the company and allowance names go to TITLE with VAL 0, the
    // bounds as four-digit zero-padded text and a cleared name as NULL.
    const Case cases[] = {
        {"closing day", [](TMSystem &s) { s.ClosingDay = 20; }, 10001, "賃金締切日|20"},
        {"week end", [](TMSystem &s) { s.WeekEndDay = 7; }, 10002, "週の締め曜日|7"},
        {"days off", [](TMSystem &s) { s.HolidayWarnCount = 4; }, 10003, "法定休日数|4"},
        {"wage bands", [](TMSystem &s) { s.WageBandBounds = {0, 900, 1700, 2400, 2400, 2400}; },
         10004, "0000,0900,1700,2400,2400,2400|0"},
        {"start hour", [](TMSystem &s) { s.StartHour = 9; }, 10007, "始業時刻|9"},
        {"pay month", [](TMSystem &s) { s.PayMonthOffset = 0; }, 10008, "賃金支払月|0"},
        {"pay day", [](TMSystem &s) { s.PayDay = 25; }, 10009, "賃金支払日|25"},
        {"company", [](TMSystem &s) { s.CompanyName = QStringLiteral("見本's"); }, 10010,
         "見本's|0"},
        {"allowance 1 cleared", [](TMSystem &s) { s.TeateNames[0].clear(); }, 10011, "NULL|0"},
        {"allowance 8", [](TMSystem &s) { s.TeateNames[7] = QStringLiteral("特別"); }, 10018,
         "特別|0"},
        {"start rounding", [](TMSystem &s) { s.RoundStartUp = false; }, 10019, "開始時刻の丸め|0"},
        {"end rounding", [](TMSystem &s) { s.RoundEndUp = true; }, 10020, "終了時刻の丸め|1"},
        {"continued slots", [](TMSystem &s) { s.Sys10021 = 9; }, 10021, "継続勤務の間隔|9"},
        {"rounding unit", [](TMSystem &s) { s.RoundMinutes = 30; }, 10022,
         "時間入力の丸める単位|30"},
        {"pay fraction", [](TMSystem &s) { s.PayRoundThreshold = 100; }, 10023,
         "給与計算時の1円未満端数処理(この値以下を切り捨てる)|100"},
        {"month base", [](TMSystem &s) { s.MonthBase = -1; }, 10024,
         "月度表示調整(0:しない -1:する【7月分を6/21-7/20とする】)|-1"},
    };
    // All rows as one text, to compare the whole table with the seed after each case.
    const QString all = QStringLiteral(
        "SELECT group_concat(SYS_NO || '=' || COALESCE(TITLE, 'NULL') || '|' || VAL) "
        "FROM (SELECT * FROM M_SYSTEM ORDER BY SYS_NO)");
    const QString seed = column(all);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TMSystem old;
        ASSERT_TRUE(Confcomm::ReadSystem(*rs, old, error));
        TMSystem edited = old;
        c.change(edited);
        // A successful write must leave sql empty.
        ASSERT_TRUE(Confcomm::WriteSystem(*rs, old, edited, sql, error)) << error.toStdString();
        EXPECT_TRUE(sql.isEmpty());
        EXPECT_EQ(
            column(
                QStringLiteral(
                    "SELECT COALESCE(TITLE, 'NULL') || '|' || VAL FROM M_SYSTEM WHERE SYS_NO = %1")
                    .arg(c.sysNo)),
            QString::fromUtf8(c.stored));
        // Put the seed back for the next case and check nothing else moved.
        ASSERT_TRUE(Confcomm::WriteSystem(*rs, edited, old, sql, error)) << error.toStdString();
        EXPECT_EQ(column(all), seed);
    }
}

TEST_F(SettingsWriter, UnchangedAndNeverWrittenValuesStayAsStored)
{
    TMSystem old;
    ASSERT_TRUE(Confcomm::ReadSystem(*rs, old, error));
    // Someone else changed the week end meanwhile: an unchanged value is not written back.
    exec(QStringLiteral("UPDATE M_SYSTEM SET VAL = 3 WHERE SYS_NO = 10002"));
    TMSystem edited = old;
    // DateChangeHour and Sys10005 change too, yet their rows 10006 and 10005 stay 0, so
    // WriteSystem does not store these two.
    edited.DateChangeHour = 5;
    edited.Sys10005 = 9;
    // A stale delete of row 10002 is queued beforehand. The write must empty sql without running
    // it, since 10002 still reads 3.
    sql << TSqlStatement("QM_DEL_SYSTEM", {10002});
    ASSERT_TRUE(Confcomm::WriteSystem(*rs, old, edited, sql, error)) << error.toStdString();
    EXPECT_TRUE(sql.isEmpty());
    EXPECT_EQ(
        column(QStringLiteral(
            "SELECT VAL FROM M_SYSTEM WHERE SYS_NO IN (10002, 10005, 10006) ORDER BY SYS_NO")),
        u"3,0,0");
}

TEST_F(SettingsWriter, MissingRowsAreCreated)
{
    // Deletes three rows so that ReadSystem fills in defaults and WriteSystem must insert them,
    // including the fixed title for 10024.
    exec(QStringLiteral("DELETE FROM M_SYSTEM WHERE SYS_NO IN (10009, 10012, 10024)"));
    TMSystem old;
    ASSERT_TRUE(Confcomm::ReadSystem(*rs, old, error));
    TMSystem edited = old;
    edited.PayDay = 10;
    edited.TeateNames[1] = QStringLiteral("皆勤手当");
    edited.MonthBase = -1;
    ASSERT_TRUE(Confcomm::WriteSystem(*rs, old, edited, sql, error)) << error.toStdString();
    TMSystem back;
    ASSERT_TRUE(Confcomm::ReadSystem(*rs, back, error));
    EXPECT_EQ(back.PayDay, 10);
    EXPECT_EQ(back.TeateNames[1], QStringLiteral("皆勤手当"));
    EXPECT_EQ(back.MonthBase, -1);
    EXPECT_EQ(column(QStringLiteral("SELECT TITLE FROM M_SYSTEM WHERE SYS_NO = 10024")),
              u"月度表示調整(0:しない -1:する【7月分を6/21-7/20とする】)");
}

TEST_F(SettingsWriter, NamingAnAllowanceClearsItsAmountsInValidStaffRows)
{
    // An eighteen-field TEATE holds nine flag and amount pairs; allowance 3 is the pair 1,30.
    const QString eighteen = QStringLiteral("'0,10,0,20,1,30,0,40,0,50,0,60,0,70,0,80,5,6'");
    staffRow(1, "20240101", 1, {0, 0, 0, 0, 0, 0, 0}, 1, QStringLiteral("'1,500,0,300,0,200'"));
    staffRow(2, "20240101", 1, {0, 0, 0, 0, 0, 0, 0}, 1, eighteen);
    // The same staff member, in an older and invalid row (valid 0), which must keep its amounts.
    staffRow(2, "20230101", 1, {0, 0, 0, 0, 0, 0, 0}, 1, eighteen, 0);
    // Allowance 3's amount is already 0 here, and row 4 has a NULL TEATE.
    staffRow(3, "20240101", 1, {0, 0, 0, 0, 0, 0, 0}, 1, QStringLiteral("'0,0,0,0,1,0'"));
    staffRow(4, "20240101", 1, {0, 0, 0, 0, 0, 0, 0}, 1);
    const QString teate = QStringLiteral(
        "SELECT COALESCE(TEATE, 'NULL') FROM M_HITO_RIREKI ORDER BY HITO_NO, YYYYMMDD");
    const QString before = column(teate);

    TMSystem old;
    ASSERT_TRUE(Confcomm::ReadSystem(*rs, old, error));
    TMSystem edited = old;
    edited.TeateNames[0] = QStringLiteral("交通費"); // renamed: was in use already
    edited.TeateNames[1].clear();                    // was empty and stays so
    ASSERT_TRUE(Confcomm::WriteSystem(*rs, old, edited, sql, error)) << error.toStdString();
    EXPECT_EQ(column(teate), before) << "renaming takes no allowance into use";

    old = edited;
    edited.TeateNames[2] = QStringLiteral("皆勤手当");
    ASSERT_TRUE(Confcomm::WriteSystem(*rs, old, edited, sql, error)) << error.toStdString();
    // Row 1's six fields become eighteen with pair 3 zeroed, and valid row 2 loses its 30. The
    // invalid row, row 3 with amount 0 already, and the NULL row are untouched.
    EXPECT_EQ(column(teate), QStringLiteral("1,500,0,300,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
                                            "0,10,0,20,1,30,0,40,0,50,0,60,0,70,0,80,5,6,"
                                            "0,10,0,20,1,0,0,40,0,50,0,60,0,70,0,80,5,6,"
                                            "0,0,0,0,1,0,"
                                            "NULL"))
        << "valid rows with an amount for allowance 3 lose it, keeping its per-day flag";

    old = edited;
    edited.TeateNames[2].clear();
    const QString now = column(teate);
    ASSERT_TRUE(Confcomm::WriteSystem(*rs, old, edited, sql, error)) << error.toStdString();
    EXPECT_EQ(column(teate), now) << "clearing a name changes no staff row";
}

TEST_F(SettingsWriter, AFailureStoresNothing)
{
    TMSystem old;
    ASSERT_TRUE(Confcomm::ReadSystem(*rs, old, error));
    TMSystem edited = old;
    edited.ClosingDay = 20;
    edited.PayDay = 25;
    // The trigger aborts only the update of 10009, so the closing-day change on 10001 could
    // succeed alone and must be undone.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON M_SYSTEM WHEN NEW.SYS_NO = 10009 "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_FALSE(Confcomm::WriteSystem(*rs, old, edited, sql, error));
    EXPECT_TRUE(error.contains(u"refused")) << error.toStdString();
    // Even on failure, sql ends empty.
    EXPECT_TRUE(sql.isEmpty());
    EXPECT_EQ(column(QStringLiteral("SELECT VAL FROM M_SYSTEM WHERE SYS_NO = 10001")), u"29")
        << "rolled back";

    // The allowance rows cannot be read: nothing runs and the statements stay.
    exec(QStringLiteral("DROP TRIGGER refuse"));
    // Hides M_HITO_RIREKI so the staff rows for the new allowance name cannot be read.
    exec(QStringLiteral("ALTER TABLE M_HITO_RIREKI RENAME TO GONE"));
    edited.TeateNames[3] = QStringLiteral("深夜手当");
    EXPECT_FALSE(Confcomm::WriteSystem(*rs, old, edited, sql, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(sql.isEmpty());
    EXPECT_EQ(column(QStringLiteral("SELECT VAL FROM M_SYSTEM WHERE SYS_NO = 10001")), u"29");
}

TEST_F(SettingsWriter, ClosedDaysOfAMonth)
{
    // The February holidays are 20240201 and 20240229, whatever their flag; the January 31 and
    // March 1 rows fall outside the month.
    exec(QStringLiteral(
        "INSERT INTO M_HOLIDAY VALUES ('20240131', 1), ('20240201', 1), ('20240229', 0), "
        "('20240301', 1)"));
    // Exception lines give the date joined with the work type number padded to five digits, then
    // =flag.
    exec(QStringLiteral("INSERT INTO M_HOLIDAY2 VALUES ('20240210', 3, 0), ('20240210', 12345, 1), "
                        "('20240301', 3, 1)"));
    QStringList days{QStringLiteral("old")};
    // The stale "old" line must be replaced by the month's lines.
    ASSERT_TRUE(Confcomm::LoadHolidayList(*rs, days, error, 2024, 2)) << error.toStdString();
    EXPECT_EQ(days,
              (QStringList{QStringLiteral("20240201=1"), QStringLiteral("20240229=0"),
                           QStringLiteral("2024021000003=0"), QStringLiteral("2024021012345=1")}));

    // Without M_HOLIDAY2 the read fails after the M_HOLIDAY lines were already added.
    exec(QStringLiteral("DROP TABLE M_HOLIDAY2"));
    EXPECT_FALSE(Confcomm::LoadHolidayList(*rs, days, error, 2024, 2));
    EXPECT_EQ(days.size(), 2) << "the shop's closed days stay when the exceptions fail";
}
