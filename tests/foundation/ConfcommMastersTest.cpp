/*
 * Exercises the Confcomm master-data layer for employment types (kubun), work types (sagyo) and
 * shift patterns on the seed database. It covers duplicate checks against the list a screen
 * publishes, inserts, deletes that repair the staff history, the free-number search, display-order
 * saves, column encodings and the item lines for list and combo boxes. Every test uses
 * SeedWithSql, so rs, sql, error, asked and answer are shared fixture members. sql is expected
 * empty after each successful write, and asked records any question shown to the user. The kubun,
 * shift and sagyo helpers start from the Clear functions, so only the number, name and mark differ
 * from a cleared record.
 */
#include "foundation/Confcomm.h"
#include "tests/foundation/ConfcommFixture.h"

#include <functional>

namespace {

using MasterData = SeedWithSql;

// Exact message texts the layer must put in error; they are compared verbatim below.
const QString SameExist = QStringLiteral("同じ名称・同じ記号で既に登録されています。");
const QString CannotAdd =
    QStringLiteral("登録数が上限に達しました。これ以上追加することはできません。");

// Builds a cleared employment type with the given number, name and mark; -1 is used below for an
// entry not yet stored.
TMKubun kubun(int no, const char *name, const char *mark)
{
    TMKubun k;
    Confcomm::ClearKubun(k);
    k.KUBUN_NO = no;
    k.KUBUN_NAME = QString::fromUtf8(name);
    k.KUBUN_KIGO = QString::fromUtf8(mark);
    return k;
}

TMShift shift(int no, const char *name, const char *mark)
{
    TMShift h;
    Confcomm::ClearShift(h);
    h.SHIFT_NO = no;
    h.SHIFT_NAME = QString::fromUtf8(name);
    h.SHIFT_KIGO = QString::fromUtf8(mark);
    return h;
}

TMSagyo sagyo(int no, const char *name, const char *mark)
{
    TMSagyo g;
    Confcomm::ClearSagyo(g);
    g.SAGYO_NO = no;
    g.SAGYO_NAME = QString::fromUtf8(name);
    g.SAGYO_KIGO = QString::fromUtf8(mark);
    return g;
}

} // namespace

TEST_F(MasterData, SameNameAndMarkAsAnotherEntryIsRefused)
{
    // For the guard's lifetime, it publishes kubuns as the editing list that CheckMKubunDup
    // compares with.
    QList<TMKubun> kubuns{kubun(6, "学生", "学"), kubun(7, "主婦", "主")};
    Confcomm::TEditingListGuard published(kubuns);
    struct Case {
        TMKubun record;
        bool passes;
    };
    // A record counts as a duplicate only when another entry has both the same name and the same
    // mark. The entry carrying its own number is skipped, so number 6 passes and number 7 does
    // not.
    const Case cases[] = {
        {kubun(6, "学生", "学"), true},   // the entry itself, unchanged
        {kubun(7, "学生", "学"), false},  // changed into the other one
        {kubun(-1, "学生", "学"), false}, // a new entry is compared with all
        {kubun(-1, "学生", "主"), true},  // the name alone is no duplicate
        {kubun(-1, "主婦", "学"), true},  // nor the mark alone
        {kubun(-1, "学生 ", "学"), true}, // compared exactly
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record.KUBUN_NAME.toStdString() + "/" + std::to_string(c.record.KUBUN_NO));
        error.clear();
        EXPECT_EQ(Confcomm::CheckMKubunDup(c.record, error), c.passes);
        // A passing check must leave error untouched, which is why error is cleared before each
        // case.
        EXPECT_EQ(error, c.passes ? QString() : SameExist);
    }

    QList<TMShift> shifts{shift(7, "早番", "早")};
    Confcomm::TEditingListGuard shiftsPublished(shifts);
    TMShift same = shift(-1, "早番", "早");
    // The row count is taken before the insert, to show that the refused insert writes nothing and
    // asks no question.
    const QString before = column(QStringLiteral("SELECT COUNT(*) FROM M_SHIFT"));
    EXPECT_FALSE(Confcomm::InsertShift(*rs, same, sql, error));
    EXPECT_EQ(error, SameExist);
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM M_SHIFT")), before)
        << "nothing is written";
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(MasterData, SameWorkTypeIsStoredOnlyWhenTheUserSaysYes)
{
    QList<TMSagyo> sagyos{sagyo(1, "共通", "共")};
    Confcomm::TEditingListGuard published(sagyos);

    // Unlike shift patterns, a duplicate work type asks the user. Answering No returns false with
    // an empty error and one recorded question.
    answer = Seams::IdNo;
    TMSagyo copy = sagyo(-1, "共通", "共");
    EXPECT_FALSE(Confcomm::InsertSagyo(*rs, copy, sql, error));
    EXPECT_TRUE(error.isEmpty()) << "the user declined: nothing to show";
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0),
              QStringLiteral(
                  "同じ名称・同じ記号で既に登録されています。このまま保存してよろしいですか？"));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM M_SAGYO")), u"1");

    answer = Seams::IdYes;
    ASSERT_TRUE(Confcomm::InsertSagyo(*rs, copy, sql, error)) << error.toStdString();
    // The insert fills in the new number: after the seed's 1, the next free one is 2.
    EXPECT_EQ(copy.SAGYO_NO, 2);
    EXPECT_EQ(column(QStringLiteral("SELECT SAGYO_NAME FROM M_SAGYO ORDER BY SAGYO_NO")),
              u"共通,共通");
}

