// The start-up of the plan screen benchmarks.
#pragma once

// The start-up of the plan screen benchmarks: a data root with the seed
// database, the services of the plan screens in their start-up order, and an
// exec that fills the shop inside one transaction.

#include "bench/BenchUtil.h"
#include "foundation/Captions.h"
#include "foundation/Confbuf.h"
#include "foundation/Confcomm.h"
#include "foundation/Confkoyomi.h"
#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Mkutil2.h"
#include "foundation/Mkutil3.h"
#include "planning/Kkeikakucomm.h"
#include "platform/Paths.h"
#include "platform/Seams.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <span>

namespace Bench {

// False when the data root could not be made.
inline bool StartPlanning(QTemporaryDir &dir)
{
    if (!UseDataRoot(dir))
        return false;
    Seams::SetMessageResponder([](const Seams::Message &) { return int(Seams::IdYes); });
    Mkcomm::InitMKCommon();
    Mkutil3::InitKickAndKill();
    Dbunit::InitDatabase(Paths::DatDir() + QStringLiteral("kelmora.bin"));
    Must(Dbunit::QelDatabaseOpenDatabase(), "opening the database");
    Fjutil::InitFJUtilCaptions();
    Mkcommc::InitCaptionManager();
    Mkutil2::RSQCreate(QStringLiteral("QUERYSTR"), QStringLiteral("TEXT"));
    Confcomm::DefaultColorSettings(ColorSettings);
    Databuf::InitQelDataBuffer();
    Confkoyomi::InitKoyomi();
    Koyomi->Open();
    Confbuf::InitConfigBuffer();
    Kkeikakucomm::InitKkeikakucomm();
    CurrentDataFolder = Paths::DatDir();
    return true;
}

// The application of a plan screen benchmark, drawn offscreen, and its
// services started on a fresh data root; a failed start ends the run.
class PlanningRun {
    struct Offscreen {
        Offscreen() { qputenv("QT_QPA_PLATFORM", "offscreen"); }
    };

public:
    PlanningRun(int &argc, char **argv) : App(argc, argv)
    {
        if (!StartPlanning(Dir))
            std::exit(1);
    }

private:
    Offscreen offscreen_; // before App: the platform is chosen when it is made

public:
    QApplication App;
    QTemporaryDir Dir;
};

// Frees the services StartPlanning made, in the reverse order.
inline void StopPlanning()
{
    Kkeikakucomm::FreeKkeikakucomm();
    Confbuf::FreeConfigBuffer();
    Confkoyomi::FreeKoyomi();
    Databuf::FreeQelDataBuffer();
    Mkutil2::RSQDestroy();
    Mkcommc::FreeCaptionManager();
    Fjutil::FreeFJUtilCaptions();
    Dbunit::FreeDatabase();
    Mkutil3::FreeKickAndKill();
    Mkcomm::FreeMKCommon();
}

// The statements that fill a benchmark's shop, each run only while none
// before it failed; Error keeps the first failure.
struct ShopFill {
    QString Error;

    void Exec(const QString &sql, const QVariantList &values = {})
    {
        if (Error.isEmpty())
            static_cast<void>(Database->Execute(sql, values, Error));
    }

    void Sagyo(int no, const QString &name, const QString &mark, int color)
    {
        Exec(QStringLiteral("INSERT INTO M_SAGYO VALUES (?, ?, ?, ?, '', 0, ?)"),
             {no, name, mark, color, no});
    }

    // 9:00 to 18:00 with an hour's rest.
    void DayShift(int no, int color)
    {
        Exec(QStringLiteral("INSERT INTO M_SHIFT VALUES (?, '日勤', '日', "
                            "'0900,1800,1200,1300,,,,,', 60, 10, ?, 2, NULL)"),
             {no, color});
    }

    // 22:00 to 6:00 of the next day.
    void NightShift(int no, int color)
    {
        Exec(QStringLiteral("INSERT INTO M_SHIFT VALUES (?, '夜勤', '夜', '2200,3000,,,,,,,', 0, "
                            "11, ?, 2, NULL)"),
             {no, color});
    }

