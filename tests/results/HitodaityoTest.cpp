/*
 * Tests the pay ledger that is built from stored slip rows. The Ledger fixture writes slips
 * directly into M_HITO_JISSEKI and writes ledger rows through THitoDaityoBuf's own insert
 * statements. It then collects the statements for a rebuild in a list, runs that list in one
 * transaction and reads back SIKYU_KIHON for each YYYYMM. A rebuild is always RebuildMonth
 * followed by CalcHalfYearSums on the same list, so the month rows and the year's sum rows are
 * written together. Further tests cover the read-only year view, packing and unpacking of ledger
 * keys, the positions of the year's rows, the sorted staff list, and the column lists that the
 * named SQL statements embed.
 */
#include "results/Hitodaityo.h"

#include "foundation/Fjutil.h"
#include "platform/CommaText.h"
#include "tests/results/ResultsFixture.h"

namespace {

// Slip rows as the slip storage leaves them; only the columns the ledger reads.
struct SlipDay {
    int hito;
    const char *date;
    // In these tests 0 marks a daily slip, 1 a monthly slip and -1 a day without a slip.
    int tsukibarai;
    // 5 is set on every slip the tests expect to count. The 1 and 0 rows are the uncommitted slips
    // and the empty days, and the expected totals leave them out.
    int jflag;
    int payYear, payMonth; // stored pay year
    // This can differ from the pay month. Slips of business month 202503 paid in stored month 4
    // land in ledger row 202504.
    const char *yyyymm;    // business month of the slip
    int kihon;
    double hours;
    const char *name;
};

class Ledger : public ResultsDatabase {
protected:
    // Runs one INSERT per entry. kihon is bound twice, into SIKYU_KIHON and SASIHIKISIKYU, and
    // hours goes into KINTAI_HEI. The pay day is fixed at 25, FURIGANA is left empty and the other
    // flag and sum columns are zero.
    void addSlips(std::initializer_list<SlipDay> days)
    {
        for (const SlipDay &d : days)
            execute(QStringLiteral(
                        "INSERT INTO M_HITO_JISSEKI (HITO_NO, YYYYMMDD, JFLAG, JJIKYUTYPE, JKUBUN, "
                        "JKINMUSUM, JKYUKEISUM, JJITSUDOSUM, JFLAG_DATE, JISSEKI_DATE, "
                        "NEED_SAIKEISAN, TSUKIBARAI, YYYYMM, SIKYUBI_Y, SIKYUBI_M, SIKYUBI_D, "
                        "SIKYU_KIHON, SASIHIKISIKYU, KINTAI_HEI, SIMEI, FURIGANA, KOYOKEITAI) "
                        "VALUES (?, ?, ?, 0, 1, 0, 0, 0, 0, 0, 0, ?, ?, ?, ?, 25, ?, ?, ?, ?, '', "
                        "'パート')"),
                    {d.hito, QString::fromLatin1(d.date), d.jflag, d.tsukibarai,
                     QString::fromLatin1(d.yyyymm), d.payYear, d.payMonth, d.kihon, d.kihon,
                     d.hours, QString::fromUtf8(d.name)});
    }

    // A typed or stored ledger row with a base pay and a name.
    void addLedgerRow(int hito, const QString &yyyymm, qint64 kihon, const QString &name = {})
    {
        // The row goes through the buffer's own insert SQL, so it is stored exactly as the ledger
        // writes rows. DELETEHITODATE "-" is the same marker that every rebuild and load passes
        // in. Amounts[0] is what comes back as SIKYU_KIHON.
        THitoDaityo row;
        row.HITO_NO = hito;
        row.YYYYMM = yyyymm;
        row.DELETEHITODATE = QStringLiteral("-");
        row.Amounts[0] = kihon;
        // Index 17 matches SIMEI's position in GetNameColumns, and index 18 matches FURIGANA's.
        row.Names[17] = name; // SIMEI
        TSqlStatements list;
        buf.AddInsertSql(row, list);
        run(list);
    }

    // The whole list runs as one transaction, and any failure stops the test with the database
    // message.
    void run(TSqlStatements &list)
    {
        QString error;
        ASSERT_TRUE(Fjutil::ExecuteSQLListTrans(list, error)) << error.toStdString();
    }