TEST_F(MasterData, EditingListIsClearedWhenItsScreenCloses)
{
    {
        QList<TMKubun> screenList{kubun(6, "学生", "学")};
        Confcomm::TEditingListGuard published(screenList);
        EXPECT_FALSE(Confcomm::CheckMKubunDup(kubun(-1, "学生", "学"), error));
    }
    // The guard's destructor resets EditingList to an empty variant, after which no duplicate can
    // be found.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(Confcomm::EditingList));
    EXPECT_TRUE(Confcomm::CheckMKubunDup(kubun(-1, "学生", "学"), error))
        << "no list: nothing to compare with";

    // A guard that outlives a later publication leaves that one alone.
    QList<TMShift> first, second;
    // The guard publishes first, then EditingList is pointed at second. Destroying the guard must
    // leave second published, so the guard clears only the list it set.
    auto guard = std::make_unique<Confcomm::TEditingListGuard>(first);
    Confcomm::EditingList = &second;
    guard.reset();
    EXPECT_EQ(Confcomm::EditingList, Confcomm::TEditingList(&second));
    // Resets the shared list so that later tests start with none.
    Confcomm::ClearEditingList();
}

TEST_F(MasterData, DeletingClearsTheEntryFromTheStaffHistory)
{
    // Adds one non-built-in entry to each master and two staff rows, so each delete below has one
    // referencing row and one unrelated row.
    exec(QStringLiteral("INSERT INTO M_KUBUN VALUES (6, '学生', '学', 0, 6)"));
    exec(QStringLiteral("INSERT INTO M_SAGYO VALUES (2, 'レジ', 'レ', 0, NULL, 0, 2), (3, "
                        "'品出し', '品', 0, NULL, 0, 3)"));
    exec(QStringLiteral("INSERT INTO M_SHIFT VALUES (7, '早番', '早', NULL, 0, 7, 0, 2, NULL), "
                        "(8, '遅番', '遅', NULL, 0, 8, 0, 2, NULL)"));
    // M_HOLIDAY2 rows for work types 2 and 3.
    exec(QStringLiteral("INSERT INTO M_HOLIDAY2 VALUES ('20240101', 2, 1), ('20240102', 3, 1)"));
    staffRow(1, "20240101", 6, {7, 8, 7, 3, 7, 0, 8}, 2);
    staffRow(2, "20240101", 2, {8, 8, 8, 8, 8, 8, 7}, 3);

    QList<TMKubun> kubuns;
    ASSERT_TRUE(Confcomm::LoadKubunList(*rs, kubuns, error));
    // The last loaded entry is KUBUN_NO 6, after the six built-in ones. Staff row 1 falls back to
    // 0, row 2 keeps 2, and sql is consumed.
    ASSERT_TRUE(Confcomm::DeleteKubun(*rs, kubuns, int(kubuns.size()) - 1, sql, error))
        << error.toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT KUBUN_NO FROM M_HITO_RIREKI ORDER BY HITO_NO")),
              u"0,2");
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM M_KUBUN WHERE KUBUN_NO = 6")), u"0");
    EXPECT_EQ(kubuns.size(), 7) << "the screen removes the entry itself";
    EXPECT_TRUE(sql.isEmpty());

    QList<TMSagyo> sagyos{sagyo(1, "", ""), sagyo(2, "", "")};
    // Index 1 is work type 2: staff row 1 moves to 1, its M_HOLIDAY2 row goes, and type 3 stays.
    ASSERT_TRUE(Confcomm::DeleteSagyo(*rs, sagyos, 1, sql, error)) << error.toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT MYSAGYO_NO FROM M_HITO_RIREKI ORDER BY HITO_NO")),
              u"1,3")
        << "staff of the deleted work type fall back to the built-in one";
    EXPECT_EQ(column(QStringLiteral("SELECT SAGYO_NO FROM M_HOLIDAY2")), u"3");
    EXPECT_EQ(column(QStringLiteral("SELECT SAGYO_NO FROM M_SAGYO")), u"1,3");

    QList<TMShift> shifts{shift(7, "", ""), shift(8, "", "")};
    // Index 0 is pattern 7, and every weekday holding 7 becomes 0. Row 1's 7,8,7,3,7,0,8 therefore
    // reads 0803008, and row 2's last day turns to 0.
    ASSERT_TRUE(Confcomm::DeleteShift(*rs, shifts, 0, sql, error)) << error.toStdString();
    EXPECT_EQ(
        column(QStringLiteral(
            "SELECT SUN_SHIFT_NO || MON_SHIFT_NO || TUE_SHIFT_NO || WED_SHIFT_NO || "
            "THU_SHIFT_NO || FRI_SHIFT_NO || SAT_SHIFT_NO FROM M_HITO_RIREKI ORDER BY HITO_NO")),
        u"0803008,8888880");
    EXPECT_EQ(column(QStringLiteral("SELECT SHIFT_NO FROM M_SHIFT WHERE SHIFT_NO > 6")), u"8");
}

