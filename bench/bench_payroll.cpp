// Pay slips and the wage ledger of 300 monthly payees over a 31-day month:
// calculating and saving every slip, committing every slip, viewing every
// member's ledger year and rebuilding a year of ledger months, each against a
// plain baseline of the same rows in the same run.

#include "bench/BenchDatabase.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "results/Hitodaityo.h"
#include "results/Kyuyocalc.h"
#include "results/Kyuyoclass.h"
#include "results/Kyuyostore.h"
#include "results/Prjissekim.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// The bench covers 300 staff over March 2025: 1 to 31 March, 31 days.
constexpr int StaffCount = 300;
const QDate First(2025, 3, 1);
const QDate Last(2025, 3, 31);

// Each member gets one version, flagged as monthly (TSUKIBARAI 1). Every slot rate is 1000 + hito,
// so member 7 gets 1007. There are two allowances: 400, counted by day, and 10000, not counted by
// day.
THito version(int hito)
{
    THito v;
    v.HITO_NO = hito;
    v.HITO_NAME = QStringLiteral("スタッフ%1").arg(hito);
    v.TSUKIBARAI = 1;
    for (auto &rates : v.JikyuSlot)
        rates.fill(1000 + hito);
    v.YUKYU_LEN = 7.5;
    v.YUKYU_KIN = 6000;
    v.TeateKindIsDay = {true, false};
    v.TeateValue = {400, 10000};
    return v;
}

// For each member, the rows of every March date are loaded and given a work pattern: 09:00 to
// 18:00 with a break from 12:00 to 13:00. Each member's rows are then saved.
void fillResults()
{
    QStringList dates;
    for (QDate d = First; d <= Last; d = d.addDays(1))
        dates << d.toString(QStringLiteral("yyyyMMdd"));
    THitoJissekiBuf buf;
    QString error;
    for (int hito = 1; hito <= StaffCount; ++hito) {
        Bench::Must(buf.Load(hito, dates, error), "load");
        for (int i = 0; i < buf.Count(); ++i) {
            THitoJisseki *row = buf.GetItem(i);
            // If i % 7 == 6 the kubun is 3; otherwise, if i % 11 == 5 it is 2; otherwise it is 1.
            // For example, i = 13 gives 3, i = 16 gives 2 and i = 0 gives 1.
            row->SetKubun(i % 7 == 6 ? 3 : i % 11 == 5 ? 2 : 1);
            // JikyuType is 1 on days where i % 7 == 5, and 0 otherwise.
            row->SetJikyuType(i % 7 == 5 ? 1 : 0);
            row->SetStart(QStringLiteral("0900"));
            row->SetEnd(QStringLiteral("1800"));
            row->SetKyukeiStart(0, QStringLiteral("1200"));
            row->SetKyukeiEnd(0, QStringLiteral("1300"));
        }
        Bench::Must(buf.Save(error), "save results");
    }
}

// The date is ignored, so every date yields the same staff data.
Kyuyostore::TSlipStaff monthlyStaff(const QDate &)
{
    return {true, true, QStringLiteral("すたっふ"), QStringLiteral("パート")};
}

void execute(const QString &sql)
{
    QString error;
    Bench::Must(Database->Execute(sql, error), "statement");
}