    // Rebuilds a pay month and its year's sums in one batch, as a commit does.
    void rebuild(int hito, int payYear, int payMonth)
    {
        TSqlStatements list;
        QString error;
        // RebuildMonth takes the month before the stored year. CalcHalfYearSums takes the calendar
        // year, so Payyear converts the stored year first.
        ASSERT_TRUE(buf.RebuildMonth(hito, QStringLiteral("-"), error, list, payMonth, payYear))
            << error.toStdString();
        buf.CalcHalfYearSums(hito, QStringLiteral("-"), list, Payyear(payYear));
        run(list);
    }
    // Example: stored 37 gives 2025, 31 gives 2019 and 17 gives 2005.
    static int Payyear(int stored) { return stored + 1988; }

    // YYYYMM -> SIKYU_KIHON of a member's ledger rows.
    QMap<QString, qint64> ledger(int hito)
    {
        // The map also holds the sum, bonus and adjustment rows under keys such as 2025S1, 2025B1
        // and 2025T2. If the open fails, the IsOpen guard returns an empty map.
        QMap<QString, qint64> rows;
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT YYYYMM, SIKYU_KIHON FROM M_HITO_DAITYO WHERE "
                                           "HITO_NO = ?"),
                            {hito}, error));
        for (; rs.IsOpen() && !rs.IsEOF(); rs.MoveNext())
            rows.insert(rs.NVLValue(QStringLiteral("YYYYMM")),
                        rs.Value(QStringLiteral("SIKYU_KIHON")).toLongLong());
        return rows;
    }

    QString ledgerText(int hito, const QString &yyyymm, const QString &column)
    {
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT * FROM M_HITO_DAITYO WHERE HITO_NO = ? AND "
                                           "YYYYMM = ?"),
                            {hito, yyyymm}, error));
        return rs.IsEOF() ? QStringLiteral("<none>") : rs.NVLValue(column);
    }

    THitoDaityoBuf buf;
};

} // namespace

TEST_F(Ledger, AMonthRowSumsDailySlipsCountsAMonthlySlipOnceAndIgnoresUncommittedOnes)
{
    // Stored pay year 37 is 2025. Daily slips on three days; a monthly slip on
    // 20 days of its period with the same values; an uncommitted monthly
    // slip and a day without a slip.
    addSlips({{1, "20250401", 0, 5, 37, 4, "202504", 8000, 8.0, "山田"},
              {1, "20250402", 0, 5, 37, 4, "202504", 6000, 6.25, "山田"},
              {1, "20250403", 0, 5, 37, 4, "202504", 4000, 4.5, "山田"}});
    // Builds the dates 20250301 to 20250320, zero-padded to two digits. Every slip carries the
    // same monthly pay of 200000.
    for (int d = 1; d <= 20; ++d)
        addSlips({{2, qPrintable(QStringLiteral("202503%1").arg(d, 2, 10, QChar(u'0'))), 1, 5, 37,
                   4, "202503", 200000, 0.0, "佐藤"}});
    // The 999 slip has JFLAG 1. The other row has TSUKIBARAI -1 and JFLAG 0. Neither may reach the
    // ledger.
    addSlips({{2, "20250325", 1, 1, 37, 4, "202503", 999, 0.0, "未確定"},
              {2, "20250326", -1, 0, 37, 4, "000000", 0, 0.0, "なし"}});
    rebuild(1, 37, 4);
    rebuild(2, 37, 4);

    // 8000 + 6000 + 4000. The matching hours are 8 + 6.25 + 4.5 = 18.75.
    EXPECT_EQ(ledger(1).value(QStringLiteral("202504")), 18000);
    EXPECT_EQ(ledgerText(1, QStringLiteral("202504"), QStringLiteral("KINTAI_HEI")).toDouble(),
              18.75);
    // The monthly pay is counted once, not twenty times 200000, and the 999 slip adds nothing.
    EXPECT_EQ(ledger(2).value(QStringLiteral("202504")), 200000);
    EXPECT_EQ(ledgerText(2, QStringLiteral("202504"), QStringLiteral("SIMEI")),
              QStringLiteral("佐藤"));
    EXPECT_EQ(ledgerText(2, QStringLiteral("202504"), QStringLiteral("SASIHIKISIKYU")),
              QStringLiteral("200000"));
    // The sums follow in the same batch.
    EXPECT_EQ(ledger(2).value(QStringLiteral("2025S1")), 200000);
    // April falls in the first half, so the whole 200000 goes to S1 and SS.
    EXPECT_EQ(ledger(2).value(QStringLiteral("2025S2")), 0);
    EXPECT_EQ(ledger(2).value(QStringLiteral("2025SS")), 200000);
    // An empty reading is written as one blank.
    EXPECT_EQ(ledgerText(2, QStringLiteral("202504"), QStringLiteral("FURIGANA")),
              QStringLiteral(" "));
}

