#include "foundation/Confbuf.h"

#include "foundation/Confcomm.h"
#include "foundation/Confkoyomi.h"
#include "foundation/Databuf.h"
#include "foundation/Datamsg.h"
#include "foundation/Dbunit.h"
#include "foundation/Mkutil2.h"
#include "platform/Clock.h"
#include "platform/CommaText.h"
#include "platform/Exception.h"
#include "platform/Logging.h"
#include "platform/Sysutils.h"

#include <QHash>
#include <QStringEncoder>

#include <algorithm>
#include <climits>
#include <cmath>
#include <tuple>

TConfigBuffer *ConfigBuffer = nullptr;
std::array<int, 25> ScreenColors{};

namespace {

TSqlStatement sqlText(const char *key, QVariantList values = {})
{
    return TSqlStatement(key, std::move(values));
}

QString column(const char *name)
{
    return QString::fromLatin1(name);
}

// A numeric column of a staff row. NULL is a damaged row, not a zero: the
// loader stops on it rather than plan with a wage or a limit of 0.
int intAt(const TRecordSet &rs, int index)
{
    const QVariant v = rs.Value(index);
    if (v.isNull())
        throw Exception(
            QStringLiteral("%1 が NULL のため数値に変換できません。").arg(rs.FieldName(index)));
    // The database hands integers over as 64-bit; those that fit are taken
    // as they are, without the general conversion.
    if (v.typeId() == QMetaType::LongLong) {
        const qlonglong n = *static_cast<const qlonglong *>(v.constData());
        if (n >= INT_MIN && n <= INT_MAX)
            return int(n);
    }
    bool ok = false;
    int result = 0;
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString().trimmed();
        result = text.toInt(&ok);
        if (!ok)
            result = int(text.toDouble(&ok));
    } else {
        result = v.toInt(&ok);
    }
    if (!ok)
        throw Exception(QStringLiteral("'%1' は整数ではありません。").arg(v.toString()));
    return result;
}

QString textAt(const TRecordSet &rs, int index)
{
    const QVariant v = rs.Value(index);
    return v.isNull() ? QString() : v.toString();
}

// The numbers of a list column as the comma-text reader and StrToIntDef(item,
// 0) give them, into out as far as it reaches; returns how many items the text
// holds. The stored lists are plain digits and commas, read here in place;
// anything else (blanks, quotes) goes through the comma-text reader.
qsizetype readNumbers(QStringView text, std::span<int> out)
{
    const bool plain = std::all_of(text.begin(), text.end(),
                                   [](QChar c) { return c.unicode() > 0x20 && c != u'"'; });
    if (!plain) {
        const QStringList items = CommaText::Split(text);
        for (qsizetype i = 0; i < items.size() && i < qsizetype(out.size()); ++i)
            out[size_t(i)] = Sysutils::StrToIntDef(items.at(i), 0);
        return items.size();
    }
    if (text.isEmpty())
        return 0;
    qsizetype count = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != u',')
            continue;
        if (count < qsizetype(out.size()))
            out[size_t(count)] = Sysutils::StrToIntDef(text.mid(start, i - start), 0);
        ++count;
        start = i + 1;
    }
    return count;
}

// For each day the index of the history entry in effect, -1 before the first;
// the entries in query order. An entry takes effect on its date when valid and
// on the day after when not; of entries taking effect on one day the later
// stands. Returns the first day with an entry of its own, -1 for none.
template <typename DateOf, typename ValidOf>
int mapEntriesToDays(qsizetype count, DateOf dateOf, ValidOf validOf, std::span<int> days,
                     const QDate &periodStart)
{
    std::fill(days.begin(), days.end(), -1);
    const qint64 n = qint64(days.size());
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 j = std::max<qint64>(periodStart.daysTo(dateOf(i)) + (validOf(i) ? 0 : 1), 0);
        if (j >= n)
            break;
        days[size_t(j)] = int(i);
    }
    int carried = -1;
    int first = -1;
    for (size_t j = 0; j < days.size(); ++j) {
        if (days[j] >= 0) {
            carried = days[j];
            if (first < 0)
                first = int(j);
        } else {
            days[j] = carried;
        }
    }
    return first;
}

// The staff versions sort by these, in this order. A staff member without a
// version on the day, and a work type or employment type missing from the
// cache, sort after every known one, so the order stays total.
struct HitoSortKey {
    int missing = 0;
    int sagyoOrder = INT_MAX;
    int kubunOrder = INT_MAX;
    QByteArray furigana; // compared byte by byte, as the shop's lists always were
    int hitoNo = 0;
    int ownSagyo = INT_MIN; // the version's own work type; none without a version

    auto tie() const { return std::tie(missing, sagyoOrder, kubunOrder, furigana, hitoNo); }
};

} // namespace

// ---------------------------------------------------------------------------
// THito
// ---------------------------------------------------------------------------

namespace {
constexpr int THito::*WeekShiftFields[7] = {
    &THito::SUN_SHIFT_NO, &THito::MON_SHIFT_NO, &THito::TUE_SHIFT_NO, &THito::WED_SHIFT_NO,
    &THito::THU_SHIFT_NO, &THito::FRI_SHIFT_NO, &THito::SAT_SHIFT_NO};
} // namespace

int THito::WeekShiftNo(int weekday) const
{
    return this->*WeekShiftFields[weekday];
}

int &THito::WeekShiftNo(int weekday)
{
    return this->*WeekShiftFields[weekday];
}

// ---------------------------------------------------------------------------
// TConfigBuffer: construction, period and loaders
// ---------------------------------------------------------------------------

// Hands the loaded month to the print helpers of the reports.
class TConfigBuffer::MonthPrintSource : public TPRCommSource {
public:
    explicit MonthPrintSource(const TConfigBuffer &buffer) : m_buffer(buffer) {}

