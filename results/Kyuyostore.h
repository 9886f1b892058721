// Pay slips kept in the day rows of the results.
#pragma once

#include <QDate>
#include <QString>

#include <functional>

class TKyuyoClass;

// Pay slips kept in the day rows of the results: a monthly payee's slip in
// every day of the pay period on which the member is a monthly payee, a daily
// payee's slip in its one day. Committing and uncommitting rebuild the
// member's ledger month in the same transaction.
namespace Kyuyostore {

// What a slip needs of the member's staff version of one day.
struct TSlipStaff {
    bool Valid = false;   // a version exists for the day
    bool Monthly = false; // paid monthly on that day
    QString Furigana;     // reading of the name
    QString Koyokeitai;   // name of the employment type; empty when none
};
using TStaffOfDay = std::function<TSlipStaff(const QDate &)>;

// The rows a slip covers: the pay period of a monthly slip, or the one day of
// a daily slip (First == Last), and the business month shown.
struct TSlipPeriod {
    bool Monthly = true;
    QDate First;
    QDate Last;
    int BusinessYear = 0;
    int BusinessMonth = 0;
};

enum class TLoadResult { Stored, None, Failed };

// Reads the stored slip of the period into both sets: monthly, from the
// first day (in date order) on which the member is a monthly payee; daily,
// from the day. Both sets keep their values unless a slip is stored.
TLoadResult LoadSavedSlip(TKyuyoClass &keys, TKyuyoClass &slip, int hitoNo,
                          const TSlipPeriod &period, const TStaffOfDay &staffOf, QString &error);

// Writes the slip set into the rows of the period in one transaction, with
// JFLAG | 1, today's day number and NEED_SAIKEISAN 0 when the slip was
// (re)calculated. Refuses, before any statement, a pay date that is no
// calendar date and an integer field that holds no whole number.
[[nodiscard]] bool SaveSlip(const TKyuyoClass &keys, const TKyuyoClass &slip,
                            const TSlipPeriod &period, bool recalculated,
                            const TStaffOfDay &staffOf, QString &error);

// Writes the new state (a commit has bit 4, an uncommit is 1) into the rows of
// the period and rebuilds the ledger month of the slip's pay date with the
// year's sums, all in one transaction: on any failure nothing changes.
[[nodiscard]] bool SetCommitState(int hitoNo, int newJflag, const TKyuyoClass &slip,
                                  const TSlipPeriod &period, const TStaffOfDay &staffOf,
                                  QString &error);

} // namespace Kyuyostore
