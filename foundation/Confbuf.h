// The master-data cache of the loaded month (TConfigBuffer, ConfigBuffer) and its records.
#pragma once

#include "foundation/Databuf.h"
#include "foundation/Masters.h"
#include "foundation/Prsource.h"
#include "foundation/Slots.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

class TDatabase;
class TKoyomi;
class TRecordSet;

// One version of a staff member: the conditions of one staff-history row as
// they apply from its revision date, with the hourly wages already spread
// over the quarter hours of the planning day and the weekly pattern as slot
// maps. A plain value of about 8 KB: GetHito hands out a copy, FindHito the
// cache's own record.
struct THito {
    int HITO_NO = 0;
    QString HITO_NAME;
    QString KANRI_NO;
    QString FURIGANA;
    bool VALID = false;
    QDate YYYYMMDD;       // revision date: the row applies from this day
    int WEEKWORKHOUR = 0; // 999: no limit
    int KUBUN_NO = 0;
    int MYSAGYO_NO = 0;
    double YUKYU_LEN = 0; // hours of a day of paid leave
    int YUKYU_KIN = 0;    // pay of a day of paid leave
    // Yen per hour by wage type (0 weekday, 1 and 2 the holiday rates) and by
    // slot of two planning days; slots 96-191 repeat 0-95.
    std::array<std::array<int, Fjutil::SlotCount>, 3> JikyuSlot{};
    // Allowance 0 is the commuting allowance; true: per working day.
    std::array<bool, 8> TeateKindIsDay{};
    std::array<int, 8> TeateValue{};
    int HolidayTeate1 = 0;
    int HolidayTeate2 = 0;
    // Derived by TConfigBuffer::CalcTeateTotals. The three day sums stand in
    // this order so that the sum of a day worked at wage type t is element t.
    int KotsuMonth = 0;
    int KotsuDay = 0;
    int TeateDaySum = 0;
    int TeateDaySum1 = 0;
    int TeateDaySum2 = 0;
    int TeateMonthSum = 0;
    // Shift pattern of each weekday; 1 is the staff member's own working time.
    int SUN_SHIFT_NO = 0;
    int MON_SHIFT_NO = 0;
    int TUE_SHIFT_NO = 0;
    int WED_SHIFT_NO = 0;
    int THU_SHIFT_NO = 0;
    int FRI_SHIFT_NO = 0;
    int SAT_SHIFT_NO = 0;
    std::array<std::array<int, Fjutil::SlotCount>, 7> WeekTimeBelt{}; // Sunday first
    std::array<int, 7> WeekRestTime{};
    QString SYOZOKU;
    int TSUKIBARAI = 0; // 0 paid by the day, 1 by the month
    bool KotsuHiKazei = false;
    bool KenkoHoken = false;
    bool KoseiNenkin = false;
    bool KoyoHoken = false;
    bool SyotokuZei = false;
    bool JuminZei = false;
    bool SikyuFurikomi = false;
    QString BankName;
    QString BankMise;

    // The shift pattern of weekday 0 (Sunday) to 6 (Saturday).
    int WeekShiftNo(int weekday) const;
    int &WeekShiftNo(int weekday);
};

// The staff member's versions in the loaded month, in the order they take
// effect, and for each day 1-32 the index of the version that applies (-1 for
// none). Versions cover runs of consecutive days.
struct THitoMonth {
    std::vector<THito> Versions;
    std::array<qint8, 32> DayVersion;
};

// The cache of master data for one business month: settings, the pay period,
// employment types, work types, shift patterns, the staff as versions per day,
// and the closed days. SetMonth reloads it whole; the Load and Clear routines
// reload or empty one part, the Sort routines reorder the lists for a screen,
// and the plan screens keep their flags of the month (PlanModified) in it. The
// program's month is the global ConfigBuffer; another month (a year's view, a
// look at results) is a cache of its own beside it, with a schedule buffer of
// its own, and leaves the program's month as it is.
class TConfigBuffer {
public:
    TConfigBuffer();
    ~TConfigBuffer();
    TConfigBuffer(const TConfigBuffer &) = delete;
    TConfigBuffer &operator=(const TConfigBuffer &) = delete;