TEST_F(MasterData, BuiltInEntriesAreNeverDeleted)
{
    staffRow(1, "20240101", 5, {6, 6, 6, 6, 6, 6, 6}, 1);
    const QList<TMKubun> kubuns{kubun(5, "派遣スタッフ", "派"), kubun(0, "未設定", "")};
    const QList<TMSagyo> sagyos{sagyo(1, "共通", "共")};
    const QList<TMShift> shifts{shift(6, "法定休日", "法"), shift(3, "所定休日", "休")};
    // Each delete targets a built-in entry (types 5 and 0, work type 1, patterns 6 and 3) or an
    // index past the end of the list, and each must fail with a message.
    const std::function<bool()> deletes[] = {
        [&] { return Confcomm::DeleteKubun(*rs, kubuns, 0, sql, error); },
        [&] { return Confcomm::DeleteKubun(*rs, kubuns, 1, sql, error); },
        [&] { return Confcomm::DeleteSagyo(*rs, sagyos, 0, sql, error); },
        [&] { return Confcomm::DeleteShift(*rs, shifts, 0, sql, error); },
        [&] { return Confcomm::DeleteShift(*rs, shifts, 1, sql, error); },
        [&] { return Confcomm::DeleteShift(*rs, shifts, 2, sql, error); }, // no entry at that place
    };
    for (std::size_t i = 0; i < std::size(deletes); ++i) {
        SCOPED_TRACE(i);
        error.clear();
        EXPECT_FALSE(deletes[i]());
        EXPECT_FALSE(error.isEmpty());
    }
    // The counts equal the seed's: six employment types, one work type and seven patterns. The
    // staff row still reads type 5 with pattern 6.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM M_KUBUN")), u"6");
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM M_SAGYO")), u"1");
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM M_SHIFT")), u"7");
    EXPECT_EQ(column(QStringLiteral("SELECT KUBUN_NO || SUN_SHIFT_NO FROM M_HITO_RIREKI")), u"56");
}

