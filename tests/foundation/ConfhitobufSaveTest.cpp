/*
 * Exercises the staff buffer's save paths against the fixture database. Each test builds
 * statements with a Builde… or Build… method, checks the statement keys queued in buffer.SqlList,
 * runs the batch with runList, then reads rows back through history, revision or column. Refusals
 * come back in `why`, where Text is for the user and Failed marks an error, while confirmation
 * questions come back in `question`. Within one test every step builds on the rows the earlier
 * batches left, so the steps cannot be reordered. StaffSaves adds brokenRule, which re-parses the
 * history text and checks the contract rules after a batch.
 */
#include "tests/foundation/StaffBufferFixture.h"

#include <map>

namespace {

// `why` and `question` are reused across calls in a test, so tests reset `why = {}` wherever a
// later check reads Text and a stale refusal would mislead it.
class StaffSaves : public StaffBuffer {
protected:
    // The member's history as "date:valid:start-end" lines, by date.
    QString history(int hitoNo)
    {
        // column joins the result rows with commas, as brokenRule's split on ',' relies on.
        // Ordering by YYYYMMDD works because dates are fixed-width eight-digit texts. A fixed-term
        // member therefore reads like "20230401:1:20230401-20240331,20240331:0:20230401-20240331".
        return column(QStringLiteral("SELECT YYYYMMDD || ':' || VALID || ':' || KEIYAKU_SYMD || "
                                     "'-' || KEIYAKU_EYMD FROM M_HITO_RIREKI WHERE HITO_NO = %1 "
                                     "ORDER BY YYYYMMDD")
                          .arg(hitoNo));
    }
    // What must hold of every member's history after any batch; empty when it does.
    QString brokenRule(int hitoNo)
    {
        struct Row {
            QString date;
            bool valid;
            QString start, end;
        };
        std::vector<Row> rows;
        // SkipEmptyParts turns a member with no rows into no rows at all, so a deleted member
        // breaks no rule.
        for (const QString &line : history(hitoNo).split(u',', Qt::SkipEmptyParts)) {
            const QStringList p = line.split(u':');
            // Dates are digits only, so the single '-' in "start-end" splits the period into
            // exactly two parts.
            const QStringList period = p[2].split(u'-');
            rows.push_back({p[0], p[1] == u"1", period[0], period[1]});
        }
        // Rows are grouped into contracts by their start date. The first row seen for a start
        // fixes that contract's end.
        std::map<QString, QString> contracts; // start -> end
        for (const Row &r : rows) {
            // emplace keeps the existing entry on a repeated start. A later row of the same
            // contract with a different end is then caught by the comparison below.
            const auto [it, added] = contracts.emplace(r.start, r.end);
            if (it->second != r.end)
                return QStringLiteral("contract %1 has two ends").arg(r.start);
            // Plain string comparison orders these eight-digit dates correctly, e.g. "20230331" <
            // "20230401".
            if (r.date < r.start)
                return QStringLiteral("row %1 before its contract").arg(r.date);
        }
        for (const auto &[start, end] : contracts) {
            int opening = 0, closing = 0, after = 0;
            for (const Row &r : rows) {
                if (r.start != start)
                    continue;
                // A contract needs exactly one row on its start date. It needs exactly one invalid
                // row on its end date, and no other row on or after the end. For 20230401-20240101
                // with rows 20230401 valid, 20231101 valid and 20240101 invalid: opening 1,
                // closing 1, after 0, so the contract passes.
                opening += r.date == start;
                closing += r.date == end && !r.valid;
                after += r.date >= end && !(r.date == end && !r.valid);
            }
            if (opening != 1)
                return QStringLiteral("contract %1 has no opening row").arg(start);
            // An open-ended contract ("99999999") has no closing row, so only its opening row is
            // checked.
            if (end != u"99999999" && (closing != 1 || after != 0))
                return QStringLiteral("contract %1 is not closed on its end alone").arg(start);
        }
        // Periods are inclusive at both ends, so a contract ending 20240331 and one starting
        // 20240331 overlap. One starting 20240401 does not.
        for (auto a = contracts.begin(); a != contracts.end(); ++a)
            for (auto b = std::next(a); b != contracts.end(); ++b)
                if (a->first <= b->second && b->first <= a->second)
                    return QStringLiteral("contracts %1 and %2 overlap").arg(a->first, b->first);
        return {};
    }
    THitoRefusal why;
    QString question;
    // An ASSERT inside a void helper returns only from runList, not from the test; the test
    // carries on after a failed batch.
    void runList() { ASSERT_TRUE(buffer.ExecuteSqlList(error)) << error.toStdString(); }
    // The stored revision of the date, as the staff master reads it.
    TMHito revision(int hitoNo, const char *date)
    {
        // readBack yields every stored row of the member. ADD_FAILURE is non-fatal, so a missing
        // date yields a default TMHito and the test continues with it.
        for (const TMHito &h : readBack(hitoNo))
            if (h.YYYYMMDD == QLatin1String(date))
                return h;
        ADD_FAILURE() << "no revision " << date;
        return {};
    }
    // Lists the keys of the queued batch in order, so a test can check which statements a build
    // chose before any of them runs.
    QStringList keys() const
    {
        QStringList k;
        for (const TSqlStatement &s : buffer.SqlList)
            k << s.Key();
        return k;
    }
};

// The expected refusal for a revision date the member already has. The date shows without zero
// padding, and the lines break with CRLF.
const QString DupDate =
    QStringLiteral("[2023/10/1]は、すでに条件改定日として登録されています。\r\n"
                   "異なる条件改定日を指定するか、または登録済みの内容を訂正する\r\n"
                   "ようにしてください。");

} // namespace

