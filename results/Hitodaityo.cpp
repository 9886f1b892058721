/*
 * Builds and reads a wage ledger for each staff member, using three fixed, ordered arrays of
 * column names. These arrays drive the SQL column texts, the "F"-prefixed aliases, positional
 * reads and insert values, so their order must match everywhere. The rebuild functions sum
 * committed slips per pay month and append insert, replace or delete statements to a caller's list
 * instead of executing them. LoadYear reads one member's year into 19 slots laid out by
 * LedgerYearIndex and recomputes the half-year and year sums. The Hitodaityo helpers manage the
 * global buffer, pack and unpack ledger keys, and build a year's staff list sorted by reading.
 */
#include "results/Hitodaityo.h"

#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "platform/CommaText.h"
#include "platform/Exception.h"
#include "results/Payyear.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

// Null until CreateHitoDaityoBuf runs; FreeHitoDaityoBuf deletes it and sets it back to null.
THitoDaityoBuf *HitoDaityoBuf = nullptr;

// Position in each array is the index into the row's Hours, Amounts or Names. readYearRow,
// rowValues and the alias lists all follow this order, so reordering an entry changes which value
// lands in which column.
const std::array<const char *, THitoDaityo::HourCount> THitoDaityo::HourColumns = {
    "KINTAI_HEI", "KINTAI_KYU1", "KINTAI_KYU2", "KINTAI_YUKYU"};
const std::array<const char *, THitoDaityo::AmountCount> THitoDaityo::AmountColumns = {
    "SIKYU_KIHON",       "SIKYU_TEATEVALUE0", "SIKYU_TEATEVALUE1",   "SIKYU_TEATEVALUE2",
    "SIKYU_TEATEVALUE3", "SIKYU_TEATEVALUE4", "SIKYU_HOLIDAYTEATE1", "SIKYU_HOLIDAYTEATE2",
    "SIKYUVALUE1",       "SIKYUVALUE2",       "SIKYUVALUE3",         "SIKYUVALUE4",
    "SIKYUVALUE5",       "KAZEISIKYU",        "HIKAZEISIKYU",        "SIKYU_TYOSEI",
    "SIKYUGOKEI",        "KOJO_KENKOHOKEN",   "KOJO_KOSEINENKIN",    "KOJO_KOYOHOKEN",
    "HOKENGOKEI",        "KAZEITAISYO",       "KOJO_SYOTOKUZEI",     "KOJO_JUMINZEI",
    "KOJOVALUE1",        "KOJOVALUE2",        "KOJOVALUE3",          "KOJOVALUE4",
    "KOJOVALUE5",        "KOJO_TYOSEI",       "KOJOGOKEI",           "SASIHIKISIKYU"};
const std::array<const char *, THitoDaityo::NameCount> THitoDaityo::NameColumns = {
    "SIKYU_TEATENAME0", "SIKYU_TEATENAME1", "SIKYU_TEATENAME2",
    "SIKYU_TEATENAME3", "SIKYU_TEATENAME4", "SIKYUNAME1",
    "SIKYUNAME2",       "SIKYUNAME3",       "SIKYUNAME4",
    "SIKYUNAME5",       "KOJONAME1",        "KOJONAME2",
    "KOJONAME3",        "KOJONAME4",        "KOJONAME5",
    "SYOZOKU",          "KANRI_NO",         "SIMEI",
    "FURIGANA",         "COMPANYNAME",      "KOYOKEITAI"};

