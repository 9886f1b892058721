// The database update of an older database: a year of committed results of
// 300 staff members filled and turned into the wage ledger, against a plain
// UPDATE of the same rows and one grouped SUM per pay month in the same run.

#include "bench/BenchDatabase.h"
#include "foundation/Dbunit.h"
#include "results/Dbupdate200509.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// With First to Last spanning 365 days, each member gets 365 result rows, 109500 in all.
constexpr int StaffCount = 300;
// Both ends are inclusive, because fill loops with d <= Last.
const QDate First(2024, 3, 30); // the pay periods of April 2024 to March 2025
const QDate Last(2025, 3, 29);

// Every statement must succeed; Bench::Must stops the run on failure.
void execute(const QString &sql)
{
    QString error;
    Bench::Must(Database->Execute(sql, error), "statement");
}

// The structure of an older version: no ledger, no slip columns, no history.
void makeOld()
{
    // Drops the ledger table and six result columns, removes two M_SYSTEM rows and empties the
    // history table. It runs once before the update and once more before the baseline, to undo
    // what the update built.
    execute(QStringLiteral("DROP TABLE IF EXISTS M_HITO_DAITYO"));
    for (const char *column :
         {"TSUKIBARAI", "FURIGANA", "KOYOKEITAI", "YYYYMM", "SIKYU_TYOSEI", "KOJO_TYOSEI"})
        execute(QStringLiteral("ALTER TABLE M_HITO_JISSEKI DROP COLUMN %1")
                    .arg(QLatin1StringView(column)));
    execute(QStringLiteral("DELETE FROM M_SYSTEM WHERE SYS_NO IN (10022, 10023)"));
    execute(QStringLiteral("DELETE FROM \"変更履歴\""));
}