TEST_F(StaffSaves, OneMemberThroughContractsRevisionsAndDeletions)
{
    // A new member on a fixed-term contract.
    TMHito h = newStaff(-1);
    h.KEIYAKU_EYMD = QStringLiteral("20240331");
    // The build assigns HITO_NO on the caller's record: -1 goes in, and 1 is read back below.
    ASSERT_TRUE(buffer.BuildeSqlInsertHito(h, why));
    // A fixed-term member queues two history inserts. The second is the invalid closing row on the
    // end date, seen as "20240331:0" in the history below.
    EXPECT_EQ(keys(), (QStringList{"QM_INS_HITO", "QM_INS_HITO_RIREKI", "QM_BuildeSqlInsertHito",
                                   "QM_INS_HITO_RIREKI"}));
    runList();
    const int no = h.HITO_NO;
    EXPECT_EQ(no, 1);
    EXPECT_EQ(history(no), "20230401:1:20230401-20240331,20240331:0:20230401-20240331");

    // New conditions from 1 October: the new row carries the contract as it stood.
    TMHito r = revision(no, "20230401");
    // Every new revision here clears LoadedYYYYMMDD first. The correction path,
    // BuildeSqlUpdateHitoRireki, keeps it instead.
    r.LoadedYYYYMMDD.clear();
    r.YYYYMMDD = QStringLiteral("20231001");
    r.KUBUN_NO = 2;
    ASSERT_TRUE(buffer.BuildeSqlInsertHitoRirekiKaitei(r, question, why));
    // 20231001 is a new date for this member, so no confirmation is needed.
    EXPECT_TRUE(question.isEmpty());
    EXPECT_EQ(keys(), (QStringList{"QM_UPD_HITO", "QM_INS_HITO_RIREKI", "QM_UPD_HITO_RIREKI"}));
    runList();
    EXPECT_EQ(history(no), "20230401:1:20230401-20240331,20231001:1:20230401-20240331,"
                           "20240331:0:20230401-20240331");
    // Only the new row gets KUBUN_NO 2; the opening row keeps 0, so new conditions never rewrite
    // earlier revisions.
    EXPECT_EQ(revision(no, "20231001").KUBUN_NO, 2);
    EXPECT_EQ(revision(no, "20230401").KUBUN_NO, 0);

    // Extending the contract from the revision's own date moves only the end,
    // after the user agreed that the typed conditions are not saved.
    r = revision(no, "20231001");
    r.LoadedYYYYMMDD.clear();
    r.KEIYAKU_EYMD = QStringLiteral("20240630");
    r.KUBUN_NO = 3;
    // The date equals an existing revision, so the build returns a question instead of queuing an
    // insert. The typed KUBUN_NO 3 is dropped, as the check for 2 below shows.
    ASSERT_TRUE(buffer.BuildeSqlInsertHitoRirekiKaitei(r, question, why));
    EXPECT_TRUE(question.startsWith(QStringLiteral("[2023/10/1]には既に雇用条件が登録されている")))
        << question.toStdString();
    // The batch deletes the old closing row, rewrites the period on the contract's rows and
    // inserts a new closing row on the new end.
    EXPECT_EQ(keys(),
              (QStringList{"QM_UPD_HITO", "QM_UPD_HITO_RIREKI", "QM_BuildSqlDelInvalidKeiyakuKikan",
                           "QM_BuildeSqlInsertHitoRirekiKaitei", "QM_BuildSqlUpdKeiyakuKikan",
                           "QM_INS_HITO_RIREKI"}));
    runList();
    // The closing row moved from 20240331 to 20240630, and both valid rows carry the new period.
    EXPECT_EQ(history(no), "20230401:1:20230401-20240630,20231001:1:20230401-20240630,"
                           "20240630:0:20230401-20240630");
    EXPECT_EQ(revision(no, "20231001").KUBUN_NO, 2);
    EXPECT_EQ(brokenRule(no), QString());

    // A revision in April, then shortening to the new year from a November revision:
    // the rows from the new end on go.
    r = revision(no, "20231001");
    r.LoadedYYYYMMDD.clear();
    r.YYYYMMDD = QStringLiteral("20240401");
    ASSERT_TRUE(buffer.BuildeSqlInsertHitoRirekiKaitei(r, question, why));
    runList();
    r = revision(no, "20231001");
    r.LoadedYYYYMMDD.clear();
    r.YYYYMMDD = QStringLiteral("20231101");
    r.KEIYAKU_EYMD = QStringLiteral("20240101");
    // Shortening to 20240101 removes the 20240401 revision and the 20240630 closing row, then adds
    // a closing row on 20240101. 20231101 is a new date, so no question is raised.
    ASSERT_TRUE(buffer.BuildeSqlInsertHitoRirekiKaitei(r, question, why));
    EXPECT_TRUE(question.isEmpty());
    runList();
    EXPECT_EQ(history(no), "20230401:1:20230401-20240101,20231001:1:20230401-20240101,"
                           "20231101:1:20230401-20240101,20240101:0:20230401-20240101");
    EXPECT_EQ(brokenRule(no), QString());

    // A second, open-ended contract, then given an end.
    TMHito second = revision(no, "20231101");
    // The second contract starts the day after the first one's 20240101 end, so the periods do not
    // overlap.
    second.YYYYMMDD = second.KEIYAKU_SYMD = QStringLiteral("20240201");
    second.KEIYAKU_EYMD = QStringLiteral("99999999");
    // All three Loaded… fields are cleared, so the record counts as new rather than as an edit of
    // the November row it was copied from.
    second.LoadedYYYYMMDD.clear();
    second.LoadedKeiyakuSYMD.clear();
    second.LoadedKeiyakuEYMD.clear();
    ASSERT_TRUE(buffer.BuildeSqlInsertHitoKeiyaku(second, why));
    // An open-ended contract queues no closing row, only its opening row.
    EXPECT_EQ(keys(), (QStringList{"QM_UPD_HITO", "QM_INS_HITO_RIREKI"}));
    runList();
    r = revision(no, "20240201");
    r.LoadedYYYYMMDD.clear();
    r.YYYYMMDD = QStringLiteral("20240601");
    r.KEIYAKU_EYMD = QStringLiteral("20241231");
    ASSERT_TRUE(buffer.BuildeSqlInsertHitoRirekiKaitei(r, question, why));
    // The fifth queued statement binds, as its third value, the end the contract had before this
    // change: here the open 99999999.
    EXPECT_EQ(buffer.SqlList[4].Values()[2], QVariant(QStringLiteral("99999999")))
        << "the previous end, open";
    runList();
    EXPECT_EQ(history(no), "20230401:1:20230401-20240101,20231001:1:20230401-20240101,"
                           "20231101:1:20230401-20240101,20240101:0:20230401-20240101,"
                           "20240201:1:20240201-20241231,20240601:1:20240201-20241231,"
                           "20241231:0:20240201-20241231");
    EXPECT_EQ(brokenRule(no), QString());
    // `asked` stays empty: every question in this test came back through `question`, and none was
    // shown through the fixture.
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'\n').toStdString();

    // Deleting a revision inside a contract removes that row alone.
    ASSERT_TRUE(buffer.BuildDeleteRireki(revision(no, "20231001"), question, why));
    EXPECT_EQ(question, QStringLiteral("氏名[山田 花子] (契約期間 2023/4/1～2024/1/1) の"
                                       "雇用条件改定日[2023/10/1] の\r\n登録を削除してもよろしい"
                                       "ですか?"));
    runList();
    // From its opening revision the whole second contract goes.
    ASSERT_TRUE(buffer.BuildDeleteRireki(revision(no, "20240201"), question, why));
    EXPECT_EQ(question, QStringLiteral("氏名[山田 花子] (契約期間 2024/2/1～2024/12/31) の"
                                       "全ての登録を削除してもよろしいですか?"));
    runList();
    EXPECT_EQ(history(no), "20230401:1:20230401-20240101,20231101:1:20230401-20240101,"
                           "20240101:0:20230401-20240101");
    // The only contract left is refused, though it has three rows.
    EXPECT_FALSE(buffer.BuildDeleteRireki(revision(no, "20230401"), question, why));
    EXPECT_FALSE(why.Failed);
    EXPECT_EQ(why.Text,
              QStringLiteral("削除しようとしている登録は、氏名[山田 花子]の最後の雇用条件登録です。"
                             "\r\n最後の雇用条件登録を削除するためには、スタッフを削除してください"
                             "。"));
    EXPECT_TRUE(buffer.SqlList.isEmpty());

    // Deleting the member: history and results go, the ledger stays, stamped.
    useNumber(QStringLiteral("M_HITO_DAITYO"), no, QStringLiteral("-"));
    useNumber(QStringLiteral("M_HITO_JISSEKI"), no);
    // BuildDeleteHito returns its confirmation text directly instead of through `question`.
    EXPECT_EQ(buffer.BuildDeleteHito(revision(no, "20230401")),
              QStringLiteral("氏名[山田 花子]の登録を削除してもよろしいですか?"));
    runList();
    EXPECT_EQ(history(no), QString());
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM M_HITO")), "0");
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM M_HITO_JISSEKI")), "0");
    const QString stamp = column(QStringLiteral("SELECT DELETEHITODATE FROM M_HITO_DAITYO"));
    // The ledger row survives with a 14-character text in DELETEHITODATE; typeof below checks that
    // it is stored as text.
    EXPECT_EQ(stamp.size(), 14) << stamp.toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT typeof(DELETEHITODATE) FROM M_HITO_DAITYO")), "text");
}