TEST_F(Ledger, AMonthOfDailyAndMonthlySlipsAddsBothAndTakesTheNamesOfTheLatestCommittedSlip)
{
    // A monthly slip on five days, a later daily slip and a still later
    // uncommitted one, all paid in April 2025; another member's daily slip.
    for (int d = 1; d <= 5; ++d)
        addSlips({{3, qPrintable(QStringLiteral("2025030%1").arg(d)), 1, 5, 37, 4, "202503", 200000,
                   0.0, "月払"}});
    // Business month 202503 is paid in stored month 4, so all of these slips land in row 202504.
    // The 20250320 slip is uncommitted. Member 4's slip is left out because only member 3 is
    // rebuilt.
    addSlips({{3, "20250310", 0, 5, 37, 4, "202503", 5000, 5.5, "日払"},
              {3, "20250320", 0, 1, 37, 4, "202503", 999, 9.0, "未確定"},
              {4, "20250311", 0, 5, 37, 4, "202503", 7000, 7.0, "別人"}});
    rebuild(3, 37, 4);

    // 200000 monthly + 5000 daily. The hours come only from the daily slip (5.5), because the
    // monthly slips carry 0 and the 9.0 is uncommitted.
    EXPECT_EQ(ledger(3).value(QStringLiteral("202504")), 205000);
    EXPECT_EQ(ledgerText(3, QStringLiteral("202504"), QStringLiteral("KINTAI_HEI")).toDouble(),
              5.5);
    // The latest committed slip is 20250310. The later 20250320 slip does not count because it is
    // uncommitted.
    EXPECT_EQ(ledgerText(3, QStringLiteral("202504"), QStringLiteral("SIMEI")),
              QStringLiteral("日払"));
    // A month without a committed slip has no row, and its old row goes.
    addLedgerRow(3, QStringLiteral("202505"), 1);
    rebuild(3, 37, 5);
    EXPECT_FALSE(ledger(3).contains(QStringLiteral("202505")));
}