TEST_F(MasterData, FreeNumbersAtAndNearTheLimits)
{
    enum Kind { Kubun, Sagyo, Shift };
    // Rows from..to of a master, each named after its number.
    const auto fill = [](Kind kind, int from, int to) {
        const QString rows =
            QStringLiteral(
                "WITH RECURSIVE n(x) AS (SELECT %1 UNION ALL SELECT x + 1 FROM n WHERE x < %2) ")
                .arg(from)
                .arg(to);
        switch (kind) {
        case Kubun:
            return rows + QStringLiteral("INSERT INTO M_KUBUN SELECT x, 'k' || x, '', 0, x FROM n");
        case Sagyo:
            return rows + QStringLiteral(
                              "INSERT INTO M_SAGYO SELECT x, 's' || x, '', 0, NULL, 0, x FROM n");
        case Shift:
            return rows + QStringLiteral("INSERT INTO M_SHIFT SELECT x, 'p' || x, NULL, NULL, 0, "
                                         "x, 0, 2, NULL FROM n");
        }
        return QString();
    };
    struct Case {
        const char *what;
        Kind kind;
        QStringList setup;
        int expected; // 0: refused as full
        bool reused;
    };
    // With types 0..5 the next number is 6. Filled to 999 it is 1000, filled to 1000 the master is
    // full, and gaps at 500 and 700 reuse the lowest, 500. Work types go up to 30000 and reuse 2
    // once 30000 is taken. Patterns go up to 1000 and reuse 42.
    const Case cases[] = {
        {"seed employment types", Kubun, {}, 6, false},
        {"employment types up to 999", Kubun, {fill(Kubun, 6, 999)}, 1000, false},
        {"employment types up to 1000", Kubun, {fill(Kubun, 6, 1000)}, 0, false},
        {"employment type gap below 1000",
         Kubun,
         {fill(Kubun, 6, 1000), "DELETE FROM M_KUBUN WHERE KUBUN_NO IN (500, 700)"},
         500,
         true},
        {"empty work types", Sagyo, {"DELETE FROM M_SAGYO"}, 1, false},
        {"work types up to 29999",
         Sagyo,
         {"INSERT INTO M_SAGYO VALUES (29999, 'x', '', 0, NULL, 0, 2)"},
         30000,
         false},
        {"work types up to 30000",
         Sagyo,
         {"INSERT INTO M_SAGYO VALUES (30000, 'x', '', 0, NULL, 0, 2)"},
         2,
         true},
        {"work types all used", Sagyo, {fill(Sagyo, 2, 30000)}, 0, false},
        {"shift patterns up to 999",
         Shift,
         {"INSERT INTO M_SHIFT VALUES (999, 'x', NULL, NULL, 0, 7, 0, 2, NULL)"},
         1000,
         false},
        {"shift patterns up to 1000",
         Shift,
         {fill(Shift, 7, 1000), "DELETE FROM M_SHIFT WHERE SHIFT_NO = 42"},
         42,
         true},
        {"shift patterns all used", Shift, {fill(Shift, 7, 1000)}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the built-in rows only, restoring work type 1 if an earlier case
        // deleted it.
        exec(QStringLiteral("DELETE FROM M_KUBUN WHERE KUBUN_NO > 5"));
        exec(QStringLiteral("DELETE FROM M_SAGYO WHERE SAGYO_NO > 1"));
        exec(QStringLiteral(
            "INSERT OR IGNORE INTO M_SAGYO VALUES (1, '共通', '共', 0, NULL, 0, 0)"));
        exec(QStringLiteral("DELETE FROM M_SHIFT WHERE SHIFT_NO > 6"));
        for (const QString &s : c.setup)
            exec(s);
        // Preloads one unrelated statement and a sentinel number, so the test sees that the search
        // empties sql first and sets no.
        sql = TSqlStatements{TSqlStatement("QM_SEL_KUBUN")};
        int no = -7;
        error.clear();
        const bool ok = c.kind == Kubun   ? Confcomm::GetFreeKubunNo(*rs, sql, no, error)
                        : c.kind == Sagyo ? Confcomm::GetFreeSagyoNo(*rs, sql, no, error)
                                          : Confcomm::GetFreeShiftNo(*rs, sql, no, error);
        if (c.expected == 0) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, CannotAdd);
            continue;
        }
        ASSERT_TRUE(ok) << error.toStdString();
        EXPECT_EQ(no, c.expected);
        // A reused number leaves exactly one statement, a DELETE bound to that number; a fresh
        // number leaves none.
        ASSERT_EQ(sql.size(), c.reused ? 1 : 0) << "the list is emptied first";
        if (c.reused) {
            EXPECT_TRUE(sql.at(0).Sql().startsWith(u"DELETE") && sql.at(0).Values() == QVariantList{no})
                << sql.at(0).Sql().toStdString();
        }
    }
}

