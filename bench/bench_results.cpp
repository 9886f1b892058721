// Loading and saving a 33-day results month of 300 staff through the results
// buffer, against a plain prepared query reading the same ten columns of the
// same rows in date order and a plain prepared insert of the same rows, in the
// same run.

#include "bench/BenchDatabase.h"
#include "foundation/Dbunit.h"
#include "results/Prjissekim.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// 300 staff times 33 days gives the 9900 rows printed at the end, and each save or plain insert
// pass writes that many.
constexpr int StaffCount = 300;
constexpr int Days = 33;

// Index 0 is the first of January 2025 as "20250101" and index 32 is "20250202"; the plain read
// uses the first and last keys as an inclusive range.
QStringList periodDates()
{
    QStringList dates;
    const QDate first(2025, 1, 1);
    for (int i = 0; i < Days; ++i)
        dates << first.addDays(i).toString(QStringLiteral("yyyyMMdd"));
    return dates;
}

// Two worked days in three with a lunch break, the others off.
void fillStaff(THitoJissekiBuf &buf)
{
    // Rows 2, 5, 8 and so on (i % 3 == 2) get kind 3 and nothing else; the rest work 0900 to 1800
    // with break slot 0 from 1200 to 1300. The plain insert repeats this pattern with i % 3 != 2,
    // so both sides write the same rows.
    for (int i = 0; i < buf.Count(); ++i) {
        THitoJisseki *row = buf.GetItem(i);
        if (i % 3 == 2) {
            row->SetKubun(3);
            continue;
        }
        row->SetKubun(1);
        row->SetStart(QStringLiteral("0900"));
        row->SetEnd(QStringLiteral("1800"));
        row->SetKyukeiStart(0, QStringLiteral("1200"));
        row->SetKyukeiEnd(0, QStringLiteral("1300"));
    }
}

// Given to Bench::BestMs with the insert and save passes, so that each timed pass starts from an
// empty M_HITO_JISSEKI.
void clearTable()
{
    QString error;
    Bench::Must(Database->Execute(QStringLiteral("DELETE FROM M_HITO_JISSEKI"), error), "clear");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // dir is declared first so that it outlives the database opened inside it until
    // CloseSeedDatabase.
    Bench::OpenSeedDatabase(dir);
    const QStringList dates = periodDates();
    QString error;

    // Each member keeps a loaded and filled buffer for the whole run, so every save pass writes
    // the same filled rows.
    std::vector<std::unique_ptr<THitoJissekiBuf>> bufs;
    for (int hito = 1; hito <= StaffCount; ++hito) {
        auto buf = std::make_unique<THitoJissekiBuf>();
        buf->Open();
        Bench::Must(buf->Load(hito, dates, error), "first load");
        fillStaff(*buf);
        bufs.push_back(std::move(buf));
    }

    // The same rows as plain values: one prepared insert per row, one
    // transaction per staff member as the buffer writes them.
    const THitoJisseki &sample = *bufs.front()->GetItem(0);
    // The bindings mirror fillStaff. A worked row gets kind 1, "0900,1800", break "1200,1300", 540
    // minutes on site (0900 to 1800), a 60-minute break and 540 - 60 = 480 minutes worked. An off
    // row gets kind 3, "," and zeros. The flag columns are fixed literals in the SQL.
    const auto plainInsert = [&] {
        QSqlDatabase db = Database->Connection();
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "INSERT INTO M_HITO_JISSEKI (HITO_NO, YYYYMMDD, JFLAG, JJIKYUTYPE, JKUBUN, JKINMUSE, "
            "JKYUKEISE1, JKYUKEISE2, JKYUKEISE3, JKINMUSUM, JKYUKEISUM, JJITSUDOSUM, JKINMUTIME, "
            "JFLAG_DATE, JISSEKI_DATE, NEED_SAIKEISAN) VALUES (?, ?, 0, 0, ?, ?, ?, NULL, NULL, "
            "?, ?, ?, ?, 1, 1, 1)"));
        for (int hito = 1; hito <= StaffCount; ++hito) {
            db.transaction();
            for (int i = 0; i < Days; ++i) {
                const bool worked = i % 3 != 2;
                q.bindValue(0, hito);
                q.bindValue(1, dates.at(i));
                q.bindValue(2, worked ? 1 : 3);
                q.bindValue(3, worked ? QStringLiteral("0900,1800") : QStringLiteral(","));
                q.bindValue(4, worked ? QStringLiteral("1200,1300") : QStringLiteral(","));
                q.bindValue(5, worked ? 540.0 : 0.0);
                q.bindValue(6, worked ? 60.0 : 0.0);
                q.bindValue(7, worked ? 480.0 : 0.0);
                // Every row takes the slot text of the first member's first row as its JKINMUTIME.
                q.bindValue(8, sample.SlotText());
                Bench::Must(q.exec(), "plain insert");
            }
            db.commit();
        }
    };
    // The plain insert is timed before Save; each keeps the best of three passes.
    const double plainInsertMs = Bench::BestMs(3, plainInsert, clearTable);
    const double saveMs = Bench::BestMs(
        3,
        [&] {
            for (auto &buf : bufs)
                Bench::Must(buf->Save(error), "save");
        },
        clearTable);

    // The cells are counted so that every value is really read, and the check at the end needs at
    // least one.
    const double plainReadMs = Bench::BestMs(3, [&] {
        QSqlQuery q(Database->Connection());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(
            "SELECT HITO_NO, YYYYMMDD, JFLAG, JJIKYUTYPE, JKUBUN, JKINMUSE, JKYUKEISE1, "
            "JKYUKEISE2, JKYUKEISE3, NEED_SAIKEISAN FROM M_HITO_JISSEKI WHERE HITO_NO = ? AND ? "
            "<= YYYYMMDD AND YYYYMMDD <= ? ORDER BY YYYYMMDD"));
        qsizetype cells = 0;
        for (int hito = 1; hito <= StaffCount; ++hito) {
            q.bindValue(0, hito);
            q.bindValue(1, dates.first());
            q.bindValue(2, dates.last());
            Bench::Must(q.exec(), "plain read");
            while (q.next()) {
                const int n = q.record().count();
                for (int c = 0; c < n; ++c)
                    cells += q.value(c).isValid();
            }
        }
        Bench::Must(cells > 0, "plain read rows");
    });
    // A single buffer, opened once, loads all 300 members in turn in each pass.
    THitoJissekiBuf reader;
    reader.Open();
    const double loadMs = Bench::BestMs(3, [&] {
        for (int hito = 1; hito <= StaffCount; ++hito)
            Bench::Must(reader.Load(hito, dates, error), "load");
    });

    std::printf("%d staff, %d days: %d rows\n", StaffCount, Days, StaffCount * Days);
    Bench::Report("THitoJissekiBuf::Save", saveMs, "prepared INSERT", plainInsertMs, 2.0);
    Bench::Report("THitoJissekiBuf::Load", loadMs, "QSqlQuery of its 10 columns", plainReadMs, 2.0);
    Bench::CloseSeedDatabase();
    return 0;
}