    QDate PeriodStart() const override { return m_buffer.PeriodStart; }
    int DayCount() const override { return m_buffer.DayCount; }
    QDate BusinessMonth() const override { return QDate(m_buffer.Year, m_buffer.Month, 1); }
    bool HitoOnFirstDay(int hitoNo, THitoInfo &info) const override
    {
        const THito *hito = m_buffer.FindHito(1, hitoNo);
        if (!hito)
            return false;
        info.HitoName = hito->HITO_NAME;
        info.MySagyoNo = hito->MYSAGYO_NO;
        info.KubunNo = hito->KUBUN_NO;
        return true;
    }
    bool SagyoName(int sagyoNo, QString &name) const override
    {
        TMSagyo sagyo;
        if (!m_buffer.GetSagyo(sagyoNo, sagyo))
            return false;
        name = sagyo.SAGYO_NAME;
        return true;
    }
    bool KubunKigo(int kubunNo, QString &kigo) const override
    {
        TMKubun kubun;
        if (!m_buffer.GetKubun(kubunNo, kubun))
            return false;
        kigo = kubun.KUBUN_KIGO;
        return true;
    }

private:
    const TConfigBuffer &m_buffer;
};

TConfigBuffer::TConfigBuffer() : m_printSource(std::make_unique<MonthPrintSource>(*this))
{
    TMSystem defaults;
    Confcomm::DefaultSystem(defaults);
    ClosingDay = defaults.ClosingDay;
    WeekEndDay = defaults.WeekEndDay;
    HolidayWarnCount = defaults.HolidayWarnCount;
    StartHour = defaults.StartHour;
    DateChangeHour = defaults.DateChangeHour;
    PayMonthOffset = defaults.PayMonthOffset;
    PayDay = defaults.PayDay;
    RoundStartUp = defaults.RoundStartUp;
    RoundEndUp = defaults.RoundEndUp;
    Sys10021 = defaults.Sys10021;
    RoundMinutes = defaults.RoundMinutes;
    PayRoundThreshold = defaults.PayRoundThreshold;
    MonthBase = defaults.MonthBase;
    CalcPeriod();
}

TConfigBuffer::~TConfigBuffer()
{
    if (Prcomm::Source() == m_printSource.get())
        Prcomm::SetSource(nullptr);
    ClearAll();
}

const TPRCommSource &TConfigBuffer::PrintSource() const
{
    return *m_printSource;
}

void TConfigBuffer::CalcPeriod()
{
    Fjutil::GetClosingPeriod(Year, Month, ClosingDay, MonthBase, PeriodStart, PeriodEnd, DayCount);
    WeekCount = DayCount * (1.0 / 7);
    FirstEditDate = PeriodStart;
    const QDate payMonth = QDate(Year, Month, 1).addMonths(PayMonthOffset);
    const int last = payMonth.daysInMonth();
    PayDate =
        QDate(payMonth.year(), payMonth.month(), PayDay >= 29 ? last : std::min(PayDay, last));
}

bool TConfigBuffer::openQuery(const TSqlStatement &sql, QString &error)
{
    // The database object can be replaced (a branch switch keeps it, a test
    // makes a new one); the record set must never outlive the one it is on.
    if (!RecordSet || m_recordSetDatabase != Database) {
        RecordSet = std::make_unique<TRecordSet>(Database);
        m_recordSetDatabase = Database;
    }
    RecordSet->Close();
    return RecordSet->Open(sql, error);
}

bool TConfigBuffer::LoadSystem(QString &error)
{
    if (!RecordSet || m_recordSetDatabase != Database) {
        RecordSet = std::make_unique<TRecordSet>(Database);
        m_recordSetDatabase = Database;
    }
    RecordSet->Close();
    TMSystem sys;
    const bool ok = Confcomm::ReadSystem(*RecordSet, sys, error);
    RecordSet->Close();
    if (ok) {
        ClosingDay = sys.ClosingDay;
        WeekEndDay = sys.WeekEndDay;
        HolidayWarnCount = sys.HolidayWarnCount;
        StartHour = sys.StartHour;
        DateChangeHour = sys.DateChangeHour;
        PayMonthOffset = sys.PayMonthOffset;
        PayDay = sys.PayDay;
        CompanyName = sys.CompanyName;
        for (int i = 0; i < 8; ++i)
            TeateNames[i] = sys.TeateNames[i];
        RoundStartUp = sys.RoundStartUp;
        RoundEndUp = sys.RoundEndUp;
        Sys10021 = sys.Sys10021;
        RoundMinutes = sys.RoundMinutes;
        PayRoundThreshold = sys.PayRoundThreshold;
        MonthBase = sys.MonthBase;
    }
    CalcPeriod();
    return ok;
}

bool TConfigBuffer::SetMonth(quint16 year, quint16 month, QString &error, TQelDataBuffer *schedule)
{
    if (month < 1 || month > 12) {
        error = QStringLiteral("月が正しくありません (%1)。").arg(month);
        return false;
    }
    Year = year;
    Month = month;

    // Every step runs even after a failure, so that what can be loaded is;
    // the first failure is what the caller gets to show.
    QString first;
    const auto step = [&first](bool ok, const QString &text) {
        if (!ok && first.isEmpty())
            first = text.isEmpty() ? QStringLiteral("マスタの読み込みに失敗しました。") : text;
    };
    QString text;
    step(LoadSystem(text), text);
    step(LoadYosan(text), text);
    step(LoadKubun(text), text);
    step(LoadShift(text), text);
    step(LoadHoliday(text), text);
    if (schedule)
        schedule->ClearAll();
    step(LoadSagyo(text, schedule), text);
    step(LoadHito(text, schedule), text);
    UnifyHitoVersions();
    SortHitoList(1);
    if (m_calendar)
        m_calendar->LoadMonth(Year, Month);
    PlanModified = false;
    error = first;
    return first.isEmpty();
}

