/*
 * Tests slip storage against a results table seeded with a worked day on each March 2025 row of
 * member 1. Each test fills key and slip sets, calls SaveSlip, LoadSavedSlip or SetCommitState,
 * then reads the rows back per day and the ledger per YYYYMM. The staff function passed to every
 * call decides per day whether the member is paid monthly. That is how a monthly period and a
 * single-day period end up touching different days.
 */
#include "results/Kyuyostore.h"

#include "results/Hitodaityo.h"
#include "results/Kyuyoclass.h"
#include "results/Prjissekim.h"
#include "tests/results/ResultsFixture.h"

namespace {

using namespace Kyuyostore;

// Member 1 is paid monthly until 20 March 2025 and daily from the 21st.
TSlipStaff staffOf(const QDate &day)
{
    TSlipStaff s;
    s.Valid = day.isValid();
    // The comparison is inclusive, so in the March period days 1..20 take the monthly slip and
    // days 21..31 are daily-paid and keep their seeded values.
    s.Monthly = day <= QDate(2025, 3, 20);
    s.Furigana = QStringLiteral("やまだ");
    return s;
}

// The two periods differ in their leading flag and range: march spans 1..31 March, while march25
// covers only the 25th, a day staffOf marks as daily-paid.
const TSlipPeriod march{true, QDate(2025, 3, 1), QDate(2025, 3, 31), 2025, 3};
const TSlipPeriod march25{false, QDate(2025, 3, 25), QDate(2025, 3, 25), 2025, 3};

class SlipStorage : public ResultsDatabase {
protected:
    void SetUp() override
    {
        ResultsDatabase::SetUp();
        Kyuyoclass::BuildResultKeySet(keys);
        Kyuyoclass::BuildSlipSet(slip);
        // A worked day in every row of March.
        THitoJissekiBuf results;
        QStringList dates;
        for (int d = 1; d <= 31; ++d)
            dates << QDate(2025, 3, d).toString(QStringLiteral("yyyyMMdd"));
        QString error;
        // Every loaded row gets kubun 1 and is saved, so each March day has a row for the slip
        // functions to update.
        ASSERT_TRUE(results.Load(1, dates, error));
        for (int i = 0; i < results.Count(); ++i)
            results.GetItem(i)->SetKubun(1);
        ASSERT_TRUE(results.Save(error)) << error.toStdString();
    }

    void fillSlip(int kihon, int payMonth, int payDay)
    {
        // The pay month set here decides the ledger row a commit writes. Month 4 gives YYYYMM
        // 202504 even though the slip covers March.
        keys.SetInt(QStringLiteral("HITO_NO"), 1);
        slip.SetInt(QStringLiteral("SIKYU_KIHON"), kihon);
        slip.SetInt(QStringLiteral("SASIHIKISIKYU"), kihon - 1000);
        slip.SetText(QStringLiteral("KINTAI_HEI"), QStringLiteral("160.25"));
        slip.SetText(QStringLiteral("SIMEI"), QStringLiteral("O'Neil"));
        slip.SetInt(QStringLiteral("SIKYUBI_Y"), 37);
        slip.SetInt(QStringLiteral("SIKYUBI_M"), payMonth);
        slip.SetInt(QStringLiteral("SIKYUBI_D"), payDay);
    }

