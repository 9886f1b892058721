#include "foundation/Confbuf.h"

#include "foundation/Confcomm.h"
#include "foundation/Confkoyomi.h"
#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Mkcomm.h"
#include "foundation/Mkutil2.h"
#include "platform/CommaText.h"
#include "platform/Exception.h"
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
class TConfigBuffer::PrintSource : public TPRCommSource {
public:
    explicit PrintSource(const TConfigBuffer &buffer) : m_buffer(buffer) {}

    QDate PeriodStart() const override { return m_buffer.PeriodStart; }
    int DayCount() const override { return m_buffer.DayCount; }
    QDate BusinessMonth() const override { return QDate(m_buffer.Year, m_buffer.Month, 1); }
    bool HitoOnFirstDay(int hitoNo, THitoInfo &info) const override
    {
        THito hito;
        if (!m_buffer.GetHito(1, hitoNo, hito))
            return false;
        info.HitoName = hito.HITO_NAME;
        info.MySagyoNo = hito.MYSAGYO_NO;
        info.KubunNo = hito.KUBUN_NO;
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

TConfigBuffer::TConfigBuffer() : m_printSource(std::make_unique<PrintSource>(*this))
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

bool TConfigBuffer::SetMonth(quint16 year, quint16 month, QString &error)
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
    if (QelDataBuffer)
        QelDataBuffer->ClearAll();
    step(LoadSagyo(text), text);
    step(LoadHito(text), text);
    UnifyHitoVersions();
    SortHitoList(1);
    if (Koyomi)
        Koyomi->LoadMonth(Year, Month);
    PlanModified = false;
    Prcomm::SetSource(m_printSource.get());
    error = first;
    return first.isEmpty();
}

int TConfigBuffer::FindMonthOfDate(quint16 &year, quint16 &month, const QDate &date)
{
    QString ignored;
    LoadSystem(ignored);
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

bool TConfigBuffer::LoadSagyo(QString &error)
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
            if (QelDataBuffer)
                QelDataBuffer->AddSagyo(s.SAGYO_NO);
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

namespace {
// The day numbers of the day keys as texts, made once.
const QString &dayNumberText(int day)
{
    static const std::array<QString, 33> texts = [] {
        std::array<QString, 33> t;
        for (int d = 0; d < 33; ++d)
            t[size_t(d)] = QString::number(d);
        return t;
    }();
    return texts[size_t(day)];
}
} // namespace

QString TConfigBuffer::DayKey(int day, int hitoNo)
{
    return QString::number(day) + QChar(1) + QString::number(hitoNo);
}

QString TConfigBuffer::VersionKey(int version, int hitoNo)
{
    return QString::number(version) + QChar(1) + QString::number(hitoNo);
}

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

void TConfigBuffer::ReadHitoRow(TRecordSet &rs, QStringList &scratch, THito &hito)
{
    hito = THito{};
    readHitoRow(rs, HitoColumns(rs, *this), scratch, hito);
}

void TConfigBuffer::readHitoRow(TRecordSet &rs, const HitoColumns &col, QStringList &scratch,
                                THito &h)
{
    // h is a new record: every field that a row does not set stays empty.
    h.HITO_NO = intAt(rs, col.HITO_NO);
    h.YYYYMMDD = Fjutil::YYYYMMDDToDate(textAt(rs, col.YYYYMMDD));
    if (!h.YYYYMMDD.isValid())
        h.YYYYMMDD = QDate::currentDate();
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
    const auto split = [&](const char *name, int index, qsizetype needed, const QString &filler) {
        scratch = CommaText::Split(textAt(rs, index));
        if (scratch.size() < needed) {
            noteShortList(h, name, scratch.size(), needed);
            while (scratch.size() < needed)
                scratch.append(filler);
        }
    };
    const auto entry = [&](qsizetype i) { return Sysutils::StrToIntDef(scratch.at(i), 0); };

    split("USER_RESTTIME", col.USER_RESTTIME, 7, QStringLiteral("0"));
    std::array<int, 7> userRest{};
    for (int d = 0; d < 7; ++d)
        userRest[d] = entry(d);
    for (int d = 0; d < 7; ++d) {
        auto &belt = h.WeekTimeBelt[d];
        if (h.WeekShiftNo(d) == 1) {
            TTimeText time;
            time.Assign(Fjutil::ParseKinmuTime(textAt(rs, col.userTime[d])));
            for (int i = 0; i < Fjutil::SlotCount; ++i) {
                const QChar c = i < time.Map.size() ? time.Map.at(i) : QChar(u'0');
                belt[i] = c.isDigit() ? c.digitValue() : 0;
            }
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
    split("JIKYU_TIME", col.JIKYU_TIME, 6, QStringLiteral("2400"));
    std::array<int, 6> bound{};
    for (int j = 0; j < 6; ++j) {
        const int v = std::clamp(entry(j), 0, 2400);
        bound[j] = std::min((v / 100) * 4 + (v % 100) / 15 + 1, 97);
    }
    std::array<int, 96> clockBand{};
    for (int j = 0; j < 6; ++j) {
        const int end = j < 5 ? bound[j + 1] - 1 : 96;
        for (int k = bound[j]; k <= std::min(end, 96); ++k)
            clockBand[k - 1] = j;
    }
    split("JIKYU", col.JIKYU, 18, QStringLiteral("0"));
    std::array<int, 18> wage{};
    for (int i = 0; i < 18; ++i)
        wage[i] = entry(i);
    // The planning day begins at the date-change hour.
    const int shift = 4 * std::clamp(DateChangeHour, 0, 23);
    for (int c = 0; c < 96; ++c) {
        const int band = clockBand[(shift + c) % 96];
        for (int t = 0; t < 3; ++t)
            h.JikyuSlot[t][c] = h.JikyuSlot[t][96 + c] = wage[6 * t + band];
    }

    scratch = CommaText::Split(textAt(rs, col.TEATE));
    while (scratch.size() < 18)
        scratch.append(QStringLiteral("0"));
    TTeateSettings teate;
    Fjutil::ParseTeate(scratch, teate);
    h.TeateKindIsDay = teate.PerDay;
    h.TeateValue = teate.Amount;
    h.HolidayTeate1 = teate.HolidayTeate1;
    h.HolidayTeate2 = teate.HolidayTeate2;
    CalcTeateTotals(h);

    if (!h.VALID)
        h = MakeBlankHito(h);

    // Department, pay rhythm and payment method hold for a blank version too.
    h.SYOZOKU = textAt(rs, col.SYOZOKU);
    scratch = CommaText::Split(textAt(rs, col.SIKYUHOHO));
    TSikyuHoho pay;
    Fjutil::ParseSikyuHoho(scratch, pay);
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

bool TConfigBuffer::LoadHito(QString &error)
{
    ClearHito();
    m_loadNotes.clear();
    const QVariantList period = {PeriodEnd.toString(QStringLiteral("yyyyMMdd")),
                                 PeriodStart.toString(QStringLiteral("yyyyMMdd"))};

    // One staff member's rows at a time, each read straight into its place:
    // a version is some 8 KB, and copying it around is what loading would
    // otherwise spend its time on. The last row may already be the next
    // staff member's.
    std::vector<THito> rows;
    rows.reserve(8);
    QStringList scratch;

    bool ok = true;
    try {
        if (!openQuery(sqlText("QR_SEL_HITO", period), error))
            return false;
        const HitoColumns columns(*RecordSet, *this);
        for (; RecordSet->NotXOF(); RecordSet->MoveNext()) {
            THito &row = rows.emplace_back();
            readHitoRow(*RecordSet, columns, scratch, row);
            if (rows.size() > 1 && row.HITO_NO != rows.front().HITO_NO) {
                finishHito(std::span<const THito>(rows.data(), rows.size() - 1));
                rows.erase(rows.begin(), rows.end() - 1);
            }
        }
        if (!rows.empty())
            finishHito(rows);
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

void TConfigBuffer::finishHito(std::span<const THito> rows)
{
    // The history in query order: the revision date and whether the row is
    // valid. Of two rows with the same date the later one stands for it.
    QStringList history;
    std::vector<std::pair<QString, const THito *>> byDate;
    for (const THito &row : rows) {
        const QString date = row.YYYYMMDD.toString(QStringLiteral("yyyyMMdd"));
        history.append(date + (row.VALID ? u'1' : u'0'));
        const auto same = std::find_if(byDate.begin(), byDate.end(),
                                       [&](const auto &e) { return e.first == date; });
        if (same != byDate.end())
            same->second = &row;
        else
            byDate.emplace_back(date, &row);
    }
    std::array<QString, 32> days;
    const int first = Confbuf::MapRirekiToDays(history, days, PeriodStart);
    // No row takes effect within the 32 days: nothing to name on any day.
    if (first < 0)
        return;
    // The days before the first row in effect: not employed yet.
    THito blank;
    if (first >= 1) {
        blank = MakeBlankHito(rows.back());
        byDate.emplace_back(QStringLiteral("0"), &blank);
    }

    const int hitoNo = rows.back().HITO_NO;
    const QString suffix = QChar(1) + QString::number(hitoNo);
    int version = 0;
    QString lastText;
    QString versionKey;
    for (int d = 0; d < 32; ++d) {
        if (days[d] != lastText) {
            const auto it = std::find_if(byDate.begin(), byDate.end(),
                                         [&](const auto &e) { return e.first == days[d]; });
            if (it == byDate.end())
                return;
            if (d == 0) {
                HitoList.append(hitoNo);
                if (QelDataBuffer)
                    QelDataBuffer->AddHito(hitoNo);
            }
            versionKey = QString::number(++version) + suffix;
            HitoVersions.Add(versionKey, *it->second);
            lastText = days[d];
        }
        HitoDays.Add(dayNumberText(d + 1) + suffix, versionKey);
    }
}

void TConfigBuffer::UnifyHitoVersions()
{
    THito latest;
    THito v;
    std::vector<QString> keys(size_t(std::max(DayCount, 0)) + 1);
    for (const int hitoNo : std::as_const(HitoList)) {
        const QString suffix = QChar(1) + QString::number(hitoNo);
        for (int d = 1; d <= DayCount; ++d) {
            keys[size_t(d)].clear();
            HitoDays.Get(dayNumberText(d) + suffix, keys[size_t(d)]);
        }
        // The staff member's last version in the period that is employed.
        bool found = false;
        QString latestKey;
        for (int d = DayCount; d >= 1 && !found; --d) {
            const QString &key = keys[size_t(d)];
            if (key.isEmpty() || key == latestKey)
                continue;
            latestKey = key;
            found = HitoVersions.Get(key, latest) && latest.VALID;
        }
        if (!found)
            continue;

        QString remembered;
        for (int d = 1; d <= DayCount; ++d) {
            const QString &key = keys[size_t(d)];
            if (key.isEmpty())
                continue;
            // The last version itself already holds what it would be given.
            if (key != remembered && key != latestKey && HitoVersions.Get(key, v)) {
                v.TeateKindIsDay = latest.TeateKindIsDay;
                v.TeateValue = latest.TeateValue;
                v.SikyuFurikomi = latest.SikyuFurikomi;
                v.KenkoHoken = latest.KenkoHoken;
                v.KoseiNenkin = latest.KoseiNenkin;
                v.KoyoHoken = latest.KoyoHoken;
                v.SyotokuZei = latest.SyotokuZei;
                v.JuminZei = latest.JuminZei;
                v.KotsuHiKazei = latest.KotsuHiKazei;
                v.BankName = latest.BankName;
                v.BankMise = latest.BankMise;
                CalcTeateTotals(v);
                HitoVersions.Add(key, v);
            }
            remembered = key;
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
    HitoVersions.Clear();
    HitoDays.Clear();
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
    QString key;
    return HitoDays.Get(DayKey(day, hitoNo), key) && HitoVersions.Get(key, hito);
}

bool TConfigBuffer::IsHitoValid(int day, int hitoNo) const
{
    THito hito;
    return GetHito(day, hitoNo, hito) && hito.VALID;
}

bool TConfigBuffer::WeekWorkHourExceeds(int day, int hitoNo, double hours) const
{
    THito hito;
    return GetHito(day, hitoNo, hito) && hito.WEEKWORKHOUR > hours;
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
    return Koyomi ? Koyomi->GetColor(DayToDate(day).toString(QStringLiteral("yyyyMMdd"))) : 0;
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
    if (MKCommon)
        MKCommon->InfoMsg(text);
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
        THito hito;
        if (buffer.GetHito(day, no, hito)) {
            key.ownSagyo = hito.MYSAGYO_NO;
            TMSagyo sagyo;
            if (buffer.GetSagyo(hito.MYSAGYO_NO, sagyo))
                key.sagyoOrder = sagyo.DispOrder;
            TMKubun kubun;
            if (buffer.GetKubun(hito.KUBUN_NO, kubun))
                key.kubunOrder = kubun.DispOrder;
            key.furigana =
                sjis.isValid() ? QByteArray(sjis.encode(hito.FURIGANA)) : hito.FURIGANA.toUtf8();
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

int TConfigBuffer::SortHitoListBySagyo(int sagyoNo, int day)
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
        for (int s = 1; s <= 96 && QelDataBuffer; ++s) {
            if (std::abs(QelDataBuffer->GetHitoSagyo(base.hitoNo, day, s)) == sagyoNo) {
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
    if (!ConfigBuffer)
        ConfigBuffer = new TConfigBuffer;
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
    for (QString &d : days)
        d.clear();
    const qsizetype n = qsizetype(days.size());
    for (const QString &entry : history) {
        const QString date = entry.left(8);
        const bool valid = entry.mid(8, 1) == u"1";
        // An invalid row ends the employment after its date.
        qint64 j = periodStart.daysTo(Fjutil::YYYYMMDDToDate(date)) + (valid ? 0 : 1);
        if (j < 0)
            j = 0;
        if (j >= n)
            break;
        days[size_t(j)] = date;
    }
    QString carried = QStringLiteral("0");
    int first = -1;
    for (qsizetype j = 0; j < n; ++j) {
        QString &d = days[size_t(j)];
        if (!d.isEmpty()) {
            carried = d;
            if (first < 0)
                first = int(j);
        } else {
            d = carried;
        }
    }
    return first;
}

} // namespace Confbuf