int TConfigBuffer::FindMonthOfDate(quint16 &year, quint16 &month, const QDate &date)
{
    // Without the settings the period follows the closing day already held.
    QString error;
    if (!LoadSystem(error))
        qCWarning(kelmora).noquote() << error;
    Year = quint16(date.year());
    Month = quint16(date.month());
    CalcPeriod();
    QDate d = date;
    // Every period overlaps the calendar month it is named after, so one
    // step either way always lands in the right one.
    if (d < PeriodStart)
        d = d.addMonths(-1);
    else if (d > PeriodEnd)
        d = d.addMonths(1);
    Year = quint16(d.year());
    Month = quint16(d.month());
    CalcPeriod();
    year = Year;
    month = Month;
    return int(PeriodStart.daysTo(date)) + 1;
}

bool TConfigBuffer::LoadYosan(QString &error)
{
    Yosan = 0;
    try {
        if (!openQuery(sqlText("QR_SEL_WGATSUDO", {Year * 100 + Month}), error))
            return false;
        if (RecordSet->NotXOF())
            Yosan = RecordSet->NVLAsInt(column("YOSAN"), 0);
        RecordSet->Close();
        return true;
    } catch (const Exception &e) {
        error = e.Message();
        RecordSet->Close();
        return false;
    }
}

bool TConfigBuffer::LoadKubun(QString &error)
{
    KubunMap.Clear();
    try {
        if (!openQuery(sqlText("QM_SEL_KUBUN"), error))
            return false;
        // The built-in type 0 (no type) always lists after the shop's own.
        int order = 0;
        for (; RecordSet->NotXOF(); RecordSet->MoveNext()) {
            TMKubun k;
            k.KUBUN_NO = RecordSet->NVLAsInt(column("KUBUN_NO"), 0);
            k.KUBUN_NAME = RecordSet->NVLValue(column("KUBUN_NAME"));
            k.KUBUN_KIGO = RecordSet->NVLValue(column("KUBUN_KIGO"));
            k.COLOR = RecordSet->NVLAsInt(column("COLOR"), 0);
            k.DispOrder = k.KUBUN_NO == 0 ? 1001 : order++;
            KubunMap.Add(k.KUBUN_NO, k);
        }
        RecordSet->Close();
        return true;
    } catch (const Exception &e) {
        error = e.Message();
        RecordSet->Close();
        return false;
    }
}

bool TConfigBuffer::LoadShift(QString &error)
{
    ClearShift();
    try {
        if (!openQuery(sqlText("QM_SEL_SHIFT"), error))
            return false;
        for (int order = 0; RecordSet->NotXOF(); RecordSet->MoveNext(), ++order) {
            TMShift s;
            s.SHIFT_NO = RecordSet->NVLAsInt(column("SHIFT_NO"), 0);
            s.SHIFT_NAME = RecordSet->NVLValue(column("SHIFT_NAME"));
            s.SHIFT_KIGO = RecordSet->NVLValue(column("SHIFT_KIGO"));
            s.TIMEBELT = Masters::TimebeltFromText(RecordSet->NVLValue(column("TIMEBELT")));
            s.RESTTIME = RecordSet->NVLAsInt(column("RESTTIME"), 0);
            s.COLOR = RecordSet->NVLAsInt(column("COLOR"), 0);
            s.BUNRUI = RecordSet->NVLAsInt(column("BUNRUI"), 0);
            s.USER_BUNRUI = RecordSet->NVLValue(column("USER_BUNRUI"));
            s.DispOrder = order;
            ShiftMap.Add(s.SHIFT_NO, s);
            ShiftList.append(s.SHIFT_NO);
        }
        RecordSet->Close();
        return true;
    } catch (const Exception &e) {
        error = e.Message();
        RecordSet->Close();
        return false;
    }
}

bool TConfigBuffer::LoadHoliday(QString &error)
{
    HolidaySet.Clear();
    const QVariantList range = {PeriodStart.toString(QStringLiteral("yyyyMMdd")),
                                PeriodEnd.toString(QStringLiteral("yyyyMMdd"))};
    bool ok = true;
    // The shop's closed days and the work types' exceptions are read apart:
    // a failure of one keeps the other.
    try {
        if (openQuery(sqlText("QR_SEL_HOLIDAY", range), error)) {
            for (; RecordSet->NotXOF(); RecordSet->MoveNext())
                HolidaySet.Add(RecordSet->NVLValue(column("YYYYMMDD")));
        } else {
            ok = false;
        }
    } catch (const Exception &e) {
        error = e.Message();
        ok = false;
    }
    RecordSet->Close();
    QString error2;
    try {
        if (openQuery(sqlText("QM_SEL_HOLIDAY2", range), error2)) {
            for (; RecordSet->NotXOF(); RecordSet->MoveNext())
                HolidaySet.Add(RecordSet->NVLValue(column("YYYYMMDD")) +
                               QString::number(RecordSet->NVLAsInt(column("HOLIDAY"), 0)) +
                               QString::number(RecordSet->NVLAsInt(column("SAGYO_NO"), 0)));
        } else if (ok) {
            ok = false;
            error = error2;
        }
    } catch (const Exception &e) {
        if (ok)
            error = e.Message();
        ok = false;
    }
    RecordSet->Close();
    return ok;
}

bool TConfigBuffer::LoadSagyo(QString &error, TQelDataBuffer *schedule)
{
    ClearSagyo();
    try {
        if (!openQuery(sqlText("QM_SEL_SAGYO"), error))
            return false;
        for (int order = 0; RecordSet->NotXOF(); RecordSet->MoveNext(), ++order) {
            TMSagyo s;
            s.SAGYO_NO = RecordSet->NVLAsInt(column("SAGYO_NO"), 0);
            s.SAGYO_NAME = RecordSet->NVLValue(column("SAGYO_NAME"));
            s.SAGYO_KIGO = RecordSet->NVLValue(column("SAGYO_KIGO"));
            s.COLOR = RecordSet->NVLAsInt(column("COLOR"), 0);
            s.NINZU = Masters::NinzuFromText(RecordSet->NVLValue(column("NINZU")));
            s.SGROUP_NO = RecordSet->NVLAsInt(column("SGROUP_NO"), 0);
            s.DispOrder = order;
            SagyoMap.Add(s.SAGYO_NO, s);
            SagyoList.append(s.SAGYO_NO);
            if (schedule)
                schedule->AddSagyo(s.SAGYO_NO);
        }
        RecordSet->Close();
        return true;
    } catch (const Exception &e) {
        error = e.Message();
        RecordSet->Close();
        return false;
    }
}