    // Day -> the given columns of member 1's rows, joined by blanks.
    QMap<int, QString> byDay(const QString &columns)
    {
        QMap<int, QString> out;
        // Column 0 is the date, and the later columns are joined by blanks, with a NULL giving an
        // empty cell; hence the trailing blank in "0 -1 1 NULL ". The key is the date's last two
        // digits, so 20250325 gives 25. A failed Open fails the check and leaves the map empty,
        // because the loop tests IsOpen.
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT YYYYMMDD, %1 FROM M_HITO_JISSEKI WHERE "
                                           "HITO_NO = 1")
                                .arg(columns),
                            error));
        for (; rs.IsOpen() && !rs.IsEOF(); rs.MoveNext()) {
            QStringList cells;
            for (int c = 1; c < rs.FieldCount(); ++c) {
                const QVariant v = rs.Value(c);
                cells << (v.isNull() ? QString() : v.toString());
            }
            out.insert(rs.NVLValue(QStringLiteral("YYYYMMDD")).right(2).toInt(), cells.join(u' '));
        }
        return out;
    }

    // Day -> "JFLAG TSUKIBARAI NEED_SAIKEISAN SIMEI SIKYU_KIHON" of member 1.
    QMap<int, QString> rows()
    {
        // COALESCE turns a NULL name into the word NULL, while an empty name stays empty, so the
        // daily check can tell '' from NULL.
        return byDay(QStringLiteral(
            "JFLAG, TSUKIBARAI, NEED_SAIKEISAN, COALESCE(SIMEI, 'NULL'), SIKYU_KIHON"));
    }

    QMap<QString, qint64> ledger()
    {
        // Covers every ledger row of every member; QMap::insert keeps the last row read for a
        // repeated YYYYMM.
        QMap<QString, qint64> out;
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(
            rs.Open(QStringLiteral("SELECT YYYYMM, SIKYU_KIHON FROM M_HITO_DAITYO"), error));
        for (; rs.IsOpen() && !rs.IsEOF(); rs.MoveNext())
            out.insert(rs.NVLValue(QStringLiteral("YYYYMM")),
                       rs.Value(QStringLiteral("SIKYU_KIHON")).toLongLong());
        return out;
    }

    // Expects the given text on days first..last.
    void expectDays(const QMap<int, QString> &now, int first, int last, const char *text)
    {
        for (int d = first; d <= last; ++d)
            EXPECT_EQ(now.value(d), QString::fromUtf8(text)) << "day " << d;
    }

    TKyuyoClass keys;
    TKyuyoClass slip;
};

} // namespace

