#include "masters/Hitoservice.h"
#include "platform/Clock.h"
#include "tests/masters/MastersFixture.h"

#include <QScopeGuard>

#include <functional>

namespace {

// The staff service on the open staff buffer, without the staff master's window.
class StaffService : public MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        ConfigHitoBuffer->Open();
        staff = THitoService(ConfigHitoBuffer);
    }
    void TearDown() override
    {
        Clock::SetToday({});
        ConfigHitoBuffer->Close();
        MastersTest::TearDown();
    }
    // A stored member as the staff master reads it back: the keys are those written.
    static TMHito member(int no, const char *name, const char *reading)
    {
        TMHito h = StaffRecord(no, name, reading);
        h.LoadedYYYYMMDD = h.LoadedKeiyakuSYMD = h.YYYYMMDD;
        h.LoadedKeiyakuEYMD = h.KEIYAKU_EYMD;
        return h;
    }
    static TMHito at(TMHito h, const char *date)
    {
        h.YYYYMMDD = h.LoadedYYYYMMDD = QString::fromLatin1(date);
        return h;
    }
    static void store(const TMHito &h, const std::vector<TMHito> &more = {})
    {
        StoreStaff(h, more);
    }
    // The member's history as "date:valid:start-end", oldest first.
    QString history(int hitoNo)
    {
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(
            rs.Open(u"SELECT YYYYMMDD || ':' || VALID || ':' || KEIYAKU_SYMD || '-' || "
                    u"KEIYAKU_EYMD FROM M_HITO_RIREKI WHERE HITO_NO = ? ORDER BY YYYYMMDD"_qs,
                    {hitoNo}, error))
            << error.toStdString();
        QStringList rows;
        for (; rs.NotXOF(); rs.MoveNext())
            rows << rs.Value(0).toString();
        return rows.join(u',');
    }
    // Saves the record the way the screen does once the user agreed.
    THitoService::TResult save(THitoEditMode mode, TMHito &record)
    {
        const THitoService::TResult built = staff.BuildSave(mode, record);
        if (built.Outcome != THitoService::TOutcome::Ready)
            return built;
        return staff.RunSave(mode, record);
    }
    // A row in a table that carries staff numbers, every other column the key.
    void rowFor(const QString &table, int hitoNo, const QString &key)
    {
        TRecordSet rs(Database);
        QString error;
        ASSERT_TRUE(rs.Open(u"PRAGMA table_info(%1)"_qs.arg(table), error)) << error.toStdString();
        QStringList names, values;
        for (; rs.NotXOF(); rs.MoveNext()) {
            const QString name = rs.NVLValue(u"name"_qs);
            names << name;
            values << (name == u"HITO_NO" ? QString::number(hitoNo) : u'\'' + key + u'\'');
        }
        rs.Close();
        exec(u"INSERT INTO %1 (%2) VALUES (%3)"_qs.arg(table, names.join(u','), values.join(u',')));
    }
    void loadLists()
    {
        ASSERT_EQ(staff.LoadStaffList().Outcome, THitoService::TOutcome::Done);
        ConfigHitoBuffer->FilterPreviewList(11);
    }

    // The program's buffer is made by the start-up in SetUp.
    THitoService staff{nullptr};
};

using TOutcome = THitoService::TOutcome;

