// The annual labour-cost view for a year of 300 staff: every month planned
// and saved, a result row for every staff member and day, a budget for every
// month. Computing and drawing the year against the twelve plain month loads
// (LoadPlanMonth) whose data it reads.

#include "bench/BenchUtil.h"
#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Confkoyomi.h"
#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Extgrids.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Captions.h"
#include "foundation/Mkutil2.h"
#include "foundation/Mkutil3.h"
#include "planning/Kkeikakucomm.h"
#include "planning/Scmonthdlg.h"
#include "planning/Scnenkan.h"
#include "platform/Paths.h"
#include "platform/Seams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>

namespace {

constexpr int StaffCount = 300;
constexpr int SagyoCount = 20;
constexpr int Year = 2024;
constexpr int DayShift = 10;

QString FillError;

void exec(const QString &sql, const QVariantList &values = {})
{
    if (FillError.isEmpty())
        static_cast<void>(Database->Execute(sql, values, FillError));
}

void fillShop()
{
    Database->BeginTrans();
    for (int w = 2; w <= SagyoCount; ++w)
        exec(QStringLiteral("INSERT INTO M_SAGYO VALUES (?, ?, ?, 0, '', 0, ?)"),
             {w, QStringLiteral("作業%1").arg(w), QStringLiteral("作%1").arg(w), w});
    exec(QStringLiteral("INSERT INTO M_SHIFT VALUES (?, '日勤', '日', '0900,1800,1200,1300,,,,,', "
                        "60, 10, 0, 2, NULL)"),
         {DayShift});
    for (int h = 1; h <= StaffCount; ++h) {
        exec(QStringLiteral("INSERT INTO M_HITO (HITO_NO, HITO_NAME, FURIGANA, SEIBETSU, "
                            "HAISHIN_NO) VALUES (?, ?, ?, 1, 0)"),
             {h, QStringLiteral("スタッフ%1").arg(h), QStringLiteral("すたっふ%1").arg(h)});
        exec(QStringLiteral(
                 "INSERT INTO M_HITO_RIREKI (HITO_NO, YYYYMMDD, VALID, KUBUN_NO, YUKYU_LEN, "
                 "YUKYU_KIN, WEEKWORKHOUR, JIKYU_TIME, JIKYU, SUN_SHIFT_NO, MON_SHIFT_NO, "
                 "TUE_SHIFT_NO, WED_SHIFT_NO, THU_SHIFT_NO, FRI_SHIFT_NO, SAT_SHIFT_NO, "
                 "USER_RESTTIME, MYSAGYO_NO, TSUKIBARAI, KEIYAKU_SYMD, KEIYAKU_EYMD) VALUES (?, "
                 "'20230401', 1, 1, 750, 7000, 40, '0000,2400,2400,2400,2400,2400', "
                 "'1000,0,0,0,0,0,1100,0,0,0,0,0,1200,0,0,0,0,0', 3, ?, ?, ?, ?, ?, 3, "
                 "'0,0,0,0,0,0,0', ?, 0, '20230401', '99999999')"),
             {h, DayShift, DayShift, DayShift, DayShift, DayShift, 1 + h % SagyoCount});
    }
    for (QDate d(Year, 1, 1); d.year() == Year; d = d.addDays(1))
        for (int h = 1; h <= StaffCount; ++h)
            exec(QStringLiteral(
                     "INSERT INTO M_HITO_JISSEKI (HITO_NO, YYYYMMDD, JFLAG, JJIKYUTYPE, JKUBUN, "
                     "JKINMUSUM, JKYUKEISUM, JJITSUDOSUM, JFLAG_DATE, JISSEKI_DATE, "
                     "NEED_SAIKEISAN, KINTAI_HEI, KINTAI_KYU1, KINTAI_KYU2, KINTAI_YUKYU, "
                     "SASIHIKISIKYU) VALUES (?, ?, 1, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, NULL, "
                     "8000)"),
                 {h, d.toString(QStringLiteral("yyyyMMdd"))});
    for (int m = 1; m <= 12; ++m)
        exec(QStringLiteral("INSERT INTO W_GATSUDO (YYYYMM, YOSAN) VALUES (?, ?)"),
             {Year * 100 + m, 40000000 + m * 100000});
    Database->CommitTrans();
    Bench::Must(FillError.isEmpty(), qPrintable(FillError));
}

// Every month planned by the weekly patterns and saved.
void planYear()
{
    TMoreStringGrid grid;
    for (int m = 1; m <= 12; ++m) {
        Bench::Must(LoadPlanMonth(Year, m), "LoadPlanMonth");
        grid.SetRowCount(1 + int(ConfigBuffer->HitoList.size()));
        grid.SetColCount(1 + ConfigBuffer->DayCount);
        FloatingWindowManager2->ApplyWeeklyPatternAll(&grid);
        Bench::Must(SavePlanMonth(true), "SavePlanMonth");
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!Bench::UseDataRoot(dir))
        return 1;
    Seams::SetMessageResponder([](const Seams::Message &) { return int(Seams::IdYes); });
    Mkcomm::InitMKCommon();
    Mkutil3::InitKickAndKill();
    Dbunit::InitDatabase(Paths::DatDir() + QStringLiteral("kelmora.bin"));
    Bench::Must(Dbunit::QelDatabaseOpenDatabase(), "opening the database");
    Fjutil::InitFJUtilCaptions();
    Mkcommc::InitCaptionManager();
    Mkutil2::RSQCreate(QStringLiteral("QUERYSTR"), QStringLiteral("TEXT"));
    Databuf::InitQelDataBuffer();
    Confkoyomi::InitKoyomi();
    Koyomi->Open();
    Confbuf::InitConfigBuffer();
    Kkeikakucomm::InitKkeikakucomm();
    Confcomm::DefaultColorSettings(ColorSettings);
    CurrentDataFolder = Paths::DatDir();
    fillShop();
    planYear();
    Bench::Must(LoadPlanMonth(Year, 6), "LoadPlanMonth");

    const double loadsMs = Bench::BestMs(3, [] {
        for (int m = 1; m <= 12; ++m)
            LoadPlanMonth(Year, m);
        LoadPlanMonth(Year, 6);
    });
    TFrmNenkan view;
    view.resize(1200, 760);
    view.show();
    auto *show = view.findChild<QAbstractButton *>(QStringLiteral("SpbShow"));
    const double viewMs = Bench::BestMs(3, [&] {
        show->click();
        view.grab();
    });
    std::printf("year: %d staff, budget %.0f, planned %.0f, actual %.0f\n", StaffCount,
                NenkanCounter->SumYosan, NenkanCounter->SumYotei, NenkanCounter->SumJisseki);
    Bench::Report("SpbShowClick (year)", viewMs, "12 LoadPlanMonth", loadsMs, 1.2);

    Kkeikakucomm::FreeKkeikakucomm();
    Confbuf::FreeConfigBuffer();
    Confkoyomi::FreeKoyomi();
    Databuf::FreeQelDataBuffer();
    Scnenkan::FreeNenkanCounter();
    Mkutil2::RSQDestroy();
    Mkcommc::FreeCaptionManager();
    Fjutil::FreeFJUtilCaptions();
    Dbunit::FreeDatabase();
    Mkutil3::FreeKickAndKill();
    Mkcomm::FreeMKCommon();
    return 0;
}
