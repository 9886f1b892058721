/*
 * Tests the database update to 2005.09.01 and the 2005.09.20 pay-rounding update against a seed
 * database stripped back to an older structure. The fixture answers each retry/cancel question
 * from a queue and shows every other message with OK. It sets the update pause to zero, opens the
 * database, removes the ledger table, its index, six results columns, settings 10022 and 10023 and
 * the history rows, and sets closing day 20. Each test seeds staff and results, runs the update,
 * and checks the slip columns, the ledger rows, the settings, the history row, or a whole-database
 * snapshot taken before and after. TearDown clears any injected step fault and restores the
 * one-second pause.
 */
#include "results/Supdate200509.h"

#include "foundation/Confbuf.h"
#include "foundation/Fjutil.h"
#include "results/Dbupdate200509.h"
#include "results/Hitodaityo.h"
#include "tests/shell/ShellFixture.h"

#include <QApplication>
#include <QSqlQuery>

namespace {

// The seed database brought back to the structure of an older version: the
// tree's schema without the ledger table, the six slip columns of the
// results, the settings 10022 and 10023 and the history rows.
class OldDatabase : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Every message is recorded. A retry/cancel question takes the next queued answer, or
        // IdCancel when the queue is empty, so a test that queues nothing cancels every question.
        Seams::SetMessageResponder([this](const Seams::Message &m) {
            messages << m;
            if (m.kind == Seams::MessageKind::RetryCancel)
                return answers.isEmpty() ? int(Seams::IdCancel) : answers.takeFirst();
            return int(Seams::IdOk);
        });
        // With no pause the update runs straight through; the window test sets a long pause of its
        // own instead.
        Supdate200509::SetPauseMs(0);
        ASSERT_TRUE(openDatabase());
        // makeOld works on the open database, so it must come after openDatabase. The failure test
        // runs it again to undo each successful update.
        makeOld();
        exec("UPDATE M_SYSTEM SET VAL = 20 WHERE SYS_NO = 10001"); // closing day
    }
    void makeOld()
    {
        // The index is dropped first so that the old structure lacks it and the update has to add
        // it back.
        exec("DROP INDEX IX_HITO_JISSEKI_SIKYUBI");
        exec("DROP TABLE M_HITO_DAITYO");
        for (const char *column :
             {"TSUKIBARAI", "FURIGANA", "KOYOKEITAI", "YYYYMM", "SIKYU_TYOSEI", "KOJO_TYOSEI"})
            exec(QStringLiteral("ALTER TABLE M_HITO_JISSEKI DROP COLUMN %1")
                     .arg(QLatin1StringView(column)));
        // Both settings are removed so the tests can see whether the updates add them or keep
        // values that are already there.
        exec("DELETE FROM M_SYSTEM WHERE SYS_NO IN (10022, 10023)");
        exec("DELETE FROM \"変更履歴\"");
    }
    void TearDown() override
    {
        // Clearing the fault here stops a fault set in one test from reaching the next.
        Dbupdate200509::SetStepFault(nullptr);
        Supdate200509::SetPauseMs(1000);
        ShellTest::TearDown();
    }

    void exec(const QString &sql, const QVariantList &values = {})
    {
        QString error;
        ASSERT_TRUE(Database->Execute(sql, values, error)) << error.toStdString();
    }
    void exec(const char *sql) { exec(QString::fromUtf8(sql)); }

    // A missing row gives -99, which no count or setting in these tests can equal. A failed Open
    // is only an EXPECT, so the helper still returns a value.
    int selectInt(const QString &sql)
    {
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(sql, error)) << error.toStdString();
        return rs.NotXOF() ? rs.Value(0).toInt() : -99;
    }

    // INSERT OR IGNORE keeps the first M_HITO row when the same number is added again. Each call
    // still adds a history row valid from `from`, with the given KUBUN_NO and TSUKIBARAI, and a
    // contract running to 99999999.
    void addStaff(int no, const QString &furigana, int kubun, int tsukibarai, const char *from)
    {
        exec(QStringLiteral("INSERT OR IGNORE INTO M_HITO (HITO_NO, HITO_NAME, FURIGANA, SEIBETSU, "
                            "HAISHIN_NO) VALUES (?, '名前', ?, 1, 0)"),
             {no, furigana});
        exec(QStringLiteral(
                 "INSERT INTO M_HITO_RIREKI (HITO_NO, YYYYMMDD, VALID, KUBUN_NO, YUKYU_LEN, "
                 "YUKYU_KIN, WEEKWORKHOUR, JIKYU_TIME, JIKYU, SUN_SHIFT_NO, MON_SHIFT_NO, "
                 "TUE_SHIFT_NO, WED_SHIFT_NO, THU_SHIFT_NO, FRI_SHIFT_NO, SAT_SHIFT_NO, "
                 "USER_RESTTIME, MYSAGYO_NO, TSUKIBARAI, KEIYAKU_SYMD, KEIYAKU_EYMD) VALUES (?, ?, "
                 "1, ?, 0, 0, 40, '0000,2400,2400,2400,2400,2400', "
                 "'1000,0,0,0,0,0,1000,0,0,0,0,0,1000,0,0,0,0,0', 0, 0, 0, 0, 0, 0, 0, "
                 "'0,0,0,0,0,0,0', 1, ?, '20000101', '99999999')"),
             {no, QString::fromLatin1(from), kubun, tsukibarai});
    }
    // A results row as an older version stores it: no slip bookkeeping columns.
    void addResult(int hito, const char *date, int jflag, int payMonth, int kihon)
    {
        // The arguments fill JFLAG, SIKYUBI_M (payMonth) and SIKYU_KIHON (kihon). SIKYUBI_Y is
        // fixed at 37 and the pay day at 25, the same 37 that the ledger rebuild below is given.
        exec(
            QStringLiteral("INSERT INTO M_HITO_JISSEKI (HITO_NO, YYYYMMDD, JFLAG, JJIKYUTYPE, "
                           "JKUBUN, JKINMUSUM, JKYUKEISUM, JJITSUDOSUM, JFLAG_DATE, JISSEKI_DATE, "
                           "NEED_SAIKEISAN, SIKYUBI_Y, SIKYUBI_M, SIKYUBI_D, SIKYU_KIHON, "
                           "KINTAI_HEI, SIMEI) VALUES (?, ?, ?, 0, 1, 0, 0, 0, 0, 0, 0, 37, ?, 25, "
                           "?, 8, '山田')"),
            {hito, QString::fromLatin1(date), jflag, payMonth, kihon});
    }
    // Committed results over two pay periods (closing day 20: 21 February to
    // 20 March is the business month 2025-02), rows that are
    // not committed, a member without a version on his day, an employment
    // type gone from the master, an empty reading and a date that is no date.
    void addResults()
    {
        // Staff 2 has an empty reading, KUBUN_NO 9 and TSUKIBARAI 1, which gives the expected
        // "1||－". Staff 3's only version starts 20250401, so his March rows find none. Traced by
        // closing day 20: 20250310 lies in 21 February–20 March and gives 202502, while 20250325
        // and 20250415 lie in 21 March–20 April and give 202503.
        addStaff(1, QStringLiteral("ヤマダ"), 1, 0, "20000101");
        addStaff(2, QString(), 9, 1, "20000101");
        addStaff(3, QStringLiteral("スズキ"), 2, 0, "20250401");
        addResult(1, "20250305", 5, 3, 8000);
        addResult(1, "20250310", 5, 3, 9000);
        addResult(1, "20250325", 4, 4, 7000);
        addResult(1, "20250415", 6, 4, 6000);
        // Flags 1, 2, 3 and 7 are the uncommitted rows. They, like the row with the bad date,
        // expect -1|－|－|000000.
        addResult(1, "20250311", 1, 3, 100);
        addResult(1, "20250312", 2, 3, 100);
        addResult(1, "20250313", 3, 3, 100);
        addResult(1, "20250314", 7, 3, 100);
        addResult(2, "20250306", 5, 3, 200000);
        addResult(3, "20250305", 5, 3, 5000);
        addResult(3, "20250325", 5, 4, 5000); // a version only from 1 April
        addResult(3, "20250405", 5, 4, 5000);
        addResult(1, "2025xx01", 5, 4, 100);
    }

    // "TSUKIBARAI|FURIGANA|KOYOKEITAI|YYYYMM|SIKYU_TYOSEI|KOJO_TYOSEI" by "HITO_NO date".
    QMap<QString, QString> slipColumns()
    {
        // Each key is "HITO_NO YYYYMMDD" and each value is the six slip columns joined by '|',
        // with NULL spelled out so that a missing fill is visible.
        QMap<QString, QString> out;
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT * FROM M_HITO_JISSEKI"), error))
            << error.toStdString();
        for (; rs.IsOpen() && !rs.IsEOF(); rs.MoveNext()) {
            QStringList cells;
            for (const char *c : {"TSUKIBARAI", "FURIGANA", "KOYOKEITAI", "YYYYMM", "SIKYU_TYOSEI",
                                  "KOJO_TYOSEI"}) {
                const QVariant v = rs.Value(QString::fromLatin1(c));
                cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            }
            out.insert(rs.NVLValue(QStringLiteral("HITO_NO")) + u' ' +
                           rs.NVLValue(QStringLiteral("YYYYMMDD")),
                       cells.join(u'|'));
        }
        return out;
    }

    // The whole database: every table's statement and rows.
    QStringList snapshot()
    {
        // The output first lists every sqlite_master statement in name order, then every row of
        // each CREATE TABLE entry ordered by its first two columns, each row prefixed by its table
        // name. Comparing two snapshots therefore catches any change to the schema or the data.
        QStringList out;
        TRecordSet tables(Database);
        QString error;
        EXPECT_TRUE(tables.Open(QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY name"),
                                error));
        QStringList names;
        for (; tables.IsOpen() && !tables.IsEOF(); tables.MoveNext()) {
            out << tables.NVLValue(QStringLiteral("sql"));
            if (tables.NVLValue(QStringLiteral("sql")).startsWith(QStringLiteral("CREATE TABLE")))
                names << tables.NVLValue(QStringLiteral("name"));
        }
        tables.Close();
        for (const QString &name : std::as_const(names)) {
            TRecordSet rs(Database);
            EXPECT_TRUE(
                rs.Open(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1, 2").arg(name), error));
            for (; rs.IsOpen() && !rs.IsEOF(); rs.MoveNext()) {
                QStringList cells{name};
                for (int c = 0; c < rs.FieldCount(); ++c)
                    cells << rs.Value(c).toString();
                out << cells.join(u'|');
            }
        }
        return out;
    }
    QStringList ledgerRows()
    {
        // Only data rows carry "M_HITO_DAITYO|", because the CREATE statement has no pipe after
        // the name.
        QStringList out = snapshot().filter(QStringLiteral("M_HITO_DAITYO|"));
        return out;
    }
    int questions() const
    {
        // Counts only the retry/cancel questions, not informational messages.
        return int(std::count_if(messages.begin(), messages.end(), [](const Seams::Message &m) {
            return m.kind == Seams::MessageKind::RetryCancel;
        }));
    }
    bool updated()
    {
        // The 2005.09.01 update counts as done when exactly one history row has that date.
        return selectInt(QStringLiteral("SELECT COUNT(*) FROM \"変更履歴\" WHERE \"日時\" = "
                                        "'20050901'")) == 1;
    }
};

TEST_F(OldDatabase, UpdateFillsTheCommittedResultsBuildsTheLedgerAndRunsOnce)
{
    addResults();
    // The program's month, changed and unsaved, stays as it was.
    QString error;
    // The program's month is set to 2024-06 with an unsaved plan, and the update must leave both
    // as they are.
    ASSERT_TRUE(ConfigBuffer->SetMonth(2024, 6, error)) << error.toStdString();
    ConfigBuffer->PlanModified = true;

    ASSERT_TRUE(RunDatabaseUpdate20050901(nullptr));
    EXPECT_EQ(texts(), QStringList());
    EXPECT_EQ(std::pair(ConfigBuffer->Year, ConfigBuffer->Month),
              std::pair(quint16(2024), quint16(6)));
    EXPECT_TRUE(ConfigBuffer->PlanModified);

    const QMap<QString, QString> expected{
        {"1 20250305", "0|ヤマダ|アルバイト|202502|0|0"},
        {"1 20250310", "0|ヤマダ|アルバイト|202502|0|0"},
        {"1 20250325", "0|ヤマダ|アルバイト|202503|0|0"},
        {"1 20250415", "0|ヤマダ|アルバイト|202503|0|0"},
        {"1 20250311", "-1|－|－|000000|0|0"},
        {"1 20250312", "-1|－|－|000000|0|0"},
        {"1 20250313", "-1|－|－|000000|0|0"},
        {"1 20250314", "-1|－|－|000000|0|0"},
        {"1 2025xx01", "-1|－|－|000000|0|0"},
        {"2 20250306", "1||－|202502|0|0"},
        {"3 20250305", "-1|－|－|202502|0|0"},
        {"3 20250325", "-1|－|－|202503|0|0"},
        {"3 20250405", "0|スズキ|パート|202503|0|0"},
    };
    // Staff 3's 20250325 row keeps YYYYMM 202503 even without a version, while the bad date gets
    // 000000.
    EXPECT_EQ(slipColumns(), expected);

    // 15 is the value the update writes for 10022 when it is missing; the partly-updated test
    // shows that an existing 30 is kept.
    EXPECT_EQ(selectInt(QStringLiteral("SELECT VAL FROM M_SYSTEM WHERE SYS_NO = 10022")), 15);
    EXPECT_TRUE(updated());

    // The ledger is the one a commit of the same slips builds.
    const QStringList ledger = ledgerRows();
    // Staff 1's pay month 3 has committed rows of 8000 and 9000, giving 17000; his four
    // uncommitted rows of 100 in that pay month are not counted.
    EXPECT_EQ(selectInt(QStringLiteral("SELECT SIKYU_KIHON FROM M_HITO_DAITYO WHERE HITO_NO = 1 "
                                       "AND YYYYMM = '202503'")),
              17000);
    // The ledger is emptied and rebuilt by the buffer for each staff and pay-month pair, plus the
    // 2025 half-year sums, all in one transaction. The rebuilt rows must equal the rows the update
    // produced.
    exec("DELETE FROM M_HITO_DAITYO");
    const THitoDaityoBuf buf;
    TSqlStatements list;
    for (const auto &[hito, month] : {std::pair(1, 3), {1, 4}, {2, 3}, {3, 3}, {3, 4}})
        ASSERT_TRUE(buf.RebuildMonth(hito, QStringLiteral("-"), error, list, month, 37));
    for (int hito : {1, 2, 3})
        buf.CalcHalfYearSums(hito, QStringLiteral("-"), list, 2025);
    ASSERT_TRUE(Fjutil::ExecuteSQLListTrans(list, error)) << error.toStdString();
    EXPECT_EQ(ledger, ledgerRows());

    // The next open counts and shows nothing.
    const QStringList before = snapshot();
    EXPECT_TRUE(RunDatabaseUpdate20050901(nullptr));
    EXPECT_EQ(texts(), QStringList());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(OldDatabase, AFailedStepLeavesTheDatabaseAsItWasAndIsAskedAgain)
{
    addResults();
    // For each of the six steps, a fault is injected at that step and the answer is Cancel. The
    // update then returns false, the snapshot stays unchanged, and exactly one question is asked,
    // starting with the cancel notice and naming the fault.
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        const QStringList before = snapshot();
        messages.clear();
        Dbupdate200509::SetStepFault(
            [step](int s) { return s == step ? QStringLiteral("故障 %1").arg(s) : QString(); });
        answers = {Seams::IdCancel};
        EXPECT_FALSE(RunDatabaseUpdate20050901(nullptr));
        EXPECT_EQ(snapshot(), before);
        ASSERT_EQ(questions(), 1);
        EXPECT_TRUE(messages.last().text.contains(QStringLiteral("故障 %1").arg(step)));
        EXPECT_TRUE(messages.last().text.startsWith(
            QStringLiteral("下記のエラーが発生したため更新を取り消しました。")));

        // The next open asks again; Retry succeeds once the fault is gone.
        messages.clear();
        int runs = 0;
        // Runs are counted by calls for step 1, and the fault fires only in the first run.
        // Answering Retry therefore reruns the update once and succeeds: two runs, one question.
        Dbupdate200509::SetStepFault([step, &runs](int s) {
            if (s == 1)
                ++runs;
            return s == step && runs == 1 ? QStringLiteral("故障") : QString();
        });
        answers = {Seams::IdRetry};
        EXPECT_TRUE(RunDatabaseUpdate20050901(nullptr));
        EXPECT_EQ(questions(), 1);
        EXPECT_EQ(runs, 2);
        EXPECT_TRUE(updated());
        EXPECT_EQ(selectInt(QStringLiteral("SELECT COUNT(*) FROM M_HITO_DAITYO WHERE YYYYMM = "
                                           "'202503'")),
                  2);
        Dbupdate200509::SetStepFault(nullptr);
        // makeOld takes the completed update back so the next step starts from the old structure;
        // the seeded results rows stay.
        makeOld();
    }
}

TEST_F(OldDatabase, APartlyUpdatedDatabaseIsCompletedAndKeepsItsValues)
{
    // The two adjustment columns already exist with a 500 on the 20250305 rows, and 10022 holds
    // 30. The update must add the rest and keep both values.
    addResults();
    // The columns with a user's adjustment and the user's rounding unit, no table.
    exec("ALTER TABLE M_HITO_JISSEKI ADD COLUMN SIKYU_TYOSEI LONG NOT NULL DEFAULT 0");
    exec("ALTER TABLE M_HITO_JISSEKI ADD COLUMN KOJO_TYOSEI LONG NOT NULL DEFAULT 0");
    exec("UPDATE M_HITO_JISSEKI SET SIKYU_TYOSEI = 500 WHERE YYYYMMDD = '20250305'");
    exec("INSERT INTO M_SYSTEM (SYS_NO, TITLE, VAL) VALUES (10022, '時間入力の丸める単位', 30)");
    ASSERT_TRUE(RunDatabaseUpdate20050901(nullptr));
    EXPECT_EQ(texts(), QStringList());
    EXPECT_EQ(slipColumns().value(QStringLiteral("1 20250305")),
              QStringLiteral("0|ヤマダ|アルバイト|202502|500|0"));
    EXPECT_EQ(selectInt(QStringLiteral("SELECT VAL FROM M_SYSTEM WHERE SYS_NO = 10022")), 30);
    EXPECT_GT(selectInt(QStringLiteral("SELECT COUNT(*) FROM M_HITO_DAITYO")), 0);
}

TEST_F(OldDatabase, ALedgerTableWithoutTheColumnsIsKept)
{
    addResults();
    QString error;
    // The ledger table is created beforehand with the update's own statement. The value list is
    // built by repeating groups so that it matches that table's column count.
    ASSERT_TRUE(Database->Execute(TSqlStatement("UPD_CRT_DAITYO"), error)) << error.toStdString();
    exec("INSERT INTO M_HITO_DAITYO SELECT 9, '202401', '-', 1, 0, 0, 0, 1234, " +
         QStringLiteral("' ', 0, ").repeated(5) + QStringLiteral("0, 0, ") +
         QStringLiteral("' ', 0, ").repeated(5) +
         QStringLiteral("0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ") +
         QStringLiteral("' ', 0, ").repeated(5) +
         QStringLiteral("0, 0, 0, ' ', ' ', ' ', ' ', ' ', ' '"));
    // The existing row for staff 9 must survive with 1234, and the slip columns are still filled.
    ASSERT_TRUE(RunDatabaseUpdate20050901(nullptr));
    EXPECT_EQ(selectInt(QStringLiteral("SELECT SIKYU_KIHON FROM M_HITO_DAITYO WHERE HITO_NO = 9")),
              1234);
    EXPECT_EQ(slipColumns().value(QStringLiteral("1 20250325")),
              QStringLiteral("0|ヤマダ|アルバイト|202503|0|0"));
}

TEST_F(OldDatabase, EveryFreshOpenOfAnOldDatabaseRunsTheUpdate)
{
    ASSERT_TRUE(Dbunit::QelDatabaseCloseDatabase());
    // The hook is connected only for this reopen, so the update runs from the open itself; no
    // results were seeded, so the ledger stays empty.
    const auto hook =
        QObject::connect(Database, &TQelDatabase::freshlyOpened, &Startup::OnDatabaseOpened);
    ASSERT_TRUE(openDatabase());
    QObject::disconnect(hook);
    EXPECT_TRUE(updated());
    EXPECT_EQ(selectInt(QStringLiteral("SELECT COUNT(*) FROM M_HITO_DAITYO")), 0);
    EXPECT_EQ(texts(), QStringList());
}

TEST_F(OldDatabase, TheLedgerIndexIsAddedToADatabaseWithoutItAtEveryOpen)
{
    const QString indexCount = QStringLiteral(
        "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = "
        "'IX_HITO_JISSEKI_SIKYUBI'");
    ASSERT_EQ(selectInt(indexCount), 0);
    ASSERT_TRUE(RunDatabaseUpdate20050901(nullptr));
    EXPECT_EQ(selectInt(indexCount), 1);

    // Updated by a version that made no index: the next open adds it.
    exec("DROP INDEX IX_HITO_JISSEKI_SIKYUBI");
    ASSERT_TRUE(Dbunit::QelDatabaseCloseDatabase());
    // After the index is dropped from an updated database, the reopen must add it again without
    // any message.
    const auto hook =
        QObject::connect(Database, &TQelDatabase::freshlyOpened, &Startup::OnDatabaseOpened);
    ASSERT_TRUE(openDatabase());
    QObject::disconnect(hook);
    EXPECT_EQ(selectInt(indexCount), 1);
    EXPECT_EQ(texts(), QStringList());

    // The ledger's pay-month reads go through it.
    QSqlQuery plan(Database->Connection());
    ASSERT_TRUE(plan.exec(QStringLiteral(
        "EXPLAIN QUERY PLAN SELECT SUM(SIKYU_KIHON) FROM M_HITO_JISSEKI WHERE HITO_NO = 1 AND "
        "SIKYUBI_Y = 2025 AND SIKYUBI_M = 3")));
    QString detail;
    // Column 3 of an EXPLAIN QUERY PLAN row is its detail text; all rows are joined so the index
    // name can be found in any of them.
    while (plan.next())
        detail += plan.value(3).toString();
    EXPECT_TRUE(detail.contains(QStringLiteral("IX_HITO_JISSEKI_SIKYUBI"))) << detail.toStdString();
}

TEST_F(OldDatabase, TheWindowCannotBeClosedWhileTheUpdateRuns)
{
    // A one-minute pause keeps the update running while the window is open, so both close() and
    // reject() must be refused and no history row may be written yet.
    Supdate200509::SetPauseMs(60000);
    TSUpdate200509Form form(nullptr);
    EXPECT_EQ(form.windowTitle(),
              QStringLiteral("[Kumora] データベースバージョンアップ => Ver.2005.09.01"));
    EXPECT_EQ(form.size(), QSize(409, 67));
    form.show();
    QApplication::processEvents();
    EXPECT_FALSE(form.close());
    form.reject();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(updated());
}

TEST_F(OldDatabase, PayRoundingUpdateAddsItsSettingOnce)
{
    struct Case {
        const char *name;
        const char *prepare; // empty: nothing
        int value;           // 10023 afterwards, -1: no row
        int historyRows;
        int infoMessages;
    };
    // A value of -1 means no 10023 row is expected, and a historyRows of -1 skips the history
    // check because the table is gone. Without a history table the update adds nothing and shows
    // two messages.
    const Case cases[] = {
        {"missing", "", 50, 1, 0},
        {"setting without history row",
         "INSERT INTO M_SYSTEM (SYS_NO, TITLE, VAL) VALUES (10023, 'x', 70)", 70, 1, 0},
        {"already applied", "INSERT INTO \"変更履歴\" (\"日時\") VALUES ('20050920')", -1, 1, 0},
        {"no history table", "DROP TABLE \"変更履歴\"", -1, -1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM M_SYSTEM WHERE SYS_NO = 10023");
        // Each case starts from a history table that exists and is empty, and with no 10023 row.
        exec("CREATE TABLE IF NOT EXISTS \"変更履歴\" (\"日時\" TEXT NOT NULL PRIMARY KEY, "
             "\"EXEバージョン\" TEXT, \"下位互換性有無\" TEXT, \"変更内容\" TEXT)");
        exec("DELETE FROM \"変更履歴\"");
        // An empty prepare string runs nothing.
        if (*c.prepare)
            exec(c.prepare);
        messages.clear();
        TRecordSet rs(Database);
        TSqlStatements list;
        RunDatabaseUpdate20050920(rs, list);
        // This update writes directly and must leave the statement list empty.
        EXPECT_TRUE(list.isEmpty());
        EXPECT_EQ(selectInt(QStringLiteral(
                      "SELECT COALESCE(MAX(VAL), -1) FROM M_SYSTEM WHERE SYS_NO = 10023")),
                  c.value);
        if (c.historyRows >= 0) {
            EXPECT_EQ(selectInt(QStringLiteral(
                          "SELECT COUNT(*) FROM \"変更履歴\" WHERE \"日時\" = '20050920'")),
                      c.historyRows);
        }
        EXPECT_EQ(messages.size(), c.infoMessages);
    }
}

} // namespace
