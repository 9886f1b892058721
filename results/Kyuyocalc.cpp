/*
 * Computes one pay slip from the results rows of a day or of the cache's pay period. CalculateSlip
 * chooses the staff version and writes the slip's header fields. It then reads the rows with
 * KYC_SEL_ROWS and passes each through AddDay into a TSlipSums. The sums are added to the slip's
 * current values, and CalcTotals derives the totals, rounding the basic pay once. Hours and money
 * pass through integer hundredths (parseHundredths, hundredthsText), so the slip's decimal texts
 * are never summed as floating values.
 */
#include "results/Kyuyocalc.h"

#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "results/Kyuyoclass.h"
#include "results/Payyear.h"

namespace Kyuyocalc {

namespace {

// A decimal text in hundredths, read exactly: sign, digits, and up to two
// decimals (further ones are dropped). Not a number: 0.
qint64 parseHundredths(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    qint64 whole = 0, fraction = 0;
    int digits = 0, decimals = 0;
    // isDigit alone also accepts non-ASCII digits such as full-width ones; the second test keeps
    // only '0'-'9'. Example: "12.5" gives whole 12, fraction 5 with one decimal, so 1250; "-0.456"
    // gives -45; "12." gives 1200; "1,000" stops at the comma and gives 0.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() <= u'9'; ++i, ++digits)
        whole = whole * 10 + (t[i].unicode() - u'0');
    if (i < t.size() && t[i] == u'.') {
        for (++i; i < t.size() && t[i].isDigit() && t[i].unicode() <= u'9'; ++i) {
            if (decimals < 2) {
                fraction = fraction * 10 + (t[i].unicode() - u'0');
                ++decimals;
            }
            ++digits;
        }
    }
    if (i != t.size() || digits == 0)
        return 0;
    if (decimals == 1)
        fraction *= 10;
    const qint64 value = whole * 100 + fraction;
    return negative ? -value : value;
}

QString hundredthsText(qint64 hundredths)
{
    // The sign is written apart because -5 / 100 is 0 and would lose it: -5 gives "-0.05", 1250
    // gives "12.50".
    const qint64 a = hundredths < 0 ? -hundredths : hundredths;
    return QString::asprintf("%s%lld.%02lld", hundredths < 0 ? "-" : "", a / 100, a % 100);
}

// Every field the calculation names is one of the slip's own; a name the slip
// lacks is a fault of the program, and fails as loudly as a missing SQL key.
TNamedField &field(const TKyuyoClass &slip, const QString &name)
{
    TNamedField *f = slip.Find(name);
    if (!f)
        throw Exception(QStringLiteral("給与明細に項目「%1」がありません。").arg(name));
    return *f;
}

// A whole-number field; a text with decimals reads as 0, as TNamedField::AsInt.
qint64 whole(const TKyuyoClass &slip, const QString &name)
{
    const TNamedField *f = &field(slip, name);
    bool ok = false;
    // A decimal text such as "12.50" fails toLongLong and reads as 0, as does an empty one.
    const qint64 v = f->Value.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

void setWhole(TKyuyoClass &slip, const QString &name, qint64 value)
{
    field(slip, name).Value = QString::number(value);
}

void addHundredths(TKyuyoClass &slip, const QString &name, qint64 hundredths)
{
    TNamedField &f = field(slip, name);
    // The field's text is read in hundredths, the amount added and the sum written back with two
    // decimals. An integer field such as SIKYU_KIHON can therefore hold "1234.50" until CalcTotals
    // rounds it.
    f.Value = hundredthsText(parseHundredths(f.Value) + hundredths);
}

qint64 sumOf(const TKyuyoClass &slip, const QString &prefix, int first, int last)
{
    qint64 sum = 0;
    // Both ends are included: KOJOVALUE 1 to 5 reads five fields.
    for (int i = first; i <= last; ++i)
        sum += whole(slip, prefix + QString::number(i));
    return sum;
}

const THito *versionOn(const TConfigBuffer &cache, const QDate &date, int hitoNo)
{
    if (!date.isValid() || date < cache.PeriodStart || date > cache.PeriodEnd)
        return nullptr;
    // Day numbers count from 1 at PeriodStart; an invalid date or one outside the period gives no
    // version.
    return cache.FindHito(int(cache.PeriodStart.daysTo(date)) + 1, hitoNo);
}

bool hasWorkedSlot(const QString &slotText)
{
    // An empty text has no worked slot; any character other than '0' counts as one.
    for (QChar c : slotText)
        if (c != u'0')
            return true;
    return false;
}

} // namespace

void AddDay(const TResultDay &day, const THito &version, TSlipSums &sums)
{
    switch (day.Kubun) {
    case 2: // paid leave: its hours and its amount only
        sums.YukyuHundredths += qRound64(version.YUKYU_LEN * 100);
        // Multiplying the amount by 4 puts whole yen into the quarter yen the worked slots are
        // summed in.
        sums.KihonQuarterYen += qint64(version.YUKYU_KIN) * 4;
        return;
    // Kinds 3 and 4 add no hours, pay or allowance, not even the daily allowances below.
    case 3:
    case 4:
        return;
    default:
        break;
    }
    const int type = day.JikyuType;
    // A wage type outside 0-2 adds no hours or basic pay, but the day still takes its daily
    // allowances below.
    if (type >= 0 && type <= 2) {
        const auto &rates = version.JikyuSlot[size_t(type)];
        // A quarter hour of the next day is paid at the rate of the same clock time.
        for (qsizetype p = 0; p < day.SlotText.size(); ++p) {
            if (day.SlotText[p] == u'0')
                continue;
            ++sums.Quarters[size_t(type)];
            // A slot's rate added per worked quarter hour is that quarter's pay in quarter yen: a
            // rate of 1000 adds 1000, which is 250 yen. Slot 100 of the text, the next day's fifth
            // quarter hour, takes the rate of slot 4.
            sums.KihonQuarterYen += rates[size_t(p % 96)];
        }
    }
    for (int i = 0; i < 5; ++i)
        if (version.TeateKindIsDay[size_t(i)])
            sums.Teate[size_t(i)] += version.TeateValue[size_t(i)];
    if (type == 1)
        sums.HolidayTeate1 += version.HolidayTeate1;
    else if (type == 2)
        sums.HolidayTeate2 += version.HolidayTeate2;
}

qint64 RoundFraction(qint64 hundredths, int threshold)
{
    // Example with threshold 49: 12345 gives 123 and 12350 gives 124; -150 floors to -2 with
    // fraction 50 and gives -1. Threshold 0 rounds every fraction up and 100 none, as a fraction
    // is at most 99.
    qint64 whole = hundredths / 100;
    if (hundredths % 100 < 0)
        --whole; // the largest whole number not above the amount
    const qint64 fraction = hundredths - whole * 100;
    return whole + (fraction > threshold ? 1 : 0);
}

void CalcTotals(TKyuyoClass &slip, const THito &version, int roundThreshold)
{
    const auto s = [&](const char *name) { return whole(slip, QLatin1StringView(name)); };
    const auto set = [&](const char *name, qint64 v) {
        setWhole(slip, QLatin1StringView(name), v);
    };

    // The insurance total comes first because both the deduction total and KAZEITAISYO (taxable
    // pay less insurance) use it.
    const qint64 hoken = s("KOJO_KENKOHOKEN") + s("KOJO_KOSEINENKIN") + s("KOJO_KOYOHOKEN");
    set("HOKENGOKEI", hoken);
    const qint64 kojo = hoken + s("KOJO_SYOTOKUZEI") + s("KOJO_JUMINZEI") +
                        sumOf(slip, QStringLiteral("KOJOVALUE"), 1, 5);
    set("KOJOGOKEI", kojo);
    // The rounded pay is written back as whole yen, so running CalcTotals again reads e.g. "124"
    // as 12400 hundredths and leaves it unchanged.
    const qint64 kihon = RoundFraction(
        parseHundredths(field(slip, QStringLiteral("SIKYU_KIHON")).Value), roundThreshold);
    set("SIKYU_KIHON", kihon);
    qint64 kazei = kihon + sumOf(slip, QStringLiteral("SIKYU_TEATEVALUE"), 1, 4) +
                   sumOf(slip, QStringLiteral("SIKYUVALUE"), 1, 5) + s("SIKYU_HOLIDAYTEATE1") +
                   s("SIKYU_HOLIDAYTEATE2");
    // The commuting allowance is taxable pay when the staff record says 課税;
    // otherwise it alone is the non-taxable pay. Neither way is it left in
    // the other total, so a slip read back after the choice changed is not
    // paid the allowance twice.
    qint64 hikazei = 0;
    if (version.KotsuHiKazei)
        kazei += s("SIKYU_TEATEVALUE0");
    else
        hikazei = s("SIKYU_TEATEVALUE0");
    set("KAZEISIKYU", kazei);
    set("HIKAZEISIKYU", hikazei);
    const qint64 gokei = kazei + hikazei;
    set("SIKYUGOKEI", gokei);
    // The net pay goes whole either to transfer or to cash, by SikyuFurikomi, and the other field
    // is 0.
    const qint64 net = gokei - kojo;
    set("SASIHIKISIKYU", net);
    set("FURIKOMISIKYU", version.SikyuFurikomi ? net : 0);
    set("GENKINSIKYU", version.SikyuFurikomi ? 0 : net);
    set("KAZEITAISYO", kazei - hoken);
}

int TextToDay(const TConfigBuffer &cache, const QString &yyyymmdd)
{
    const QDate date = QDate::fromString(yyyymmdd, QStringLiteral("yyyyMMdd"));
    if (!date.isValid() || date < cache.PeriodStart || date > cache.PeriodEnd)
        return 0;
    // Example: the period's first day gives 1, the next day 2.
    return int(cache.PeriodStart.daysTo(date)) + 1;
}

TSlipResult CalculateSlip(const TConfigBuffer &cache, TKyuyoClass &keys, TKyuyoClass &slip,
                          const QString &key, int hitoNo, const QDate &keepPayDate, QString &error)
{
    TSlipResult result;
    // Only the key's length is tested; a monthly key's text is not used, the period comes from the
    // cache.
    const bool monthly = key.size() == 6;
    QDate first, last, payDate;
    const THito *version = nullptr;
    if (monthly) {
        first = cache.PeriodStart;
        last = cache.PeriodEnd;
        // The first day on which the member is paid monthly: a member hired
        // during the period is paid too.
        for (QDate d = first; d.isValid() && d <= last && !version; d = d.addDays(1)) {
            const THito *v = versionOn(cache, d, hitoNo);
            if (v && v->TSUKIBARAI != 0)
                version = v;
        }
        payDate = cache.PayDate;
    } else {
        first = last = QDate::fromString(key, QStringLiteral("yyyyMMdd"));
        version = TextToDay(cache, key) ? versionOn(cache, first, hitoNo) : nullptr;
        // A daily key of a member paid monthly that day returns with no Version and nothing
        // written.
        if (version && version->TSUKIBARAI != 0)
            return result;
        payDate = keepPayDate.isValid() ? keepPayDate : Clock::Today();
    }
    if (!version)
        return result;
    result.Version = *version;

    // These set calls do nothing for a name the set lacks.
    keys.SetInt(QStringLiteral("HITO_NO"), hitoNo);
    if (!monthly)
        keys.SetText(QStringLiteral("YYYYMMDD"), key);
    slip.SetInt(QStringLiteral("SIKYUBI_Y"), Payyear::StoredYear(payDate));
    slip.SetInt(QStringLiteral("SIKYUBI_M"), payDate.month());
    slip.SetInt(QStringLiteral("SIKYUBI_D"), payDate.day());
    slip.SetText(QStringLiteral("COMPANYNAME"), cache.CompanyName);
    slip.SetText(QStringLiteral("SYOZOKU"), version->SYOZOKU);
    slip.SetText(QStringLiteral("KANRI_NO"), version->KANRI_NO);
    slip.SetText(QStringLiteral("SIMEI"), version->HITO_NAME);
    for (int i = 0; i < 5; ++i)
        slip.SetText(QStringLiteral("SIKYU_TEATENAME%1").arg(i), cache.TeateNames[size_t(i)]);
    slip.SetText(QStringLiteral("FURIKOMISAKI1"), version->BankName);
    slip.SetText(QStringLiteral("FURIKOMISAKI2"), version->BankMise);

    TRecordSet rs(Database);
    // When the rows cannot be read, Open fills error and Version is cleared, so the result carries
    // nothing.
    if (!rs.Open(TSqlStatement("KYC_SEL_ROWS", {hitoNo, first.toString(QStringLiteral("yyyyMMdd")),
                                                last.toString(QStringLiteral("yyyyMMdd"))}),
                 error)) {
        result.Version.reset();
        return result;
    }
    TSlipSums sums;
    int workedDays = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        TResultDay day;
        day.Date = Fjutil::YYYYMMDDToDate(rs.NVLValue(QStringLiteral("YYYYMMDD")));
        day.Kubun = rs.NVLAsInt(QStringLiteral("JKUBUN"), 0);
        day.JikyuType = rs.NVLAsInt(QStringLiteral("JJIKYUTYPE"), 0);
        day.SlotText = rs.NVLValue(QStringLiteral("JKINMUTIME"));
        const THito *v = versionOn(cache, day.Date, hitoNo);
        if (!v) {
            result.DaysWithoutVersion << day.Date;
            continue;
        }
        if (monthly && v->TSUKIBARAI == 0)
            continue; // a day paid daily belongs to its own slip
        AddDay(day, *v, sums);
        // Only kind 1 counts as worked. A worked row whose slots are all '0' is still added, and
        // is listed for the caller.
        if (day.Kubun == 1) {
            ++workedDays;
            if (!hasWorkedSlot(day.SlotText))
                result.WorkedDaysWithoutTime << day.Date;
        }
    }
    // Monthly allowances, once for a month with a worked day.
    if (monthly && workedDays > 0)
        for (int i = 0; i < 5; ++i)
            if (!version->TeateKindIsDay[size_t(i)])
                sums.Teate[size_t(i)] += version->TeateValue[size_t(i)];