namespace {

// A linear search that returns -1 for a name not in the array.
template <size_t N> int indexOf(const std::array<const char *, N> &columns, const QString &column)
{
    for (size_t i = 0; i < N; ++i)
        if (column == QLatin1StringView(columns[i]))
            return int(i);
    return -1;
}

QString alias(const char *column)
{
    // Prefixes "F", so "KINTAI_HEI" becomes "FKINTAI_HEI", the alias that the sum and value column
    // lists use and sumColumns looks up.
    return u'F' + QLatin1StringView(column);
}

// The names the sums and names are read by, made once: a rebuild reads them
// for every month of every member.
struct TAliases {
    std::array<QString, THitoDaityo::HourCount> Hours;
    std::array<QString, THitoDaityo::AmountCount> Amounts;
    std::array<QString, THitoDaityo::NameCount> Names;
};

const TAliases &aliases()
{
    // Built once on first use; C++ makes the initialization of a local static run a single time.
    // Names stay unaliased because GetNameColumns selects them under their own names.
    static const TAliases made = [] {
        TAliases a;
        for (int i = 0; i < THitoDaityo::HourCount; ++i)
            a.Hours[i] = alias(THitoDaityo::HourColumns[i]);
        for (int i = 0; i < THitoDaityo::AmountCount; ++i)
            a.Amounts[i] = alias(THitoDaityo::AmountColumns[i]);
        for (int i = 0; i < THitoDaityo::NameCount; ++i)
            a.Names[i] = QLatin1StringView(THitoDaityo::NameColumns[i]);
        return a;
    }();
    return made;
}

// A row of the year's query by position: the key, the 36 numbers, the 21
// names, in the order of the all-columns list. Hours that are no number are
// shown as 0, as they always were.
void readYearRow(const TDirectRecordSet &rs, THitoDaityo &row)
{
    // Positions follow GetAllColumns: 0 is the member, 1 YYYYMM, 2 DELETEHITODATE, 3–6 hours, 7–38
    // amounts and 39–59 names.
    row.HITO_NO = int(rs.Integer(0));
    row.YYYYMM = rs.Text(1);
    row.DELETEHITODATE = rs.Text(2);
    int c = 3;
    for (double &h : row.Hours) {
        try {
            // c++ is evaluated before the read, so a failed hour still moves to the next column.
            h = rs.Real(c++);
        } catch (const Exception &) {
            h = 0.0;
        }
    }
    for (qint64 &a : row.Amounts)
        a = rs.Integer(c++);
    for (QString &n : row.Names)
        n = rs.Text(c++);
}

QString yearText(int year)
{
    // Four zero-padded digits, for example 7 becomes "0007".
    return QString::asprintf("%4.4d", year);
}

} // namespace

double THitoDaityo::Hour(const QString &column) const
{
    const int i = indexOf(HourColumns, column);
    // A column that is not listed reads as 0; Amount and Name behave the same way, returning 0 and
    // a null string.
    return i < 0 ? 0.0 : Hours[size_t(i)];
}

qint64 THitoDaityo::Amount(const QString &column) const
{
    const int i = indexOf(AmountColumns, column);
    return i < 0 ? 0 : Amounts[size_t(i)];
}

QString THitoDaityo::Name(const QString &column) const
{
    const int i = indexOf(NameColumns, column);
    return i < 0 ? QString() : Names[size_t(i)];
}

void THitoDaityo::AddAmounts(const THitoDaityo &other)
{
    // Adds only the hours and amounts; the key and names of this row stay as they are.
    for (int i = 0; i < HourCount; ++i)
        Hours[i] += other.Hours[i];
    for (int i = 0; i < AmountCount; ++i)
        Amounts[i] += other.Amounts[i];
}

void THitoDaityo::ClearAmounts()
{
    Hours.fill(0.0);
    Amounts.fill(0);
}

int LedgerYearIndex(const QString &yyyymm)
{
    // Maps a YYYYMM text to one of 19 slots: months 01–06 to 0–5, B1, T1 and S1 to 6–8, months
    // 07–12 to 9–14, B2, T2 and S2 to 15–17, and SS to 18. For example, "07" gives 7 + 2 = 9. The
    // suffix must be exactly two digits, so "7" or "13" fall through to the lettered list and give
    // -1.
    const QString suffix = yyyymm.mid(4);
    bool isMonth = false;
    const int month = suffix.toInt(&isMonth);
    if (isMonth && suffix.size() == 2 && month >= 1 && month <= 12)
        return month <= 6 ? month - 1 : month + 2;
    static const std::pair<const char16_t *, int> lettered[] = {
        {u"B1", 6}, {u"T1", 7}, {u"S1", 8}, {u"B2", 15}, {u"T2", 16}, {u"S2", 17}, {u"SS", 18}};
    for (const auto &[text, index] : lettered)
        if (suffix == QStringView(text))
            return index;
    return -1;
}

