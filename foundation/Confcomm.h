// The master-data layer: colours, start-up password and the master tables' reads and writes.
#pragma once

#include <QString>

class TRecordSet;

// The display colours of the grids and lists, as 0x00BBGGRR values (red in the
// low byte), read once at login from the colour rows of M_SYSTEM.
struct TColorSettings {
    int EvenRowColor;
    int FixedColor;
    int FocusedColor;
    int InputColor;
    int DisabledColor;
    int OddRowColor;
    int SelectedColor;
    int ClosedDayColor;
    int Color20009;
    int PlanColor1;
    int PlanColor2;
    int Color20012;
    int WarningColor;
    int MarkColor1;
    int MarkColor2;
    int Color20016;
    int DayColor0;
    int DayColor1;
    int DayColor2;
    int WeekdayHeadColor;
    int SaturdayHeadColor;
    int SundayHeadColor;
};

extern TColorSettings ColorSettings;

namespace Confcomm {

// ===== section: colours and start-up password =====

void DefaultColorSettings(TColorSettings &colors);
// Overwrites the colours named by the rows 20001-20019 found; false with the
// error text when the query or a value fails (the colours read so far stay).
[[nodiscard]] bool ReadColorSettings(TRecordSet &rs, TColorSettings &colors, QString &error);

// The start-up password file dat/setting2.bin: a packed text list whose first
// line is the stored password. It is kept as a salted slow hash; an empty
// line means that no password is set.
[[nodiscard]] bool ReadPassword(QString &stored, QString &error);
// Stores the password (hashed; the empty text as "no password").
[[nodiscard]] bool WritePassword(const QString &password, QString &error);
// True when the typed text opens the stored password. A stored value that is
// not a hash (a file of an older installation holding the password itself)
// is compared exactly.
[[nodiscard]] bool PasswordMatches(const QString &stored, const QString &typed);
QString PasswordFilePath();

// ===== end of section: colours and start-up password =====

// ===== section: master-data access, system values =====

} // namespace Confcomm

#include "foundation/Masters.h"

#include <QList>
#include <QStringList>

#include <array>
#include <span>
#include <variant>

class TSqlStatement;
using TSqlStatements = QList<TSqlStatement>;

class TRecordSet;

// The basic settings of the installation: rows 10001-10024 of M_SYSTEM.
// Numbers sit in VAL; the wage-band list, the company name and the allowance
// names sit in TITLE. A new record holds the defaults.
struct TMSystem {
    int ClosingDay = 29;      // 10001: wage closing day, 1-29; 29 is the month's last day
    int WeekEndDay = 1;       // 10002: day a week ends on, 1 = Sunday ... 7 = Saturday
    int HolidayWarnCount = 5; // 10003: warn below this many days off
    std::array<int, 6> WageBandBounds{0, 2400, 2400, 2400, 2400, 2400}; // 10004: HHMM bounds
    int Sys10005 = 0;           // carried through, never written
    int StartHour = 8;          // 10007: business start hour
    int DateChangeHour = 0;     // 10006: hour the planning day begins; never written
    int PayMonthOffset = 1;     // 10008: 0 this month, 1 next month, 2 the month after
    int PayDay = 29;            // 10009: 1-29; 29 is the month's last day
    bool RoundStartUp = true;   // 10019: typed start times rounded up (else down)
    bool RoundEndUp = false;    // 10020: typed end times rounded up (else down)
    int Sys10021 = 7;           // 10021: quarter hours used when continued shifts are reworked
    int RoundMinutes = 15;      // 10022: unit typed times are rounded to
    int PayRoundThreshold = 50; // 10023: hundredths of a yen up to which a fraction is dropped
    int MonthBase = 0;   // 10024: 0 names a business month after its first day, else its last
    QString CompanyName; // 10010
    std::array<QString, 8> TeateNames; // 10011-10018: allowance i + 1; empty = not in use
};

// The staff master's edit buffer (foundation/Confhitobuf.h).
class TConfigHitoBuffer;