// ---------------------------------------------------------------------------
// Staff rows and versions
// ---------------------------------------------------------------------------

// What reading staff rows needs beyond the row, prepared once per query: the
// places of the row's columns (some fifty; finding each by name on every row
// would cost more than reading them) and the working maps of the cached shift
// patterns.
struct TConfigBuffer::HitoColumns {
    struct Pattern {
        std::array<int, Fjutil::SlotCount> belt;
        int rest;
    };
    QHash<int, Pattern> patterns;

    int HITO_NO, YYYYMMDD, KANRI_NO, VALID, HITO_NAME, FURIGANA, WEEKWORKHOUR, KUBUN_NO, MYSAGYO_NO,
        YUKYU_LEN, YUKYU_KIN, USER_RESTTIME, JIKYU_TIME, JIKYU, TEATE, SYOZOKU, SIKYUHOHO,
        TSUKIBARAI;
    std::array<int, 7> shiftNo;
    std::array<int, 7> userTime;

    HitoColumns(const TRecordSet &rs, const TConfigBuffer &buffer)
    {
        TMShift shift;
        for (const int no : buffer.ShiftList)
            if (buffer.GetShift(no, shift))
                patterns.insert(no, {shift.TIMEBELT, shift.RESTTIME});

        QHash<QString, int> places;
        for (int i = rs.FieldCount() - 1; i >= 0; --i)
            places.insert(rs.FieldName(i).toUpper(), i); // the first of equal names wins
        // A missing column is reported by the read that needs it.
        const auto at = [&](const char *name) {
            const auto it = places.constFind(QString::fromLatin1(name));
            if (it == places.cend())
                throw Exception(QStringLiteral("項目 %1 がありません。").arg(QLatin1String(name)));
            return *it;
        };
        HITO_NO = at("HITO_NO");
        YYYYMMDD = at("YYYYMMDD");
        KANRI_NO = at("KANRI_NO");
        VALID = at("VALID");
        HITO_NAME = at("HITO_NAME");
        FURIGANA = at("FURIGANA");
        WEEKWORKHOUR = at("WEEKWORKHOUR");
        KUBUN_NO = at("KUBUN_NO");
        MYSAGYO_NO = at("MYSAGYO_NO");
        YUKYU_LEN = at("YUKYU_LEN");
        YUKYU_KIN = at("YUKYU_KIN");
        USER_RESTTIME = at("USER_RESTTIME");
        JIKYU_TIME = at("JIKYU_TIME");
        JIKYU = at("JIKYU");
        TEATE = at("TEATE");
        SYOZOKU = at("SYOZOKU");
        SIKYUHOHO = at("SIKYUHOHO");
        TSUKIBARAI = at("TSUKIBARAI");
        static const char *const shiftColumns[7] = {"SUN_SHIFT_NO", "MON_SHIFT_NO", "TUE_SHIFT_NO",
                                                    "WED_SHIFT_NO", "THU_SHIFT_NO", "FRI_SHIFT_NO",
                                                    "SAT_SHIFT_NO"};
        static const char *const userTimeColumns[7] = {
            "SUN_USER_TIME", "MON_USER_TIME", "TUE_USER_TIME", "WED_USER_TIME",
            "THU_USER_TIME", "FRI_USER_TIME", "SAT_USER_TIME"};
        for (int d = 0; d < 7; ++d) {
            shiftNo[d] = at(shiftColumns[d]);
            userTime[d] = at(userTimeColumns[d]);
        }
    }
};

void TConfigBuffer::noteShortList(const THito &hito, const char *name, qsizetype count,
                                  qsizetype needed)
{
    m_loadNotes.append(
        QStringLiteral("スタッフ番号 %1 の %2 適用の履歴で %3 の項目が %4 個しかないため、"
                       "足りない %5 個を補って読み込みました。")
            .arg(hito.HITO_NO)
            .arg(hito.YYYYMMDD.toString(QStringLiteral("yyyy/MM/dd")), column(name))
            .arg(count)
            .arg(needed - count));
}

// The texts a staff member's rows of one load mostly share, with what was read
// from them last: the payment method comes from the staff master, so all the
// rows of one staff member carry the same; working times rarely change.
struct TConfigBuffer::RowCache {
    QStringList items;
    QString sikyuText;
    TSikyuHoho sikyu;
    bool sikyuRead = false;
    QString timeText;
    std::array<int, Fjutil::SlotCount> timeBelt{};
    bool timeRead = false;
};

void TConfigBuffer::ReadHitoRow(TRecordSet &rs, QStringList &scratch, THito &hito)
{
    hito = THito{};
    RowCache cache;
    readHitoRow(rs, HitoColumns(rs, *this), cache, hito);
    scratch = cache.items;
}

