// Loading a month into the master-data cache (SetMonth) for 300 and for 1000
// staff of three revisions each and 50 work types, against a plain read of the
// same query rows in the same run; the planned labour cost of the whole month against a
// plain walk over the same cells of the schedule buffer; and the staff
// lookups of one repaint of a 31-day plan against the same walk without them.

#include "bench/BenchDatabase.h"
#include "bench/BenchUtil.h"
#include "foundation/Confbuf.h"
#include "foundation/Confkoyomi.h"
#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Laborcost.h"
#include "foundation/Mkutil2.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

constexpr int StaffCount = 300; // of the plan and the repaint
constexpr int LargeStaffCount = 1000;
constexpr int SagyoCount = 50;
constexpr int Year = 2024;
constexpr int Month = 4; // 1 to 30 April with the default closing day

void exec(const QString &sql, const QVariantList &values = {})
{
    QString error;
    if (!Database->Execute(sql, values, error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
}

void fillMasters()
{
    QRandomGenerator rng(7);
    Database->BeginTrans();
    for (int w = 2; w <= SagyoCount; ++w) {
        QString ninzu;
        for (int s = 0; s < 96; ++s)
            ninzu += QStringLiteral("%1").arg(rng.bounded(4), 2, 10, QChar(u'0'));
        exec(QStringLiteral("INSERT INTO M_SAGYO VALUES (?, ?, ?, 0, ?, 0, ?)"),
             {w, QStringLiteral("作業%1").arg(w), QStringLiteral("作"), ninzu, w});
    }
    for (int s = 7; s <= 26; ++s) {
        const int start = 600 + 100 * (s - 7) / 2;
        exec(
            QStringLiteral("INSERT INTO M_SHIFT VALUES (?, ?, ?, ?, 60, ?, 0, 0, NULL)"),
            {s, QStringLiteral("勤務%1").arg(s), QStringLiteral("勤"),
             QStringLiteral("%1,%2,1200,1300,,,,,").arg(start, 4, 10, QChar(u'0')).arg(start + 800),
             s});
    }
    for (int d = 1; d <= 30; d += 7)
        exec(QStringLiteral("INSERT INTO M_HOLIDAY VALUES (?, 1)"),
             {QStringLiteral("202404%1").arg(d, 2, 10, QChar(u'0'))});
    exec(QStringLiteral("INSERT INTO W_GATSUDO (YYYYMM, YOSAN) VALUES (202404, 3000000)"));
    Database->CommitTrans();
}

void fillStaff(int from, int to)
{
    QRandomGenerator rng{quint32(from)};
    Database->BeginTrans();
    for (int h = from; h <= to; ++h) {
        exec(QStringLiteral(
                 "INSERT INTO M_HITO (HITO_NO, HITO_NAME, FURIGANA, SEIBETSU, HAISHIN_NO, "
                 "SIKYUHOHO) VALUES (?, ?, ?, 1, 0, ?)"),
             {h, QStringLiteral("スタッフ%1").arg(h),
              QStringLiteral("すたっふ%1").arg(rng.bounded(1000)),
              QStringLiteral("1,山田,東京,03,0,みずほ,新宿,0,1234567,,,1,1,1,1,0,0")});
        // One revision before the period and two within it.
        for (const char *ymd : {"20230401", "20240410", "20240420"}) {
            QVariantList v = {h,
                              QString::fromLatin1(ymd),
                              1,
                              1 + rng.bounded(5),
                              750,
                              7000,
                              40,
                              QStringLiteral("0000,0500,2200,2400,2400,2400"),
                              QStringLiteral("1250,1000,1250,0,0,0,1350,1100,1350,0,0,0,1500,1200,"
                                             "1500,0,0,0"),
                              QStringLiteral("1,300,1,500,0,10000,0,0,0,0,0,0,0,0,0,0,200,400")};
            for (int d = 0; d < 7; ++d)
                v << (d == 0 ? 1 : 7 + rng.bounded(20));
            v << QStringLiteral("0900,1800,1200,1300,,,,,");
            for (int d = 1; d < 7; ++d)
                v << QVariant();
            v << QStringLiteral("60,0,0,0,0,0,0") << QStringLiteral("本店")
              << 1 + rng.bounded(SagyoCount) << 0;
            exec(QStringLiteral(
                     "INSERT INTO M_HITO_RIREKI (HITO_NO, YYYYMMDD, VALID, KUBUN_NO, "
                     "YUKYU_LEN, YUKYU_KIN, WEEKWORKHOUR, JIKYU_TIME, JIKYU, TEATE, "
                     "SUN_SHIFT_NO, MON_SHIFT_NO, TUE_SHIFT_NO, WED_SHIFT_NO, "
                     "THU_SHIFT_NO, FRI_SHIFT_NO, SAT_SHIFT_NO, SUN_USER_TIME, "
                     "MON_USER_TIME, TUE_USER_TIME, WED_USER_TIME, THU_USER_TIME, "
                     "FRI_USER_TIME, SAT_USER_TIME, USER_RESTTIME, SYOZOKU, MYSAGYO_NO, "
                     "TSUKIBARAI, KEIYAKU_SYMD, KEIYAKU_EYMD) VALUES (?, ?, ?, ?, ?, ?, ?, "
                     "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                     "'20230401', '99999999')"),
                 v);
        }
    }
    Database->CommitTrans();
}

// Each staff member works about two days in three, eight hours on one or two
// work types; late shifts run past midnight into the next day's row.
void fillPlan(TQelDataBuffer &plan, int days)
{
    QRandomGenerator rng(300);
    for (int s = 1; s <= StaffCount; ++s) {
        for (int day = 1; day <= days; ++day) {
            if (rng.bounded(3) == 0) {
                plan.SetHitoDayState(s, day, rng.bounded(2) ? 3 : 4);
                continue;
            }
            const int start = 1 + rng.bounded(80);
            const int first = 1 + rng.bounded(SagyoCount);
            const int second = 1 + rng.bounded(SagyoCount);
            for (int k = 0; k < 32; ++k) {
                const int w = k < 16 ? first : second;
                const int c = start + k;
                if (c <= 96)
                    plan.SetHitoSagyo(s, day, c, w);
                else
                    plan.SetHitoSagyo(s, day + 1, c - 96, -w);
            }
            plan.SetHitoDayState(s, day, 2);
            plan.SetHitoDayFlag(s, day, int(rng.bounded(3)));
        }
    }
}

// Every row and column of the queries SetMonth runs, read and nothing more.
int plainRead()
{
    const QString start = QDate(Year, Month, 1).toString(QStringLiteral("yyyyMMdd"));
    const QString end = QDate(Year, Month, 30).toString(QStringLiteral("yyyyMMdd"));
    const int before = 202403, here = 202404, after = 202405;
    const QList<TSqlStatement> queries = {
        TSqlStatement("QM_SEL_SYSTEM", {10000, 10999}),
        TSqlStatement("QR_SEL_WGATSUDO", {202404}),
        TSqlStatement("QM_SEL_KUBUN"),
        TSqlStatement("QM_SEL_SHIFT"),
        TSqlStatement("QR_SEL_HOLIDAY", {start, end}),
        TSqlStatement("QM_SEL_HOLIDAY2", {start, end}),
        TSqlStatement("QM_SEL_SAGYO"),
        TSqlStatement("QR_SEL_HITO", {end, start}),
        TSqlStatement("QM_SEL_KOYOMI_CHECK", {here, here, here}),
        TSqlStatement("QM_SEL_KOYOMI_CHECK", {before, before, before}),
        TSqlStatement("QM_SEL_KOYOMI_CHECK", {after, after, after}),
        TSqlStatement("QM_SEL_KOYOMI", {before * 100, after * 100 + 99}),
    };
    int cells = 0;
    TRecordSet rs(Database);
    QString error;
    for (const TSqlStatement &q : queries) {
        if (!rs.Open(q, error))
            std::fprintf(stderr, "%s\n", qPrintable(error));
        for (; rs.NotXOF(); rs.MoveNext())
            for (int c = 0; c < rs.FieldCount(); ++c)
                cells += rs.Value(c).isNull() ? 0 : 1;
        rs.Close();
    }
    return cells;
}

// A line of /proc/self/status in kB ("VmHWM" the peak, "VmRSS" now); 0
// where the system has none.
long statusKb(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QByteArray prefix = QByteArray(name) + ':';
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

// What the staff part of a cache holds: its versions and their day index.
qint64 staffBytes(const TConfigBuffer &cache)
{
    qint64 bytes = 0;
    for (const auto &[hitoNo, month] : cache.HitoVersions)
        bytes += qint64(sizeof(hitoNo) + sizeof(month) + month.Versions.capacity() * sizeof(THito));
    return bytes;
}

// One repaint of the monthly plan of a 31-day month: each staff row reads the
// pattern and wage type of every day column; the lookups add the staff
// version of the day, which the painting asks whether the staff member is
// employed that day and whose name it shows.
void benchRepaintLookups(const QString &folder)
{
    TConfigBuffer may;
    TQelDataBuffer mayPlan(folder + QStringLiteral("may/"));
    QString error;
    if (!may.SetMonth(Year, 5, error, &mayPlan))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    fillPlan(mayPlan, may.DayCount);
    const TConfigBuffer &cache = may;
    const TQelDataBuffer &plan = mayPlan;

    qint64 sink = 0;
    const auto walk = [&] {
        for (const int s : std::as_const(cache.HitoList))
            for (int d = 1; d <= cache.DayCount; ++d)
                sink += plan.GetHitoDayState(s, d) + plan.GetHitoDayFlag(s, d);
    };
    const auto lookups = [&] {
        for (const int s : std::as_const(cache.HitoList))
            for (int d = 1; d <= cache.DayCount; ++d) {
                sink += plan.GetHitoDayState(s, d) + plan.GetHitoDayFlag(s, d);
                if (const THito *h = cache.FindHito(d, s))
                    sink += h->VALID + h->HITO_NAME.size();
            }
    };
    // Alternating rounds, so that both see the same state of the machine.
    double walkMs = 1e300;
    double lookupMs = 1e300;
    for (int round = 0; round < 50; ++round) {
        walkMs = std::min(walkMs, Bench::BestMs(5, walk));
        lookupMs = std::min(lookupMs, Bench::BestMs(5, lookups));
    }
    std::printf("repaint: %lld staff x %d days\n", qlonglong(cache.HitoList.size()),
                cache.DayCount);
    Bench::Report("staff lookups of a repaint", lookupMs, "walk without lookups", walkMs, 1.5);
    std::printf("(%zu bytes a staff version)   (%lld)\n", sizeof(THito), sink & 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Bench::OpenSeedDatabase(dir);
    QString error;
    Databuf::InitQelDataBuffer();
    Confkoyomi::InitKoyomi();
    Koyomi->Open();
    Confbuf::InitConfigBuffer();
    ConfigBuffer->SetCalendar(Koyomi);
    fillMasters();
    fillStaff(1, StaffCount);

    int sink = 0;
    // The first load seeds the calendar; every later one finds it seeded.
    const auto benchSetMonth = [&] {
        QString error;
        if (!ConfigBuffer->SetMonth(Year, Month, error))
            std::fprintf(stderr, "%s\n", qPrintable(error));
        std::printf("month: %lld staff, %lld work types, %d days\n",
                    qlonglong(ConfigBuffer->HitoList.size()),
                    qlonglong(ConfigBuffer->SagyoList.size()), ConfigBuffer->DayCount);
        // Alternating rounds, so that both see the same state of the machine.
        double readMs = 1e300;
        double setMonthMs = 1e300;
        for (int round = 0; round < 8; ++round) {
            readMs = std::min(readMs, Bench::BestMs(3, [&] { sink += plainRead(); }));
            setMonthMs =
                std::min(setMonthMs, Bench::BestMs(3, [&] {
                             Bench::Must(ConfigBuffer->SetMonth(Year, Month, error), "SetMonth");
                         }));
        }
        Bench::Report("SetMonth", setMonthMs, "plain read of its rows", readMs, 2.0);
        std::printf("staff versions of the month: %.1f MB\n",
                    double(staffBytes(*ConfigBuffer)) / (1024 * 1024));
    };
    benchSetMonth();

    fillPlan(*QelDataBuffer, ConfigBuffer->DayCount);
    const double walkMs = Bench::BestMs(10, [&] {
        for (const int s : std::as_const(ConfigBuffer->HitoList))
            for (int d = 1; d <= ConfigBuffer->DayCount; ++d) {
                sink += QelDataBuffer->GetHitoDayState(s, d) + QelDataBuffer->GetHitoDayFlag(s, d);
                for (int t = 1; t <= 96; ++t)
                    sink += QelDataBuffer->GetHitoSagyo(s, d, t) +
                            QelDataBuffer->GetHitoSagyo(s, d + 1, t);
            }
    });
    double cost = 0;
    int minutes = 0;
    const double planMs = Bench::BestMs(10, [&] { Mkcommc::CalcPlanCost(-1, cost, minutes); });
    std::printf("%-28s %9.2f ms   %-24s %9.2f ms   ratio %.2f\n", "CalcPlanCost (month)", planMs,
                "walk of the same cells", walkMs, planMs / walkMs);
    std::printf("planned cost %.0f yen, %d minutes (%d)\n", cost, minutes, sink & 1);

    benchRepaintLookups(dir.path() + QStringLiteral("/bench/"));

    fillStaff(StaffCount + 1, LargeStaffCount);
    benchSetMonth();
    std::printf("memory: peak %.1f MB, now %.1f MB\n", double(statusKb("VmHWM")) / 1024,
                double(statusKb("VmRSS")) / 1024);

    ConfigBuffer->SetCalendar(nullptr);
    Confbuf::FreeConfigBuffer();
    Confkoyomi::FreeKoyomi();
    Databuf::FreeQelDataBuffer();
    Bench::CloseSeedDatabase();
    return 0;
}
