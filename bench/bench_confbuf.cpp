// Loading a month into the master-data cache (SetMonth) for 300 staff of three
// revisions each and 50 work types, against a plain read of the same query
// rows in the same run; and the planned labour cost of the whole month
// against a plain walk over the same cells of the schedule buffer.

#include "bench/BenchUtil.h"
#include "foundation/Confbuf.h"
#include "foundation/Confkoyomi.h"
#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkcommc.h"
#include "foundation/Mkutil2.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

constexpr int StaffCount = 300;
constexpr int SagyoCount = 50;
constexpr int Year = 2024;
constexpr int Month = 4; // 1 to 30 April with the default closing day

void exec(const QString &sql, const QVariantList &values = {})
{
    QString error;
    if (!Database->Execute(sql, values, error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
}

void fillDatabase()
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
    for (int h = 1; h <= StaffCount; ++h) {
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
    for (int d = 1; d <= 30; d += 7)
        exec(QStringLiteral("INSERT INTO M_HOLIDAY VALUES (?, 1)"),
             {QStringLiteral("202404%1").arg(d, 2, 10, QChar(u'0'))});
    exec(QStringLiteral("INSERT INTO W_GATSUDO (YYYYMM, YOSAN) VALUES (202404, 3000000)"));
    Database->CommitTrans();
}

// Each staff member works about two days in three, eight hours on one or two
// work types; late shifts run past midnight into the next day's row.
void fillPlan()
{
    QRandomGenerator rng(300);
    for (int s = 1; s <= StaffCount; ++s) {
        for (int day = 1; day <= 30; ++day) {
            if (rng.bounded(3) == 0) {
                QelDataBuffer->SetHitoDayState(s, day, rng.bounded(2) ? 3 : 4);
                continue;
            }
            const int start = 1 + rng.bounded(80);
            const int first = 1 + rng.bounded(SagyoCount);
            const int second = 1 + rng.bounded(SagyoCount);
            for (int k = 0; k < 32; ++k) {
                const int w = k < 16 ? first : second;
                const int c = start + k;
                if (c <= 96)
                    QelDataBuffer->SetHitoSagyo(s, day, c, w);
                else
                    QelDataBuffer->SetHitoSagyo(s, day + 1, c - 96, -w);
            }
            QelDataBuffer->SetHitoDayState(s, day, 2);
            QelDataBuffer->SetHitoDayFlag(s, day, int(rng.bounded(3)));
        }
    }
}

// Every row and column of the queries SetMonth runs, read and nothing more.
int plainRead()
{
    const QString start = Fjutil::QuoteYYYYMMDD(QDate(Year, Month, 1));
    const QString end = Fjutil::QuoteYYYYMMDD(QDate(Year, Month, 30));
    const QString before = QStringLiteral("202403"), here = QStringLiteral("202404"),
                  after = QStringLiteral("202405");
    const auto sql = [](const char *key, const QStringList &args = {}) {
        return Confbuf::FormatSql(RSQ->Get(QString::fromLatin1(key)), args);
    };
    const QStringList queries = {
        sql("QM_SEL_SYSTEM", {QStringLiteral("10000"), QStringLiteral("10999")}),
        sql("QR_SEL_WGATSUDO", {QStringLiteral("202404")}),
        sql("QM_SEL_KUBUN"),
        sql("QM_SEL_SHIFT"),
        sql("QR_SEL_HOLIDAY", {start, end}),
        sql("QM_SEL_HOLIDAY2", {start, end}),
        sql("QM_SEL_SAGYO"),
        sql("QR_SEL_HITO", {end, start}),
        sql("QM_SEL_KOYOMI_CHECK", {here, here, here}),
        sql("QM_SEL_KOYOMI_CHECK", {before, before, before}),
        sql("QM_SEL_KOYOMI_CHECK", {after, after, after}),
        sql("QM_SEL_KOYOMI", {before, after}),
    };
    int cells = 0;
    TRecordSet rs(Database);
    QString error;
    for (const QString &q : queries) {
        if (!rs.Open(q, error))
            std::fprintf(stderr, "%s\n", qPrintable(error));
        for (; rs.NotXOF(); rs.MoveNext())
            for (int c = 0; c < rs.FieldCount(); ++c)
                cells += rs.Value(c).isNull() ? 0 : 1;
        rs.Close();
    }
    return cells;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!Bench::UseDataRoot(dir))
        return 1;
    QString error;
    Dbunit::InitDatabase(Paths::DatDir() + QStringLiteral("kelmora.bin"));
    Dbunit::QelDatabaseOpenDatabase();
    Mkutil2::RSQCreate(QStringLiteral("QUERYSTR"), QStringLiteral("TEXT"));
    Databuf::InitQelDataBuffer();
    Confkoyomi::InitKoyomi();
    Koyomi->Open();
    Confbuf::InitConfigBuffer();
    fillDatabase();

    // The first load seeds the calendar; every later one finds it seeded.
    if (!ConfigBuffer->SetMonth(Year, Month, error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    std::printf("month: %lld staff, %lld work types, %d days\n",
                qlonglong(ConfigBuffer->HitoList.size()), qlonglong(ConfigBuffer->SagyoList.size()),
                ConfigBuffer->DayCount);

    int sink = 0;
    const double readMs = Bench::BestMs(10, [&] { sink += plainRead(); });
    const double setMonthMs =
        Bench::BestMs(10, [&] { ConfigBuffer->SetMonth(Year, Month, error); });
    Bench::Report("SetMonth", setMonthMs, "plain read of its rows", readMs, 3.0);

    fillPlan();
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

    Confbuf::FreeConfigBuffer();
    Confkoyomi::FreeKoyomi();
    Databuf::FreeQelDataBuffer();
    Mkutil2::RSQDestroy();
    Dbunit::FreeDatabase();
    return 0;
}