void TConfigBuffer::readHitoRow(TRecordSet &rs, const HitoColumns &col, RowCache &cache, THito &h)
{
    // h is a new record: every field that a row does not set stays empty.
    h.HITO_NO = intAt(rs, col.HITO_NO);
    h.YYYYMMDD = Fjutil::YYYYMMDDToDate(textAt(rs, col.YYYYMMDD));
    if (!h.YYYYMMDD.isValid())
        h.YYYYMMDD = Clock::Today();
    h.KANRI_NO = textAt(rs, col.KANRI_NO);
    h.VALID = intAt(rs, col.VALID) != 0;
    h.HITO_NAME = textAt(rs, col.HITO_NAME);
    h.FURIGANA = textAt(rs, col.FURIGANA);
    h.WEEKWORKHOUR = intAt(rs, col.WEEKWORKHOUR);
    h.KUBUN_NO = intAt(rs, col.KUBUN_NO);
    h.MYSAGYO_NO = intAt(rs, col.MYSAGYO_NO);
    h.YUKYU_LEN = intAt(rs, col.YUKYU_LEN) / 100.0;
    h.YUKYU_KIN = intAt(rs, col.YUKYU_KIN);
    for (int d = 0; d < 7; ++d)
        h.WeekShiftNo(d) = intAt(rs, col.shiftNo[d]);

    // A list column with too few entries is completed with the values that
    // mean "nothing": no rest, no wage, a band reaching to the day's end.
    const auto numbers = [&](const char *name, int index, std::span<int> out, int filler) {
        const qsizetype count = readNumbers(textAt(rs, index), out);
        if (count < qsizetype(out.size())) {
            noteShortList(h, name, count, qsizetype(out.size()));
            std::fill(out.begin() + count, out.end(), filler);
        }
    };

    std::array<int, 7> userRest{};
    numbers("USER_RESTTIME", col.USER_RESTTIME, userRest, 0);
    for (int d = 0; d < 7; ++d) {
        auto &belt = h.WeekTimeBelt[d];
        if (h.WeekShiftNo(d) == 1) {
            const QString text = textAt(rs, col.userTime[d]);
            if (!cache.timeRead || text != cache.timeText) {
                TTimeText time;
                time.Assign(Fjutil::ParseKinmuTime(text));
                for (int i = 0; i < Fjutil::SlotCount; ++i) {
                    const QChar c = i < time.Map.size() ? time.Map.at(i) : QChar(u'0');
                    cache.timeBelt[i] = c.isDigit() ? c.digitValue() : 0;
                }
                cache.timeText = text;
                cache.timeRead = true;
            }
            belt = cache.timeBelt;
            h.WeekRestTime[d] = userRest[d];
        } else {
            // A number that names no pattern plans nothing that weekday.
            const auto pattern = col.patterns.constFind(h.WeekShiftNo(d));
            if (pattern != col.patterns.cend()) {
                belt = pattern->belt;
                h.WeekRestTime[d] = pattern->rest;
            }
        }
    }

    // The six wage bands: bound j is the clock time from which band j
    // applies, as 1-based quarter-hour slots of the clock day. Bounds outside
    // the day are taken as its start or end.
    std::array<int, 6> bound{};
    numbers("JIKYU_TIME", col.JIKYU_TIME, bound, 2400);
    for (int &b : bound) {
        const int v = std::clamp(b, 0, 2400);
        b = std::min((v / 100) * 4 + (v % 100) / 15 + 1, 97);
    }
    std::array<int, 96> clockBand{};
    for (int j = 0; j < 6; ++j) {
        const int end = j < 5 ? bound[j + 1] - 1 : 96;
        for (int k = bound[j]; k <= std::min(end, 96); ++k)
            clockBand[k - 1] = j;
    }
    std::array<int, 18> wage{};
    numbers("JIKYU", col.JIKYU, wage, 0);
    // The planning day begins at the date-change hour.
    const int shift = 4 * std::clamp(DateChangeHour, 0, 23);
    for (int c = 0; c < 96; ++c) {
        const int band = clockBand[(shift + c) % 96];
        for (int t = 0; t < 3; ++t)
            h.JikyuSlot[t][c] = h.JikyuSlot[t][96 + c] = wage[6 * t + band];
    }

    // The allowances: kind and amount of each of the eight, then the two
    // holiday allowances; missing entries are 0.
    std::array<int, 18> teate{};
    readNumbers(textAt(rs, col.TEATE), teate);
    for (size_t i = 0; i < 8; ++i) {
        h.TeateKindIsDay[i] = teate[2 * i] != 0;
        h.TeateValue[i] = teate[2 * i + 1];
    }
    h.HolidayTeate1 = teate[16];
    h.HolidayTeate2 = teate[17];
    CalcTeateTotals(h);

    if (!h.VALID)
        h = MakeBlankHito(h);

    // Department, pay rhythm and payment method hold for a blank version too.
    h.SYOZOKU = textAt(rs, col.SYOZOKU);
    const QString sikyuText = textAt(rs, col.SIKYUHOHO);
    if (!cache.sikyuRead || sikyuText != cache.sikyuText) {
        cache.items = CommaText::Split(sikyuText);
        cache.sikyu = TSikyuHoho{};
        Fjutil::ParseSikyuHoho(cache.items, cache.sikyu);
        cache.sikyuText = sikyuText;
        cache.sikyuRead = true;
    }
    const TSikyuHoho &pay = cache.sikyu;
    h.SikyuFurikomi = pay.Furikomi;
    if (!pay.Furikomi) {
        h.BankName.clear();
        h.BankMise.clear();
    } else if (pay.Yubin) {
        h.BankName = QStringLiteral("郵便局");
        h.BankMise.clear();
    } else {
        h.BankName = pay.BankName;
        h.BankMise = pay.BankMise;
    }
    h.KenkoHoken = pay.KenkoHoken;
    h.KoseiNenkin = pay.KoseiNenkin;
    h.KoyoHoken = pay.KoyoHoken;
    h.SyotokuZei = pay.SyotokuZei;
    h.JuminZei = pay.JuminZei;
    h.KotsuHiKazei = pay.KotsuHiKazei;
    h.TSUKIBARAI = intAt(rs, col.TSUKIBARAI);
}

void TConfigBuffer::CalcTeateTotals(THito &h)
{
    if (h.TeateKindIsDay[0]) {
        h.KotsuMonth = 0;
        h.KotsuDay = h.TeateValue[0];
    } else {
        h.KotsuMonth = h.TeateValue[0];
        h.KotsuDay = 0;
    }
    h.TeateDaySum = 0;
    h.TeateMonthSum = 0;
    for (int i = 1; i < 8; ++i)
        (h.TeateKindIsDay[i] ? h.TeateDaySum : h.TeateMonthSum) += h.TeateValue[i];
    h.TeateDaySum1 = h.TeateDaySum + h.HolidayTeate1;
    h.TeateDaySum2 = h.TeateDaySum + h.HolidayTeate2;
}