TEST_F(StaffSaves, ContractPeriodsMayNotOverlap)
{
    TMHito first = newStaff(-1);
    first.KEIYAKU_EYMD = QStringLiteral("20240331");
    // The first contract runs 20230401-20240331; the open one below starts the next day.
    ASSERT_TRUE(buffer.BuildeSqlInsertHito(first, why));
    runList();
    TMHito open = revision(1, "20230401");
    open.YYYYMMDD = open.KEIYAKU_SYMD = QStringLiteral("20240401");
    open.KEIYAKU_EYMD = QStringLiteral("99999999");
    open.LoadedYYYYMMDD.clear();
    ASSERT_TRUE(buffer.BuildeSqlInsertHitoKeiyaku(open, why)) << "touching ends do not overlap";
    runList();

    struct Case {
        const char *start, *end;
        bool passes;
    };
    // Each case tries a period for member 1 against both stored contracts, the fixed one and the
    // open one from 20240401. Only a period ending the day before the first start passes.
    const Case cases[] = {
        {"20220401", "20230331", true},  // before, touching the first
        {"20231001", "20231231", false}, // inside
        {"20220401", "20230630", false}, // across a start
        {"20220401", "20230401", false}, // sharing the first day
        {"20220101", "20220101", false}, // one day
        {"20220101", "20250101", false}, // around
        {"20220101", "99999999", false}, // open, around both
        {"20300101", "99999999", false}, // open, after an open one
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.start) + "-" + c.end);
        // Reset so each case's refusal text is judged on its own.
        why = {};
        TMHito h = revision(1, "20230401");
        h.KEIYAKU_SYMD = QLatin1String(c.start);
        h.KEIYAKU_EYMD = QLatin1String(c.end);
        EXPECT_EQ(buffer.CheckMHitoDupKikan(h, why), c.passes);
        EXPECT_FALSE(why.Failed);
        if (!c.passes) {
            // The refusal begins with the tried start date as GetDateText formats it, e.g.
            // "2022/4/1".
            EXPECT_TRUE(
                why.Text.startsWith(QStringLiteral("作成しようとしている契約期間[%1")
                                        .arg(TConfigHitoBuffer::GetDateText(h.KEIYAKU_SYMD))));
        }
    }

    // Moving the first contract's end: up to the day before the next contract.
    for (const auto &[end, passes] : {std::pair{"20240331", true}, std::pair{"20240401", false}}) {
        TMHito h = revision(1, "20230401");
        h.KEIYAKU_EYMD = QLatin1String(end);
        why = {};
        // why.Text is reset before every call, so an empty Text means the check passed and a
        // non-empty one means it refused.
        EXPECT_EQ(buffer.CheckMHitoDupKikanExpand(why, h), passes) << end;
        EXPECT_EQ(why.Text.isEmpty(), passes);
    }
    // Extending into the next contract is refused with the text for the caller; nothing runs.
    TMHito h = revision(1, "20230401");
    h.LoadedYYYYMMDD.clear();
    h.YYYYMMDD = QStringLiteral("20231001");
    h.KEIYAKU_EYMD = QStringLiteral("20240501");
    // Refused with a message instead of a question, since the user cannot agree their way past an
    // overlap.
    EXPECT_FALSE(buffer.BuildeSqlInsertHitoRirekiKaitei(h, question, why));
    EXPECT_TRUE(why.Text.startsWith(QStringLiteral("契約期間の延長により")))
        << why.Text.toStdString();
    EXPECT_FALSE(why.Failed);
    EXPECT_TRUE(buffer.SqlList.isEmpty()) << "no part of the refused batch is left to run";
}

