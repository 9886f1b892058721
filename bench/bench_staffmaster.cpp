// The staff master's lists for 1000 staff of five revisions each: the staff
// list (LoadPreviewList) and the revision list of every member in turn
// (LoadRirekiList), each against a plain QSqlQuery walk over the same rows
// reading every column, in the same run.

#include "bench/BenchDatabase.h"
#include "bench/BenchUtil.h"
#include "foundation/Confhitobuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkutil2.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// The fill writes 1000 staff rows and 5000 revision rows, all in one batch.
constexpr int StaffCount = 1000;
constexpr int Revisions = 5;

// Every insert is built first and then run together in one transaction. Revision r is dated the
// first of April of 2020 + r, and Jikyu[0][1] rises by 10 before each one: the staff row carries
// 1000, and revisions 0 to 4 carry 1010 to 1050.
void fillStaff()
{
    TSqlStatements batch;
    for (int no = 1; no <= StaffCount; ++no) {
        TMHito h = Bench::StaffMember(no, 97);
        // no % 7 spreads the staff over seven sections, 売場0 to 売場6.
        h.SYOZOKU = QStringLiteral("売場%1").arg(no % 7);
        h.SikyuHoho.BankName = QStringLiteral("みずほ銀行");
        h.Jikyu[0] = {1200, 1000, 1000, 1100, 1250, 1250};
        batch << TConfigHitoBuffer::BuildSqlInsHito(h);
        for (int r = 0; r < Revisions; ++r) {
            h.YYYYMMDD = QStringLiteral("%10401").arg(2020 + r);
            h.Jikyu[0][1] += 10;
            batch << TConfigHitoBuffer::BuildSqlInsRireki(h);
        }
    }
    QString error;
    Bench::Must(Fjutil::ExecuteSQLListTrans(batch, error), "filling the staff");
}

// Every column of every row of the statement, through Qt SQL alone.
int plainWalk(const TSqlStatement &statement)
{
    // Binds the statement's values in order and counts the non-null cells of every row and column,
    // so that the whole result is read.
    QSqlQuery q(Database->Connection());
    q.setForwardOnly(true);
    q.prepare(statement.Sql());
    for (const QVariant &v : statement.Values())
        q.addBindValue(v);
    Bench::Must(q.exec(), "plain query");
    int cells = 0;
    while (q.next()) {
        const int columns = q.record().count();
        for (int c = 0; c < columns; ++c)
            cells += q.value(c).isNull() ? 0 : 1;
    }
    return cells;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Bench::OpenSeedDatabase(dir);
    fillStaff();

    TConfigHitoBuffer buffer;
    buffer.Open();
    int sink = 0;

    // The minimums start at 1e300 so that the first round's time wins. Each of five rounds runs
    // three plain walks and then three list loads, alternating the two under the same conditions.
    double plainMs = 1e300, loadMs = 1e300;
    for (int round = 0; round < 5; ++round) {
        plainMs = std::min(plainMs, Bench::BestMs(3, [&] {
                               sink += plainWalk(TSqlStatement("QM_LoadPreviewList1"));
                           }));
        loadMs = std::min(loadMs, Bench::BestMs(3, [&] {
                              QString error;
                              Bench::Must(buffer.LoadPreviewList(error), "the staff list");
                          }));
    }
    Bench::Must(buffer.GetAllPreviewCount() == StaffCount, "the staff list");
    Bench::Report("LoadPreviewList", loadMs, "plain walk of its rows", plainMs, 3.0);

    // The count it returns sets how many members have their revision lists walked and loaded.
    const int shown = buffer.FilterPreviewList(11);
    double plainRirekiMs = 1e300, rirekiMs = 1e300;
    for (int round = 0; round < 3; ++round) {
        plainRirekiMs = std::min(plainRirekiMs, Bench::BestMs(1, [&] {
                                     for (int i = 0; i < shown; ++i)
                                         sink += plainWalk(TSqlStatement(
                                             "QM_LoadRirekiList", {buffer.GetPreview(i)->HITO_NO}));
                                 }));
        rirekiMs = std::min(rirekiMs, Bench::BestMs(1, [&] {
                                QString error;
                                for (int i = 0; i < shown; ++i)
                                    Bench::Must(buffer.LoadRirekiList(i, error), "a history");
                            }));
    }
    // After the loop the buffer holds the last member loaded, which must list all five revisions.
    Bench::Must(buffer.GetRirekiCount() == Revisions, "the revision list");
    Bench::Report("LoadRirekiList, every member", rirekiMs, "plain walk of its rows", plainRirekiMs,
                  2.0);

    buffer.Close();
    Mkutil2::RSQDestroy();
    Bench::Must(Dbunit::QelDatabaseCloseDatabase(), "close");
    Dbunit::FreeDatabase();
    // sink sums the cells of every walk into the exit code, which is 0 unless the sum is -1.
    return sink == -1;
}