TEST_F(SlipStorage, SaveCommitUncommitAndADailyCommitKeepRowsAndLedgerInStep)
{
    QString error;
    fillSlip(200000, 4, 25);
    // Days 1..20 get JFLAG 1, TSUKIBARAI 1, NEED_SAIKEISAN 0, the name and the base pay. Days
    // 21..31 keep 0, -1, 1 with a NULL name and pay.
    ASSERT_TRUE(SaveSlip(keys, slip, march, true, staffOf, error)) << error.toStdString();
    auto now = rows();
    expectDays(now, 1, 20, "1 1 0 O'Neil 200000");
    expectDays(now, 21, 31, "0 -1 1 NULL ");

    // Read back into fresh sets.
    TKyuyoClass keys2, slip2;
    Kyuyoclass::BuildResultKeySet(keys2);
    Kyuyoclass::BuildSlipSet(slip2);
    // The stored slip is found under the period's first day, and each item must read back with the
    // same stored and shown text.
    ASSERT_EQ(LoadSavedSlip(keys2, slip2, 1, march, staffOf, error), TLoadResult::Stored);
    EXPECT_EQ(keys2.Find(QStringLiteral("JFLAG"))->Value, QStringLiteral("1"));
    EXPECT_EQ(keys2.Find(QStringLiteral("YYYYMMDD"))->Value, QStringLiteral("20250301"));
    for (int i = 0; i < slip.Count(); ++i) {
        SCOPED_TRACE(slip.Item(i)->Name.toStdString());
        EXPECT_EQ(slip2.Item(i)->AsString(), slip.Item(i)->AsString());
        EXPECT_EQ(slip2.Item(i)->DisplayText(), slip.Item(i)->DisplayText());
    }

    // State 1|4 = 5 becomes JFLAG and writes two ledger rows: the row for pay month 04 and the
    // 2025SS row, each holding the base pay of the only committed month.
    ASSERT_TRUE(SetCommitState(1, 1 | 4, slip2, march, staffOf, error)) << error.toStdString();
    now = rows();
    expectDays(now, 1, 20, "5 1 0 O'Neil 200000");
    EXPECT_EQ(ledger().value(QStringLiteral("202504")), 200000);
    EXPECT_EQ(ledger().value(QStringLiteral("2025SS")), 200000);

    // Going back to state 1 sets TSUKIBARAI to -1 and removes both ledger rows, including 2025SS.
    ASSERT_TRUE(SetCommitState(1, 1, slip2, march, staffOf, error)) << error.toStdString();
    expectDays(rows(), 1, 20, "1 -1 0 O'Neil 200000");
    EXPECT_TRUE(ledger().isEmpty());

    // The results change; the slip saved again without recalculation keeps
    // its recalculation mark and its state bits.
    execute(QStringLiteral("UPDATE M_HITO_JISSEKI SET NEED_SAIKEISAN = 1"));
    // JFLAG 3 is written as given and TSUKIBARAI returns to 1. With false as the fourth argument,
    // the NEED_SAIKEISAN of 1 set by the UPDATE is kept.
    keys2.SetInt(QStringLiteral("JFLAG"), 3);
    ASSERT_TRUE(SaveSlip(keys2, slip2, march, false, staffOf, error));
    expectDays(rows(), 1, 20, "3 1 1 O'Neil 200000");

    // A daily slip on a day paid daily.
    TKyuyoClass dayKeys, daySlip;
    Kyuyoclass::BuildResultKeySet(dayKeys);
    Kyuyoclass::BuildSlipSet(daySlip);
    dayKeys.SetInt(QStringLiteral("HITO_NO"), 1);
    daySlip.SetInt(QStringLiteral("SIKYU_KIHON"), 8000);
    daySlip.SetInt(QStringLiteral("SIKYUBI_Y"), 37);
    daySlip.SetInt(QStringLiteral("SIKYUBI_M"), 3);
    daySlip.SetInt(QStringLiteral("SIKYUBI_D"), 25);
    ASSERT_TRUE(SaveSlip(dayKeys, daySlip, march25, true, staffOf, error));
    ASSERT_TRUE(SetCommitState(1, 5, daySlip, march25, staffOf, error)) << error.toStdString();
    now = rows();
    // Only day 25 changes. TSUKIBARAI is 0 there, and SIMEI, never set on daySlip, is stored
    // empty. The ledger row is 202503, from pay month 3.
    EXPECT_EQ(now.value(25), QStringLiteral("5 0 0  8000")); // an empty name is '', not NULL
    EXPECT_EQ(now.value(24), QStringLiteral("0 -1 1 NULL "));
    EXPECT_EQ(ledger().value(QStringLiteral("202503")), 8000);
    EXPECT_FALSE(ledger().contains(QStringLiteral("202504"))); // the monthly slip is uncommitted
}