// A new contract starts today, open-ended, with the shown member's
// conditions; its first revision row stands on its start, valid, and a fixed
// end adds the closing row. The earlier contract keeps its rows.
TEST_F(StaffService, ANewContractsFirstRevisionStandsOnItsStart)
{
    struct Case {
        const char *what;
        const char *end;
        const char *history;
    };
    const Case cases[] = {
        {"open-ended", "99999999",
         "20230401:1:20230401-20240331,20240331:0:20230401-20240331,20240501:1:20240501-99999999"},
        {"fixed-term", "20250331",
         "20230401:1:20230401-20240331,20240331:0:20230401-20240331,20240501:1:20240501-20250331,"
         "20250331:0:20240501-20250331"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(u"DELETE FROM M_HITO_RIREKI"_qs);
        exec(u"DELETE FROM M_HITO"_qs);
        Clock::SetToday(QDate(2024, 5, 1));
        TMHito shown = member(1, "青木", "あおき");
        shown.KEIYAKU_EYMD = shown.LoadedKeiyakuEYMD = u"20240331"_qs;
        shown.Jikyu[0][0] = 1250;
        shown.SYOZOKU = u"販売"_qs;
        TMHito closing = at(shown, "20240331");
        closing.VALID = false;
        store(shown, {closing});

        TMHito contract = THitoService::NewContract(shown);
        EXPECT_EQ(contract.YYYYMMDD, u"20240501"_qs);
        EXPECT_EQ(contract.KEIYAKU_SYMD, u"20240501"_qs);
        EXPECT_EQ(contract.KEIYAKU_EYMD, u"99999999"_qs);
        EXPECT_TRUE(contract.VALID);
        EXPECT_TRUE(contract.LoadedYYYYMMDD.isEmpty() && contract.LoadedKeiyakuSYMD.isEmpty() &&
                    contract.LoadedKeiyakuEYMD.isEmpty());
        contract.KEIYAKU_EYMD = QString::fromLatin1(c.end);
        EXPECT_EQ(save(THitoEditMode::NewContract, contract).Outcome, TOutcome::Done);
        EXPECT_EQ(history(1), QString::fromLatin1(c.history));
        EXPECT_EQ(value(u"SELECT JIKYU FROM M_HITO_RIREKI WHERE YYYYMMDD = '20240501'"_qs)
                      .section(u',', 0, 0),
                  u"1250"_qs);
        EXPECT_TRUE(ConfigHitoBuffer->SyozokuList.contains(u"販売"_qs));
    }
}

// A revision adds a row from its own date and leaves the shown one; a
// correction changes the shown row in place, found by its loaded date even
// when its date moves, and a contract's opening revision keeps its date.
TEST_F(StaffService, RevisionAddsARowAndCorrectionKeepsItsRow)
{
    const TMHito first = member(1, "青木", "あおき");
    const TMHito later = at(first, "20231001");
    EXPECT_TRUE(THitoService::IsDateLocked(first));
    EXPECT_FALSE(THitoService::IsDateLocked(later));

    struct Case {
        const char *what;
        THitoEditMode mode;
        std::function<TMHito(const TMHito &)> start;
        const char *date;
        const char *history;
    };
    const Case cases[] = {
        {"revision", THitoEditMode::Revision, THitoService::Revision, "20240101",
         "20230401:1:20230401-99999999,20231001:1:20230401-99999999,"
         "20240101:1:20230401-99999999"},
        {"correction", THitoEditMode::Correction, THitoService::Correction, "20231101",
         "20230401:1:20230401-99999999,20231101:1:20230401-99999999"},
        {"correction in place", THitoEditMode::Correction, THitoService::Correction, "20231001",
         "20230401:1:20230401-99999999,20231001:1:20230401-99999999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(u"DELETE FROM M_HITO_RIREKI"_qs);
        exec(u"DELETE FROM M_HITO"_qs);
        store(first, {later});
        TMHito r = c.start(later);
        EXPECT_EQ(r.LoadedYYYYMMDD.isEmpty(), c.mode == THitoEditMode::Revision);
        r.YYYYMMDD = QString::fromLatin1(c.date);
        r.YUKYU_LEN = 8;
        r.YUKYU_KIN = 9000;
        EXPECT_EQ(save(c.mode, r).Outcome, TOutcome::Done);
        EXPECT_EQ(history(1), QString::fromLatin1(c.history));
        EXPECT_EQ(value(u"SELECT YUKYU_KIN FROM M_HITO_RIREKI WHERE YYYYMMDD = ?"_qs, {r.YYYYMMDD}),
                  u"9000"_qs);
        EXPECT_EQ(
            value(u"SELECT COUNT(*) FROM M_HITO_RIREKI WHERE YYYYMMDD <> ? AND YUKYU_KIN <> 0"_qs,
                  {r.YYYYMMDD}),
            u"0"_qs)
            << "no other row changes";
    }
}

// Deleting a member takes their history and results in one batch; their
// wage ledger stays, stamped with the moment of the deletion. The member
// leaves both staff lists at the index the screen shows them, and the other
// members stay.
TEST_F(StaffService, DeletingAMemberWithAndWithoutResults)
{
    for (const bool results : {false, true}) {
        SCOPED_TRACE(results ? "with results" : "without results");
        for (const char *table : {"M_HITO", "M_HITO_RIREKI", "M_HITO_JISSEKI", "M_HITO_DAITYO"})
            exec(u"DELETE FROM %1"_qs.arg(QLatin1String(table)));
        Clock::SetToday(QDate(2024, 5, 1));
        store(member(1, "青木", "あおき"));
        const TMHito kato = member(2, "加藤", "かとう");
        store(kato, {at(kato, "20231001")});
        if (results) {
            rowFor(u"M_HITO_JISSEKI"_qs, 2, u"0"_qs);
            rowFor(u"M_HITO_DAITYO"_qs, 2, u"-"_qs);
        }
        loadLists();
        ASSERT_EQ(ConfigHitoBuffer->FilterPreviewList(1), 1); // か行: 加藤 alone, at 0

        const THitoService::TResult asked = staff.BuildDeleteStaff(kato);
        EXPECT_EQ(asked.Outcome, TOutcome::Asks);
        EXPECT_EQ(asked.Text, u"氏名[加藤]の登録を削除してもよろしいですか?"_qs);
        EXPECT_EQ(staff.RunDeleteStaff(0).Outcome, TOutcome::Done);

        EXPECT_EQ(value(u"SELECT COUNT(*) FROM M_HITO WHERE HITO_NO = 2"_qs), u"0"_qs);
        EXPECT_EQ(history(2), QString());
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM M_HITO_JISSEKI"_qs), u"0"_qs);
        EXPECT_EQ(value(u"SELECT COUNT(*) || ':' || COALESCE(MIN(DELETEHITODATE), '') FROM "
                        u"M_HITO_DAITYO"_qs)
                      .left(10),
                  results ? u"1:20240501"_qs : u"0:"_qs);
        EXPECT_EQ(history(1), u"20230401:1:20230401-99999999"_qs);
        EXPECT_EQ(ConfigHitoBuffer->GetPreviewCount(), 0);
        ASSERT_EQ(ConfigHitoBuffer->GetAllPreviewCount(), 1);
        EXPECT_EQ(ConfigHitoBuffer->HitoList.front()->HITO_NO, 1);
    }
}

// What stops an action comes back as a notice when the record breaks a rule
// of the shop, and as an error when the database fails; nothing is left to run.
TEST_F(StaffService, RefusalsAreNoticesAndDatabaseFailuresErrors)
{
    TMHito aoki = member(1, "青木", "あおき");
    aoki.KANRI_NO = u"K1"_qs;
    aoki.KEIYAKU_EYMD = aoki.LoadedKeiyakuEYMD = u"20240331"_qs;
    TMHito closing = at(aoki, "20240331");
    closing.VALID = false;
    store(aoki, {closing});
    loadLists();

    const auto newMember = [this](const char *kanriNo) {
        return [this, kanriNo] {
            TMHito h = THitoService::NewStaff({}, false);
            h.HITO_NAME = u"加藤"_qs;
            h.FURIGANA = u"かとう"_qs;
            h.KANRI_NO = QString::fromLatin1(kanriNo);
            return staff.BuildSave(THitoEditMode::NewStaff, h);
        };
    };
    const auto endMoved = [this, aoki] {
        TMHito r = THitoService::Revision(aoki);
        r.YYYYMMDD = u"20231001"_qs;
        r.KEIYAKU_EYMD = u"20240229"_qs;
        return staff.BuildSave(THitoEditMode::Revision, r);
    };
    struct Case {
        const char *what;
        const char *broken; // a table the database cannot find meanwhile
        std::function<THitoService::TResult()> action;
        TOutcome outcome;
        QString text; // the beginning of the text
    };
    const Case cases[] = {
        {"a management number in use", nullptr, newMember("K1"), TOutcome::Refused,
         u"[K1]は、既存のスタッフの管理番号としてすでに使用されています。"_qs},
        {"the management numbers unreadable", "M_HITO", newMember("K2"), TOutcome::Failed, {}},
        {"a contract over the member's own", nullptr,
         [this, aoki] {
             TMHito h = THitoService::NewContract(aoki);
             h.YYYYMMDD = h.KEIYAKU_SYMD = u"20231001"_qs;
             return staff.BuildSave(THitoEditMode::NewContract, h);
         },
         TOutcome::Refused, u"作成しようとしている契約期間[2023/10/1～ ]は"_qs},
        {"a moved end with the dates unreadable", "M_HITO_RIREKI", endMoved, TOutcome::Failed, {}},
        {"the member's last contract", nullptr,
         [this, aoki] { return staff.BuildDeleteRevision(aoki); }, TOutcome::Refused,
         u"削除しようとしている登録は、氏名[青木]の最後の雇用条件登録です。"_qs},
        {"the contracts uncountable",
         "M_HITO_RIREKI",
         [this, aoki] { return staff.BuildDeleteRevision(aoki); },
         TOutcome::Failed,
         {}},
        {"a history unreadable",
         "M_HITO_RIREKI",
         [this] { return staff.LoadHistory(0); },
         TOutcome::Failed,
         {}},
        {"the staff list unreadable",
         "M_HITO_RIREKI",
         [this] { return staff.LoadStaffList(); },
         TOutcome::Failed,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.broken)
            exec(u"ALTER TABLE %1 RENAME TO BROKEN"_qs.arg(QLatin1String(c.broken)));
        const auto mend = qScopeGuard([&] {
            if (c.broken)
                exec(u"ALTER TABLE BROKEN RENAME TO %1"_qs.arg(QLatin1String(c.broken)));
        });
        messages.clear();
        const THitoService::TResult result = c.action();
        EXPECT_EQ(result.Outcome, c.outcome);
        if (c.text.isEmpty())
            EXPECT_FALSE(result.Text.isEmpty());
        else
            EXPECT_TRUE(result.Text.startsWith(c.text)) << result.Text.toStdString();
        EXPECT_TRUE(ConfigHitoBuffer->SqlList.isEmpty());
        EXPECT_TRUE(messages.isEmpty()) << "the service shows nothing";
    }
    // Every number taken is the shop's limit, told as a notice.
    exec(u"WITH RECURSIVE n(x) AS (SELECT 2 UNION ALL SELECT x + 1 FROM n WHERE x < 30000) "
         u"INSERT INTO M_HITO (HITO_NO, SEIBETSU, HAISHIN_NO) SELECT x, 1, 0 FROM n"_qs);
    const THitoService::TResult full = newMember("")();
    EXPECT_EQ(full.Outcome, TOutcome::Refused);
    EXPECT_EQ(full.Text, u"登録数が上限に達しました。これ以上追加することはできません。"_qs);
}

} // namespace