TEST_F(Ledger, RebuildingManyMonthsAtOnceWritesTheRowsOfOneMonthAtATime)
{
    // Daily, monthly and mixed months, uncommitted and unpaid days, two pay
    // years, another member's slips that nobody asks for, and a stale row
    // of a month whose slips are gone.
    for (int d = 1; d <= 4; ++d)
        addSlips({{1, qPrintable(QStringLiteral("2025030%1").arg(d)), 1, 5, 37, 4, "202503", 200000,
                   0.0, "月払"},
                  {1, qPrintable(QStringLiteral("2025040%1").arg(d)), 1, 5, 37, 5, "202504", 210000,
                   0.0, "月払"}});
    addSlips({{1, "20250310", 0, 5, 37, 4, "202503", 5000, 5.5, "日払"},
              {1, "20250311", 0, 1, 37, 4, "202503", 999, 9.0, "未確定"},
              {2, "20250401", 0, 5, 37, 4, "202504", 8000, 8.25, "山田"},
              {2, "20250402", 0, 5, 37, 5, "202504", 6000, 6.5, "山田"},
              {2, "20250403", -1, 0, 37, 5, "000000", 0, 0.0, "なし"},
              {2, "20241225", 0, 5, 36, 12, "202412", 7000, 7.0, "山田"},
              {3, "20250401", 0, 5, 37, 4, "202504", 4000, 4.0, "別人"}});
    addLedgerRow(2, QStringLiteral("202506"), 123);
    // The keys include member 2's months 37/6 (only a stale row) and 36/12 (the previous stored
    // year). The first key appears twice, and member 3 is never asked for.
    const std::vector<THitoDaityoBuf::TMonthKey> keys{
        {1, 37, 4}, {1, 37, 5}, {2, 37, 4}, {2, 37, 5}, {2, 37, 6}, {2, 36, 12}, {1, 37, 4}};

    TSqlStatements single, batch;
    QString error;
    for (const auto &k : keys)
        ASSERT_TRUE(buf.RebuildMonth(k.HitoNo, QStringLiteral("-"), error, single, k.PayMonth,
                                     k.StoredPayYear))
            << error.toStdString();
    ASSERT_TRUE(buf.RebuildMonths(keys, QStringLiteral("-"), error, batch)) << error.toStdString();

    // The batch must produce the same statements, in the same order and with the same bound
    // values, as one RebuildMonth per key, including for the repeated key.
    ASSERT_EQ(batch.size(), single.size());
    for (qsizetype i = 0; i < single.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(batch.at(i).Key(), single.at(i).Key());
        EXPECT_EQ(batch.at(i).Values(), single.at(i).Values());
    }
    run(batch);
    const auto rows = ledger(1);
    // 200000 monthly + 5000 daily for pay month 4. The 210000 monthly slips of business month
    // 202504 are paid in month 5.
    EXPECT_EQ(rows.value(QStringLiteral("202504")), 205000);
    EXPECT_EQ(rows.value(QStringLiteral("202505")), 210000);
    EXPECT_EQ(ledgerText(1, QStringLiteral("202504"), QStringLiteral("SIMEI")),
              QStringLiteral("日払"));
    // 202412 comes from stored year 36, and the stale 202506 row is gone. No sum rows exist,
    // because only month rebuilds ran.
    EXPECT_EQ(ledger(2).keys(), (QList<QString>{QStringLiteral("202412"), QStringLiteral("202504"),
                                                QStringLiteral("202505")}));
    EXPECT_EQ(ledgerText(2, QStringLiteral("202504"), QStringLiteral("KINTAI_HEI")).toDouble(),
              8.25);
    // Member 3 has a committed slip but was never keyed, so no row is written for them.
    EXPECT_TRUE(ledger(3).isEmpty());
}

TEST_F(Ledger, PayYearsOnBothSidesOfTheEraChangeLandInTheirOwnYear)
{
    // Stored years 31, 37 and 17 map to 2019, 2025 and 2005, so each row lands under its own
    // calendar year.
    addSlips({{1, "20190425", 0, 5, 31, 4, "201904", 100, 1.0, "a"},
              {1, "20190525", 0, 5, 31, 5, "201905", 200, 1.0, "a"},
              {1, "20250425", 0, 5, 37, 4, "202504", 300, 1.0, "a"},
              {1, "20050425", 0, 5, 17, 4, "200504", 400, 1.0, "a"}});
    rebuild(1, 31, 4);
    rebuild(1, 31, 5);
    rebuild(1, 37, 4);
    rebuild(1, 17, 4);
    const auto rows = ledger(1);
    EXPECT_EQ(rows.value(QStringLiteral("201904")), 100);
    EXPECT_EQ(rows.value(QStringLiteral("201905")), 200);
    // Both 2019 months add up: 100 + 200.
    EXPECT_EQ(rows.value(QStringLiteral("2019SS")), 300);
    EXPECT_EQ(rows.value(QStringLiteral("202504")), 300);
    EXPECT_EQ(rows.value(QStringLiteral("200504")), 400);
}

