// The actual results of the staff: one row per member and day.
#pragma once

#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// The actual results of the staff: one row of M_HITO_JISSEKI per member and
// day, with the kind of day, the wage type, the worked time and three breaks.

namespace Prjissekim {

// The names of the result kinds (JKUBUN): 0 nothing, 1 出勤, 2 有休, 3 休み,
// 4 欠勤; anything else "？？".
QString GetJissekiKubunName(int kubun);

} // namespace Prjissekim

// Pay-state bits of JFLAG, kept by the pay-slip storage.
namespace JissekiFlag {
constexpr int Calculated = 1;
constexpr int Printed = 2;
constexpr int Committed = 4;
} // namespace JissekiFlag

// One member's result on one day.
class THitoJisseki {
public:
    THitoJisseki();
    ~THitoJisseki() = default;

    // Reads the current record of a results query; the modified mark stays.
    void ReadFromRecordSet(const TRecordSet &recordSet);
    // Work, break and actual minutes and the slot text from the seven times.
    void CalcTimes();
    // Empties the seven times without computing again.
    void ClearTimes();

    void SetKubun(int kubun);
    void SetJikyuType(int type);
    void SetStart(const QString &text);
    void SetEnd(const QString &text);
    void SetKyukeiStart(int i, const QString &text);
    void SetKyukeiEnd(int i, const QString &text);
    const QString &GetStart() const { return m_times.Time.Start; }
    const QString &GetEnd() const { return m_times.Time.End; }
    const QString &GetKyukeiStart(int i) const { return m_times.Time.RestStart.at(i); }
    const QString &GetKyukeiEnd(int i) const { return m_times.Time.RestEnd.at(i); }
    void SetModified(bool modified) { Modified = modified; }

    bool IsShukkin() const { return JKUBUN == 1; }
    bool IsYukyu() const { return JKUBUN == 2; }
    bool IsEditable() const { return JFLAG < JissekiFlag::Committed; }
    void SetCommitted() { JFLAG |= JissekiFlag::Committed; }

    QString GetStateText() const;
    QString GetKubunText() const;
    QString GetJikyuTypeText() const;

    TSqlStatement GetInsertSql() const;
    TSqlStatement GetUpdateSql() const;
    TSqlStatement GetDeleteSql() const;
    // Nothing for an unchanged row; the delete of a changed row of kind 0,
    // else the update of a loaded row or the insert of a new one.
    std::optional<TSqlStatement> GetSaveSql() const;

    int KinmuMinutes() const { return m_times.TotalMinutes; }
    int KyukeiMinutes() const { return m_times.RestMinutes; }
    int JitsudoMinutes() const { return m_times.WorkMinutes; }
    // 192 characters, one per quarter hour of two days: '1' worked.
    const QString &SlotText() const { return m_times.Map; }

    int HITO_NO = -1;
    QString YYYYMMDD;
    bool Loaded = false;
    int JFLAG = 0;
    int JJIKYUTYPE = 0;
    int JKUBUN = 0;
    bool Modified = false;
    bool NEED_SAIKEISAN = false;

    // Where the columns ReadFromRecordSet reads stand in an open results
    // query (-1 where only the record set's look-up by name finds one).
    using TColumns = std::array<int, 10>;
    static TColumns FindColumns(const TRecordSet &recordSet);
    // ReadFromRecordSet with the columns found once for the query.
    void ReadFromRecordSet(const TRecordSet &recordSet, const TColumns &columns);

private:
    void setTime(QString &stored, const QString &text);
    QVariantList rowValues() const;

    TTimeText m_times;
};

// The rows of one member over a list of days, loaded with one query and saved
// in one transaction. Row i is the i-th date the caller gave.
class THitoJissekiBuf {
public:
    THitoJissekiBuf();
    ~THitoJissekiBuf();
    THitoJissekiBuf(const THitoJissekiBuf &) = delete;
    THitoJissekiBuf &operator=(const THitoJissekiBuf &) = delete;

    void Open();
    void Close();
    bool IsOpen() const { return m_open; }
    void ClearRows();

    int Count() const { return int(m_rows.size()); }
    // Row i, or a blank row when i is out of range.
    THitoJisseki *GetItem(int i);
    const QStringList &Dates() const { return m_dates; }

    // Makes one new row per date (ascending) and reads the member's stored
    // rows of those days into them.
    [[nodiscard]] bool Load(int hitoNo, const QStringList &dates, QString &error);
    // Writes every changed row in one transaction; the modified marks stay
    // for the caller to clear after success.
    [[nodiscard]] bool Save(QString &error);
    void CalcTotals();
    bool IsModified() const;
    void ClearModified();

    int KinmuSum = 0;
    int KyukeiSum = 0;
    int JitsudoSum = 0;

private:
    bool m_open = false;
    std::unique_ptr<TRecordSet> m_recordSet;
    TSqlStatements m_batch;
    QStringList m_dates;
    std::vector<std::unique_ptr<THitoJisseki>> m_rows;
    std::unique_ptr<THitoJisseki> m_blank;
};