// ----- column lists ------------------------------------------------------------

QString THitoDaityoBuf::GetSumColumns()
{
    // Hours first, then amounts, for example "SUM(KINTAI_HEI) AS FKINTAI_HEI", joined by commas.
    QStringList parts;
    for (const char *c : THitoDaityo::HourColumns)
        parts << QStringLiteral("SUM(%1) AS %2").arg(QLatin1StringView(c), alias(c));
    for (const char *c : THitoDaityo::AmountColumns)
        parts << QStringLiteral("SUM(%1) AS %2").arg(QLatin1StringView(c), alias(c));
    return parts.join(u',');
}

QString THitoDaityoBuf::GetValueColumns()
{
    QStringList parts;
    for (const char *c : THitoDaityo::HourColumns)
        parts << QStringLiteral("%1 AS %2").arg(QLatin1StringView(c), alias(c));
    for (const char *c : THitoDaityo::AmountColumns)
        parts << QStringLiteral("%1 AS %2").arg(QLatin1StringView(c), alias(c));
    return parts.join(u',');
}

QString THitoDaityoBuf::GetNameColumns()
{
    QStringList parts;
    for (const char *c : THitoDaityo::NameColumns)
        parts << QLatin1StringView(c);
    return parts.join(u',');
}

QString THitoDaityoBuf::GetAllColumns()
{
    // This order is the one readYearRow reads by position.
    return QStringLiteral("HITO_NO,YYYYMM,DELETEHITODATE,") + GetValueColumns() + u',' +
           GetNameColumns();
}

// ----- rows --------------------------------------------------------------------

namespace {

// A ledger row's values in the column order of its insert.
QVariantList rowValues(const THitoDaityo &row)
{
    // Hours are stored as text with two decimals (7.5 becomes "7.50"). Empty key texts and names
    // become a single space through LedgerText.
    QVariantList values;
    values.reserve(3 + THitoDaityo::HourCount + THitoDaityo::AmountCount + THitoDaityo::NameCount);
    values << row.HITO_NO << Hitodaityo::LedgerText(row.YYYYMM)
           << Hitodaityo::LedgerText(row.DELETEHITODATE);
    for (double h : row.Hours)
        values << QString::number(h, 'f', 2);
    for (qint64 a : row.Amounts)
        values << a;
    for (const QString &n : row.Names)
        values << Hitodaityo::LedgerText(n);
    return values;
}

} // namespace

void THitoDaityoBuf::AddInsertSql(const THitoDaityo &row, TSqlStatements &list) const
{
    list.append(TSqlStatement("DTY_INS_ROW", rowValues(row)));
}

// ----- month, sums and year ------------------------------------------------------