TEST_F(SlipStorage, AFailingLedgerStatementTakesBackTheCommitWhole)
{
    QString error;
    fillSlip(200000, 4, 25);
    ASSERT_TRUE(SaveSlip(keys, slip, march, true, staffOf, error));
    const QStringList before = dump(QStringLiteral("M_HITO_JISSEKI"), QStringLiteral("YYYYMMDD"));
    // The trigger aborts only the 2025SS insert, so the commit fails. The results dump must be
    // unchanged, no ledger row may remain and no transaction may stay open: the day rows and the
    // ledger inserts roll back together.
    execute(QStringLiteral("CREATE TRIGGER T_REFUSE BEFORE INSERT ON M_HITO_DAITYO "
                           "WHEN NEW.YYYYMM = '2025SS' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_FALSE(SetCommitState(1, 5, slip, march, staffOf, error));
    EXPECT_TRUE(error.contains(QStringLiteral("refused"))) << error.toStdString();
    EXPECT_EQ(dump(QStringLiteral("M_HITO_JISSEKI"), QStringLiteral("YYYYMMDD")), before);
    EXPECT_TRUE(ledger().isEmpty());
    EXPECT_FALSE(Database->InTransaction());
}

TEST_F(SlipStorage, ASlipThatCannotBeStoredIsRefusedBeforeAnyStatement)
{
    const QStringList before = dump(QStringLiteral("M_HITO_JISSEKI"), QStringLiteral("YYYYMMDD"));
    QString error;
    // 30 February is no date, so both the save and the commit are refused.
    fillSlip(1000, 2, 30); // 30 February
    EXPECT_FALSE(SaveSlip(keys, slip, march, true, staffOf, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(SetCommitState(1, 5, slip, march, staffOf, error));

    fillSlip(1000, 4, 25);
    slip.Find(QStringLiteral("KOJOGOKEI"))->SetFloat(12.5); // a sum left half done
    error.clear();
    // A fractional KOJOGOKEI is refused with the field named in the message. The dump taken before
    // both attempts shows neither of them wrote anything.
    EXPECT_FALSE(SaveSlip(keys, slip, march, true, staffOf, error));
    EXPECT_TRUE(error.contains(QStringLiteral("KOJOGOKEI"))) << error.toStdString();
    EXPECT_EQ(dump(QStringLiteral("M_HITO_JISSEKI"), QStringLiteral("YYYYMMDD")), before);
}

TEST_F(SlipStorage, AMonthHoldingOnlyDailySlipsHasNoStoredMonthlySlip)
{
    QString error;
    fillSlip(8000, 3, 25);
    ASSERT_TRUE(SaveSlip(keys, slip, march25, true, staffOf, error));
    TKyuyoClass keys2, slip2;
    Kyuyoclass::BuildResultKeySet(keys2);
    Kyuyoclass::BuildSlipSet(slip2);
    // March holds only the daily slip of the 25th, so no monthly slip is found and slip2 keeps its
    // built 0. The single-day period then finds the 8000.
    EXPECT_EQ(LoadSavedSlip(keys2, slip2, 1, march, staffOf, error), TLoadResult::None);
    EXPECT_EQ(slip2.Find(QStringLiteral("SIKYU_KIHON"))->Value, QStringLiteral("0"));
    EXPECT_EQ(LoadSavedSlip(keys2, slip2, 1, march25, staffOf, error), TLoadResult::Stored);
    EXPECT_EQ(slip2.Find(QStringLiteral("SIKYU_KIHON"))->Value, QStringLiteral("8000"));
}

TEST_F(SlipStorage, EachCoveredDayTakesItsOwnVersionsValuesAndOtherDaysStayAsTheyWere)
{
    // Paid monthly on days 1-10 and 15-31; a new version from the 20th
    // changes the reading and the employment type; the 31st has no version.
    const auto changing = [](const QDate &day) {
        TSlipStaff s;
        s.Valid = day.day() != 31;
        s.Monthly = day.day() <= 10 || day.day() >= 15;
        s.Furigana = day.day() < 20 ? QStringLiteral("やまだ") : QStringLiteral("やまの");
        s.Koyokeitai = day.day() < 20 ? QString() : QStringLiteral("社員");
        return s;
    };
    const auto days = [this] {
        return byDay(QStringLiteral("JFLAG, TSUKIBARAI, SIKYU_KIHON, COALESCE(FURIGANA, 'NULL'), "
                                    "COALESCE(KOYOKEITAI, 'NULL')"));
    };
    const QMap<int, QString> before = days();
    QString error;
    fillSlip(150000, 4, 25);
    ASSERT_TRUE(SaveSlip(keys, slip, march, true, changing, error)) << error.toStdString();
    ASSERT_TRUE(SetCommitState(1, 5, slip, march, changing, error)) << error.toStdString();
    const QMap<int, QString> after = days();
    for (int d = 1; d <= 31; ++d) {
        SCOPED_TRACE(d);
        // Days 11..14 (daily-paid) and 31 (no version) must match their earlier state. The other
        // days take the slip with their own day's reading, and an empty employment type is stored
        // as the dash, not NULL.
        if ((d >= 11 && d <= 14) || d == 31)
            EXPECT_EQ(after.value(d), before.value(d));
        else if (d < 20)
            EXPECT_EQ(after.value(d), QStringLiteral("5 1 150000 やまだ －"));
        else
            EXPECT_EQ(after.value(d), QStringLiteral("5 1 150000 やまの 社員"));
    }
    EXPECT_EQ(ledger().value(QStringLiteral("202504")), 150000);
}
