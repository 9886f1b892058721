// The stored pay slips of 300 monthly payees printed four to a page to a PDF
// file as one job (75 pages), reading every slip from the results rows,
// against preparing and printing the same pages from slip sets already in
// memory. Then the wage ledgers of the same 300 members, one A3 page each,
// reading every year from the ledger, against the same pages from ledger
// years already in memory.

#include "bench/BenchDatabase.h"
#include "foundation/Fjutil.h"
#include "platform/PrintSeam.h"
#include "platform/Report.h"
#include "results/Hitodaityo.h"
#include "results/Kyuyoclass.h"
#include "results/Kyuyostore.h"
#include "results/Prdaityo.h"
#include "results/Prjissekim.h"
#include "results/Prkyuyobat.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <map>

namespace {

constexpr int StaffCount = 300;
// The slip period is March 2025, with year 2025 and month 3.
const Kyuyostore::TSlipPeriod March{true, QDate(2025, 3, 1), QDate(2025, 3, 31), 2025, 3};

Kyuyostore::TSlipStaff monthlyStaff(const QDate &)
{
    return {true, true, QStringLiteral("すたっふ"), QStringLiteral("パート")};
}

// The slip totals agree with one another. Base 180000 + hito plus 8000 gives SIKYUGOKEI 188000 +
// hito. Subtracting the 9000 deduction gives SASIHIKISIKYU 179000 + hito.
void fillSlip(TKyuyoClass &slip, int hito)
{
    slip.SetText(QStringLiteral("SIMEI"), QStringLiteral("スタッフ%1").arg(hito));
    slip.SetText(QStringLiteral("KANRI_NO"), QStringLiteral("K%1").arg(hito, 5, 10, QChar('0')));
    slip.SetText(QStringLiteral("COMPANYNAME"), QStringLiteral("本店"));
    slip.SetText(QStringLiteral("KINTAI_HEI"), QStringLiteral("152.25"));
    slip.SetInt(QStringLiteral("SIKYU_KIHON"), 180000 + hito);
    slip.SetText(QStringLiteral("SIKYU_TEATENAME0"), QStringLiteral("通勤手当"));
    slip.SetInt(QStringLiteral("SIKYU_TEATEVALUE0"), 8000);
    slip.SetInt(QStringLiteral("KAZEISIKYU"), 180000 + hito);
    slip.SetInt(QStringLiteral("HIKAZEISIKYU"), 8000);
    slip.SetInt(QStringLiteral("SIKYUGOKEI"), 188000 + hito);
    slip.SetInt(QStringLiteral("KOJO_KENKOHOKEN"), 9000);
    slip.SetInt(QStringLiteral("HOKENGOKEI"), 9000);
    slip.SetInt(QStringLiteral("KOJOGOKEI"), 9000);
    slip.SetInt(QStringLiteral("SASIHIKISIKYU"), 179000 + hito);
    slip.SetInt(QStringLiteral("SIKYUBI_Y"), 37);
    slip.SetInt(QStringLiteral("SIKYUBI_M"), 4);
    slip.SetInt(QStringLiteral("SIKYUBI_D"), 25);
}

// A worked March for every member with its slip saved in the rows.
void storeSlips()
{
    // The dates cover 1 to 31 March, one string per day in yyyyMMdd form.
    QStringList dates;
    for (QDate d = March.First; d <= March.Last; d = d.addDays(1))
        dates << d.toString(QStringLiteral("yyyyMMdd"));
    THitoJissekiBuf results;
    QString error;
    for (int hito = 1; hito <= StaffCount; ++hito) {
        // Each member's March rows are saved with kubun 1 before that member's slip is saved
        // against them.
        Bench::Must(results.Load(hito, dates, error), "load results");
        for (int i = 0; i < results.Count(); ++i)
            results.GetItem(i)->SetKubun(1);
        Bench::Must(results.Save(error), "save results");
        TKyuyoClass keys, slip;
        Kyuyoclass::BuildResultKeySet(keys);
        Kyuyoclass::BuildSlipSet(slip);
        // The key set carries the member number. SaveSlip is passed false here, where the payroll
        // bench passes true.
        keys.SetInt(QStringLiteral("HITO_NO"), hito);
        fillSlip(slip, hito);
        Bench::Must(Kyuyostore::SaveSlip(keys, slip, March, false, monthlyStaff, error),
                    "save slip");
    }
}

// A year of twelve pay months, a bonus and an adjustment for every member.
void storeLedgers()
{
    THitoDaityoBuf ledger;
    TSqlStatements list;
    for (int hito = 1; hito <= StaffCount; ++hito) {
        // Each member gets fifteen keys: months 01 to 12, plus B1 and T1 placed after 06 and B2 at
        // the end. That makes 4500 rows, executed in one transaction.
        for (const char *month : {"01", "02", "03", "04", "05", "06", "B1", "T1", "07", "08", "09",
                                  "10", "11", "12", "B2"}) {
            THitoDaityo row;
            row.HITO_NO = hito;
            row.YYYYMM = QStringLiteral("2025") + QLatin1String(month);
            row.DELETEHITODATE = QStringLiteral("-");
            row.Hours[0] = 152.25;
            // Amount a is 1000 × (a + 1) + hito. For example, a = 0 and hito = 5 give 1005.
            for (size_t a = 0; a < row.Amounts.size(); ++a)
                row.Amounts[a] = qint64(1000 * (a + 1) + hito);
            // Only names 16, 17, 19 and 20 are filled.
            row.Names[16] = QStringLiteral("K%1").arg(hito, 5, 10, QChar('0'));
            row.Names[17] = QStringLiteral("スタッフ%1").arg(hito);
            row.Names[19] = QStringLiteral("本店");
            row.Names[20] = QStringLiteral("パート");
            ledger.AddInsertSql(row, list);
        }
    }
    QString error;
    Bench::Must(Fjutil::ExecuteSQLListTrans(list, error), "store ledgers");
}

// PrintBatch writes the listed slips into one job. For 300 slips at four per page, that is 75
// pages. The run fails unless all 300 are printed and none are left out.
void printSlips(const QString &pdf, const QStringList &list, const Prkyuyobat::TSlipSource &source)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    TPrintJob job(printer, QStringLiteral("給与明細書"));
    const Prkyuyobat::TBatchResult result = Prkyuyobat::PrintBatch(job, list, source, true);
    Bench::Must(result.Printed == StaffCount && result.LeftOut.isEmpty(), "every slip printed");
    job.End();
}