TEST_F(Ledger, AYearLosingItsLastPayMonthKeepsItsBonusAndAdjustmentRows)
{
    addSlips({{1, "20250425", 0, 5, 37, 4, "202504", 1000, 1.0, "a"}});
    rebuild(1, 37, 4);
    // The bonus and adjustment rows are added after the first rebuild. The second rebuild folds
    // them into SS: 1000 + 50000 - 300 = 50700.
    addLedgerRow(1, QStringLiteral("2025B1"), 50000);
    addLedgerRow(1, QStringLiteral("2025T2"), -300);
    rebuild(1, 37, 4);
    EXPECT_EQ(ledger(1).value(QStringLiteral("2025SS")), 50700);

    // The slip is uncommitted.
    execute(QStringLiteral("UPDATE M_HITO_JISSEKI SET TSUKIBARAI = -1, JFLAG = 1"));
    rebuild(1, 37, 4);
    const auto rows = ledger(1);
    // Row 202504 and every sum row go away. The typed B1 and T2 rows stay.
    EXPECT_EQ(rows.keys(), (QList<QString>{QStringLiteral("2025B1"), QStringLiteral("2025T2")}));
}

TEST_F(Ledger, HalfYearSumsTakeTheirMonthsBonusAndAdjustmentAndTheFirstMonthsNames)
{
    addLedgerRow(1, QStringLiteral("202508"), 200, QStringLiteral("八月"));
    addLedgerRow(1, QStringLiteral("202507"), 100, QStringLiteral("七月"));
    addLedgerRow(1, QStringLiteral("2025B2"), 1000);
    addLedgerRow(1, QStringLiteral("2025T1"), 7);
    addLedgerRow(1, QStringLiteral("2024SS"), 1); // another year stays
    // The second pass checks that running the sums again replaces the rows instead of adding to
    // them.
    for (int pass = 0; pass < 2; ++pass) {
        TSqlStatements list;
        buf.CalcHalfYearSums(1, QStringLiteral("-"), list, 2025);
        run(list);
    }
    const auto rows = ledger(1);
    // S1 has no month rows and takes only T1 (7). S2 is 100 + 200 + 1000 = 1300, and SS is 1307.
    EXPECT_EQ(rows.value(QStringLiteral("2025S1")), 7);
    EXPECT_EQ(rows.value(QStringLiteral("2025S2")), 1300);
    EXPECT_EQ(rows.value(QStringLiteral("2025SS")), 1307);
    EXPECT_EQ(rows.value(QStringLiteral("2024SS")), 1);
    // S1 takes the name of 202507, the year's earliest month row, even though 202507 was inserted
    // after 202508.
    EXPECT_EQ(ledgerText(1, QStringLiteral("2025S1"), QStringLiteral("SIMEI")),
              QStringLiteral("七月"));
}

TEST_F(Ledger, ViewingAYearMapsItsRowsAndWritesNothing)
{
    addLedgerRow(1, QStringLiteral("202501"), 1);
    addLedgerRow(1, QStringLiteral("202506"), 2, QStringLiteral("O'Brien"));
    addLedgerRow(1, QStringLiteral("202507"), 4);
    addLedgerRow(1, QStringLiteral("202512"), 8);
    addLedgerRow(1, QStringLiteral("2025B1"), 16);
    addLedgerRow(1, QStringLiteral("2025T1"), 32);
    addLedgerRow(1, QStringLiteral("2025B2"), 64);
    addLedgerRow(1, QStringLiteral("2025T2"), 128);
    addLedgerRow(1, QStringLiteral("2025S1"), 99999); // stale sums are not shown
    addLedgerRow(1, QStringLiteral("2025X9"), 77777); // an unknown suffix is ignored
    const QStringList before =
        dump(QStringLiteral("M_HITO_DAITYO"), QStringLiteral("HITO_NO, YYYYMM"));

    THitoDaityoYear year;
    QString error;
    // LoadYear must leave the table exactly as the dump taken before shows it.
    ASSERT_TRUE(buf.LoadYear(1, QStringLiteral("-"), error, year, 2025)) << error.toStdString();
    EXPECT_EQ(dump(QStringLiteral("M_HITO_DAITYO"), QStringLiteral("HITO_NO, YYYYMM")), before);

    // The pairs are (year index, base pay). The sums are computed from the month rows, not read
    // from storage. S1 is 1 + 2 + 16 + 32 = 51, S2 is 4 + 8 + 64 + 128 = 204 and SS is 255. Index
    // 1 is February, which has no row and shows 0.
    const std::pair<int, qint64> expected[] = {{0, 1},    {5, 2},    {6, 16},   {7, 32},
                                               {8, 51},   {9, 4},    {14, 8},   {15, 64},
                                               {16, 128}, {17, 204}, {18, 255}, {1, 0}};
    for (const auto &[index, kihon] : expected) {
        SCOPED_TRACE(index);
        EXPECT_EQ(year[size_t(index)].Amount(QStringLiteral("SIKYU_KIHON")), kihon);
    }
    EXPECT_EQ(year[5].Name(QStringLiteral("SIMEI")), QStringLiteral("O'Brien"));
    // A row without a name shows one blank.
    EXPECT_EQ(year[0].Name(QStringLiteral("SIMEI")), QStringLiteral(" "));
    EXPECT_EQ(year[18].YYYYMM, QStringLiteral("2025SS"));

    // The same year object is reused. A year with no rows must clear what the 2025 load left, so
    // SS shows 0 and an empty YYYYMM.
    ASSERT_TRUE(buf.LoadYear(1, QStringLiteral("-"), error, year, 2023));
    EXPECT_EQ(year[18].Amount(QStringLiteral("SIKYU_KIHON")), 0);
    EXPECT_TRUE(year[18].YYYYMM.isEmpty());
}

