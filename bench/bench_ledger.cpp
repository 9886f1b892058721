// The wage ledger tab over a year of 300 staff, each with twelve pay months:
// opening the tab (the year staff list and the first member's year) and
// stepping with 次のｽﾀｯﾌ through every member, against a plain read of the
// same ledger rows member by member.

#include "bench/PlanBench.h"
#include "results/Hitodaityo.h"
#include "results/Scdaityo.h"

#include <QAbstractButton>

#include <memory>

namespace {

constexpr int StaffCount = 300;
constexpr int Year = 2024;

void fillLedgers()
{
    TSqlStatements list;
    for (int h = 1; h <= StaffCount; ++h)
        for (int m = 1; m <= 12; ++m) {
            THitoDaityo row;
            row.HITO_NO = h;
            row.YYYYMM = QString::asprintf("%4.4d%2.2d", Year, m);
            row.DELETEHITODATE = QStringLiteral("-");
            row.Hours = {120.25 + m, 8.5, 0, 4};
            for (int a = 0; a < THitoDaityo::AmountCount; ++a)
                row.Amounts[size_t(a)] = 1000 * (a + 1) + h;
            for (int n = 0; n < THitoDaityo::NameCount; ++n)
                row.Names[size_t(n)] = QStringLiteral("名前%1").arg(n);
            row.Names[17] = QStringLiteral("スタッフ%1").arg(h);
            row.Names[18] = QStringLiteral("すたっふ%1").arg(h);
            HitoDaityoBuf->AddInsertSql(row, list);
        }
    QString error;
    Bench::Must(Fjutil::ExecuteSQLListTrans(list, error), "filling the ledgers");
}

// Every ledger row of the year, member by member, every column read.
qint64 plainRead()
{
    qint64 cells = 0;
    QString error;
    const QString year = QString::number(Year);
    TRecordSet staff(Database);
    Bench::Must(staff.Open(TSqlStatement("DTY_SEL_YEAR_STAFF", {year}), error), "staff");
    TRecordSet rows(Database);
    for (; !staff.IsEOF(); staff.MoveNext()) {
        Bench::Must(
            rows.Open(TSqlStatement("DTY_SEL_YEAR", {staff.Value(1), staff.Value(2), year}), error),
            "rows");
        for (; !rows.IsEOF(); rows.MoveNext())
            for (int c = 0; c < rows.FieldCount(); ++c)
                cells += rows.Value(c).isValid() ? 1 : 0;
        rows.Close();
    }
    return cells;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::PlanningRun run(argc, argv);
    Hitodaityo::CreateHitoDaityoBuf();
    fillLedgers();
    QString error;
    Bench::Must(ConfigBuffer->SetMonth(Year, 6, error), "SetMonth");

    qint64 cells = 0;
    const double plainMs = Bench::BestMs(3, [&cells] { cells = plainRead(); });

    // A fresh tab for every run: the tab keeps its member when shown again.
    std::unique_ptr<TFrmDaityo> form;
    int shown = 0;
    const double screenMs = Bench::BestMs(
        3,
        [&] {
            form->FormShow();
            shown = 1;
            auto *fore = form->findChild<QAbstractButton *>(QStringLiteral("SpbFore"));
            while (fore->isVisible()) {
                fore->click();
                ++shown;
            }
        },
        [&] {
            form = std::make_unique<TFrmDaityo>();
            form->resize(1280, 860);
            form->show();
        });
    Bench::Must(shown == StaffCount && form->IsYearLoaded(), "stepping through the members");
    std::printf("ledger: %d staff, %lld cells read\n", shown, cells);
    Bench::Report("FormShow + 次のｽﾀｯﾌ x299", screenMs, "plain read of the rows", plainMs, 2.0);

    form.reset();
    Hitodaityo::FreeHitoDaityoBuf();
    Bench::StopPlanning();
    return 0;
}