// SetKeys runs first. The optional setup then runs on the same form, so it can replace YearLoader
// before printing.
void printLedgers(const QStringList &keys, const std::function<void(TFrmPRDaityo &)> &setup)
{
    Bench::Must(Prdriver::PrintRun<TFrmPRDaityo>(nullptr, QPageLayout::Landscape,
                                                 QStringLiteral("個別賃金台帳"),
                                                 [&](TFrmPRDaityo &form) {
                                                     form.SetKeys(keys, {});
                                                     if (setup)
                                                         setup(form);
                                                 }),
                "ledgers printed");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Bench::OpenSeedDatabase(dir);
    storeSlips();
    storeLedgers();
    // The global HitoDaityoBuf is created here, before LoadYear uses it, and freed at the end.
    Hitodaityo::CreateHitoDaityoBuf();
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));

    QStringList list;
    std::map<int, std::unique_ptr<TKyuyoClass>> memory;
    // Member numbers are passed as strings. The in-memory slips are keyed by the same numbers.
    for (int hito = 1; hito <= StaffCount; ++hito) {
        list << QString::number(hito);
        auto slip = std::make_unique<TKyuyoClass>();
        Kyuyoclass::BuildSlipSet(*slip);
        fillSlip(*slip, hito);
        memory[hito] = std::move(slip);
    }
    // The stored source parses the member number from its string and loads that member's saved
    // March slip.
    Prkyuyobat::TSlipSource stored{March, [](const QString &no, TKyuyoClass &slip, QString &error) {
                                       TKyuyoClass keys;
                                       Kyuyoclass::BuildResultKeySet(keys);
                                       return Kyuyostore::LoadSavedSlip(keys, slip, no.toInt(),
                                                                        March, monthlyStaff, error);
                                   }};
    Prkyuyobat::TSlipSource inMemory{March,
                                     [&memory](const QString &no, TKyuyoClass &slip, QString &) {
                                         // Values are copied item by item, which relies on both
                                         // sets having the BuildSlipSet layout. memory.at throws
                                         // if a number is missing.
                                         const TKyuyoClass &from = *memory.at(no.toInt());
                                         for (int i = 0; i < from.Count(); ++i)
                                             slip.Item(i)->Value = from.Item(i)->Value;
                                         return Kyuyostore::TLoadResult::Stored;
                                     }};
    // Both runs write the same PDF path, so the second overwrites the first.
    const double memoryMs = Bench::BestMs(3, [&] { printSlips(pdf, list, inMemory); });
    const double storedMs = Bench::BestMs(3, [&] { printSlips(pdf, list, stored); });

    // The responder sets every ledger print run's printer to PDF output on the same file and
    // returns true. An empty responder is set after both runs.
    PrintSeam::SetPrintResponder([&pdf](QWidget *, QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    QStringList keys;
    std::map<int, THitoDaityoYear> years;
    QString error;
    // Each member's 2025 year is loaded once, up front, for the in-memory baseline. The keys are
    // packed with year 2025 and "-".
    for (int hito = 1; hito <= StaffCount; ++hito) {
        keys << Hitodaityo::PackLedgerKey(2025, hito, QStringLiteral("-"));
        Bench::Must(HitoDaityoBuf->LoadYear(hito, QStringLiteral("-"), error, years[hito], 2025),
                    "year");
    }
    const double yearsMs = Bench::BestMs(3, [&] {
        printLedgers(keys, [&years](TFrmPRDaityo &form) {
            // The replacement loader ignores every argument except hito and copies that member's
            // preloaded year.
            form.YearLoader = [&years](int hito, const QString &, int, THitoDaityoYear &rows,
                                       QString &) {
                rows = years.at(hito);
                return true;
            };
        });
    });
    // With no setup, the form keeps its own YearLoader.
    const double ledgerMs = Bench::BestMs(3, [&] { printLedgers(keys, {}); });
    PrintSeam::SetPrintResponder({});

    std::printf("%d monthly payees\n", StaffCount);
    // The goal ratio is 1.5 for slips and 1.2 for ledgers.
    Bench::Report("slips 4/page, read stored", storedMs, "slips from memory", memoryMs, 1.5);
    Bench::Report("ledger pages, read years", ledgerMs, "years from memory", yearsMs, 1.2);
    Hitodaityo::FreeHitoDaityoBuf();
    Bench::CloseSeedDatabase();
    return 0;
}