TEST_F(MasterData, OrderSaveLeavesBuiltInEntriesAndUnmovedOnesAlone)
{
    exec(QStringLiteral(
        "INSERT INTO M_KUBUN VALUES (6, '学生', '学', 0, 6), (7, '主婦', '主', 0, 7)"));
    QList<TMKubun> kubuns;
    ASSERT_TRUE(Confcomm::LoadKubunList(*rs, kubuns, error));
    // Six built-in types plus 6 and 7.
    ASSERT_EQ(kubuns.size(), 8);
    // The first save writes the loaded order before the move.
    ASSERT_TRUE(Confcomm::SaveKubunOrder(*rs, kubuns, sql, error)) << error.toStdString();

    // The screen moves 主婦 to the top, above the built-in types.
    kubuns.move(7, 0);
    ASSERT_TRUE(Confcomm::SaveKubunOrder(*rs, kubuns, sql, error)) << error.toStdString();
    EXPECT_TRUE(sql.isEmpty());
    // Built-in types keep DISP_SEQ 0..5 and are not rewritten. The others take their list index,
    // so 主婦 at index 0 gets 0 and 学生 at index 7 gets 7.
    EXPECT_EQ(column(QStringLiteral("SELECT DISP_SEQ FROM M_KUBUN ORDER BY KUBUN_NO")),
              u"0,1,2,3,4,5,7,0");
    ASSERT_TRUE(Confcomm::LoadKubunList(*rs, kubuns, error));
    // 主婦 lands at index 6, right after the built-ins, since its DISP_SEQ 0 sorts before 学生's 7.
    EXPECT_EQ(kubuns.at(6).KUBUN_NAME, QStringLiteral("主婦")) << "built-in types still come first";
}

TEST_F(MasterData, AMoveAfterAddingIsKeptWhenTheOrderIsSaved)
{
    // The shift-pattern screen adds two patterns to its list, moves the
    // second above the first and saves the order, without a reload between.
    QList<TMShift> patterns;
    // Published so that each insert's duplicate check sees the patterns already added.
    Confcomm::TEditingListGuard published(patterns);
    for (const char *name : {"早番", "遅番"}) {
        TMShift h = shift(-1, name, "");
        ASSERT_TRUE(Confcomm::InsertShift(*rs, h, sql, error)) << error.toStdString();
        patterns.append(h);
    }
    // The two inserts took 7 and 8. Moving 遅番 first must be saved even though the list was never
    // reloaded.
    patterns.move(1, 0);
    ASSERT_TRUE(Confcomm::SaveShiftOrder(*rs, patterns, sql, error)) << error.toStdString();

    QList<TMShift> loaded;
    ASSERT_TRUE(Confcomm::LoadShiftList(*rs, loaded, error));
    // Seven seed patterns plus the two added ones.
    ASSERT_EQ(loaded.size(), 9);
    EXPECT_EQ(loaded.at(7).SHIFT_NAME, QStringLiteral("遅番"));
    EXPECT_EQ(loaded.at(8).SHIFT_NAME, QStringLiteral("早番"));
}

