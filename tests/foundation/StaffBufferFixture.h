// The seed database with an open staff edit buffer.
#pragma once

#include "foundation/Confhitobuf.h"
#include "tests/foundation/ConfcommFixture.h"

#include <vector>

// The seed database with an open staff edit buffer.
class StaffBuffer : public SeedWithSql {
protected:
    void SetUp() override
    {
        SeedWithSql::SetUp();
        buffer.Open();
        // The questions before a save go where the screen would put them.
        buffer.AskYes = [this](const QString &question) {
            asked << question;
            return answer == Seams::IdYes;
        };
    }
    void TearDown() override
    {
        buffer.Close();
        SeedWithSql::TearDown();
    }

    void run(TSqlStatements statements)
    {
        QString failure;
        ASSERT_TRUE(Fjutil::ExecuteSQLListTrans(statements, failure)) << failure.toStdString();
    }
    // Every history row of the staff member, read as the staff master reads it.
    std::vector<TMHito> readBack(int hitoNo)
    {
        std::vector<TMHito> rows;
        TRecordSet q(Database);
        QString failure;
        EXPECT_TRUE(q.Open(TSqlStatement("QM_LoadRirekiList", {hitoNo}), failure))
            << failure.toStdString();
        for (; q.NotXOF(); q.MoveNext()) {
            TMHito h;
            buffer.ReadHito(q, h);
            rows.push_back(h);
        }
        return rows;
    }
    // A row in a table that carries staff numbers, every other column 0.
    void useNumber(const QString &table, int hitoNo, const QString &key = QStringLiteral("0"))
    {
        TRecordSet q(Database);
        QString failure;
        ASSERT_TRUE(q.Open(QStringLiteral("PRAGMA table_info(%1)").arg(table), failure));
        QStringList names, values;
        for (; q.NotXOF(); q.MoveNext()) {
            const QString name = q.NVLValue(QStringLiteral("name"));
            names << name;
            values << (name == u"HITO_NO" ? QString::number(hitoNo) : u'\'' + key + u'\'');
        }
        q.Close();
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(table, names.join(u','), values.join(u',')));
    }
    void staffRange(int from, int to)
    {
        exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT %1 UNION ALL SELECT x + 1 FROM n "
                            "WHERE x < %2) INSERT INTO M_HITO (HITO_NO, SEIBETSU, HAISHIN_NO) "
                            "SELECT x, 1, 0 FROM n")
                 .arg(from)
                 .arg(to));
    }
    // A new record as saved the first time: the keys read back equal those written.
    static TMHito stored(TMHito h)
    {
        h.LoadedYYYYMMDD = h.YYYYMMDD;
        h.LoadedKeiyakuSYMD = h.KEIYAKU_SYMD;
        h.LoadedKeiyakuEYMD = h.KEIYAKU_EYMD;
        return h;
    }

    TConfigHitoBuffer buffer;
};

inline TMHito newStaff(int no)
{
    TMHito h;
    TConfigHitoBuffer::ClearHito(h);
    h.HITO_NO = no;
    h.HITO_NAME = QStringLiteral("山田 花子");
    h.FURIGANA = QStringLiteral("やまだ はなこ");
    h.YYYYMMDD = h.KEIYAKU_SYMD = QStringLiteral("20230401");
    return h;
}

inline TKinmuTime workTime(const char *start, const char *end,
                           std::initializer_list<const char *> rests)
{
    TKinmuTime t;
    t.Start = QString::fromLatin1(start);
    t.End = QString::fromLatin1(end);
    int i = 0;
    for (auto it = rests.begin(); it != rests.end(); it += 2, ++i) {
        t.RestStart[i] = QString::fromLatin1(*it);
        t.RestEnd[i] = QString::fromLatin1(*(it + 1));
    }
    return t;
}