// Created by Confcomm::CreateConfigHitoBuffer at start-up and destroyed by
// Confcomm::DestroyConfigHitoBuffer at the end of the program.
extern TConfigHitoBuffer *ConfigHitoBuffer;

namespace Confcomm {

void CreateConfigHitoBuffer();
void DestroyConfigHitoBuffer();

// --- system values -------------------------------------------------------------

// Sets the numeric settings to their defaults; the texts are left as they are.
void DefaultSystem(TMSystem &system);
// The defaults, then every stored row 10001-10024, clamped to its range. A
// NULL VAL leaves that value's default. False with the error text when the
// query fails or a value is no number (the record then holds the defaults and
// the rows read before).
[[nodiscard]] bool ReadSystem(TRecordSet &rs, TMSystem &system, QString &error);
// Writes every setting that differs between the record as read and as edited
// (never 10005 and 10006), with the clearing of allowance amounts that a newly
// named or an erased allowance needs, in one transaction. A row that is missing is created.
// The statement list is scratch; it is empty again once the batch has run.
[[nodiscard]] bool WriteSystem(TRecordSet &rs, const TMSystem &oldSystem, const TMSystem &newSystem,
                 TSqlStatements &sql, QString &error);
// Appends the statements that set to 0 the amount of every allowance taken
// into use (its name was empty and is not) or given up (its name erased) in
// every valid staff history row.
[[nodiscard]] bool ResetNewTeateAmounts(TRecordSet &rs, TSqlStatements &sql, QString &error,
                          const TMSystem &oldSystem, const TMSystem &newSystem);
// The closed days of one calendar month: "yyyymmdd=holiday" for the whole
// shop, then "yyyymmdd" + five-digit work type + "=holiday" for the work-type
// exceptions.
[[nodiscard]] bool LoadHolidayList(TRecordSet &rs, QStringList &list, QString &error, int year, int month);

// --- master-data access ------------------------------------------------------

// Entries at or below these numbers are built in: never deleted, never moved.
inline constexpr int BuiltInKubunMax = 5;
inline constexpr int BuiltInSagyoMax = 1;
inline constexpr int BuiltInShiftMax = 6;

// The records shown by the list screen whose add or change dialog is open.
// The duplicate checks compare against it; with none published they find no
// duplicate.
using TEditingList =
    std::variant<std::monostate, QList<TMKubun> *, QList<TMSagyo> *, QList<TMShift> *>;
extern TEditingList EditingList;
void ClearEditingList();

// Publishes a list screen's records as EditingList for as long as it lives, so
// that a screen that closes never leaves a pointer to its freed list behind.
class TEditingListGuard {
public:
    template <typename T> explicit TEditingListGuard(QList<T> &list) : m_list(&list)
    {
        EditingList = m_list;
    }
    ~TEditingListGuard();
    TEditingListGuard(const TEditingListGuard &) = delete;
    TEditingListGuard &operator=(const TEditingListGuard &) = delete;

private:
    TEditingList m_list;
};

// "0" or "1", for flag columns in statements.
QString BoolToText(bool flag);
// Column NINZU: each head count as two digits, no separator.
QString NinzuToText(std::span<const int> counts);

// Reset a record to a new entry; the display order (and a shift pattern's
// slot array) keep their values.
void ClearKubun(TMKubun &kubun);
void ClearSagyo(TMSagyo &sagyo);
void ClearShift(TMShift &shift);

void FreeKubunList(QList<TMKubun> &list);
void FreeSagyoList(QList<TMSagyo> &list);
void FreeShiftList(QList<TMShift> &list);

// The whole master in display order, built-in entries first. On a failure the
// records read so far stay in the list.
[[nodiscard]] bool LoadKubunList(TRecordSet &rs, QList<TMKubun> &list, QString &error);
[[nodiscard]] bool LoadSagyoList(TRecordSet &rs, QList<TMSagyo> &list, QString &error);
[[nodiscard]] bool LoadShiftList(TRecordSet &rs, QList<TMShift> &list, QString &error);

// Lines "number=text" for list and combo boxes, in display order: the
// employment type's name (names) or mark; the work type's name; a shift
// pattern's mark filled to 6 bytes, a full-width space and its name.
[[nodiscard]] bool LoadKubunItems(TRecordSet &rs, QStringList &items, QString &error, bool names);
[[nodiscard]] bool LoadSagyoNames(TRecordSet &rs, QStringList &items, QString &error);
[[nodiscard]] bool LoadShiftItems(TRecordSet &rs, QStringList &items, QString &error);
// The distinct non-empty user categories of the shift patterns, sorted.
[[nodiscard]] bool LoadUserBunruiList(TRecordSet &rs, QStringList &list, QString &error);

// Stores each entry's place in the list as its display order where it
// changed; built-in entries keep theirs.
[[nodiscard]] bool SaveKubunOrder(TRecordSet &rs, const QList<TMKubun> &list, TSqlStatements &sql, QString &error);
[[nodiscard]] bool SaveSagyoOrder(TRecordSet &rs, const QList<TMSagyo> &list, TSqlStatements &sql, QString &error);
[[nodiscard]] bool SaveShiftOrder(TRecordSet &rs, const QList<TMShift> &list, TSqlStatements &sql, QString &error);

// Deletes the entry at the place of the list with what refers to it in the
// staff history (and a work type's closed days), in one transaction. Built-in
// entries are refused. The list itself is not changed.
[[nodiscard]] bool DeleteKubun(TRecordSet &rs, const QList<TMKubun> &list, int index, TSqlStatements &sql,
                 QString &error);
[[nodiscard]] bool DeleteSagyo(TRecordSet &rs, const QList<TMSagyo> &list, int index, TSqlStatements &sql,
                 QString &error);
[[nodiscard]] bool DeleteShift(TRecordSet &rs, const QList<TMShift> &list, int index, TSqlStatements &sql,
                 QString &error);

// The number for a new entry. Where a number is reused, the statement that
// clears what was left under it is put in the (emptied) statement list.
[[nodiscard]] bool GetFreeKubunNo(TRecordSet &rs, TSqlStatements &sql, int &no, QString &error);
[[nodiscard]] bool GetFreeSagyoNo(TRecordSet &rs, TSqlStatements &sql, int &no, QString &error);
[[nodiscard]] bool GetFreeShiftNo(TRecordSet &rs, TSqlStatements &sql, int &no, QString &error);
// The counting rule behind them: 1 when the count query finds nothing, one
// more than the highest number below the limit, else the free number the
// third query finds, with the reuse statement put in the (emptied) list; the
// limit message when it finds none.
[[nodiscard]] bool GetFreeNumberUpTo(TRecordSet &rs, TSqlStatements &sql, int &no, QString &error,
                                     int limit, const char *countKey, const char *highestKey,
                                     const char *freeKey, const char *reuseKey);

// Another entry of EditingList with the same name and mark. Employment types
// and shift patterns refuse it; for a work type the user is asked, and No
// gives false with an empty error text.
[[nodiscard]] bool CheckMKubunDup(const TMKubun &kubun, QString &error);
[[nodiscard]] bool CheckMSagyoDup(const TMSagyo &sagyo, QString &error);
[[nodiscard]] bool CheckMShiftDup(const TMShift &shift, QString &error);

// Insert gives the record its new number.
[[nodiscard]] bool InsertKubun(TRecordSet &rs, TMKubun &kubun, TSqlStatements &sql, QString &error);
[[nodiscard]] bool InsertSagyo(TRecordSet &rs, TMSagyo &sagyo, TSqlStatements &sql, QString &error);
[[nodiscard]] bool InsertShift(TRecordSet &rs, TMShift &shift, TSqlStatements &sql, QString &error);
[[nodiscard]] bool UpdateKubun(TRecordSet &rs, const TMKubun &kubun, TSqlStatements &sql, QString &error);
[[nodiscard]] bool UpdateSagyo(TRecordSet &rs, const TMSagyo &sagyo, TSqlStatements &sql, QString &error);
[[nodiscard]] bool UpdateShift(TRecordSet &rs, const TMShift &shift, TSqlStatements &sql, QString &error);

// ===== end of section: master-data access, system values =====

} // namespace Confcomm
