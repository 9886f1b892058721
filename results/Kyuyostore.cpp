/*
 * Reads a calculated slip back from the results rows and writes the slip or its commit state to
 * them. Writes go per run of covered days from coveredRuns, one update over each run's date range.
 * All the updates of one call share a transaction through runInTransaction. SaveSlip and
 * SetCommitState first pass checkSlip, since the slip's values are bound in name order.
 * SetCommitState also rebuilds the ledger's month and half-year sums in the same transaction.
 */
#include "results/Kyuyostore.h"

#include "foundation/Dbunit.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "results/Hitodaityo.h"
#include "results/Kyuyoclass.h"
#include "results/Payyear.h"
#include "results/Prjissekim.h"

#include <vector>

namespace Kyuyostore {

namespace {

QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// A run of consecutive days whose rows the slip covers, with the version
// values they share: one statement writes the run's date range.
struct TDayRun {
    QDate First;
    QDate Last;
    TSlipStaff Staff;
};

// The days of the period whose rows the slip covers, in runs.
std::vector<TDayRun> coveredRuns(const TSlipPeriod &period, const TStaffOfDay &staffOf)
{
    std::vector<TDayRun> runs;
    if (!period.Monthly) {
        // A daily slip covers its one day whatever staffOf says of it.
        runs.push_back({period.First, period.First, staffOf(period.First)});
        return runs;
    }
    for (QDate d = period.First; d.isValid() && d <= period.Last; d = d.addDays(1)) {
        TSlipStaff staff = staffOf(d);
        if (!staff.Valid || !staff.Monthly)
            continue;
        // Example: days 1-10 monthly, 11 daily and 12-20 monthly give runs 1-10 and 12-20; a
        // Koyokeitai changing on day 15 splits the latter into 12-14 and 15-20.
        if (!runs.empty() && runs.back().Last.addDays(1) == d &&
            runs.back().Staff.Furigana == staff.Furigana &&
            runs.back().Staff.Koyokeitai == staff.Koyokeitai)
            runs.back().Last = d;
        else
            runs.push_back({d, d, std::move(staff)});
    }
    return runs;
}

// The pay date and every number of the slip must be fit to store.
[[nodiscard]] bool checkSlip(const TKyuyoClass &slip, QString &error)
{
    // The statement binds the slip's fields in name order.
    static const QStringList names = [] {
        TKyuyoClass reference;
        Kyuyoclass::BuildSlipSet(reference);
        QStringList list;
        for (int i = 0; i < reference.Count(); ++i)
            list << reference.Item(i)->Name;
        return list;
    }();
    // A set with a field more or less, or another name, fails here before any statement runs.
    bool same = slip.Count() == names.size();
    for (int i = 0; same && i < slip.Count(); ++i)
        same = slip.Item(i)->Name == names.at(i);
    if (!same) {
        error = QStringLiteral("給与明細の項目がそろっていません。");
        return false;
    }
    const auto value = [&](const char *name) {
        const TNamedField *f = slip.Find(QLatin1StringView(name));
        return f ? f->AsInt() : 0;
    };
    if (!Payyear::PayDate(value("SIKYUBI_Y"), value("SIKYUBI_M"), value("SIKYUBI_D")).isValid()) {
        error = QStringLiteral("支給日が正しい日付ではありません。");
        return false;
    }
    for (int i = 0; i < slip.Count(); ++i) {
        const TNamedField *f = slip.Item(i);
        bool whole = true;
        if (f->Type == TNamedField::Integer)
            f->Value.toInt(&whole);
        if (!whole) {
            error = QStringLiteral("%1 の値が整数ではありません。").arg(f->Name);
            return false;
        }
    }
    return true;
}

// Runs the statements in one transaction of Database.
bool runInTransaction(const std::function<bool(QString &)> &work, QString &error)
{
    try {
        // A transaction that cannot begin runs no work.
        Database->BeginTrans();
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
    bool ok = false;
    try {
        ok = work(error);
    } catch (const Exception &e) {
        error = e.Message();
        ok = false;
    }
    try {
        if (ok)
            Database->CommitTrans();
        else
            Database->RollbackTrans();
    } catch (const Exception &e) {
        // A failed rollback keeps the message of the failure that caused it; only a failed commit
        // replaces the message.
        if (ok)
            error = e.Message();
        ok = false;
    }
    return ok;
}

} // namespace

TLoadResult LoadSavedSlip(TKyuyoClass &keys, TKyuyoClass &slip, int hitoNo,
                          const TSlipPeriod &period, const TStaffOfDay &staffOf, QString &error)
{
    TRecordSet rs(Database);
    // A daily period reads its first day only.
    const QDate last = period.Monthly ? period.Last : period.First;
    if (!rs.Open(
            TSqlStatement("KYS_SEL_SLIP_PERIOD", {hitoNo, dayText(period.First), dayText(last)}),
            error))
        return TLoadResult::Failed;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (period.Monthly) {
            const TSlipStaff staff = staffOf(QDate::fromString(
                rs.NVLValue(QStringLiteral("YYYYMMDD")), QStringLiteral("yyyyMMdd")));
            if (!staff.Valid || !staff.Monthly)
                continue;
        }
        // Only the first row that passes is read. Each value goes through SetText, so a column
        // text unfit for the field's type reads as "0".
        for (TKyuyoClass *set : {&keys, &slip})
            for (int i = 0; i < set->Count(); ++i) {
                TNamedField *f = set->Item(i);
                f->SetText(rs.NVLValue(f->Name));
            }
        return TLoadResult::Stored;
    }
    return TLoadResult::None;
}

bool SaveSlip(const TKyuyoClass &keys, const TKyuyoClass &slip, const TSlipPeriod &period,
              bool recalculated, const TStaffOfDay &staffOf, QString &error)
{
    if (!checkSlip(slip, error))
        return false;
    const TNamedField *hito = keys.Find(QStringLiteral("HITO_NO"));
    const TNamedField *flag = keys.Find(QStringLiteral("JFLAG"));
    // -1 when the key set has no HITO_NO.
    const int hitoNo = hito ? hito->AsInt() : -1;
    // The calculated bit is added to the flag the row had, its other bits kept.
    const int jflag = (flag ? flag->AsInt() : 0) | JissekiFlag::Calculated;
    // Bound order: flag, today, recalculated mark, then the slip values in the name order
    // checkSlip has confirmed, then per run the monthly mark, reading, Koyokeitai, business month,
    // member and date range.
    QVariantList common{jflag, Clock::TodayNumber(), recalculated ? 1 : 0};
    for (int i = 0; i < slip.Count(); ++i)
        common << slip.Item(i)->BindValue();
    const QString yyyymm =
        QString::asprintf("%4.4d%2.2d", period.BusinessYear, period.BusinessMonth);
    const auto runs = coveredRuns(period, staffOf);
    return runInTransaction(
        [&](QString &err) {
            for (const TDayRun &run : runs) {
                QVariantList values = common;
                // Neither column may hold NULL: an empty reading is '', a
                // missing employment type the placeholder.
                values << (period.Monthly ? 1 : 0)
                       << (run.Staff.Furigana.isEmpty() ? QStringLiteral("") : run.Staff.Furigana)
                       << (run.Staff.Koyokeitai.isEmpty() ? QStringLiteral("－")
                                                          : run.Staff.Koyokeitai)
                       << yyyymm << hitoNo << dayText(run.First) << dayText(run.Last);
                if (!Database->Execute(TSqlStatement("KYS_UPD_SLIP", values), err))
                    return false;
            }
            return true;
        },
        error);
}

bool SetCommitState(int hitoNo, int newJflag, const TKyuyoClass &slip, const TSlipPeriod &period,
                    const TStaffOfDay &staffOf, QString &error)
{
    if (!checkSlip(slip, error))
        return false;
    const bool commit = newJflag & JissekiFlag::Committed;
    // 1 for a committed monthly slip, 0 for a committed daily one, -1 when the commit bit is
    // clear.
    const int tsukibarai = commit ? (period.Monthly ? 1 : 0) : -1;
    // Find is not null here: checkSlip has matched the slip's names with the full slip set.
    const int payYear = slip.Find(QStringLiteral("SIKYUBI_Y"))->AsInt();
    const int payMonth = slip.Find(QStringLiteral("SIKYUBI_M"))->AsInt();
    const auto runs = coveredRuns(period, staffOf);
    const int today = Clock::TodayNumber();
    return runInTransaction(
        [&](QString &err) {
            for (const TDayRun &run : runs)
                if (!Database->Execute(
                        TSqlStatement("KYS_UPD_STATE", {newJflag, today, tsukibarai, hitoNo,
                                                        dayText(run.First), dayText(run.Last)}),
                        err))
                    return false;
            // The ledger reads the new state inside this transaction.
            THitoDaityoBuf ledger;
            TSqlStatements list;
            // Any failure in the ledger rebuild also rolls back the state updates above, as they
            // share the transaction.
            if (!ledger.RebuildMonth(hitoNo, QStringLiteral("-"), err, list, payMonth, payYear))
                return false;
            // The half-year sums take the stored pay year converted by Payyear::GregorianYear,
            // while RebuildMonth takes it as stored.
            ledger.CalcHalfYearSums(hitoNo, QStringLiteral("-"), list,
                                    Payyear::GregorianYear(payYear));
            for (const TSqlStatement &s : list)
                if (!Database->Execute(s, err))
                    return false;
            return true;
        },
        error);
}

} // namespace Kyuyostore