    // One quarter hour is 25 hundredths of an hour: 34 quarters add 850, shown "8.50". Quarter yen
    // times 25 are hundredths of a yen: 1000 adds 25000, 250.00. Everything is added to what the
    // slip holds, so it must start cleared.
    addHundredths(slip, QStringLiteral("KINTAI_HEI"), sums.Quarters[0] * 25);
    addHundredths(slip, QStringLiteral("KINTAI_KYU1"), sums.Quarters[1] * 25);
    addHundredths(slip, QStringLiteral("KINTAI_KYU2"), sums.Quarters[2] * 25);
    addHundredths(slip, QStringLiteral("KINTAI_YUKYU"), sums.YukyuHundredths);
    addHundredths(slip, QStringLiteral("SIKYU_KIHON"), sums.KihonQuarterYen * 25);
    for (int i = 0; i < 5; ++i) {
        const QString name = QStringLiteral("SIKYU_TEATEVALUE%1").arg(i);
        setWhole(slip, name, whole(slip, name) + sums.Teate[size_t(i)]);
    }
    setWhole(slip, QStringLiteral("SIKYU_HOLIDAYTEATE1"),
             whole(slip, QStringLiteral("SIKYU_HOLIDAYTEATE1")) + sums.HolidayTeate1);
    setWhole(slip, QStringLiteral("SIKYU_HOLIDAYTEATE2"),
             whole(slip, QStringLiteral("SIKYU_HOLIDAYTEATE2")) + sums.HolidayTeate2);
    // The totals read the values just added, so this runs last.
    CalcTotals(slip, *version, cache.PayRoundThreshold);
    result.Calculated = true;
    return result;
}

} // namespace Kyuyocalc