THito TConfigBuffer::MakeBlankHito(const THito &hito)
{
    THito blank;
    blank.HITO_NO = hito.HITO_NO;
    blank.KANRI_NO = hito.KANRI_NO;
    blank.YYYYMMDD = hito.YYYYMMDD;
    blank.HITO_NAME = hito.HITO_NAME;
    blank.FURIGANA = hito.FURIGANA;
    blank.VALID = false;
    blank.WEEKWORKHOUR = 999;
    blank.KUBUN_NO = 0;
    blank.MYSAGYO_NO = 1;
    blank.TeateKindIsDay.fill(true);
    return blank;
}

bool TConfigBuffer::LoadHito(QString &error, TQelDataBuffer *schedule)
{
    ClearHito();
    m_loadNotes.clear();
    const QVariantList period = {PeriodEnd.toString(QStringLiteral("yyyyMMdd")),
                                 PeriodStart.toString(QStringLiteral("yyyyMMdd"))};

    // One staff member's rows at a time, each read straight into its place:
    // a version is some 8 KB, and copying it around is what loading would
    // otherwise spend its time on. Typically the rows become the versions as
    // they are.
    std::vector<THito> rows;
    RowCache cache;

    bool ok = true;
    try {
        if (!openQuery(sqlText("QR_SEL_HITO", period), error))
            return false;
        const HitoColumns columns(*RecordSet, *this);
        int current = 0;
        for (; RecordSet->NotXOF(); RecordSet->MoveNext()) {
            const int hitoNo = intAt(*RecordSet, columns.HITO_NO);
            if (!rows.empty() && hitoNo != current)
                finishHito(rows, schedule);
            current = hitoNo;
            if (rows.empty())
                rows.reserve(4);
            readHitoRow(*RecordSet, columns, cache, rows.emplace_back());
        }
        if (!rows.empty())
            finishHito(rows, schedule);
    } catch (const Exception &e) {
        // The staff finished so far stay; the one being read and all later
        // ones are missing, which the caller reports.
        error = e.Message();
        ok = false;
    }
    if (RecordSet)
        RecordSet->Close();
    if (!m_loadNotes.isEmpty())
        PendingMessage = m_loadNotes.join(u'\n');
    return ok;
}

void TConfigBuffer::finishHito(std::vector<THito> &rows, TQelDataBuffer *schedule)
{
    // The history in query order; of two rows with the same date the later one
    // stands for it.
    std::array<int, 32> days;
    const int first = mapEntriesToDays(
        qsizetype(rows.size()), [&](qsizetype i) { return rows[size_t(i)].YYYYMMDD; },
        [&](qsizetype i) { return rows[size_t(i)].VALID; }, days, PeriodStart);
    // No row takes effect within the 32 days: nothing to name on any day.
    if (first < 0) {
        rows.clear();
        return;
    }
    std::vector<int> standsFor(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        standsFor[i] = int(i);
        for (size_t k = i + 1; k < rows.size(); ++k)
            if (rows[k].YYYYMMDD == rows[i].YYYYMMDD)
                standsFor[i] = int(k);
    }
    // The version of each day: the days before the first row in effect are
    // the blank one, not employed yet; each row that applies on some day is
    // one version shared by all its days.
    const bool blank = first >= 1;
    std::vector<int> versionOf(rows.size(), -1);
    std::vector<int> rowOfVersion;
    std::array<qint8, 32> dayVersion;
    for (size_t d = 0; d < days.size(); ++d) {
        if (days[d] < 0) {
            dayVersion[d] = 0;
            continue;
        }
        const size_t row = size_t(standsFor[size_t(days[d])]);
        if (versionOf[row] < 0) {
            versionOf[row] = int(rowOfVersion.size()) + (blank ? 1 : 0);
            rowOfVersion.push_back(int(row));
        }
        dayVersion[d] = qint8(versionOf[row]);
    }

    const int hitoNo = rows.back().HITO_NO;
    HitoList.append(hitoNo);
    if (schedule)
        schedule->AddHito(hitoNo);
    THitoMonth &month = HitoVersions[hitoNo];
    month.DayVersion = dayVersion;
    bool inOrder = !blank && rowOfVersion.size() == rows.size();
    for (size_t v = 0; inOrder && v < rowOfVersion.size(); ++v)
        inOrder = rowOfVersion[v] == int(v);
    if (inOrder) {
        month.Versions = std::move(rows);
    } else {
        month.Versions.clear();
        month.Versions.reserve(rowOfVersion.size() + (blank ? 1 : 0));
        if (blank)
            month.Versions.push_back(MakeBlankHito(rows.back()));
        for (const int row : rowOfVersion)
            month.Versions.push_back(std::move(rows[size_t(row)]));
    }
    rows.clear();
}

void TConfigBuffer::UnifyHitoVersions()
{
    const int lastDay = std::clamp(DayCount, 0, 32);
    for (const int hitoNo : std::as_const(HitoList)) {
        const auto found = HitoVersions.find(hitoNo);
        if (found == HitoVersions.end())
            continue;
        THitoMonth &month = found->second;
        // The staff member's last version in the period that is employed.
        int latest = -1;
        for (int d = lastDay; d >= 1 && latest < 0; --d) {
            const int v = month.DayVersion[d - 1];
            if (v >= 0 && month.Versions[size_t(v)].VALID)
                latest = v;
        }
        if (latest < 0)
            continue;
        const THito &l = month.Versions[size_t(latest)];
        int remembered = -1;
        for (int d = 1; d <= lastDay; ++d) {
            const int v = month.DayVersion[d - 1];
            if (v < 0)
                continue;
            // The last version itself already holds what it would be given.
            if (v != remembered && v != latest) {
                THito &h = month.Versions[size_t(v)];
                h.TeateKindIsDay = l.TeateKindIsDay;
                h.TeateValue = l.TeateValue;
                h.SikyuFurikomi = l.SikyuFurikomi;
                h.KenkoHoken = l.KenkoHoken;
                h.KoseiNenkin = l.KoseiNenkin;
                h.KoyoHoken = l.KoyoHoken;
                h.SyotokuZei = l.SyotokuZei;
                h.JuminZei = l.JuminZei;
                h.KotsuHiKazei = l.KotsuHiKazei;
                h.BankName = l.BankName;
                h.BankMise = l.BankMise;
                CalcTeateTotals(h);
            }
            remembered = v;
        }
    }
}