TEST_F(MasterData, EntriesAreStoredAndReadBackAsTheColumnsRequire)
{
    QList<TMKubun> kubuns;
    Confcomm::TEditingListGuard published(kubuns);
    // The apostrophe must reach the database intact, and an empty mark is stored as '' rather than
    // NULL. The colour column gets 0xFFFFFF.
    TMKubun k = kubun(-1, "O'Neil", "");
    ASSERT_TRUE(Confcomm::InsertKubun(*rs, k, sql, error)) << error.toStdString();
    EXPECT_EQ(column(QStringLiteral(
                  "SELECT KUBUN_NAME || '|' || quote(KUBUN_KIGO) || '|' || COLOR FROM M_KUBUN "
                  "WHERE KUBUN_NO = 6")),
              u"O'Neil|''|16777215");

    TMSagyo g = sagyo(-1, "レジ", "");
    g.NINZU[0] = 3;
    g.NINZU[95] = 12;
    ASSERT_TRUE(Confcomm::InsertSagyo(*rs, g, sql, error)) << error.toStdString();
    // NINZU holds 96 two-digit counts, 192 characters. The expected text is '' + colour 8421631 +
    // length 192 + the first four characters 0300 + the last four 0012.
    EXPECT_EQ(column(QStringLiteral(
                  "SELECT quote(SAGYO_KIGO) || COLOR || length(NINZU) || substr(NINZU, 1, 4) || "
                  "substr(NINZU, 189) FROM M_SAGYO WHERE SAGYO_NO = 2")),
              u"''842163119203000012");
    g.SAGYO_NAME = QStringLiteral("レジ2");
    g.NINZU.fill(0);
    g.NINZU[1] = 7;
    ASSERT_TRUE(Confcomm::UpdateSagyo(*rs, g, sql, error)) << error.toStdString();
    // Sets work type 1's NINZU to six characters: the pairs 01 and 02 give 1 and 2, x3 gives 0,
    // and slot 3 has no text at all.
    exec(QStringLiteral("UPDATE M_SAGYO SET NINZU = '0102x3' WHERE SAGYO_NO = 1"));
    QList<TMSagyo> sagyos;
    ASSERT_TRUE(Confcomm::LoadSagyoList(*rs, sagyos, error));
    ASSERT_EQ(sagyos.size(), 2);
    EXPECT_EQ((std::vector<int>{sagyos[0].NINZU[0], sagyos[0].NINZU[1], sagyos[0].NINZU[2],
                                sagyos[0].NINZU[3]}),
              (std::vector<int>{1, 2, 0, 0}))
        << "a short or broken NINZU text counts 0 where it fails";
    EXPECT_EQ(sagyos[1].SAGYO_NAME, QStringLiteral("レジ2"));
    EXPECT_EQ(sagyos[1].NINZU[1], 7);

    TMShift h = shift(-1, "日勤", "日");
    h.KinmuTime.Start = QStringLiteral("900");
    h.KinmuTime.End = QStringLiteral("1800");
    h.KinmuTime.RestStart[0] = QStringLiteral("1200");
    h.KinmuTime.RestEnd[0] = QStringLiteral("1300");
    h.RESTTIME = 60;
    h.BUNRUI = 2;
    ASSERT_TRUE(Confcomm::InsertShift(*rs, h, sql, error)) << error.toStdString();
    // An empty USER_BUNRUI is stored as NULL. TIMEBELT keeps the start, end and rest times, then
    // 192 flags that fit one per quarter hour from 0:00: 36 zeros reach 9:00, 12 ones run to
    // 12:00, 4 zeros cover the rest, and 20 ones run to 18:00.
    EXPECT_EQ(column(QStringLiteral(
                  "SELECT quote(USER_BUNRUI) || '|' || TIMEBELT FROM M_SHIFT WHERE SHIFT_NO = 7")),
              QStringLiteral("NULL|900,1800,1200,1300,,,,,") + QString(36, u'0') +
                  QString(12, u'1') + QString(4, u'0') + QString(20, u'1') + QString(120, u'0'));
    h.USER_BUNRUI = QStringLiteral("早朝");
    ASSERT_TRUE(Confcomm::UpdateShift(*rs, h, sql, error)) << error.toStdString();
    QList<TMShift> shifts;
    ASSERT_TRUE(Confcomm::LoadShiftList(*rs, shifts, error));
    ASSERT_EQ(shifts.size(), 8);
    // Reading back yields the same KinmuTime, so the TIMEBELT text round-trips.
    EXPECT_EQ(shifts[7].KinmuTime, h.KinmuTime);
    EXPECT_EQ(shifts[7].USER_BUNRUI, QStringLiteral("早朝"));
    EXPECT_EQ(shifts[7].RESTTIME, 60);
    EXPECT_EQ(shifts[0].SHIFT_KIGO, QString()) << "NULL reads as empty";
}