namespace {

// A pay month's row as the slips give it, with the number of daily and of
// monthly slip days behind it and the day of the latest slip, whose names
// the row carries.
struct TMonthSums {
    // LastDay stays null until a row with slips is read, and readMonthSums uses that to take the
    // first row's names.
    THitoDaityo Row;
    int Daily = 0;
    int Monthly = 0;
    QString LastDay;
};

TMonthSums blankMonth(int hitoNo, int storedPayYear, int payMonth, const QString &deleteHitoDate)
{
    TMonthSums month;
    month.Row.HITO_NO = hitoNo;
    // The row's YYYYMM uses the Gregorian year, while the queries are keyed by the stored pay
    // year.
    month.Row.YYYYMM =
        QString::asprintf("%4.4d%2.2d", Payyear::GregorianYear(storedPayYear), payMonth);
    month.Row.DELETEHITODATE = deleteHitoDate;
    return month;
}

// The positions of a month sum query's columns, found once per query: a
// rebuild reads every month of every member by them. The key columns are
// read only from the queries of all staff, the kind of slip, counts and
// names only from the sum queries.
struct TSumColumns {
    // Each position stays -1 (or 0 for the arrays) when its group of columns is not looked up.
    int Hito = -1;
    int Month = -1;
    int Kind = -1;
    int Slips = -1;
    int LastDay = -1;
    std::array<int, THitoDaityo::HourCount> Hours{};
    std::array<int, THitoDaityo::AmountCount> Amounts{};
    std::array<int, THitoDaityo::NameCount> Names{};
};

TSumColumns sumColumns(const TDirectRecordSet &rs, bool keyed, bool counted)
{
    const TAliases &a = aliases();
    TSumColumns c;
    // keyed adds the member and month positions, and counted adds the kind, count, latest day and
    // names.
    if (keyed) {
        c.Hito = rs.Column(QStringLiteral("HITO_NO"));
        c.Month = rs.Column(QStringLiteral("SIKYUBI_M"));
    }
    if (counted) {
        c.Kind = rs.Column(QStringLiteral("TSUKIBARAI"));
        c.Slips = rs.Column(QStringLiteral("SLIPS"));
        c.LastDay = rs.Column(QStringLiteral("LASTDAY"));
        for (int i = 0; i < THitoDaityo::NameCount; ++i)
            c.Names[i] = rs.Column(a.Names[i]);
    }
    for (int i = 0; i < THitoDaityo::HourCount; ++i)
        c.Hours[i] = rs.Column(a.Hours[i]);
    for (int i = 0; i < THitoDaityo::AmountCount; ++i)
        c.Amounts[i] = rs.Column(a.Amounts[i]);
    return c;
}

// Adds the aliased sums (F + column) of the current row; NULL is 0.
void addSums(const TDirectRecordSet &rs, const TSumColumns &c, THitoDaityo &row)
{
    for (int i = 0; i < THitoDaityo::HourCount; ++i)
        row.Hours[i] += rs.Real(c.Hours[i]);
    for (int i = 0; i < THitoDaityo::AmountCount; ++i)
        row.Amounts[i] += rs.Integer(c.Amounts[i]);
}

// One row of a month sum query: the daily (TSUKIBARAI 0) or the monthly
// slips of a pay month, with their count, their sums and the names of their
// latest slip. The month counts both kinds, takes the sums of the daily
// slips only, and the names of the latest slip of either kind.
void readMonthSums(const TDirectRecordSet &rs, const TSumColumns &c, TMonthSums &month)
{
    // A row without slips changes nothing, not even the names.
    const int slips = int(rs.Integer(c.Slips));
    if (slips <= 0)
        return;
    if (rs.Integer(c.Kind) == 0) {
        month.Daily += slips;
        addSums(rs, c, month.Row);
    } else {
        month.Monthly += slips;
    }
    const QString lastDay = rs.Text(c.LastDay);
    // Names come from the row with the latest day; a row whose day is equal to or earlier than the
    // one seen keeps the earlier names. For example, a daily row ending on day 15 and then a
    // monthly row ending on day 20 leaves the monthly row's names.
    if (!month.LastDay.isNull() && lastDay <= month.LastDay)
        return;
    month.LastDay = lastDay;
    for (int i = 0; i < THitoDaityo::NameCount; ++i)
        month.Row.Names[i] = rs.Text(c.Names[i]);
}

// The month row put in place of the stored one when slips remain, or the
// stored one deleted: one statement a month, where a delete and an insert
// would be two.
void appendMonth(const TMonthSums &month, TSqlStatements &list)
{
    // Slip counts decide, not amounts: a month whose slips all sum to 0 still gets its row.
    if (month.Daily + month.Monthly > 0)
        list.append(TSqlStatement("DTY_PUT_ROW", rowValues(month.Row)));
    else
        list.append(TSqlStatement("DTY_DEL_MONTH",
                                  {month.Row.HITO_NO, month.Row.YYYYMM, month.Row.DELETEHITODATE}));
}

} // namespace

