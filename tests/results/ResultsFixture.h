#pragma once

#include "foundation/Dbunit.h"
#include "foundation/Mkutil2.h"
#include "platform/Clock.h"
#include "tests/common/TestHome.h"

#include <gtest/gtest.h>

// The seed database opened as Database, with the SQL library, today fixed.
class ResultsDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dbunit::InitDatabase(home.Dat() + QStringLiteral("kelmora.bin"));
        ASSERT_TRUE(Dbunit::QelDatabaseOpenDatabase());
        Mkutil2::RSQCreate(QStringLiteral("QUERYSTR"), QStringLiteral("TEXT"));
        Clock::SetToday(today);
    }
    void TearDown() override
    {
        Clock::SetToday(QDate());
        Mkutil2::RSQDestroy();
        Dbunit::FreeDatabase();
    }

    void execute(const QString &sql, const QVariantList &values = {})
    {
        QString error;
        ASSERT_TRUE(Database->Execute(sql, values, error)) << error.toStdString();
    }

    // Every column of every row of a table, in the given order.
    QStringList dump(const QString &table, const QString &order)
    {
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(
            rs.Open(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order), error))
            << error.toStdString();
        QStringList rows;
        for (; rs.IsOpen() && !rs.IsEOF(); rs.MoveNext()) {
            QStringList cells;
            for (int c = 0; c < rs.FieldCount(); ++c) {
                const QVariant v = rs.Value(c);
                cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            }
            rows << cells.join(u'|');
        }
        return rows;
    }

    TestHome home;
    const QDate today{2025, 3, 10};
};