void TConfigBuffer::ClearSagyo()
{
    SagyoMap.Clear();
    SagyoList.clear();
}

void TConfigBuffer::ClearHito()
{
    HitoList.clear();
    HitoVersions.clear();
}

void TConfigBuffer::ClearShift()
{
    ShiftMap.Clear();
    ShiftList.clear();
}

void TConfigBuffer::ClearAll()
{
    ClearSagyo();
    ClearHito();
    ClearShift();
    KubunMap.Clear();
    HolidaySet.Clear();
}

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

bool TConfigBuffer::GetSagyo(int sagyoNo, TMSagyo &sagyo) const
{
    return SagyoMap.Get(sagyoNo, sagyo);
}

bool TConfigBuffer::GetKubun(int kubunNo, TMKubun &kubun) const
{
    return KubunMap.Get(kubunNo, kubun);
}

bool TConfigBuffer::GetShift(int shiftNo, TMShift &shift) const
{
    return ShiftMap.Get(shiftNo, shift);
}

bool TConfigBuffer::GetHito(int day, int hitoNo, THito &hito) const
{
    const THito *found = FindHito(day, hitoNo);
    if (!found)
        return false;
    hito = *found;
    return true;
}

const THito *TConfigBuffer::FindHito(int day, int hitoNo) const
{
    if (day < 1 || day > 32)
        return nullptr;
    const auto it = HitoVersions.find(hitoNo);
    if (it == HitoVersions.end())
        return nullptr;
    const int v = it->second.DayVersion[size_t(day - 1)];
    return v < 0 ? nullptr : &it->second.Versions[size_t(v)];
}

bool TConfigBuffer::IsHitoValid(int day, int hitoNo) const
{
    const THito *hito = FindHito(day, hitoNo);
    return hito && hito->VALID;
}

bool TConfigBuffer::WeekWorkHourExceeds(int day, int hitoNo, double hours) const
{
    const THito *hito = FindHito(day, hitoNo);
    return hito && hito->WEEKWORKHOUR > hours;
}

bool TConfigBuffer::IsWorkShift(int shiftNo) const
{
    if (shiftNo == 0)
        return false;
    TMShift shift;
    return GetShift(shiftNo, shift) && shift.BUNRUI != 1;
}

bool TConfigBuffer::IsHolidayCountEnough(int count) const
{
    return count >= HolidayWarnCount;
}

int TConfigBuffer::GetStartHourOffset() const
{
    return StartHour - DateChangeHour + (StartHour < DateChangeHour ? 24 : 0);
}

// ---------------------------------------------------------------------------
// Days
// ---------------------------------------------------------------------------

QDate TConfigBuffer::DayToDate(int day) const
{
    return PeriodStart.addDays(day - 1);
}

int TConfigBuffer::DateToDay(const QDate &date) const
{
    if (!date.isValid() || date < PeriodStart || date > PeriodEnd)
        return 1;
    return int(PeriodStart.daysTo(date)) + 1;
}

bool TConfigBuffer::GetWeekRange(int day, int &first, int &last, int &weekNo) const
{
    if (day < 1 || day > DayCount)
        return false;
    const QDate d = DayToDate(day);
    const auto weekday = [](const QDate &x) { return x.dayOfWeek() % 7 + 1; }; // 1 = Sunday
    const int w = weekday(d);
    const int k = (WeekEndDay - w + 7) % 7;
    const QDate end = std::min(d.addDays(k), PeriodEnd);
    const QDate start = std::max(d.addDays(k - 6), PeriodStart);
    first = int(PeriodStart.daysTo(start)) + 1;
    last = int(PeriodStart.daysTo(end)) + 1;
    int weekEnds = 0;
    for (QDate x = PeriodStart; x < d; x = x.addDays(1))
        if (weekday(x) == WeekEndDay)
            ++weekEnds;
    weekNo = 1 + weekEnds;
    return true;
}

bool TConfigBuffer::IsBeforeEditStart(int day) const
{
    return DayToDate(day) < FirstEditDate;
}

bool TConfigBuffer::IsDayLocked(int /*hitoNo*/, int day) const
{
    return IsBeforeEditStart(day);
}

int TConfigBuffer::GetDayColor(int day) const
{
    return m_calendar ? m_calendar->GetColor(DayToDate(day).toString(QStringLiteral("yyyyMMdd")))
                      : 0;
}

bool TConfigBuffer::IsHoliday(int day) const
{
    return HolidaySet.Exists(DayToDate(day).toString(QStringLiteral("yyyyMMdd")));
}

bool TConfigBuffer::IsSagyoHoliday(int day, int sagyoNo) const
{
    const QString t = DayToDate(day).toString(QStringLiteral("yyyyMMdd"));
    if (IsHoliday(day))
        return !HolidaySet.Exists(t + u'0' + QString::number(sagyoNo));
    return HolidaySet.Exists(t + u'1' + QString::number(sagyoNo));
}

void TConfigBuffer::ShowPendingMessage()
{
    if (PendingMessage.isEmpty())
        return;
    const QString text = PendingMessage;
    PendingMessage.clear();
    if (DataMessages)
        DataMessages->InfoMsg(text);
}

