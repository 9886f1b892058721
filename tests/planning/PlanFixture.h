// A small shop with work types, shifts and staff for the plan rules.
#pragma once

// A small shop for the plan rules and the month's loading and saving, on the
// month cache fixture: September 2005 (30 days, so day row 31 is 1 October),
// work types 5 "レジ" and 6 "品出し", staff 1 and 2 available all month, staff
// 3 no longer available from 16 September, and a few shift patterns.

#include "foundation/Captions.h"
#include "foundation/Confcomm.h"
#include "foundation/Fjutil.h"
#include "foundation/Mkutil3.h"
#include "planning/Khitokeikaku.h"
#include "planning/Kkeikakucomm.h"
#include "planning/Scshift.h"
#include "tests/foundation/MonthCacheFixture.h"

#include <QDateTime>

class PlanTest : public MonthCache {
protected:
    // Shift patterns of the shop.
    static constexpr int Night = 10; // 22:00-26:00
    static constexpr int Day = 11;   // 09:00-17:00
    static constexpr int Late = 12;  // 16:00-24:00
    static constexpr int Early = 13; // 01:00-05:00
    static constexpr int Long = 14;  // 22:00-33:15 (09:15 of the next day)
    static constexpr int Rest = 3;   // built-in day off
    static constexpr int PaidLeave = 4;
    static constexpr int Regi = 5;
    static constexpr int Shina = 6;

    void SetUp() override
    {
        MonthCache::SetUp();
        Seams::SetMessageResponder([this](const Seams::Message &m) {
            messages.append(m.text);
            kinds.append(m.kind);
            if (m.kind == Seams::MessageKind::Query || m.kind == Seams::MessageKind::QueryEx)
                return answers.isEmpty() ? int(Seams::IdYes) : answers.takeFirst();
            return int(Seams::IdOk);
        });
        Fjutil::InitFJUtilCaptions();
        Mkcommc::InitCaptionManager();
        Mkutil3::InitKickAndKill();
        KickAndKill->SetReadyTimeout(0);
        Kkeikakucomm::InitKkeikakucomm();
        CurrentDataFolder = home.Dat();
        addSagyo(Regi, QStringLiteral("レジ"), 1);
        addSagyo(Shina, QStringLiteral("品出し"), 2);
        addShift(Night, QStringLiteral("夜"), QStringLiteral("2200"), QStringLiteral("2600"));
        addShift(Day, QStringLiteral("日"), QStringLiteral("0900"), QStringLiteral("1700"));
        addShift(Late, QStringLiteral("遅"), QStringLiteral("1600"), QStringLiteral("2400"));
        addShift(Early, QStringLiteral("早"), QStringLiteral("0100"), QStringLiteral("0500"));
        addShift(Long, QStringLiteral("長"), QStringLiteral("2200"), QStringLiteral("3315"));
        addHito(1, QStringLiteral("山田"), QStringLiteral("ヤマダ"));
        addHito(2, QStringLiteral("佐藤"), QStringLiteral("サトウ"));
        addHito(3, QStringLiteral("鈴木"), QStringLiteral("スズキ"));
        addRireki(
            {.hitoNo = 1, .ymd = QStringLiteral("20050101"), .yukyuLen = 800, .mySagyo = Regi});
        addRireki({.hitoNo = 2, .ymd = QStringLiteral("20050101"), .mySagyo = Shina});
        addRireki({.hitoNo = 3, .ymd = QStringLiteral("20050101"), .mySagyo = Regi});
        addRireki({.hitoNo = 3, .ymd = QStringLiteral("20050915"), .valid = 0, .mySagyo = Regi});
    }
    void TearDown() override
    {
        Kkeikakucomm::FreeKkeikakucomm();
        Mkutil3::FreeKickAndKill();
        Mkcommc::FreeCaptionManager();
        Fjutil::FreeFJUtilCaptions();
        CurrentDataFolder.clear();
        MonthCache::TearDown();
    }

    void addShift(int no, const QString &kigo, const QString &start, const QString &end,
                  int bunrui = 2)
    {
        TKinmuTime t;
        t.Start = start;
        t.End = end;
        exec(QStringLiteral(
                 "INSERT INTO M_SHIFT (SHIFT_NO, SHIFT_NAME, SHIFT_KIGO, TIMEBELT, RESTTIME, "
                 "DISP_SEQ, COLOR, BUNRUI) VALUES (?, ?, ?, ?, 0, ?, 0, ?)"),
             {no, kigo, kigo, Fjutil::KinmuTimeToText(t), no, bunrui});
    }
    void loadSeptember() { load(2005, 9); }

    QList<Seams::MessageKind> kinds;
    QList<int> answers; // for the questions, in order; Yes when empty

    TFloatingWindowManager2 &rules() { return *FloatingWindowManager2; }
    TQelDataBuffer &buf() { return *QelDataBuffer; }

    // The slots of the day holding the value, as "first-last" runs.
    QString runs(int (TQelDataBuffer::*get)(int, int, int) const, int staff, int day, int value)
    {
        QStringList found;
        for (int s = 1; s <= 96; ++s) {
            if ((buf().*get)(staff, day, s) != value)
                continue;
            int e = s;
            while (e < 96 && (buf().*get)(staff, day, e + 1) == value)
                ++e;
            found << QStringLiteral("%1-%2").arg(s).arg(e);
            s = e;
        }
        return found.join(u',');
    }
    QString sagyoRuns(int staff, int day, int value)
    {
        return runs(&TQelDataBuffer::GetHitoSagyo, staff, day, value);
    }
    QString kinmuRuns(int staff, int day, int value)
    {
        return runs(&TQelDataBuffer::GetHitoKinmu, staff, day, value);
    }
};

// The shop of PlanTest with the default colours and the palette open, as the
// plan views need them; the palette is closed and the staff info dialog
// released afterwards.
class PaletteTest : public PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        Confcomm::DefaultColorSettings(ColorSettings);
        Khitokeikaku::CreatePalette();
    }
    void TearDown() override
    {
        FloatingWindowManager2->Close();
        Khitokeikaku::FreePalette();
        Scshift::SetStaffInfoHook({});
        PlanTest::TearDown();
    }
};