TEST_F(StaffSaves, ADuplicateDateIsRefusedInEveryMode)
{
    TMHito h = newStaff(-1);
    ASSERT_TRUE(buffer.BuildeSqlInsertHito(h, why));
    runList();
    TMHito r = revision(1, "20230401");
    r.LoadedYYYYMMDD.clear();
    r.YYYYMMDD = QStringLiteral("20231001");
    ASSERT_TRUE(buffer.BuildeSqlInsertHitoRirekiKaitei(r, question, why));
    runList();
    // Row count taken before the refused attempts; it must be unchanged at the end.
    const QString before = column(QStringLiteral("SELECT COUNT(*) FROM M_HITO_RIREKI"));

    // A revision on a date the member has, the end unchanged.
    r = revision(1, "20230401");
    r.LoadedYYYYMMDD.clear();
    r.YYYYMMDD = QStringLiteral("20231001");
    // Without a question the caller could answer, a duplicate date is refused outright, with the
    // exact DupDate text.
    EXPECT_FALSE(buffer.BuildeSqlInsertHitoRirekiKaitei(r, question, why));
    EXPECT_EQ(why.Text, DupDate);
    EXPECT_FALSE(why.Failed);

    // A correction moved onto another revision's date; its own date passes.
    why = {};
    r = revision(1, "20230401");
    // LoadedYYYYMMDD is kept here, so the check treats the record's own stored date as free.
    EXPECT_TRUE(buffer.CheckMHitoDupYmd(why, r));
    r.YYYYMMDD = QStringLiteral("20231001");
    // The correction keeps its loaded date 20230401 but moves onto 20231001, which another row
    // holds.
    EXPECT_FALSE(buffer.BuildeSqlUpdateHitoRireki(r, why));
    EXPECT_EQ(why.Text, DupDate);

    // A new contract from a date the member has: refused as an overlap.
    why = {};
    r = revision(1, "20231001");
    // A new contract starting on 20231001 falls inside the existing 20230401 contract. The overlap
    // check refuses it before the date check is reached.
    r.KEIYAKU_SYMD = r.YYYYMMDD;
    r.LoadedYYYYMMDD.clear();
    EXPECT_FALSE(buffer.BuildeSqlInsertHitoKeiyaku(r, why));
    EXPECT_TRUE(why.Text.startsWith(QStringLiteral("作成しようとしている契約期間")));
    // The buffer tells; it shows nothing itself.
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'\n').toStdString();
    // No refused path above wrote a history row.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM M_HITO_RIREKI")), before);
}