// Every column of every row a query returns, as a screen would read them.
qsizetype readAll(QSqlQuery &q)
{
    // Reading every value of every column forces the driver to fetch each cell. The count of valid
    // cells is returned.
    qsizetype cells = 0;
    while (q.next()) {
        const int n = q.record().count();
        for (int c = 0; c < n; ++c)
            cells += q.value(c).isValid();
    }
    return cells;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Bench::OpenSeedDatabase(dir);
    fillResults();

    // The cache is filled by hand rather than loaded. Each member has a single version, and
    // DayVersion is filled with 0, so every day of the month uses that version.
    TConfigBuffer cache;
    cache.PeriodStart = First;
    cache.PeriodEnd = Last;
    cache.DayCount = 31;
    cache.PayDate = QDate(2025, 4, 25);
    cache.PayRoundThreshold = 50;
    for (int hito = 1; hito <= StaffCount; ++hito) {
        THitoMonth month;
        month.Versions = {version(hito)};
        month.DayVersion.fill(0);
        cache.HitoVersions[hito] = month;
    }
    // This period is shared by slip saving and committing.
    const Kyuyostore::TSlipPeriod period{true, First, Last, 2025, 3};
    QString error;
    std::vector<std::unique_ptr<TKyuyoClass>> slips;

    // The baseline is one prepared query, re-bound and run once per member.
    const double plainReadMs = Bench::BestMs(3, [&] {
        QSqlQuery q(Database->Connection());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT * FROM M_HITO_JISSEKI WHERE HITO_NO = ? AND ? <= "
                                 "YYYYMMDD AND YYYYMMDD <= ?"));
        for (int hito = 1; hito <= StaffCount; ++hito) {
            q.bindValue(0, hito);
            q.bindValue(1, QStringLiteral("20250301"));
            q.bindValue(2, QStringLiteral("20250331"));
            Bench::Must(q.exec(), "plain read");
            readAll(q);
        }
    });
    // slips is cleared at the start of each repetition. After the last repetition it holds 300
    // slips in member order.
    const double slipMs = Bench::BestMs(3, [&] {
        slips.clear();
        for (int hito = 1; hito <= StaffCount; ++hito) {
            TKyuyoClass keys;
            auto slip = std::make_unique<TKyuyoClass>();
            // The key set and the slip set are built fresh for every member.
            Kyuyoclass::BuildResultKeySet(keys);
            Kyuyoclass::BuildSlipSet(*slip);
            Bench::Must(Kyuyocalc::CalculateSlip(cache, keys, *slip, QStringLiteral("202503"), hito,
                                                 QDate(), error)
                            .Calculated,
                        "calculate");
            Bench::Must(Kyuyostore::SaveSlip(keys, *slip, period, true, monthlyStaff, error),
                        "save slip");
            slips.push_back(std::move(slip));
        }
    });

    // uncommitAll is handed to BestMs with both commit timings. It sets every results row back to
    // JFLAG 1 and TSUKIBARAI 1, and empties the ledger table.
    const auto uncommitAll = [] {
        execute(QStringLiteral("UPDATE M_HITO_JISSEKI SET JFLAG = 1, TSUKIBARAI = 1"));
        execute(QStringLiteral("DELETE FROM M_HITO_DAITYO"));
    };
    const double plainCommitMs = Bench::BestMs(
        3,
        [&] {
            // The baseline runs only the state update per member, each in its own transaction,
            // with the values 5, 45000 and 1 and the March date range.
            for (int hito = 1; hito <= StaffCount; ++hito) {
                Database->BeginTrans();
                Bench::Must(
                    Database->Execute(TSqlStatement("KYS_UPD_STATE",
                                                    {5, 45000, 1, hito, First.toString(u"yyyyMMdd"),
                                                     Last.toString(u"yyyyMMdd")}),
                                      error),
                    "state");
                Database->CommitTrans();
            }
        },
        uncommitAll);
    const double commitMs = Bench::BestMs(
        3,
        [&] {
            // The index hito - 1 relies on slips having been filled for members 1 to 300 in order
            // by the slip timing above.
            for (int hito = 1; hito <= StaffCount; ++hito)
                Bench::Must(Kyuyostore::SetCommitState(hito, 5, *slips[size_t(hito - 1)], period,
                                                       monthlyStaff, error),
                            "commit");
        },
        uncommitAll);

    // One ledger buffer serves both the LoadYear timing and the rebuild.
    THitoDaityoBuf ledger;
    const double plainYearMs = Bench::BestMs(3, [&] {
        QSqlQuery q(Database->Connection());
        q.setForwardOnly(true);
        // The query selects the member's rows whose DELETEHITODATE is '-' and whose YYYYMM begins
        // with 2025.
        q.prepare(QStringLiteral("SELECT * FROM M_HITO_DAITYO WHERE HITO_NO = ? AND "
                                 "DELETEHITODATE = '-' AND substr(YYYYMM, 1, 4) = '2025'"));
        for (int hito = 1; hito <= StaffCount; ++hito) {
            q.bindValue(0, hito);
            Bench::Must(q.exec(), "plain year");
            readAll(q);
        }
    });
    const double loadYearMs = Bench::BestMs(3, [&] {
        THitoDaityoYear year;
        for (int hito = 1; hito <= StaffCount; ++hito)
            Bench::Must(ledger.LoadYear(hito, QStringLiteral("-"), error, year, 2025), "year");
    });

    // A year of committed daily slips: each day's pay month by its day.
    execute(QStringLiteral("UPDATE M_HITO_JISSEKI SET TSUKIBARAI = 0, JFLAG = 5, SIKYUBI_Y = 37, "
                           "SIKYUBI_M = (CAST(substr(YYYYMMDD, 7, 2) AS INTEGER) % 12) + 1"));
    // The rebuild's baseline: the year's sums in one grouped read. Beside it,
    // the least a rebuild can do: that read, then the same number of ledger
    // rows (a row per member and month, three sums per member) written by
    // the library's prepared INSERT in one transaction.
    const auto groupedSum = [](QSqlQuery &q) {
        q.setForwardOnly(true);
        // The sum columns come from the ledger buffer. Grouping by member and pay month gives at
        // most 300 × 12 rows.
        Bench::Must(q.exec(QStringLiteral("SELECT HITO_NO, SIKYUBI_M, ") +
                           THitoDaityoBuf::GetSumColumns() +
                           QStringLiteral(" FROM M_HITO_JISSEKI WHERE SIKYUBI_Y = 37 AND "
                                          "TSUKIBARAI IN (0, 1) GROUP BY HITO_NO, SIKYUBI_M")),
                    "grouped sum");
    };
    // The read-only baseline runs the grouped query and reads every cell, without writing
    // anything.
    const double readOnlyMs = Bench::BestMs(3, [&] {
        QSqlQuery q(Database->Connection());
        groupedSum(q);
        readAll(q);
    });
    const double groupedMs = Bench::BestMs(3, [&] {
        QSqlQuery q(Database->Connection());
        groupedSum(q);
        std::vector<QVariantList> sums;
        // All rows are copied into sums, and the query is finished, before the transaction begins
        // writing.
        const int columns = q.record().count();
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < columns; ++c)
                row << q.value(c);
            sums.push_back(std::move(row));
        }
        q.finish();
        Database->BeginTrans();
        // The year's ledger rows are cleared inside the same transaction that writes them again.
        execute(QStringLiteral("DELETE FROM M_HITO_DAITYO WHERE substr(YYYYMM, 1, 4) = '2025'"));
        // Each row starts with hito, yyyymm and "-". Next come HourCount + AmountCount sums;
        // value(c, 0) supplies 0 past the end of a short or empty list. NameCount blanks follow.
        const auto write = [&](int hito, const QString &yyyymm, const QVariantList &sum) {
            QVariantList values{hito, yyyymm, QStringLiteral("-")};
            values.reserve(60);
            for (int c = 0; c < THitoDaityo::HourCount + THitoDaityo::AmountCount; ++c)
                values << sum.value(c, 0);
            for (int c = 0; c < THitoDaityo::NameCount; ++c)
                values << QStringLiteral(" ");
            Bench::Must(Database->Execute(TSqlStatement("DTY_INS_ROW", values), error), "insert");
        };
        for (const QVariantList &row : sums)
            write(row.at(0).toInt(),
                  QStringLiteral("2025%1").arg(row.at(1).toInt(), 2, 10, QChar(u'0')), row.mid(2));
        // Each member also gets three rows keyed S1, S2 and SS, with zero sums.
        for (int hito = 1; hito <= StaffCount; ++hito)
            for (const char *key : {"S1", "S2", "SS"})
                write(hito, QStringLiteral("2025") + QLatin1StringView(key), {});
        Database->CommitTrans();
    });
    // The whole year in one batch, as a rebuild of every member's ledger runs.
    std::vector<THitoDaityoBuf::TMonthKey> keys;
    // This makes 300 × 12 = 3600 keys, each of the form {member, 37, month}.
    for (int hito = 1; hito <= StaffCount; ++hito)
        for (int month = 1; month <= 12; ++month)
            keys.push_back({hito, 37, month});
    // RebuildMonths and the half-year sums only add statements to the list. ExecuteSQLListTrans
    // then runs the whole list in one transaction.
    const double rebuildMs = Bench::BestMs(3, [&] {
        TSqlStatements list;
        Bench::Must(ledger.RebuildMonths(keys, QStringLiteral("-"), error, list), "rebuild");
        for (int hito = 1; hito <= StaffCount; ++hito)
            ledger.CalcHalfYearSums(hito, QStringLiteral("-"), list, 2025);
        Bench::Must(Fjutil::ExecuteSQLListTrans(list, error), "rebuild batch");
    });

    std::printf("%d monthly payees, 31 days\n", StaffCount);
    Bench::Report("calculate + save slips", slipMs, "plain read of the rows", plainReadMs, 3.0);
    Bench::Report("commit slips", commitMs, "state updates only", plainCommitMs, 2.0);
    Bench::Report("LoadYear of every member", loadYearMs, "plain read of the rows", plainYearMs,
                  2.0);
    Bench::Report("rebuild a year", rebuildMs, "one grouped SUM", readOnlyMs, 3.0);
    // This prints how many times longer the rebuild takes than the grouped read plus the writes.
    std::printf("  the grouped SUM and the rows written %.2f ms (rebuild %.2f times it)\n",
                groupedMs, rebuildMs / groupedMs);
    Bench::CloseSeedDatabase();
    return 0;
}