// Everything is written in one transaction: per member one M_HITO row, one M_HITO_RIREKI row and
// one committed result row per day of the period.
void fill()
{
    QString error;
    QSqlDatabase db = Database->Connection();
    Bench::Must(db.transaction(), "begin");
    QSqlQuery hito(db), rireki(db), result(db);
    hito.prepare(QStringLiteral("INSERT INTO M_HITO (HITO_NO, HITO_NAME, FURIGANA, SEIBETSU, "
                                "HAISHIN_NO) VALUES (?, 'スタッフ', 'すたっふ', 1, 0)"));
    rireki.prepare(QStringLiteral(
        "INSERT INTO M_HITO_RIREKI (HITO_NO, YYYYMMDD, VALID, KUBUN_NO, YUKYU_LEN, YUKYU_KIN, "
        "WEEKWORKHOUR, JIKYU_TIME, JIKYU, SUN_SHIFT_NO, MON_SHIFT_NO, TUE_SHIFT_NO, WED_SHIFT_NO, "
        "THU_SHIFT_NO, FRI_SHIFT_NO, SAT_SHIFT_NO, USER_RESTTIME, MYSAGYO_NO, TSUKIBARAI, "
        "KEIYAKU_SYMD, KEIYAKU_EYMD) VALUES (?, '20000101', 1, 1, 0, 0, 40, "
        "'0000,2400,2400,2400,2400,2400', '1000,0,0,0,0,0,1000,0,0,0,0,0,1000,0,0,0,0,0', 0, 0, 0, "
        "0, 0, 0, 0, '0,0,0,0,0,0,0', 1, 0, '20000101', '99999999')"));
    result.prepare(QStringLiteral(
        "INSERT INTO M_HITO_JISSEKI (HITO_NO, YYYYMMDD, JFLAG, JJIKYUTYPE, JKUBUN, JKINMUSUM, "
        "JKYUKEISUM, JJITSUDOSUM, JFLAG_DATE, JISSEKI_DATE, NEED_SAIKEISAN, SIKYUBI_Y, SIKYUBI_M, "
        "SIKYUBI_D, SIKYU_KIHON, KINTAI_HEI, SIMEI) VALUES (?, ?, 5, 0, 1, 8, 1, 7, 0, 0, 0, ?, ?, "
        "25, 8000, 8, 'スタッフ')"));
    for (int no = 1; no <= StaffCount; ++no) {
        hito.addBindValue(no);
        rireki.addBindValue(no);
        Bench::Must(hito.exec() && rireki.exec(), "staff");
        for (QDate d = First; d <= Last; d = d.addDays(1)) {
            // The seed's closing day is the month's end: a day is paid in its month.
            result.addBindValue(no);
            result.addBindValue(d.toString(QStringLiteral("yyyyMMdd")));
            // The pay year is stored as the year minus 1988: 2024 gives 36 and 2025 gives 37. The
            // grouped sums query with the same formula, so they find these rows.
            result.addBindValue(d.year() - 1988);
            // With the month-end closing day, a day's pay month is simply its own month, as the
            // comment above says.
            result.addBindValue(d.month());
            Bench::Must(result.exec(), "result");
        }
    }
    Bench::Must(db.commit(), "commit");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Bench::OpenSeedDatabase(dir);
    // The seed's results are cleared so that the table holds only the filled year.
    execute(QStringLiteral("DELETE FROM M_HITO_JISSEKI"));
    fill();
    makeOld();

    TSqlStatements list;
    QString error;
    // A single pass with a do-nothing step between passes, since the update converts the old
    // structure in place and cannot be repeated on the same data.
    const double updateMs = Bench::BestMs(
        1,
        [&] {
            QElapsedTimer clock;
            clock.start();
            Bench::Must(Dbupdate200509::ApplyUpdate(
                            list,
                            [&](const QString &, int step) {
                                // With BENCH_STEPS set, every step reported by the update prints
                                // its elapsed milliseconds.
                                if (qEnvironmentVariableIsSet("BENCH_STEPS"))
                                    std::printf("step %d at %lld ms\n", step, clock.elapsed());
                            },
                            error),
                        "update");
        },
        [] {});

    // The baseline: the same rows updated plainly, and the ledger sums read
    // with one grouped query per pay month.
    makeOld();
    // The four columns the plain update writes are added back with their defaults; the slip
    // adjustment columns and the ledger table stay absent.
    for (const char *column :
         {"TSUKIBARAI INTEGER NOT NULL DEFAULT -1", "FURIGANA TEXT NOT NULL DEFAULT ''",
          "KOYOKEITAI TEXT NOT NULL DEFAULT ''", "YYYYMM TEXT NOT NULL DEFAULT ''"})
        execute(QStringLiteral("ALTER TABLE M_HITO_JISSEKI ADD COLUMN %1")
                    .arg(QLatin1StringView(column)));
    // The baseline reads every key and updates each row with fixed kana and employment type and
    // with YYYYMM taken from the key's first six characters ("20240330" gives "202403"). It then
    // runs one grouped sum per pay month, all in one transaction.
    const double plainMs = Bench::BestMs(1, [&] {
        QSqlDatabase db = Database->Connection();
        Bench::Must(db.transaction(), "begin");
        QSqlQuery keys(db), update(db);
        Bench::Must(keys.exec(QStringLiteral("SELECT HITO_NO, YYYYMMDD FROM M_HITO_JISSEKI")),
                    "keys");
        update.prepare(QStringLiteral("UPDATE M_HITO_JISSEKI SET TSUKIBARAI = 0, FURIGANA = ?, "
                                      "KOYOKEITAI = ?, YYYYMM = ? WHERE HITO_NO = ? AND "
                                      "YYYYMMDD = ?"));
        while (keys.next()) {
            update.addBindValue(QStringLiteral("すたっふ"));
            update.addBindValue(QStringLiteral("アルバイト"));
            update.addBindValue(keys.value(1).toString().left(6));
            update.addBindValue(keys.value(0));
            update.addBindValue(keys.value(1));
            Bench::Must(update.exec(), "plain update");
        }
        QSqlQuery sums(db);
        // m runs from the first of March 2024 through the first of March 2025, 13 queries in all,
        // since each is at or before Last.
        for (QDate m(First.year(), First.month(), 1); m <= Last; m = m.addMonths(1)) {
            sums.prepare(QStringLiteral("SELECT HITO_NO, SUM(KINTAI_HEI), SUM(SIKYU_KIHON) FROM "
                                        "M_HITO_JISSEKI WHERE SIKYUBI_Y = ? AND SIKYUBI_M = ? "
                                        "GROUP BY HITO_NO"));
            sums.addBindValue(m.year() - 1988);
            sums.addBindValue(m.month());
            Bench::Must(sums.exec(), "grouped sum");
            // Every row is stepped through and discarded, so that each grouped query runs to its
            // end.
            while (sums.next()) {
            }
        }
        Bench::Must(db.commit(), "commit");
    });

    std::printf("%d staff members, a year of committed results\n", StaffCount);
    // Prints seconds, where Report below takes milliseconds.
    std::printf("update %.2f s, plain %.2f s\n", updateMs / 1000, plainMs / 1000);
    Bench::Report("database update of 2005", updateMs, "plain UPDATE + SUMs", plainMs, 3.0);
    Bench::CloseSeedDatabase();
    return 0;
}
