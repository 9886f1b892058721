/*
 * Upgrades a results database in two separate updates and counts the history rows that mark each
 * one. ApplyUpdate runs five numbered steps inside one transaction: create the ledger table, add
 * any missing results columns, fill those columns, rebuild the ledger rows and sums, then add a
 * setting and a history row. A single statement list is shared by the steps; some steps only
 * append to it and others execute it. The first failing step ends the chain and rolls the
 * transaction back. A successful update is committed and then compacted. ApplySecondUpdate adds
 * one setting and its history row in its own transaction, and a test hook can make any numbered
 * step fail with a chosen text.
 */
#include "results/Dbupdate200509.h"

#include "foundation/Confbuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Masters.h"
#include "platform/Exception.h"
#include "platform/Logging.h"
#include "results/Hitodaityo.h"
#include "results/Payyear.h"

namespace {

// ExeVersion and Compatible go into every history row that either update writes.
const QString ExeVersion = QStringLiteral("2.5.9.X");
const QString Compatible = QStringLiteral("あり");
// The count functions look for these texts in the history, so each must stay equal to the date
// that historyRow writes for its own update.
const QString FirstDate = QStringLiteral("20050901");
const QString SecondDate = QStringLiteral("20050920");
// Stored as the furigana and employment type of any results row whose member has no valid staff
// version on that day.
const QString Placeholder = QStringLiteral("－");

// A function-local static holds the hook, so it exists on first use. An empty function, which is
// the default, means no step fails.
std::function<QString(int)> &stepFault()
{
    static std::function<QString(int)> fault;
    return fault;
}

// Fails a step only when a hook is set and it returns non-empty text for that step number. For
// example, a hook that returns "x" for 3 makes step 3 fail with error "x" and leaves the other
// steps alone.
bool injected(int step, QString &error)
{
    if (!stepFault())
        return false;
    const QString text = stepFault()(step);
    if (text.isEmpty())
        return false;
    error = text;
    return true;
}

// A step as the update runs it: a fault or an exception becomes its error.
bool runStep(int step, QString &error, const std::function<bool(QString &)> &work)
{
    // The hook is checked before the work runs, so a step failed this way changes nothing.
    if (injected(step, error))
        return false;
    try {
        return work(error);
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
}

int countHistory(TRecordSet &recordSet, const QString &date, QString &error)
{
    // Starts at -1, and a failed query also returns -1, so callers can tell a failure apart from
    // zero history rows.
    int n = -1;
    if (!Fjutil::SelectInt(recordSet, TSqlStatement("UPD_CNT_HISTORY", {date}), n, error))
        return -1;
    return n;
}

TSqlStatement historyRow(const QString &date, const QString &change)
{
    // Every history row carries the update's date, ExeVersion, the Compatible text and the change
    // description, in that order.
    return TSqlStatement("UPD_INS_HISTORY", {date, ExeVersion, Compatible, change});
}

TSqlStatement systemRow(int sysNo, const QString &title, int value)
{
    // A value the user already has stays.
    return TSqlStatement("UPD_INS_SYSTEM", {sysNo, title, value, sysNo});
}

QString dayText(const QDate &date)
{
    // Eight digits (four-digit year, two-digit month, two-digit day), the same form as the
    // YYYYMMDD texts of the results rows it is compared against.
    return date.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

namespace Dbupdate200509 {

void SetStepFault(std::function<QString(int step)> fault)
{
    // Replaces any earlier hook; passing an empty function turns faults off again.
    stepFault() = std::move(fault);
}

int CountUpdateRow(TRecordSet &recordSet, QString &error)
{
    return countHistory(recordSet, FirstDate, error);
}

int CountSecondUpdateRow(TRecordSet &recordSet, QString &error)
{
    return countHistory(recordSet, SecondDate, error);
}

bool CreateDaityoTable(QString &error)
{
    return Database->Execute(TSqlStatement("UPD_CRT_DAITYO"), error);
}

bool AddJissekiColumns(QString &error)
{
    // Only the missing ones: a database that has some of them keeps their
    // values. The defaults are the placeholders every existing row gets.
    static const char *const columns[][2] = {
        {"TSUKIBARAI", "UPD_ADD_TSUKIBARAI"},     {"FURIGANA", "UPD_ADD_FURIGANA"},
        {"KOYOKEITAI", "UPD_ADD_KOYOKEITAI"},     {"YYYYMM", "UPD_ADD_YYYYMM"},
        {"SIKYU_TYOSEI", "UPD_ADD_SIKYU_TYOSEI"}, {"KOJO_TYOSEI", "UPD_ADD_KOJO_TYOSEI"}};
    TRecordSet rs(Database);
    // Each column is probed by counting it, and its ALTER statement runs only when the count is 0.
    // A failed query stops the loop, and any columns already added stay until the caller's
    // transaction rolls them back.
    for (const auto &c : columns) {
        int n = 0;
        if (!Fjutil::SelectInt(
                rs, TSqlStatement("UPD_CNT_JISSEKI_COLUMN", {QString::fromLatin1(c[0])}), n, error))
            return false;
        if (n == 0 && !Database->Execute(TSqlStatement(c[1]), error))
            return false;
    }
    return true;
}

bool AddLedgerIndex(QString &error)
{
    return Database->Execute(TSqlStatement("UPD_ADD_JISSEKI_INDEX"), error);
}

bool FillJissekiColumns(TSqlStatements &list, QString &error)
{
    TRecordSet rs(Database);
    // Reads every committed date first and closes the set, so the same record set can then be
    // reused for each month's rows.
    if (!rs.Open(TSqlStatement("UPD_SEL_COMMITTED_DATES"), error))
        return false;
    QStringList dates;
    for (; !rs.IsEOF(); rs.MoveNext())
        dates << rs.NVLValue(QStringLiteral("YYYYMMDD"));
    rs.Close();

    // A month of its own: the program's month, its changed plan and its
    // undo history stay as they are.
    TConfigBuffer month;
    // The dates are dropped from the front after each month, up to the end of that month's period,
    // by comparing texts. This needs the query to return them in ascending order so that each
    // month is loaded only once.
    while (!dates.isEmpty()) {
        const QString first = dates.takeFirst();
        const QDate date = Fjutil::YYYYMMDDToDate(first);
        if (!date.isValid()) {
            qCWarning(kelmora).noquote()
                << QStringLiteral("実績の日付 '%1' は日付ではありません。").arg(first);
            // An invalid date is only logged and skipped, so it never stops the fill.
            continue;
        }
        quint16 year = 0, mon = 0;
        // The private cache finds the month whose period holds the date. A failed load ends the
        // whole fill with its error.
        month.FindMonthOfDate(year, mon, date);
        if (!month.SetMonth(year, mon, error, nullptr))
            return false;
        const QString start = dayText(month.PeriodStart);
        const QString end = dayText(month.PeriodEnd);
        // The pay month as four plus two zero-padded digits; month 3 becomes "03".
        const QString yyyymm = QString::asprintf("%4.4d%2.2d", int(month.Year), int(month.Month));
        if (!rs.Open(TSqlStatement("UPD_SEL_COMMITTED_ROWS", {start, end}), error))
            return false;
        // Consecutive committed days of a member with the same values become
        // one statement over their dates: every committed row between the
        // first and the last of a run is in the run.
        struct Run {
            // The open run's member, its four values, and the texts of its first and last dates.
            // An empty first means no run is open.
            int hitoNo = 0;
            QVariantList values;
            QString first, last;
        } run;
        // Appends one UPDATE with the run's four values followed by member, first date and last
        // date, then closes the run. It does nothing when no run is open.
        const auto flush = [&] {
            if (run.first.isEmpty())
                return;
            list.append(TSqlStatement("UPD_UPD_JISSEKI", QVariantList(run.values)
                                                             << run.hitoNo << run.first
                                                             << run.last));
            run.first.clear();
        };
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int hitoNo = rs.NVLAsInt(QStringLiteral("HITO_NO"), 0);
            const QString text = rs.NVLValue(QStringLiteral("YYYYMMDD"));
            const QDate day = Fjutil::YYYYMMDDToDate(text);
            // Closing the open run here keeps a run from ever stretching across an unreadable row.
            if (!day.isValid()) {
                flush(); // logged when its turn in the date list comes
                continue;
            }
            // A member without a version that day (the cache's stand-in
            // before his first version is not valid) keeps the placeholders
            // but still gets the pay month.
            int tsukibarai = -1;
            // tsukibarai -1 and the placeholders are what a member without a valid version keeps.
            QString furigana = Placeholder;
            QString koyokeitai = Placeholder;
            if (const THito *hito = month.FindHito(month.DateToDay(day), hitoNo);
                hito && hito->VALID) {
                tsukibarai = hito->TSUKIBARAI;
                // Turns a null furigana into an empty, non-null string; any other name is kept as
                // it is.
                furigana = hito->FURIGANA.isEmpty() ? QStringLiteral("") : hito->FURIGANA;
                TMKubun kubun;
                // The placeholder stays unless the kind is found and its name is not empty.
                if (month.GetKubun(hito->KUBUN_NO, kubun) && !kubun.KUBUN_NAME.isEmpty())
                    koyokeitai = kubun.KUBUN_NAME;
            }
            const QVariantList values{tsukibarai, furigana, koyokeitai, yyyymm};
            // A new run starts when none is open, or when the member or any of the four values
            // changes. For example, if member 5 has equal values on days 1, 2 and 3 and new values
            // on day 4, days 1 to 3 become one statement and a new run begins at day 4.
            if (run.first.isEmpty() || run.hitoNo != hitoNo || run.values != values) {
                flush();
                run.hitoNo = hitoNo;
                run.values = values;
                run.first = text;
            }
            run.last = text;
        }
        // Flushes the last run of the month before the set is closed.
        flush();
        rs.Close();
        // Drops every remaining date up to the period's end, so the next loop starts with a date
        // of a later month.
        while (!dates.isEmpty() && dates.first() <= end)
            dates.removeFirst();
    }
    return true;
}

bool ListCommittedPayMonths(TRecordSet &recordSet, QStringList &keys, QString &error)
{
    keys.clear();
    if (!recordSet.Open(TSqlStatement("UPD_SEL_PAY_MONTHS"), error))
        return false;
    for (; !recordSet.IsEOF(); recordSet.MoveNext())
        keys << QString::asprintf("%10.10d%2.2d%2.2d",
                                  recordSet.NVLAsInt(QStringLiteral("HITO_NO"), 0),
                                  recordSet.NVLAsInt(QStringLiteral("SIKYUBI_Y"), 0),
                                  recordSet.NVLAsInt(QStringLiteral("SIKYUBI_M"), 0));
    recordSet.Close();
    return true;
}

bool BuildDaityoRows(TSqlStatements &list, QString &error)
{
    TRecordSet rs(Database);
    QStringList keys;
    if (!ListCommittedPayMonths(rs, keys, error))
        return false;
    // The same rows and sums a commit of the slip makes, every pay month
    // read from one pass over its pay year's slips.
    const THitoDaityoBuf ledger;
    std::vector<THitoDaityoBuf::TMonthKey> months;
    QList<std::pair<int, int>> years; // staff member, year
    for (const QString &key : std::as_const(keys)) {
        // The slices undo the key format of ListCommittedPayMonths: characters 0–9, then 10–11,
        // then 12–13.
        const int hitoNo = key.mid(0, 10).toInt();
        const int payYear = key.mid(10, 2).toInt();
        const int payMonth = key.mid(12, 2).toInt();
        months.push_back({hitoNo, payYear, payMonth});
        // Converts the stored pay year to a Gregorian year, because the half-year sums build their
        // YYYYMM texts from a four-digit year. Each member and year pair is kept once.
        const std::pair year(hitoNo, Payyear::GregorianYear(payYear));
        if (!years.contains(year))
            years << year;
    }
    // All the month statements come first, in key order, and every rebuilt row gets "-" as its
    // DELETEHITODATE. The sums are added only after every month has succeeded.
    if (!ledger.RebuildMonths(months, QStringLiteral("-"), error, list))
        return false;
    for (const auto &[hitoNo, year] : std::as_const(years))
        ledger.CalcHalfYearSums(hitoNo, QStringLiteral("-"), list, year);
    return true;
}

void AddRoundingSetting(TSqlStatements &list)
{
    // Setting 10022 with the value 15; a value the database already holds is kept.
    list.append(systemRow(10022, QStringLiteral("時間入力の丸める単位"), 15));
}

void AddHistoryRow(TSqlStatements &list)
{
    list.append(
        historyRow(FirstDate, QStringLiteral("EXEによるデータベース更新処理による。賃金台帳テーブル"
                                             "新設。実績テーブルフィールド追加。")));
}

void UndoUpdate()
{
    // The rollback of the update's transaction has taken every change back.
}

bool ApplyUpdate(TSqlStatements &list, const std::function<void(const QString &, int)> &progress,
                 QString &error)
{
    // The list starts empty, so any statements left from earlier calls never run inside this
    // update.
    list.clear();
    try {
        // If the transaction cannot begin, the call returns before any progress is reported.
        Database->BeginTrans();
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
    progress(QStringLiteral("個別賃金台帳テーブルを作成しています..."), 1);
    // Each later step runs only while ok is true, so the first failure skips the rest. Progress
    // positions 1 to 5 follow the steps.
    bool ok = runStep(1, error, [](QString &err) { return CreateDaityoTable(err); });
    if (ok) {
        progress(QStringLiteral("スタッフ別実績テーブルを再構成しています..."), 2);
        ok = runStep(2, error, [](QString &err) { return AddJissekiColumns(err); });
    }
    if (ok) {
        progress(QStringLiteral("スタッフ別実績テーブルを更新しています..."), 3);
        ok = runStep(3, error, [&](QString &err) {
            // The fill's UPDATE statements are executed inside step 3, before the ledger is
            // rebuilt from the results.
            return FillJissekiColumns(list, err) && Fjutil::ExecuteSQLList(list, err);
        });
    }
    if (ok) {
        progress(
            QStringLiteral("現在までの入力データをもとに個別賃金台帳データを作成しています..."), 4);
        ok = runStep(4, error, [&](QString &err) { return BuildDaityoRows(list, err); });
    }
    if (ok) {
        progress(QStringLiteral("バージョンアップの後処理を実行しています..."), 5);
        ok = runStep(5, error, [&](QString &err) {
            AddRoundingSetting(list);
            AddHistoryRow(list);
            return Fjutil::ExecuteSQLList(list, err);
        });
    }
    // The commit runs as step 6 through runStep, so a hook can fail the commit itself, and an
    // exception from the commit goes down the rollback path.
    if (ok)
        ok = runStep(6, error, [](QString &) {
            Database->CommitTrans();
            return true;
        });
    // The list is emptied whether the update succeeds or fails.
    list.clear();
    if (!ok) {
        try {
            // Rolls back only while a transaction is open. A rollback error is added to the step's
            // error on a new line, so both texts are kept.
            if (Database->InTransaction())
                Database->RollbackTrans();
        } catch (const Exception &e) {
            error += QStringLiteral("\n") + e.Message();
        }
        return false;
    }
    // Compaction runs after the commit, outside the transaction, and its failure is only logged.
    progress(QStringLiteral("データベースを最適化しています..."), 6);
    // The update is committed; a failed compaction only costs space.
    if (QString compactError; !Database->CompactDatabase(compactError))
        qCWarning(kelmora).noquote() << compactError;
    progress(QStringLiteral("バージョンアップが完了しました。"), 10);
    return true;
}

bool ApplySecondUpdate(TSqlStatements &list, QString &error)
{
    // No hook or progress here: two statements, setting 10023 with 50 and the second history row,
    // run in one transaction.
    list.clear();
    list.append(systemRow(
        10023, QStringLiteral("給与計算時の1円未満端数処理(この値以下を切り捨てる)"), 50));
    list.append(historyRow(
        SecondDate,
        QStringLiteral("EXEによるデータベース更新処理による。給与の端数処理設定値追加。")));
    return Fjutil::ExecuteSQLListTrans(list, error);
}

} // namespace Dbupdate200509
