// A small shop on the seed database with the month caches loaded.
#pragma once

// A small shop on the seed database for the month cache, the calendar colours
// and the labour cost: Database open, the SQL texts, the message helper with
// a recording responder, the schedule buffer, the calendar cache and the
// month cache, all made fresh for each test.

#include "foundation/Confbuf.h"
#include "foundation/Confkoyomi.h"
#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"
#include "platform/Seams.h"
#include "tests/common/TestStartup.h"

#include <QVariantList>

#include <gtest/gtest.h>

// The tests name only the fields of a row that matter to them; the others take
// their defaults, as the language says, but GCC warns about each one left out
// of a designated initializer all the same.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// One staff-history row; the defaults are an ordinary valid revision.
struct RirekiRow {
    int hitoNo = 1;
    QString ymd;
    int valid = 1;
    int kubun = 1;
    int yukyuLen = 0; // hours x 100
    int yukyuKin = 0;
    int weekWorkHour = 999;
    QString jikyuTime = QStringLiteral("0000,2400,2400,2400,2400,2400");
    QString jikyu = QStringLiteral("1000,0,0,0,0,0,1200,0,0,0,0,0,1500,0,0,0,0,0");
    QString teate;
    std::array<int, 7> shiftNo{};
    std::array<QString, 7> userTime{};
    QString userRest = QStringLiteral("0,0,0,0,0,0,0");
    QString syozoku;
    int mySagyo = 1;
    int tsukibarai = 0;
};

class MonthCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        Seams::SetMessageResponder([this](const Seams::Message &m) {
            messages.append(m.text);
            return int(Seams::IdOk);
        });
        ASSERT_TRUE(startup.Start(TestStartup::Caches));
    }
    void TearDown() override
    {
        startup.Stop();
        Seams::SetMessageResponder({});
    }

    void exec(const QString &sql, const QVariantList &values = {})
    {
        QString error;
        ASSERT_TRUE(Database->Execute(sql, values, error)) << error.toStdString();
    }
    void setSystem(int sysNo, int value)
    {
        exec(QStringLiteral("UPDATE M_SYSTEM SET VAL = ? WHERE SYS_NO = ?"), {value, sysNo});
    }
    void addSagyo(int no, const QString &name, int seq)
    {
        exec(QStringLiteral("INSERT INTO M_SAGYO (SAGYO_NO, SAGYO_NAME, SAGYO_KIGO, COLOR, NINZU, "
                            "SGROUP_NO, DISP_SEQ) VALUES (?, ?, ?, 0, '', 0, ?)"),
             {no, name, name.left(1), seq});
    }
    void addHito(int no, const QString &name, const QString &furigana,
                 const QString &sikyuHoho = QString())
    {
        exec(QStringLiteral(
                 "INSERT INTO M_HITO (HITO_NO, HITO_NAME, FURIGANA, SEIBETSU, HAISHIN_NO, "
                 "SIKYUHOHO) VALUES (?, ?, ?, 1, 0, ?)"),
             {no, name, furigana, sikyuHoho.isNull() ? QVariant() : QVariant(sikyuHoho)});
    }
    void addRireki(const RirekiRow &r)
    {
        QVariantList v = {r.hitoNo,       r.ymd,
                          r.valid,        r.kubun,
                          r.yukyuLen,     r.yukyuKin,
                          r.weekWorkHour, r.jikyuTime,
                          r.jikyu,        r.teate.isNull() ? QVariant() : QVariant(r.teate)};
        for (int s : r.shiftNo)
            v << s;
        for (const QString &t : r.userTime)
            v << (t.isNull() ? QVariant() : QVariant(t));
        v << r.userRest << (r.syozoku.isNull() ? QVariant() : QVariant(r.syozoku)) << r.mySagyo
          << r.tsukibarai;
        exec(QStringLiteral(
                 "INSERT INTO M_HITO_RIREKI (HITO_NO, YYYYMMDD, VALID, KUBUN_NO, YUKYU_LEN, "
                 "YUKYU_KIN, WEEKWORKHOUR, JIKYU_TIME, JIKYU, TEATE, SUN_SHIFT_NO, MON_SHIFT_NO, "
                 "TUE_SHIFT_NO, WED_SHIFT_NO, THU_SHIFT_NO, FRI_SHIFT_NO, SAT_SHIFT_NO, "
                 "SUN_USER_TIME, MON_USER_TIME, TUE_USER_TIME, WED_USER_TIME, THU_USER_TIME, "
                 "FRI_USER_TIME, SAT_USER_TIME, USER_RESTTIME, SYOZOKU, MYSAGYO_NO, TSUKIBARAI, "
                 "KEIYAKU_SYMD, KEIYAKU_EYMD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                 "?, "
                 "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '20000101', '99999999')"),
             v);
    }
    // SetMonth that must succeed.
    void load(int year, int month)
    {
        QString error;
        ASSERT_TRUE(ConfigBuffer->SetMonth(quint16(year), quint16(month), error))
            << error.toStdString();
    }
    THito version(int day, int hitoNo)
    {
        THito h;
        EXPECT_TRUE(ConfigBuffer->GetHito(day, hitoNo, h)) << "day " << day << " staff " << hitoNo;
        return h;
    }

    TestStartup startup;
    TestHome &home = startup.home;
    QStringList messages;
};