    // A staff member with one revision from 2023-04-01: shift 3 on Sundays,
    // the weekday shift Monday to Friday, another on Saturdays, and their own
    // work type.
    void Staff(int no, int weekdayShift, int saturdayShift, int mySagyo)
    {
        Exec(QStringLiteral("INSERT INTO M_HITO (HITO_NO, HITO_NAME, FURIGANA, SEIBETSU, "
                            "HAISHIN_NO) VALUES (?, ?, ?, 1, 0)"),
             {no, QStringLiteral("スタッフ%1").arg(no), QStringLiteral("すたっふ%1").arg(no)});
        Exec(QStringLiteral(
                 "INSERT INTO M_HITO_RIREKI (HITO_NO, YYYYMMDD, VALID, KUBUN_NO, YUKYU_LEN, "
                 "YUKYU_KIN, WEEKWORKHOUR, JIKYU_TIME, JIKYU, SUN_SHIFT_NO, MON_SHIFT_NO, "
                 "TUE_SHIFT_NO, WED_SHIFT_NO, THU_SHIFT_NO, FRI_SHIFT_NO, SAT_SHIFT_NO, "
                 "USER_RESTTIME, MYSAGYO_NO, TSUKIBARAI, KEIYAKU_SYMD, KEIYAKU_EYMD) VALUES (?, "
                 "'20230401', 1, 1, 750, 7000, 40, '0000,2400,2400,2400,2400,2400', "
                 "'1000,0,0,0,0,0,1100,0,0,0,0,0,1200,0,0,0,0,0', 3, ?, ?, ?, ?, ?, ?, "
                 "'0,0,0,0,0,0,0', ?, 0, '20230401', '99999999')"),
             {no, weekdayShift, weekdayShift, weekdayShift, weekdayShift, weekdayShift,
              saturdayShift, mySagyo});
    }
};

// The shop of the month screens' benchmarks: the work type "レジ" (2), the
// day and the night shift, and staff 1..staffCount of that work type.
inline void FillCashierShop(int staffCount, int dayShift, int nightShift)
{
    ShopFill fill;
    Database->BeginTrans();
    fill.Sagyo(2, QStringLiteral("レジ"), QStringLiteral("レ"), 65535);
    fill.DayShift(dayShift, 12648384);
    fill.NightShift(nightShift, 16769216);
    for (int h = 1; h <= staffCount; ++h)
        fill.Staff(h, dayShift, nightShift, 2);
    Database->CommitTrans();
    Must(fill.Error.isEmpty(), "filling the shop");
}

// Loads the month and plans every staff member on the days first..last (the
// whole period when last is 0), a night shift now and then.
inline void LoadPlannedMonth(int year, int month, int dayShift, int nightShift, int first = 1,
                             int last = 0)
{
    QString error;
    Must(ConfigBuffer->SetMonth(quint16(year), quint16(month), error), "loading the month");
    if (last <= 0)
        last = ConfigBuffer->DayCount;
    for (int s : ConfigBuffer->HitoList)
        for (int d = first; d <= last; ++d)
            FloatingWindowManager2->ApplyShiftToDay(s, d, -1, (s + d) % 7 ? dayShift : nightShift);
}

// The placing rules' edits of a shift on a day as plain setter calls: the
// state, then the marks and work types of the slots of its time belt map
// (the day's 96 slots, then the next day's).
inline void WriteStraight(int staff, int day, int sagyo,
                          std::span<const int, Fjutil::SlotCount> map, int state)
{
    QelDataBuffer->SetHitoDayState(staff, day, state);
    for (int s = 1; s <= 96; ++s) {
        if (map[s - 1] >= 1) {
            QelDataBuffer->SetHitoKinmu(staff, day, s, 1);
            QelDataBuffer->SetHitoSagyo(staff, day, s, sagyo);
        }
        if (map[95 + s] >= 1) {
            QelDataBuffer->SetHitoKinmu(staff, day + 1, s, -1);
            QelDataBuffer->SetHitoSagyo(staff, day + 1, s, -sagyo);
        }
    }
}

// The plan benchmarks' shop, in one transaction: work types 2 … sagyoCount
// beside the built-in 1, a day and a night shift, and staffCount members on
// the day shift Monday to Friday and the night shift on Saturdays, each with
// a random own work type. The first failure of its statements, or empty.
inline QString FillPlanShop(int staffCount, int sagyoCount, int dayShift, int nightShift,
                            quint32 seed)
{
    QRandomGenerator rng(seed);
    ShopFill fill;
    Database->BeginTrans();
    for (int w = 2; w <= sagyoCount; ++w)
        fill.Sagyo(w, QStringLiteral("作業%1").arg(w), QStringLiteral("作%1").arg(w), 0);
    fill.DayShift(dayShift, 0);
    fill.NightShift(nightShift, 0);
    for (int h = 1; h <= staffCount; ++h)
        fill.Staff(h, dayShift, nightShift, 1 + int(rng.bounded(sagyoCount)));
    Database->CommitTrans();
    return fill.Error;
}

} // namespace Bench
