// The yearly wage ledger of a staff member.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class TSqlStatement;
using TSqlStatements = QList<TSqlStatement>;

// The yearly wage ledger of a staff member: one row per pay month, typed
// bonus (B1, B2) and adjustment (T1, T2) rows, and the half-year and year sums
// (S1, S2, SS) derived from them. Month rows are made from the committed pay
// slips; every writer appends to its caller's statement list.

// One ledger row.
struct THitoDaityo {
    static constexpr int HourCount = 4;
    static constexpr int AmountCount = 32;
    static constexpr int NameCount = 21;
    // The columns in table order within each kind.
    static const std::array<const char *, HourCount> HourColumns;
    static const std::array<const char *, AmountCount> AmountColumns;
    static const std::array<const char *, NameCount> NameColumns;

    int HITO_NO = 0;
    QString YYYYMM;
    QString DELETEHITODATE;
    std::array<double, HourCount> Hours{};     // quarter hours are exact in binary
    std::array<qint64, AmountCount> Amounts{}; // whole yen
    std::array<QString, NameCount> Names;

    // By column name; 0 or an empty text for a name of another kind.
    double Hour(const QString &column) const;
    qint64 Amount(const QString &column) const;
    QString Name(const QString &column) const;
    // Adds the hours and amounts of another row.
    void AddAmounts(const THitoDaityo &other);
    // The numbers zeroed, the key and names kept.
    void ClearAmounts();
};

// The ledger year as the ledger screen and print hold it: months 01-06, B1,
// T1, S1, months 07-12, B2, T2, S2, SS.
constexpr int LedgerYearRows = 19;
using THitoDaityoYear = std::array<THitoDaityo, LedgerYearRows>;
// The position of a row's YYYYMM in the ledger year, or -1 for an unknown one.
int LedgerYearIndex(const QString &yyyymm);

class THitoDaityoBuf {
public:
    // The statements that rebuild a staff member's pay month from the
    // committed slips of that pay month (TSUKIBARAI 0 or 1 with the committed
    // bit): the month row put in place when such slips remain, else deleted.
    // Reads inside the caller's transaction, so that it sees the states the
    // caller just wrote; runs nothing.
    [[nodiscard]] bool RebuildMonth(int hitoNo, const QString &deleteHitoDate, QString &error,
                                    TSqlStatements &list, int payMonth, int storedPayYear) const;
    // A staff member's pay month: stored pay year and month.
    struct TMonthKey {
        int HitoNo = 0;
        int StoredPayYear = 0;
        int PayMonth = 0;
    };
    // The statements of RebuildMonth for every key, in the order of the keys,
    // reading the slips of each pay year once for all staff members instead
    // of once per member and month. Reads through record sets of its own;
    // runs nothing.
    [[nodiscard]] bool RebuildMonths(const std::vector<TMonthKey> &keys,
                                     const QString &deleteHitoDate, QString &error,
                                     TSqlStatements &list) const;
    // The statements that recompute S1, S2 and SS of a year in SQL from the
    // rows present when they run; a year without pay months keeps none.
    void CalcHalfYearSums(int hitoNo, const QString &deleteHitoDate, TSqlStatements &list,
                          int year) const;
    // Reads a year into the 19 rows with S1, S2 and SS computed in memory.
    // Writes nothing.
    [[nodiscard]] bool LoadYear(int hitoNo, const QString &deleteHitoDate, QString &error,
                                THitoDaityoYear &rows, int year) const;

    void AddInsertSql(const THitoDaityo &row, TSqlStatements &list) const;

    static QString GetSumColumns();
    static QString GetValueColumns();
    static QString GetNameColumns();
    static QString GetAllColumns();
};

// Made and freed in the start-up order, after the staff master buffer.
extern THitoDaityoBuf *HitoDaityoBuf;

namespace Hitodaityo {

void CreateHitoDaityoBuf();
void FreeHitoDaityoBuf();

// A ledger text as an SQL literal: quoted, and an empty text as one blank,
// as every ledger column is NOT NULL.
QString QuoteLedgerText(const QString &text);
// The value bound for a ledger text: an empty text as one blank.
QString LedgerText(const QString &text);

// The key of a staff member's year: 4 digits of year, 10 of staff number,
// then the whole DELETEHITODATE.
QString PackLedgerKey(int year, int hitoNo, const QString &deleteHitoDate);
// False for a key whose first 14 characters are not digits.
[[nodiscard]] bool UnpackLedgerKey(const QString &key, int &year, int &hitoNo,
                                   QString &deleteHitoDate);

// The staff members with ledger rows in the year, one comma text each: key,
// KOYOKEITAI, KANRI_NO, SIMEI, SYOZOKU, FURIGANA and an empty item; sorted by
// reading in Japanese order with case ignored, ties by key. -1 on failure.
int LoadYearStaffList(int year, QStringList &list, QString &error);

} // namespace Hitodaityo