TEST_F(StaffSaves, ManagementNumbersAreUniqueUnlessEmpty)
{
    for (int i = 0; i < 2; ++i) {
        // Both members get empty management numbers from newStaff; empty ones are never compared.
        TMHito h = newStaff(-1);
        ASSERT_TRUE(buffer.BuildeSqlInsertHito(h, why)) << "empty management numbers never clash";
        runList();
    }
    TMHito h = revision(1, "20230401");
    h.KANRI_NO = QStringLiteral("A-1");
    // A correction sets member 1's number, which the uniqueness check must then ignore for member
    // 1 itself.
    ASSERT_TRUE(buffer.BuildeSqlUpdateHitoRireki(h, why));
    runList();
    EXPECT_TRUE(buffer.CheckMHitoDupKanriNo(h, why)) << "its own number";
    TMHito other = revision(2, "20230401");
    other.KANRI_NO = QStringLiteral("A-1");
    // The same number on member 2 is refused, not failed, with a message starting with the number,
    // and nothing is queued.
    EXPECT_FALSE(buffer.BuildeSqlUpdateHitoRireki(other, why));
    EXPECT_FALSE(why.Failed);
    EXPECT_TRUE(why.Text.startsWith(QStringLiteral("[A-1]は、既存のスタッフの管理番号として")));
    EXPECT_TRUE(buffer.SqlList.isEmpty());
}