bool THitoDaityoBuf::RebuildMonth(int hitoNo, const QString &deleteHitoDate, QString &error,
                                  TSqlStatements &list, int payMonth, int storedPayYear) const
{
    // The month starts blank, so with no slips appendMonth deletes the stored row.
    TMonthSums month = blankMonth(hitoNo, storedPayYear, payMonth, deleteHitoDate);

    // One pass over the member's committed slips of the pay month gives both
    // counts, the daily slips' sums and the names of the latest slip, a row
    // for each kind of slip.
    const QVariantList key{hitoNo, storedPayYear, payMonth};
    TDirectRecordSet rs(Database);
    try {
        if (!rs.Open(TSqlStatement("DTY_SUM_MONTH", key), error))
            return false;
        const TSumColumns c = sumColumns(rs, false, true);
        for (; !rs.IsEOF(); rs.MoveNext())
            readMonthSums(rs, c, month);
        rs.Close();
        // The monthly slips' sums come from a second query, run only when such slips were counted.
        if (month.Monthly > 0) {
            if (!rs.Open(TSqlStatement("DTY_SEL_MONTHLY", key), error))
                return false;
            const TSumColumns c = sumColumns(rs, false, false);
            for (; !rs.IsEOF(); rs.MoveNext())
                addSums(rs, c, month.Row);
        }
    } catch (const Exception &e) {
        // On any failure nothing is appended to the list.
        error = e.Message();
        return false;
    }
    appendMonth(month, list);
    return true;
}