TEST_F(MasterData, ItemLinesForListAndComboBoxes)
{
    // Keeps only patterns 0 and 1, so the item list is exactly the two built-ins plus four test
    // rows.
    exec(QStringLiteral("DELETE FROM M_SHIFT WHERE SHIFT_NO > 1"));
    exec(QStringLiteral(
        "INSERT INTO M_SHIFT VALUES (7, '早番', '早番早番', NULL, 0, 7, 0, 2, 'b'), "
        "(8, '遅番', 'A早番早', NULL, 0, 8, 0, 2, 'B'), (9, '夜勤', 'ab', NULL, 0, 9, 0, 2, 'a'), "
        "(10, '中番', NULL, NULL, 0, 10, 0, 2, '')"));
    QStringList items;
    ASSERT_TRUE(Confcomm::LoadShiftItems(*rs, items, error));
    // Each line is the number, '=', the mark fitted to a fixed-width column (long marks cut, short
    // or NULL ones padded), a full-width space and the name.
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("0=      　解除"), QStringLiteral("1=出    　出勤"),
                           QStringLiteral("7=早番早　早番"), QStringLiteral("8=A早番　遅番"),
                           QStringLiteral("9=ab    　夜勤"), QStringLiteral("10=      　中番")}));

    // The flag switches the text after '=' from the full name to the short form the test pins.
    ASSERT_TRUE(Confcomm::LoadKubunItems(*rs, items, error, true));
    EXPECT_EQ(items.at(1), QStringLiteral("1=アルバイト"));
    ASSERT_TRUE(Confcomm::LoadKubunItems(*rs, items, error, false));
    EXPECT_EQ(items.at(1), QStringLiteral("1=ア"));
    ASSERT_TRUE(Confcomm::LoadSagyoNames(*rs, items, error));
    EXPECT_EQ(items, QStringList{QStringLiteral("1=共通")});

    // The USER_BUNRUI values are b, B, a and empty. Two items come back, so the empty value is
    // dropped and letters differing only in case count once, with either case accepted.
    ASSERT_TRUE(Confcomm::LoadUserBunruiList(*rs, items, error));
    EXPECT_EQ(items.size(), 2) << items.join(u',').toStdString();
    EXPECT_EQ(items.at(0).toLower(), u"a");
    EXPECT_EQ(items.at(1).toLower(), u"b");
}

TEST_F(MasterData, ReadFailuresKeepWhatWasRead)
{
    // Rebuilds M_KUBUN without NOT NULL so COLOR can be NULL on type 3. Loading must stop there,
    // keeping types 0..2, and close rs.
    exec(QStringLiteral("CREATE TABLE K2 (KUBUN_NO INTEGER, KUBUN_NAME TEXT, KUBUN_KIGO TEXT, "
                        "COLOR INTEGER, DISP_SEQ INTEGER)"));
    exec(QStringLiteral("INSERT INTO K2 SELECT * FROM M_KUBUN"));
    exec(QStringLiteral("DROP TABLE M_KUBUN"));
    exec(QStringLiteral("ALTER TABLE K2 RENAME TO M_KUBUN"));
    exec(QStringLiteral("UPDATE M_KUBUN SET COLOR = NULL WHERE KUBUN_NO = 3"));
    QList<TMKubun> kubuns;
    EXPECT_FALSE(Confcomm::LoadKubunList(*rs, kubuns, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(kubuns.size(), 3);
    EXPECT_FALSE(rs->IsOpen());

    exec(QStringLiteral("DROP TABLE M_SHIFT"));
    // A preloaded entry shows that the list is cleared even when the read fails, and the error
    // names the missing table.
    QList<TMShift> shifts{shift(9, "x", "x")};
    EXPECT_FALSE(Confcomm::LoadShiftList(*rs, shifts, error));
    EXPECT_TRUE(error.contains(u"M_SHIFT")) << error.toStdString();
    EXPECT_TRUE(shifts.isEmpty());
}