// ---------------------------------------------------------------------------
// Sorts and pay
// ---------------------------------------------------------------------------

void TConfigBuffer::SortSagyoList()
{
    const auto key = [this](int no) {
        TMSagyo s;
        const bool found = GetSagyo(no, s);
        return std::make_tuple(found ? 0 : 1, found ? s.DispOrder : 0, no);
    };
    std::vector<std::pair<std::tuple<int, int, int>, int>> keyed;
    keyed.reserve(size_t(SagyoList.size()));
    for (const int no : std::as_const(SagyoList))
        keyed.emplace_back(key(no), no);
    std::sort(keyed.begin(), keyed.end());
    for (qsizetype i = 0; i < SagyoList.size(); ++i)
        SagyoList[i] = keyed[size_t(i)].second;
}

namespace {

// The sort keys of every staff member of the list for one day, computed once
// so that the comparisons copy no records.
std::vector<HitoSortKey> hitoKeys(const TConfigBuffer &buffer, const QList<int> &list, int day)
{
    QStringEncoder sjis("CP932", QStringConverter::Flag::Stateless);
    std::vector<HitoSortKey> keys;
    keys.reserve(size_t(list.size()));
    for (const int no : list) {
        HitoSortKey key;
        key.hitoNo = no;
        if (const THito *hito = buffer.FindHito(day, no)) {
            key.ownSagyo = hito->MYSAGYO_NO;
            TMSagyo sagyo;
            if (buffer.GetSagyo(hito->MYSAGYO_NO, sagyo))
                key.sagyoOrder = sagyo.DispOrder;
            TMKubun kubun;
            if (buffer.GetKubun(hito->KUBUN_NO, kubun))
                key.kubunOrder = kubun.DispOrder;
            key.furigana =
                sjis.isValid() ? QByteArray(sjis.encode(hito->FURIGANA)) : hito->FURIGANA.toUtf8();
        } else {
            key.missing = 1;
        }
        keys.push_back(std::move(key));
    }
    return keys;
}

} // namespace

void TConfigBuffer::SortHitoList(int day)
{
    auto keys = hitoKeys(*this, HitoList, day);
    std::sort(keys.begin(), keys.end(),
              [](const HitoSortKey &a, const HitoSortKey &b) { return a.tie() < b.tie(); });
    for (qsizetype i = 0; i < HitoList.size(); ++i)
        HitoList[i] = keys[size_t(i)].hitoNo;
}

int TConfigBuffer::SortHitoListBySagyo(int sagyoNo, int day, const TQelDataBuffer *schedule)
{
    struct Keyed {
        int plannedRank; // 0 planned on the work type that day
        int firstSlot;
        int ownRank; // 0 the work type is the staff member's own
        HitoSortKey base;
    };
    const auto keys = hitoKeys(*this, HitoList, day);
    std::vector<Keyed> keyed;
    keyed.reserve(keys.size());
    for (const HitoSortKey &base : keys) {
        int firstSlot = -1;
        // Slots carried over from the day before are stored negative and
        // count as planned.
        for (int s = 1; s <= 96 && schedule; ++s) {
            if (std::abs(schedule->GetHitoSagyo(base.hitoNo, day, s)) == sagyoNo) {
                firstSlot = s - 1;
                break;
            }
        }
        keyed.push_back({firstSlot >= 0 ? 0 : 1, std::max(firstSlot, 0),
                         base.ownSagyo == sagyoNo ? 0 : 1, base});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        return std::tuple_cat(std::tie(a.plannedRank, a.firstSlot, a.ownRank), a.base.tie()) <
               std::tuple_cat(std::tie(b.plannedRank, b.firstSlot, b.ownRank), b.base.tie());
    });
    int count = 0;
    bool counting = true;
    for (size_t i = 0; i < keyed.size(); ++i) {
        HitoList[qsizetype(i)] = keyed[i].base.hitoNo;
        if (counting && (keyed[i].plannedRank == 0 || keyed[i].ownRank == 0))
            ++count;
        else
            counting = false;
    }
    return count;
}

int TConfigBuffer::RoundFraction(double amount) const
{
    const double whole = std::floor(amount);
    const int hundredths = int((amount - whole) * 100);
    return int(whole) + (hundredths > PayRoundThreshold ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Globals and free functions
// ---------------------------------------------------------------------------

namespace Confbuf {

void InitConfigBuffer()
{
    if (!ConfigBuffer) {
        ConfigBuffer = new TConfigBuffer;
        Prcomm::SetSource(&ConfigBuffer->PrintSource());
    }
}

void FreeConfigBuffer()
{
    delete ConfigBuffer;
    ConfigBuffer = nullptr;
}

void ApplyColorSettings()
{
    const TColorSettings &c = ColorSettings;
    ScreenColors = {c.EvenRowColor, 0xFFFFF0,        c.SelectedColor,  c.InputColor, 0xE3E3E3,
                    c.OddRowColor,  c.SelectedColor, c.ClosedDayColor, c.Color20009, c.PlanColor1,
                    c.PlanColor2,   c.Color20012,    c.WarningColor,   c.MarkColor1, c.MarkColor2,
                    c.Color20016,   c.DayColor0,     c.DayColor1,      c.DayColor2,  0xF0F0F0,
                    0xFF8000,       0xDCDCDC,        0xE6E6E6,         0xF0FFE6,     0xF5F5F5};
}

int MapRirekiToDays(const QStringList &history, std::span<QString> days, const QDate &periodStart)
{
    std::vector<int> entries(days.size());
    const int first = mapEntriesToDays(
        history.size(), [&](qsizetype i) { return Fjutil::YYYYMMDDToDate(history.at(i).left(8)); },
        [&](qsizetype i) { return history.at(i).mid(8, 1) == u"1"; }, entries, periodStart);
    for (size_t j = 0; j < days.size(); ++j)
        days[j] = entries[j] < 0 ? QStringLiteral("0") : history.at(entries[j]).left(8);
    return first;
}

} // namespace Confbuf