TEST(LedgerKey, KeysPackAndUnpackWholeAndMalformedKeysAreRefused)
{
    // Four digits of year, then ten zero-padded digits of member number, then the deletion mark.
    EXPECT_EQ(Hitodaityo::PackLedgerKey(2005, 12, QStringLiteral("-")),
              QStringLiteral("20050000000012-"));
    struct Case {
        int year, hito;
        const char *deleted;
    };
    // 2147483647 is the largest int and fills all ten member digits exactly.
    for (const Case &c : {Case{2005, 12, "-"}, Case{2025, 2147483647, "20250102030405"}}) {
        int year = 0, hito = 0;
        QString deleted;
        ASSERT_TRUE(Hitodaityo::UnpackLedgerKey(
            Hitodaityo::PackLedgerKey(c.year, c.hito, QString::fromLatin1(c.deleted)), year, hito,
            deleted));
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(hito, c.hito);
        EXPECT_EQ(deleted, QString::fromLatin1(c.deleted));
    }
    // The rejected keys are: empty; thirteen characters with no deletion mark; a letter among the
    // digits; a member number above int range; and full-width digits in the year.
    for (const char *bad :
         {"", "2005000000001", "2005x000000012-", "20059999999999-", "２００５0000000012-"}) {
        SCOPED_TRACE(bad);
        int year = 0, hito = 0;
        QString deleted;
        EXPECT_FALSE(Hitodaityo::UnpackLedgerKey(QString::fromUtf8(bad), year, hito, deleted));
    }
}

TEST(LedgerKey, YearRowPositions)
{
    // The first half runs from index 0 to 8: the months, then B1, T1 and S1. The second half
    // repeats the pattern at indexes 9 to 17, and SS is at 18. Month 13, month 00, an unknown
    // letter and a bare year all give -1.
    const std::pair<const char *, int> cases[] = {
        {"202501", 0},  {"202506", 5},  {"2025B1", 6},  {"2025T1", 7},  {"2025S1", 8},
        {"202507", 9},  {"202512", 14}, {"2025B2", 15}, {"2025T2", 16}, {"2025S2", 17},
        {"2025SS", 18}, {"202513", -1}, {"202500", -1}, {"2025X1", -1}, {"2025", -1}};
    for (const auto &[yyyymm, index] : cases)
        EXPECT_EQ(LedgerYearIndex(QString::fromLatin1(yyyymm)), index) << yyyymm;
}