    QString PendingMessage;
    std::unique_ptr<TRecordSet> RecordSet;
    int ClosingDay = 0;
    int WeekEndDay = 0; // 1 = Sunday ... 7 = Saturday
    int HolidayWarnCount = 0;
    int StartHour = 0;
    int DateChangeHour = 0;
    QDate FirstEditDate;
    int Yosan = 0;
    int PayMonthOffset = 0;
    int PayDay = 0;
    bool RoundStartUp = false;
    bool RoundEndUp = false;
    int Sys10021 = 0;
    int RoundMinutes = 0;
    int PayRoundThreshold = 0;
    int MonthBase = 0;
    quint16 Year = 1900;
    quint16 Month = 1;
    QDate PeriodStart;
    QDate PeriodEnd;
    double WeekCount = 0;
    int DayCount = 0;
    TMasters<TMKubun> KubunMap;
    TMasters<TMSagyo> SagyoMap;
    QList<int> SagyoList;
    QList<int> HitoList;
    std::unordered_map<int, THitoMonth> HitoVersions; // by HITO_NO
    TMasters<TMShift> ShiftMap;
    QList<int> ShiftList;
    TExists HolidaySet;
    bool PlanModified = false;
    QString CompanyName;
    QDate PayDate;
    std::array<QString, 8> TeateNames;

    // --- loading ---------------------------------------------------------

    // Reloads everything for the month, empties the schedule buffer and gives
    // it the rows of the month's staff and work types (none when null), and
    // loads the month into the calendar set by SetCalendar. False with the
    // error text for a month outside 1-12 (nothing changes then) and when any
    // of the month's queries failed: the cache then holds only part of the
    // month, and the screens must not open on it.
    [[nodiscard]] bool SetMonth(quint16 year, quint16 month, QString &error,
                                TQelDataBuffer *schedule = QelDataBuffer);
    // The calendar whose day colours follow this cache's month and that
    // GetDayColor reads; null (the default): none, every day colour 0. The
    // calendar must outlive the cache or be unset first.
    void SetCalendar(TKoyomi *calendar) { m_calendar = calendar; }
    TKoyomi *Calendar() const { return m_calendar; }
    // This cache as the print helpers read it; Prcomm::SetSource takes it.
    const TPRCommSource &PrintSource() const;
    // Reloads the settings and recomputes the period of the current month;
    // the containers stay. A failed read keeps the previous settings.
    [[nodiscard]] bool LoadSystem(QString &error);
    // The displayed month whose period holds the date, and the date's day
    // number in it. Settings and period follow; the containers are not
    // reloaded, so the caller goes on with SetMonth.
    int FindMonthOfDate(quint16 &year, quint16 &month, const QDate &date);
    void CalcPeriod();
    [[nodiscard]] bool LoadYosan(QString &error);
    [[nodiscard]] bool LoadKubun(QString &error);
    [[nodiscard]] bool LoadShift(QString &error);
    [[nodiscard]] bool LoadHoliday(QString &error);
    // Both give the schedule buffer (when not null) the rows of what they load.
    [[nodiscard]] bool LoadSagyo(QString &error, TQelDataBuffer *schedule);
    [[nodiscard]] bool LoadHito(QString &error, TQelDataBuffer *schedule);
    void UnifyHitoVersions();
    void ClearSagyo();
    void ClearHito();
    void ClearShift();
    void ClearAll();

    // --- staff rows ------------------------------------------------------

    // Fills the record from the current row of QR_SEL_HITO. Raises Exception
    // on a NULL numeric column. A list column with too few entries is padded
    // with zeros and noted in PendingMessage.
    void ReadHitoRow(TRecordSet &rs, QStringList &scratch, THito &hito);
    static void CalcTeateTotals(THito &hito);
    static THito MakeBlankHito(const THito &hito);

    // --- lookups ---------------------------------------------------------

