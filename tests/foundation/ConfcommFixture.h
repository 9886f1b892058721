// The seed database with the SQL library and the message helper, for the master-data layer.
#pragma once

#include "foundation/Dbunit.h"
#include "platform/Seams.h"
#include "tests/common/TestStartup.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// The seed database, open, with the SQL library and the message helper; every
// question is recorded and answered with `answer`.
class SeedWithSql : public ::testing::Test {
protected:
    void SetUp() override
    {
        Seams::SetMessageResponder([this](const Seams::Message &m) {
            asked << m.text;
            return answer;
        });
        ASSERT_TRUE(startup.Start(TestStartup::Messages));
        rs = std::make_unique<TRecordSet>(Database);
    }
    void TearDown() override
    {
        rs.reset();
        startup.Stop();
        Seams::SetMessageResponder({});
    }
    void exec(const QString &sql)
    {
        QString error;
        ASSERT_TRUE(Database->Execute(sql, error)) << error.toStdString();
    }
    // The first column of every row, joined by commas.
    QString column(const QString &sql)
    {
        TRecordSet q(Database);
        QString error;
        EXPECT_TRUE(q.Open(sql, error)) << error.toStdString();
        QStringList values;
        for (; q.NotXOF(); q.MoveNext())
            values << (q.Value(0).isNull() ? QStringLiteral("NULL") : q.Value(0).toString());
        return values.join(u',');
    }
    // A staff history row with the given employment type, weekday patterns
    // (Sunday first), own work type and allowance column.
    void staffRow(int hito, const char *date, int kubun, const std::array<int, 7> &shifts,
                  int sagyo, const QString &teate = QStringLiteral("NULL"), int valid = 1)
    {
        exec(
            QStringLiteral(
                "INSERT INTO M_HITO_RIREKI (HITO_NO, YYYYMMDD, VALID, KUBUN_NO, YUKYU_LEN, "
                "YUKYU_KIN, "
                "WEEKWORKHOUR, JIKYU_TIME, JIKYU, TEATE, SUN_SHIFT_NO, MON_SHIFT_NO, TUE_SHIFT_NO, "
                "WED_SHIFT_NO, THU_SHIFT_NO, FRI_SHIFT_NO, SAT_SHIFT_NO, USER_RESTTIME, "
                "MYSAGYO_NO, "
                "TSUKIBARAI, KEIYAKU_SYMD, KEIYAKU_EYMD) VALUES (%1, '%2', %3, %4, 0, 0, 999, '', "
                "'', "
                "%5, %6, %7, %8, %9, %10, %11, %12, '', %13, 1, '20000101', '99999999')")
                .arg(hito)
                .arg(QLatin1String(date))
                .arg(valid)
                .arg(kubun)
                .arg(teate)
                .arg(shifts[0])
                .arg(shifts[1])
                .arg(shifts[2])
                .arg(shifts[3])
                .arg(shifts[4])
                .arg(shifts[5])
                .arg(shifts[6])
                .arg(sagyo));
    }

    TestStartup startup;
    TestHome &home = startup.home;
    std::unique_ptr<TRecordSet> rs;
    TSqlStatements sql;
    QString error;
    QStringList asked;
    int answer = Seams::IdYes;
};