bool THitoDaityoBuf::RebuildMonths(const std::vector<TMonthKey> &keys,
                                   const QString &deleteHitoDate, QString &error,
                                   TSqlStatements &list) const
{
    // Only the asked months are kept; a month without slips stays blank.
    std::map<std::tuple<int, int, int>, TMonthSums> months;
    std::set<int> years; // stored pay years
    for (const TMonthKey &k : keys) {
        months[{k.StoredPayYear, k.HitoNo, k.PayMonth}] =
            blankMonth(k.HitoNo, k.StoredPayYear, k.PayMonth, deleteHitoDate);
        years.insert(k.StoredPayYear);
    }
    TDirectRecordSet rs(Database);
    try {
        for (const int year : years) {
            bool anyMonthly = false;
            if (!rs.Open(TSqlStatement("DTY_SUM_MONTHS", {year}), error))
                return false;
            TSumColumns c = sumColumns(rs, true, true);
            // Captures c by reference, so after c is reassigned it reads the keys at the monthly
            // query's positions.
            const auto find = [&]() -> TMonthSums * {
                const auto it =
                    months.find({year, int(rs.Integer(c.Hito)), int(rs.Integer(c.Month))});
                return it == months.end() ? nullptr : &it->second;
            };
            for (; !rs.IsEOF(); rs.MoveNext())
                if (TMonthSums *month = find()) {
                    readMonthSums(rs, c, *month);
                    anyMonthly = anyMonthly || month->Monthly > 0;
                }
            rs.Close();
            // The monthly query of a year runs only if one of its asked months has monthly slips,
            // and only such months take its sums.
            if (!anyMonthly)
                continue;
            if (!rs.Open(TSqlStatement("DTY_SEL_MONTHLYS", {year}), error))
                return false;
            c = sumColumns(rs, true, false);
            for (; !rs.IsEOF(); rs.MoveNext())
                if (TMonthSums *month = find(); month && month->Monthly > 0)
                    addSums(rs, c, month->Row);
            rs.Close();
        }
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
    // Statements follow the order of keys, whatever the order in which the query rows came.
    for (const TMonthKey &k : keys)
        appendMonth(months.at({k.StoredPayYear, k.HitoNo, k.PayMonth}), list);
    return true;
}

void THitoDaityoBuf::CalcHalfYearSums(int hitoNo, const QString &deleteHitoDate,
                                      TSqlStatements &list, int year) const
{
    const QString y = yearText(year);
    // Removes the year's stored sums first, passing the year text plus "S".
    list.append(TSqlStatement("DTY_DEL_SUMS", {hitoNo, deleteHitoDate, y + u'S'}));
    struct Sum {
        const char *key, *first, *last, *lettered[4];
    };
    // Each sum gives its key, its first and last month, and four lettered keys. These are passed
    // in the order DTY_INS_SUM binds them, together with the full-year range, member and delete
    // date.
    static const Sum sums[] = {{"S1", "01", "06", {"B1", "T1", "B1", "T1"}},
                               {"S2", "07", "12", {"B2", "T2", "B2", "T2"}},
                               {"SS", "01", "12", {"B1", "T1", "B2", "T2"}}};
    for (const Sum &s : sums) {
        QVariantList values{
            y + QLatin1StringView(s.key), hitoNo, deleteHitoDate, y + QStringLiteral("01"),
            y + QStringLiteral("12"),     hitoNo, deleteHitoDate, y + QLatin1StringView(s.first),
            y + QLatin1StringView(s.last)};
        for (const char *l : s.lettered)
            values << y + QLatin1StringView(l);
        list.append(TSqlStatement("DTY_INS_SUM", values));
    }
}

bool THitoDaityoBuf::LoadYear(int hitoNo, const QString &deleteHitoDate, QString &error,
                              THitoDaityoYear &rows, int year) const
{
    // Every slot starts empty, so slots the query does not fill read as blank rows.
    rows.fill(THitoDaityo());
    // The ledger steps from member to member: each year is read straight
    // from the database.
    TDirectRecordSet rs(Database);
    if (!rs.Open(TSqlStatement("DTY_SEL_YEAR", {hitoNo, deleteHitoDate, yearText(year)}), error))
        return false;
    THitoDaityo names; // the first pay month's names label the sums
    bool anyMonth = false;
    try {
        for (; !rs.IsEOF(); rs.MoveNext()) {
            THitoDaityo row;
            readYearRow(rs, row);
            const int index = LedgerYearIndex(row.YYYYMM);
            // Stored sums (8, 17, 18) and unknown suffixes are dropped.
            if (index < 0 || index == 8 || index == 17 || index == 18)
                continue; // stored sums are computed afresh below
            // Only a numbered month, the first one in query order, supplies the names; the B and T
            // rows never do.
            if (!anyMonth && index != 6 && index != 7 && index != 15 && index != 16) {
                names = row;
                anyMonth = true;
            }
            rows[size_t(index)] = row;
        }
    } catch (const Exception &e) {
        rows.fill(THitoDaityo());
        error = e.Message();
        return false;
    }
    // With no numbered month, the B and T slots may be filled but no sums are made.
    if (!anyMonth)
        return true;
    static const struct {
        int sum;
        int from, to;
    } halves[] = {{8, 0, 7}, {17, 9, 16}};
    // The sums copy the first month's key and names, then clear their amounts. S1 adds slots 0–7
    // (months 1–6, B1 and T1), S2 adds slots 9–16, and SS adds both.
    THitoDaityo &total = rows[18];
    total = names;
    total.ClearAmounts();
    total.YYYYMM = yearText(year) + QStringLiteral("SS");
    for (const auto &h : halves) {
        THitoDaityo &sum = rows[size_t(h.sum)];
        sum = names;
        sum.ClearAmounts();
        sum.YYYYMM = yearText(year) + (h.sum == 8 ? QStringLiteral("S1") : QStringLiteral("S2"));
        for (int i = h.from; i <= h.to; ++i)
            sum.AddAmounts(rows[size_t(i)]);
        total.AddAmounts(sum);
    }
    return true;
}

// ----- keys and the year staff list -------------------------------------------------

namespace Hitodaityo {

void CreateHitoDaityoBuf()
{
    // Repeated calls keep the buffer that already exists.
    if (!HitoDaityoBuf)
        HitoDaityoBuf = new THitoDaityoBuf;
}

void FreeHitoDaityoBuf()
{
    delete HitoDaityoBuf;
    HitoDaityoBuf = nullptr;
}

QString QuoteLedgerText(const QString &text)
{
    // Quotes empty text as a single space, the same value LedgerText stores.
    return text.isEmpty() ? QStringLiteral("' '") : Dbunit::Quote(text);
}

QString LedgerText(const QString &text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

QString PackLedgerKey(int year, int hitoNo, const QString &deleteHitoDate)
{
    // For example, year 1, member 42 and delete date "-" give "00010000000042-".
    return QString::asprintf("%4.4d%10.10d", year, hitoNo) + deleteHitoDate;
}

bool UnpackLedgerKey(const QString &key, int &year, int &hitoNo, QString &deleteHitoDate)
{
    if (key.size() < 14)
        return false;
    // isDigit also accepts non-ASCII digits such as full-width ones, whose code points are above
    // '9', so the second test keeps only ASCII 0–9. The rest of the key, which may be empty, is
    // the delete date.
    for (int i = 0; i < 14; ++i)
        if (!key.at(i).isDigit() || key.at(i).unicode() > u'9')
            return false;
    bool okYear = false, okHito = false;
    const int y = key.left(4).toInt(&okYear);
    const int h = key.mid(4, 10).toInt(&okHito);
    if (!okYear || !okHito)
        return false;
    year = y;
    hitoNo = h;
    deleteHitoDate = key.mid(14);
    return true;
}

int LoadYearStaffList(int year, QStringList &list, QString &error)
{
    list.clear();
    TRecordSet staff(Database);
    // Returns -1 only when the staff query fails; the count otherwise.
    if (!staff.Open(TSqlStatement("DTY_SEL_YEAR_STAFF", {yearText(year)}), error))
        return -1;
    struct Entry {
        QString key, reading, text;
    };
    std::vector<Entry> entries;
    TRecordSet names(Database);
    for (; !staff.IsEOF(); staff.MoveNext()) {
        const int hitoNo = staff.NVLAsInt(QStringLiteral("HITO_NO"), 0);
        const QString deleted = staff.NVLValue(QStringLiteral("DELETEHITODATE"));
        QStringList items{PackLedgerKey(year, hitoNo, deleted)};
        QString ignored;
        // A failed or empty names query is ignored, and the member gets five empty names instead.
        if (names.Open(TSqlStatement("DTY_SEL_STAFF_NAMES",
                                     {hitoNo, deleted, hitoNo, deleted, yearText(year)}),
                       ignored) &&
            !names.IsEOF()) {
            for (const char *c : {"KOYOKEITAI", "KANRI_NO", "SIMEI", "SYOZOKU", "FURIGANA"})
                items << names.NVLValue(QLatin1StringView(c));
        } else {
            for (int i = 0; i < 5; ++i)
                items << QString();
        }
        names.Close();
        // Items are key, employment type, number, name, section, furigana and a trailing empty
        // field, joined by CommaText.
        items << QString();
        entries.push_back({items.at(0), items.at(5), CommaText::Join(items)});
    }
    // Sorted by furigana under a Japanese collator, ignoring case. Equal readings are ordered by
    // key, which is year then member number because of its fixed widths.
    QCollator collator{QLocale(QLocale::Japanese)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        const int c = collator.compare(a.reading, b.reading);
        return c != 0 ? c < 0 : a.key < b.key;
    });
    for (const Entry &e : entries)
        list << e.text;
    return int(list.size());
}

} // namespace Hitodaityo