TEST_F(Ledger, TheYearStaffListIsSortedByReadingAndReadsNothingElse)
{
    struct Member {
        int hito;
        const char *reading;
    };
    // The expected order puts "alice" before "Bob", and the two equal readings 2 and 5 keep
    // member-number order.
    for (const Member &m : {Member{1, "やまだ"}, Member{2, "あべ"}, Member{3, "Bob"},
                            Member{4, "alice"}, Member{5, "あべ"}}) {
        THitoDaityo row;
        row.HITO_NO = m.hito;
        row.YYYYMM = QStringLiteral("202504");
        row.DELETEHITODATE = QStringLiteral("-");
        row.Names[18] = QString::fromUtf8(m.reading); // FURIGANA
        row.Names[17] = QStringLiteral("氏名%1").arg(m.hito);
        TSqlStatements list;
        buf.AddInsertSql(row, list);
        run(list);
    }
    QStringList list;
    QString error;
    // The return value is the count of entries. Each entry is comma text: item 0 is the packed
    // ledger key and item 3 is the name.
    EXPECT_EQ(Hitodaityo::LoadYearStaffList(2025, list, error), 5);
    QList<int> order;
    for (const QString &entry : list) {
        const QStringList items = CommaText::Split(entry);
        ASSERT_GE(items.size(), 6);
        int year = 0, hito = 0;
        QString deleted;
        ASSERT_TRUE(Hitodaityo::UnpackLedgerKey(items.at(0), year, hito, deleted));
        EXPECT_EQ(items.at(3), QStringLiteral("氏名%1").arg(hito));
        order << hito;
    }
    EXPECT_EQ(order, (QList<int>{4, 3, 2, 5, 1}));
    // The same list is passed in again, and a year without rows must empty it.
    EXPECT_EQ(Hitodaityo::LoadYearStaffList(2024, list, error), 0);
    EXPECT_TRUE(list.isEmpty());
}

TEST(LedgerColumns, TheColumnListsAndTheStatementsThatUseThem)
{
    // Each column in the sum list is summed under its own name with an F prefix. The value list
    // uses the same aliases without SUM.
    EXPECT_TRUE(THitoDaityoBuf::GetSumColumns().startsWith(
        QStringLiteral("SUM(KINTAI_HEI) AS FKINTAI_HEI,SUM(KINTAI_KYU1) AS FKINTAI_KYU1")));
    EXPECT_TRUE(THitoDaityoBuf::GetSumColumns().endsWith(
        QStringLiteral("SUM(SASIHIKISIKYU) AS FSASIHIKISIKYU")));
    EXPECT_TRUE(THitoDaityoBuf::GetValueColumns().startsWith(
        QStringLiteral("KINTAI_HEI AS FKINTAI_HEI,KINTAI_KYU1 AS FKINTAI_KYU1")));
    EXPECT_EQ(THitoDaityoBuf::GetNameColumns(),
              QStringLiteral("SIKYU_TEATENAME0,SIKYU_TEATENAME1,SIKYU_TEATENAME2,SIKYU_TEATENAME3,"
                             "SIKYU_TEATENAME4,SIKYUNAME1,SIKYUNAME2,SIKYUNAME3,SIKYUNAME4,"
                             "SIKYUNAME5,KOJONAME1,KOJONAME2,KOJONAME3,KOJONAME4,KOJONAME5,"
                             "SYOZOKU,KANRI_NO,SIMEI,FURIGANA,COMPANYNAME,KOYOKEITAI"));
    // An empty text is written as a quoted blank, and an embedded quote is doubled.
    EXPECT_EQ(Hitodaityo::QuoteLedgerText(QString()), QStringLiteral("' '"));
    EXPECT_EQ(Hitodaityo::QuoteLedgerText(QStringLiteral("a'b")), QStringLiteral("'a''b'"));
}

TEST_F(Ledger, TheLedgerStatementsReadTheColumnsOfTheLists)
{
    // The named statements embed the lists verbatim. Changing a list changes the SQL these
    // statements run.
    EXPECT_TRUE(TSqlStatement("DTY_SUM_DAILY").Sql().contains(THitoDaityoBuf::GetSumColumns()));
    EXPECT_TRUE(TSqlStatement("DTY_SEL_MONTHLY").Sql().contains(THitoDaityoBuf::GetValueColumns()));
    EXPECT_TRUE(TSqlStatement("DTY_SEL_YEAR").Sql().contains(THitoDaityoBuf::GetAllColumns()));
    EXPECT_TRUE(
        TSqlStatement("DTY_SEL_SLIP_NAMES").Sql().contains(THitoDaityoBuf::GetNameColumns()));
    EXPECT_TRUE(TSqlStatement("DTY_SUM_MONTH").Sql().contains(THitoDaityoBuf::GetNameColumns()));
}