    bool GetSagyo(int sagyoNo, TMSagyo &sagyo) const;
    bool GetKubun(int kubunNo, TMKubun &kubun) const;
    bool GetShift(int shiftNo, TMShift &shift) const;
    // The version of the staff member that applies on day 1-32, copied for a
    // caller that changes it.
    bool GetHito(int day, int hitoNo, THito &hito) const;
    // The same version in the cache itself, null when there is none; valid
    // until the next SetMonth or ClearHito.
    const THito *FindHito(int day, int hitoNo) const;
    bool IsHitoValid(int day, int hitoNo) const;
    bool WeekWorkHourExceeds(int day, int hitoNo, double hours) const;
    // A pattern in the cache that is not a day off.
    bool IsWorkShift(int shiftNo) const;
    bool IsHolidayCountEnough(int count) const;
    // Hours from the start of the planning day to the business start hour.
    int GetStartHourOffset() const;

    // --- days --------------------------------------------------------------

    // Day 1 is PeriodStart; no range check.
    QDate DayToDate(int day) const;
    // 1 for a date outside the period.
    int DateToDay(const QDate &date) const;
    bool GetWeekRange(int day, int &first, int &last, int &weekNo) const;
    bool IsBeforeEditStart(int day) const;
    bool IsDayLocked(int hitoNo, int day) const;
    int GetDayColor(int day) const; // 0x00BBGGRR
    bool IsHoliday(int day) const;
    bool IsSagyoHoliday(int day, int sagyoNo) const;
    void ShowPendingMessage();

    // --- sorts and pay -----------------------------------------------------

    // By display order, then number; unknown work types last.
    void SortSagyoList();
    // By the versions that apply on the day: own work type, employment type,
    // reading, number; staff without a version last.
    void SortHitoList(int day);
    // The staff planned on the work type that day first (by their first
    // slot), then those whose own work type it is, then the rest in the order
    // of SortHitoList. The plan is read from the schedule buffer of this
    // cache's month (none: nobody is planned). Returns how many lead the list
    // as the work type's block.
    int SortHitoListBySagyo(int sagyoNo, int day, const TQelDataBuffer *schedule = QelDataBuffer);
    // A pay amount in whole yen: a fraction above PayRoundThreshold hundredths
    // rounds up, one at or below it is dropped.
    int RoundFraction(double amount) const;

private:
    class MonthPrintSource;
    struct HitoColumns;
    struct RowCache;
    void readHitoRow(TRecordSet &rs, const HitoColumns &columns, RowCache &cache, THito &hito);
    [[nodiscard]] bool openQuery(const TSqlStatement &sql, QString &error);
    // Makes the versions of one staff member from the rows read, which it
    // takes; rows is empty afterwards.
    void finishHito(std::vector<THito> &rows, TQelDataBuffer *schedule);
    void noteShortList(const THito &hito, const char *column, qsizetype count, qsizetype needed);

    std::unique_ptr<MonthPrintSource> m_printSource;
    TKoyomi *m_calendar = nullptr;
    TDatabase *m_recordSetDatabase = nullptr;
    QStringList m_loadNotes;
};

// The cache of the program's month, made by Confbuf::InitConfigBuffer at
// start-up (which makes it the source of the print helpers) and freed by
// Confbuf::FreeConfigBuffer.
extern TConfigBuffer *ConfigBuffer;

// The display colours of the screens (0x00BBGGRR), derived from ColorSettings
// when the menu window opens; all 0 before.
extern std::array<int, 25> ScreenColors;

namespace Confbuf {

void InitConfigBuffer();
void FreeConfigBuffer();
void ApplyColorSettings();

// The day text of each day from the staff member's history entries
// ("yyyymmdd" and "1" for a valid row, "0" for an invalid one, in query
// order): the date of the row in effect on that day, "0" before the first.
// A valid row takes effect on its date, an invalid one on the day after.
// Returns the index of the first day that has a row of its own, -1 for none.
int MapRirekiToDays(const QStringList &history, std::span<QString> days, const QDate &periodStart);

} // namespace Confbuf
