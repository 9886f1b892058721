// The seed database with the SQL library and today fixed, for the results.
#pragma once

#include "foundation/Dbunit.h"
#include "platform/Clock.h"
#include "tests/common/TestStartup.h"

#include <gtest/gtest.h>

// The seed database opened as Database, with the SQL library, today fixed.
class ResultsDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startup.Start(TestStartup::Libraries));
        Clock::SetToday(today);
    }
    void TearDown() override
    {
        Clock::SetToday(QDate());
        startup.Stop();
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

    TestStartup startup;
    const QDate today{2025, 3, 10};
};