TEST_F(StaffSaves, QuestionsBeforeSaving)
{
    struct Case {
        const char *name;
        std::function<void(TMHito &)> setUp;
        int answer;
        bool passes;
        std::function<void(const TMHito &)> expect;
    };
    // Each case changes newStaff's defaults and sets the answer the fixture gives to a question.
    // It then says whether the insert goes ahead and what the build left in the record. A Yes lets
    // the build clear the offending value; a No stops the save.
    const std::vector<Case> cases = {
        {"a valid address",
         [](TMHito &h) {
             h.MAIL_ADDR = QStringLiteral("a@b.jp");
             h.HAISHIN_NO = 1;
         },
         Seams::IdNo, true, [](const TMHito &h) { EXPECT_EQ(h.HAISHIN_NO, 1); }},
        {"no address: no mail", [](TMHito &h) { h.HAISHIN_NO = 1; }, Seams::IdNo, true,
         [](const TMHito &h) { EXPECT_EQ(h.HAISHIN_NO, 0); }},
        {"a bad address cleared",
         [](TMHito &h) {
             h.MAIL_ADDR = QStringLiteral("nope");
             h.HAISHIN_NO = 1;
         },
         Seams::IdYes, true,
         [](const TMHito &h) {
             EXPECT_TRUE(h.MAIL_ADDR.isEmpty());
             EXPECT_EQ(h.HAISHIN_NO, 0);
         }},
        {"a bad address kept", [](TMHito &h) { h.MAIL_ADDR = QStringLiteral("nope"); }, Seams::IdNo,
         false, [](const TMHito &h) { EXPECT_EQ(h.MAIL_ADDR, QStringLiteral("nope")); }},
        {"an amount without hours",
         [](TMHito &h) {
             h.YUKYU_LEN = 0.2;
             h.YUKYU_KIN = 5000;
         },
         Seams::IdYes, true, [](const TMHito &h) { EXPECT_EQ(h.YUKYU_KIN, 0); }},
        {"hours without an amount kept", [](TMHito &h) { h.YUKYU_LEN = 8; }, Seams::IdNo, false,
         [](const TMHito &h) { EXPECT_EQ(h.YUKYU_LEN, 8); }},
        {"paid leave in the week without hours",
         [](TMHito &h) { h.ShiftNo = {3, 4, 0, 7, 0, 4, 6}; }, Seams::IdYes, true,
         [](const TMHito &h) {
             // Every entry of 4 becomes 0, while the other shift numbers stay in place.
             EXPECT_EQ(h.ShiftNo, (std::array<int, 7>{3, 0, 0, 7, 0, 0, 6}));
         }},
        {"paid leave in the week kept", [](TMHito &h) { h.ShiftNo[2] = 4; }, Seams::IdNo, false,
         [](const TMHito &h) { EXPECT_EQ(h.ShiftNo[2], 4); }},
        {"paid leave with hours and amount",
         [](TMHito &h) {
             h.ShiftNo[2] = 4;
             h.YUKYU_LEN = 0.25;
             h.YUKYU_KIN = 100;
         },
         Seams::IdNo, true, [](const TMHito &h) { EXPECT_EQ(h.ShiftNo[2], 4); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMHito h = newStaff(-1);
        c.setUp(h);
        // answer and asked belong to the fixture; asked is cleared so each case counts only its
        // own questions.
        answer = c.answer;
        asked.clear();
        EXPECT_EQ(buffer.BuildeSqlInsertHito(h, why), c.passes);
        c.expect(h);
        // A build asks at most one question per save.
        EXPECT_LE(asked.size(), 1);
        if (!c.passes) {
            EXPECT_TRUE(buffer.SqlList.isEmpty()) << "stopped before any statement";
            // HITO_NO still -1 shows that a refused save never took a new number, so numbering
            // comes after the questions.
            EXPECT_EQ(h.HITO_NO, -1);
        }
    }
}

TEST_F(StaffSaves, StaffListKanaRowsAndDepartments)
{
    // The readings cover two kana rows, Latin letters, full-width digits and an empty reading; one
    // department is empty.
    const char *const people[][3] = {
        {"あいだ", "売場", "20230401"}, {"かとう", "倉庫", "20230401"}, {"Abe", "売場", "20230401"},
        {"１２３", "", "20230401"},     {"", "事務", "20230401"},
    };
    for (const auto &p : people) {
        TMHito h = newStaff(-1);
        h.FURIGANA = QString::fromUtf8(p[0]);
        h.SYOZOKU = QString::fromUtf8(p[1]);
        ASSERT_TRUE(buffer.BuildeSqlInsertHito(h, why));
        runList();
    }
    ASSERT_TRUE(buffer.LoadPreviewList(error)) << error.toStdString();
    EXPECT_EQ(buffer.GetAllPreviewCount(), 5);
    // SyozokuList holds each non-empty department once, in the order shown here.
    EXPECT_EQ(buffer.SyozokuList, (QStringList{"事務", "倉庫", "売場"}));

    struct Case {
        int row;
        QStringList readings;
    };
    // FilterPreviewList(row) shows the members whose reading falls in that row and returns how
    // many. The member with an empty reading is shown under every row. Row 10 shows readings that
    // are not kana, and row 11 shows everyone.
    const Case cases[] = {
        {0, {"", "あいだ"}},
        {1, {"", "かとう"}},
        {2, {""}},
        {10, {"", "123", "Abe"}},
        {11, {"", "123", "Abe", "あいだ", "かとう"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(buffer.FilterPreviewList(c.row), c.readings.size());
        QStringList readings;
        for (int i = 0; i < buffer.GetPreviewCount(); ++i)
            readings << buffer.GetPreview(i)->FURIGANA;
        // Full-width digits are made ASCII only for this comparison; the stored reading stays
        // "１２３".
        readings.replaceInStrings(QStringLiteral("１２３"), QStringLiteral("123"));
        readings.sort();
        EXPECT_EQ(readings, c.readings);
    }

    buffer.FilterPreviewList(11);
    TMHito added = newStaff(99);
    added.SYOZOKU = QStringLiteral("売場");
    // 売場 is already listed, so the first call adds nothing. 本部 is new and goes to the end of the
    // list, not into sorted place.
    buffer.AddSyozoku(added);
    added.SYOZOKU = QStringLiteral("本部");
    buffer.AddSyozoku(added);
    EXPECT_EQ(buffer.SyozokuList, (QStringList{"事務", "倉庫", "売場", "本部"}));
    // AddPreview adds to the full list only; the displayed list changes on the next
    // FilterPreviewList.
    buffer.AddPreview(added);
    EXPECT_EQ(buffer.GetAllPreviewCount(), 6);
    EXPECT_EQ(buffer.GetPreviewCount(), 5) << "until filtered again";
    // DeletePreview removes the entry from both lists, so each count drops by one.
    buffer.DeletePreview(0);
    EXPECT_EQ(buffer.GetAllPreviewCount(), 5);
    EXPECT_EQ(buffer.GetPreviewCount(), 4);
}

TEST_F(StaffSaves, RevisionListRefreshesTheStaffLineFromItsFirstValidRow)
{
    TMHito h = newStaff(-1);
    // The opening row is stored invalid. The revision below is the member's only valid row, and
    // the listing refreshes from it.
    h.VALID = false;
    h.KEIYAKU_EYMD = QStringLiteral("20240331");
    ASSERT_TRUE(buffer.BuildeSqlInsertHito(h, why));
    runList();
    TMHito r = revision(1, "20230401");
    r.LoadedYYYYMMDD.clear();
    r.YYYYMMDD = QStringLiteral("20231001");
    r.VALID = true;
    r.SYOZOKU = QStringLiteral("十月から");
    r.HITO_NAME = QStringLiteral("新しい名前");
    ASSERT_TRUE(buffer.BuildeSqlInsertHitoRirekiKaitei(r, question, why));
    runList();

    ASSERT_TRUE(buffer.LoadPreviewList(error)) << error.toStdString();
    ASSERT_EQ(buffer.FilterPreviewList(11), 1);
    // Overwriting the listed department makes the refresh by LoadRirekiList visible.
    buffer.GetPreview(0)->SYOZOKU = QStringLiteral("as listed");
    ASSERT_TRUE(buffer.LoadRirekiList(0, error)) << error.toStdString();
    ASSERT_EQ(buffer.GetRirekiCount(), 3);
    // Newest first: the closing row leads, the current revision follows it.
    EXPECT_EQ(buffer.GetRireki(0)->YYYYMMDD, QStringLiteral("20240331"));
    EXPECT_EQ(buffer.GetRireki(2)->YYYYMMDD, QStringLiteral("20230401"));
    // Reading newest first, the 20240331 closing row is invalid, so the first valid row is
    // 20231001. Its department and date replace the preview's.
    EXPECT_EQ(buffer.GetPreview(0)->SYOZOKU, QStringLiteral("十月から"));
    EXPECT_EQ(buffer.GetPreview(0)->YYYYMMDD, QStringLiteral("20231001"));
    // DeleteRireki removes the entry from the loaded list; the count drops from 3 to 2.
    buffer.DeleteRireki(0);
    EXPECT_EQ(buffer.GetRirekiCount(), 2);

    // A row that cannot be read leaves no partial history, and says why.
    exec(QStringLiteral("UPDATE M_HITO_RIREKI SET KUBUN_NO = 'x' WHERE YYYYMMDD = '20231001'"));
    error.clear();
    EXPECT_FALSE(buffer.LoadRirekiList(0, error));
    EXPECT_EQ(buffer.GetRirekiCount(), 0);
    EXPECT_FALSE(error.isEmpty());
    // Clearing an already empty list is allowed and leaves it empty.
    buffer.ClearRirekiList();
    EXPECT_EQ(buffer.GetRirekiCount(), 0);
}

TEST_F(StaffSaves, ANewOpenEndedMemberOnAReusedNumberClearsItFirst)
{
    TMHito h = newStaff(-1);
    ASSERT_TRUE(buffer.BuildeSqlInsertHito(h, why));
    // An open-ended member queues no closing-row insert. The batch is never run, so numbers 1 and
    // 2 are still free for staffRange below.
    EXPECT_EQ(keys(), (QStringList{"QM_INS_HITO", "QM_INS_HITO_RIREKI", "QM_BuildeSqlInsertHito"}));

    // With 30000 taken the limit is reached, so the lowest free number, 3, is reused. The batch
    // must first clear rows left under that number.
    staffRange(1, 2);
    staffRange(30000, 30000);
    h = newStaff(-1);
    ASSERT_TRUE(buffer.BuildeSqlInsertHito(h, why));
    EXPECT_EQ(h.HITO_NO, 3);
    EXPECT_EQ(keys(), (QStringList{"QM_DEL_HITO_FOR_INS", "QM_INS_HITO", "QM_INS_HITO_RIREKI",
                                   "QM_BuildeSqlInsertHito"}));
    runList();
    EXPECT_EQ(history(3), "20230401:1:20230401-99999999");
}
