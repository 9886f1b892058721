/*
 * Tests one day's time record and the buffer that loads and saves a member's days in
 * M_HITO_JISSEKI. Start, end and break times are HHMM strings that may run past 24:00. From them a
 * row derives work, break and actual minutes plus a map of quarter-hour slots. Setters maintain a
 * modified mark, and that mark, together with the loaded flag and the kind, picks the insert,
 * update or delete statement. A buffer saves all its rows in one transaction, and the fixture
 * helpers read single columns back to check what was stored.
 */
#include "results/Prjissekim.h"

#include "foundation/Fjutil.h"
#include "platform/CommaText.h"
#include "tests/results/ResultsFixture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

namespace {

// Builds the expected slot map: one character per quarter hour from 00:00, with the inclusive
// ranges set to '1'. Slot 36 is 09:00 and slot 47 is 11:45–12:00. A new row's map is 192
// characters, i.e. 48 hours.
QString workedSlots(std::initializer_list<std::pair<int, int>> ranges)
{
    QString map(Fjutil::SlotCount, u'0');
    for (const auto &[first, last] : ranges)
        for (int s = first; s <= last; ++s)
            map[s] = u'1';
    return map;
}

// what labels the trace. start, end and the break pairs are the HHMM inputs. work, rest and actual
// are the expected minute totals, and map is the expected slot text.
struct TimesCase {
    const char *what;
    const char *start;
    const char *end;
    std::vector<std::pair<const char *, const char *>> breaks;
    int work, rest, actual;
    QString map;
};

} // namespace

TEST(HitoJisseki, CalcTimesCountsWorkBreaksAndTheSlotsActuallyWorked)
{
    // Rest counts each break in full, even outside the work or across its edges. Overlapping
    // breaks count once: 12:00–13:30 gives 90. Actual minutes subtract only the part of a break
    // inside the work, so 08:00–10:00 against 09:00–18:00 gives rest 120 but actual 480. Times
    // past 48:00 are cut: 46:00–52:00 works 120 minutes, and the break 47:00–60:00 rests 60. A
    // 09:10 start counts from its quarter, 09:00. A missing, non-numeric or reversed time zeroes
    // the work and the map.
    const TimesCase cases[] = {
        {"a day with lunch",
         "0900",
         "1800",
         {{"1200", "1300"}},
         540,
         60,
         480,
         workedSlots({{36, 47}, {52, 71}})},
        {"into the next day", "2200", "2600", {}, 240, 0, 240, workedSlots({{88, 103}})},
        {"a break outside the work",
         "0900",
         "1200",
         {{"1300", "1400"}},
         180,
         60,
         180,
         workedSlots({{36, 47}})},
        {"overlapping breaks",
         "0900",
         "1800",
         {{"1200", "1300"}, {"1230", "1330"}},
         540,
         90,
         450,
         workedSlots({{36, 47}, {54, 71}})},
        {"a break across the start",
         "0900",
         "1800",
         {{"0800", "1000"}},
         540,
         120,
         480,
         workedSlots({{40, 71}})},
        {"a break across the end",
         "0900",
         "1800",
         {{"1700", "1900"}},
         540,
         120,
         480,
         workedSlots({{36, 67}})},
        {"a break on another day",
         "0900",
         "1000",
         {{"3300", "3400"}},
         60,
         60,
         60,
         workedSlots({{36, 39}})},
        {"no end", "0900", "", {{"1200", "1300"}}, 0, 60, 0, workedSlots({})},
        {"no start", "", "1800", {}, 0, 0, 0, workedSlots({})},
        {"a start that is no number", "9:00", "1800", {}, 0, 0, 0, workedSlots({})},
        {"an end before the start", "1800", "0900", {}, 0, 0, 0, workedSlots({})},
        {"minutes inside a quarter", "0910", "1000", {}, 60, 0, 60, workedSlots({{36, 39}})},
        {"beyond 48:00",
         "4600",
         "5200",
         {{"4700", "6000"}},
         120,
         60,
         60,
         workedSlots({{184, 187}})},
        {"a break wholly beyond 48:00",
         "0900",
         "1000",
         {{"4900", "5000"}},
         60,
         0,
         60,
         workedSlots({{36, 39}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        THitoJisseki row;
        // Kind 1 is set first because, as the next test shows, a change to paid leave clears the
        // times.
        row.SetKubun(1);
        row.SetStart(QString::fromLatin1(c.start));
        row.SetEnd(QString::fromLatin1(c.end));
        for (int i = 0; i < int(c.breaks.size()); ++i) {
            row.SetKyukeiStart(i, QString::fromLatin1(c.breaks[size_t(i)].first));
            row.SetKyukeiEnd(i, QString::fromLatin1(c.breaks[size_t(i)].second));
        }
        // In the "no end" case, work is zero but the break still reports 60 minutes of rest.
        EXPECT_EQ(row.KinmuMinutes(), c.work);
        EXPECT_EQ(row.KyukeiMinutes(), c.rest);
        EXPECT_EQ(row.JitsudoMinutes(), c.actual);
        EXPECT_EQ(row.SlotText(), c.map);
    }
}

// Most setters mark the row only when the value differs, so setting an empty start or wage type 0
// on a new row leaves it clean. SetKubun marks it even for the same value.
TEST(HitoJisseki, ANewRowIsEmptyAndItsSettersMarkOnlyRealChanges)
{
    THitoJisseki row;
    EXPECT_EQ(row.HITO_NO, -1);
    EXPECT_TRUE(row.YYYYMMDD.isEmpty());
    EXPECT_FALSE(row.Loaded);
    EXPECT_FALSE(row.Modified);
    EXPECT_EQ(row.SlotText(), QString(192, u'0'));

    row.SetStart(QString());
    row.SetJikyuType(0);
    EXPECT_FALSE(row.Modified);
    row.SetKubun(0); // the same kind still marks the row
    EXPECT_TRUE(row.Modified);

    row.SetKubun(1);
    row.SetStart(QStringLiteral("0900"));
    row.SetEnd(QStringLiteral("1700"));
    row.SetKyukeiStart(2, QStringLiteral("1200"));
    row.SetKyukeiEnd(2, QStringLiteral("1230"));
    row.SetKubun(1); // worked again: the times stay
    // 09:00–17:00 is 480 minutes, minus the 30-minute break in slot 2, gives 450.
    EXPECT_EQ(row.JitsudoMinutes(), 450);
    // Any time, in any break slot, is cleared by the change to kind 2.
    row.SetKubun(2); // paid leave: no times
    EXPECT_TRUE(row.GetStart().isEmpty());
    EXPECT_TRUE(row.GetKyukeiEnd(2).isEmpty());
    EXPECT_EQ(row.KinmuMinutes() + row.KyukeiMinutes() + row.JitsudoMinutes(), 0);
    EXPECT_TRUE(row.IsYukyu());
    EXPECT_FALSE(row.IsShukkin());
}

TEST(HitoJisseki, StateTextShowsTheHighestStateAndAMarkWhenTheSlipIsStale)
{
    struct Case {
        int jflag;
        bool modified, needRecalc;
        const char *text;
        bool editable;
    };
    // The text follows the highest JFLAG bit set: 3 reads 印刷済, 5 and 7 read 確定済. The '*' mark
    // appears for a modified or stale row only when some bit is set. In these cases 5 and 7 are
    // read-only, while -1 shows 確定済 yet stays editable.
    const Case cases[] = {{0, false, false, " ", true},       {0, true, true, " ", true},
                          {1, false, false, " 計算済", true}, {1, true, false, "*計算済", true},
                          {1, false, true, "*計算済", true},  {3, false, true, "*印刷済", true},
                          {2, false, false, " 印刷済", true}, {5, false, false, " 確定済", false},
                          {7, true, true, "*確定済", false},  {-1, false, false, " 確定済", true}};
    for (const auto &c : cases) {
        // Encodes the case as one number, e.g. 110 is flag 1 and modified, and -100 is flag -1.
        SCOPED_TRACE(c.jflag * 100 + c.modified * 10 + c.needRecalc);
        THitoJisseki row;
        row.JFLAG = c.jflag;
        row.Modified = c.modified;
        row.NEED_SAIKEISAN = c.needRecalc;
        EXPECT_EQ(row.GetStateText(), QString::fromUtf8(c.text));
        EXPECT_EQ(row.IsEditable(), c.editable);
    }
}

TEST(HitoJisseki, KindAndWageTypeTexts)
{
    // Kind 0 is two full-width spaces so it keeps the column width. Anything outside 0 to 4 reads
    // ？？.
    const std::pair<int, const char *> kinds[] = {
        {0, "　　"}, {1, "出勤"}, {2, "有休"}, {3, "休み"}, {4, "欠勤"}, {-1, "？？"}, {5, "？？"}};
    for (const auto &[kind, name] : kinds)
        EXPECT_EQ(Prjissekim::GetJissekiKubunName(kind), QString::fromUtf8(name)) << kind;

    THitoJisseki row;
    row.JJIKYUTYPE = 1;
    row.JKUBUN = 2;
    // The wage-type text is empty unless the row is a worked day, even when a type is set.
    EXPECT_EQ(row.GetJikyuTypeText(), QString());
    row.JKUBUN = 1;
    EXPECT_EQ(row.GetJikyuTypeText(), QStringLiteral("休日単価1"));
    EXPECT_EQ(row.GetKubunText(), QStringLiteral("出勤"));
}

namespace {

class JissekiTable : public ResultsDatabase {
protected:
    QStringList dump()
    {
        return ResultsDatabase::dump(QStringLiteral("M_HITO_JISSEKI"),
                                     QStringLiteral("HITO_NO, YYYYMMDD"));
    }

    // Reads one column of the stored row, or an invalid QVariant when no row matches. Tests use
    // that to check that a row was deleted.
    QVariant column(int hitoNo, const QString &date, const QString &name)
    {
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT * FROM M_HITO_JISSEKI WHERE HITO_NO = ? AND "
                                           "YYYYMMDD = ?"),
                            {hitoNo, date}, error))
            << error.toStdString();
        return rs.IsEOF() ? QVariant() : rs.Value(name);
    }

    static QStringList monthDates(int year, int month)
    {
        QStringList dates;
        // The loop stops as soon as addDays crosses into the next month, so leap years and 30-day
        // months need no table.
        for (QDate d(year, month, 1); d.month() == month; d = d.addDays(1))
            dates << d.toString(QStringLiteral("yyyyMMdd"));
        return dates;
    }
};

// A month with every kind of day: worked days with breaks and a night shift,
// paid leave, days off, absences and untouched days.
void fillMonth(THitoJissekiBuf &buf)
{
    // Row i by i % 6: 0 and 4 are worked days, 1 is paid leave, 2 a day off, 3 an absence, and 5
    // is untouched. A worked row with i % 4 == 0 ends at 26:30 and gets a second break,
    // 22:00–22:15, in slot 2. Row 0 therefore works 1050 minutes with 60 of breaks, leaving 990.
    for (int i = 0; i < buf.Count(); ++i) {
        THitoJisseki *row = buf.GetItem(i);
        switch (i % 6) {
        case 0:
        case 4:
            row->SetKubun(1);
            row->SetJikyuType(i % 3);
            row->SetStart(QStringLiteral("0900"));
            row->SetEnd(i % 4 ? QStringLiteral("1800") : QStringLiteral("2630"));
            row->SetKyukeiStart(0, QStringLiteral("1200"));
            row->SetKyukeiEnd(0, QStringLiteral("1245"));
            if (i % 4 == 0) {
                row->SetKyukeiStart(2, QStringLiteral("2200"));
                row->SetKyukeiEnd(2, QStringLiteral("2215"));
            }
            break;
        case 1:
            row->SetKubun(2);
            break;
        case 2:
            row->SetKubun(3);
            break;
        case 3:
            row->SetKubun(4);
            break;
        default:
            break; // nothing entered
        }
    }
}

} // namespace

TEST_F(JissekiTable, AMonthSavedThroughTheBufferReadsBackIdentical)
{
    THitoJissekiBuf buf;
    buf.Open();
    QString error;
    // Load creates one row per listed date, 31 for January, whether or not the table holds it.
    ASSERT_TRUE(buf.Load(7, monthDates(2025, 1), error)) << error.toStdString();
    fillMonth(buf);
    ASSERT_TRUE(buf.Save(error)) << error.toStdString();
    // Save writes the rows but leaves their marks set. Only ClearModified resets them.
    EXPECT_TRUE(buf.IsModified()); // the caller clears the marks
    buf.ClearModified();
    EXPECT_FALSE(buf.IsModified());

    THitoJissekiBuf back;
    ASSERT_TRUE(back.Load(7, monthDates(2025, 1), error)) << error.toStdString();
    ASSERT_EQ(back.Count(), 31);
    for (int i = 0; i < 31; ++i) {
        SCOPED_TRACE(i);
        const THitoJisseki *a = buf.GetItem(i);
        const THitoJisseki *b = back.GetItem(i);
        EXPECT_EQ(b->HITO_NO, 7);
        EXPECT_EQ(b->YYYYMMDD, a->YYYYMMDD);
        // Every sixth day was never given a kind, so nothing was inserted for it and it reads back
        // unloaded.
        EXPECT_EQ(b->Loaded, i % 6 != 5);
        EXPECT_FALSE(b->Modified);
        EXPECT_EQ(b->JKUBUN, a->JKUBUN);
        EXPECT_EQ(b->JJIKYUTYPE, a->JJIKYUTYPE);
        EXPECT_EQ(b->JFLAG, 0);
        // Each inserted row is stored as needing recalculation.
        EXPECT_EQ(b->NEED_SAIKEISAN, b->Loaded);
        EXPECT_EQ(b->GetStart(), a->GetStart());
        EXPECT_EQ(b->GetEnd(), a->GetEnd());
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(b->GetKyukeiStart(k), a->GetKyukeiStart(k));
            EXPECT_EQ(b->GetKyukeiEnd(k), a->GetKyukeiEnd(k));
        }
        EXPECT_EQ(b->SlotText(), a->SlotText());
        EXPECT_EQ(b->JitsudoMinutes(), a->JitsudoMinutes());
    }
    buf.CalcTotals();
    back.CalcTotals();
    EXPECT_EQ(back.KinmuSum, buf.KinmuSum);
    EXPECT_EQ(back.JitsudoSum, buf.JitsudoSum);
    EXPECT_GT(back.JitsudoSum, 0);

    // The first day as inserted: minutes, day numbers and the six slip placeholders.
    const QString day = QStringLiteral("20250101");
    EXPECT_EQ(column(7, day, QStringLiteral("JKINMUSE")).toString(), QStringLiteral("0900,2630"));
    // An empty break pair is stored as a bare comma.
    EXPECT_EQ(column(7, day, QStringLiteral("JKYUKEISE2")).toString(), QStringLiteral(","));
    EXPECT_DOUBLE_EQ(column(7, day, QStringLiteral("JKINMUSUM")).toDouble(), 1050.0);
    EXPECT_DOUBLE_EQ(column(7, day, QStringLiteral("JKYUKEISUM")).toDouble(), 60.0);
    EXPECT_DOUBLE_EQ(column(7, day, QStringLiteral("JJITSUDOSUM")).toDouble(), 990.0);
    // Both day numbers are taken from the fixture's clock, so they are fixed per run.
    EXPECT_EQ(column(7, day, QStringLiteral("JFLAG_DATE")).toInt(), Clock::DayNumber(today));
    EXPECT_EQ(column(7, day, QStringLiteral("JISSEKI_DATE")).toInt(), Clock::DayNumber(today));
    EXPECT_EQ(column(7, day, QStringLiteral("NEED_SAIKEISAN")).toInt(), 1);
    EXPECT_EQ(column(7, day, QStringLiteral("TSUKIBARAI")).toInt(), -1);
    EXPECT_EQ(column(7, day, QStringLiteral("FURIGANA")).toString(), QStringLiteral("－"));
    EXPECT_EQ(column(7, day, QStringLiteral("KOYOKEITAI")).toString(), QStringLiteral("－"));
    EXPECT_EQ(column(7, day, QStringLiteral("YYYYMM")).toString(), QStringLiteral("000000"));
    EXPECT_EQ(column(7, day, QStringLiteral("SIKYU_TYOSEI")).toInt(), 0);
    EXPECT_EQ(column(7, day, QStringLiteral("KOJO_TYOSEI")).toInt(), 0);
}

TEST_F(JissekiTable, AnUpdateKeepsTheSlipStateAndItsDateAndADeleteRemovesTheRow)
{
    THitoJissekiBuf buf;
    QString error;
    const QStringList dates = {QStringLiteral("20250301"), QStringLiteral("20250302")};
    ASSERT_TRUE(buf.Load(3, dates, error));
    fillMonth(buf);
    ASSERT_TRUE(buf.Save(error)) << error.toStdString();
    // The slip was saved on day 100 since.
    execute(QStringLiteral("UPDATE M_HITO_JISSEKI SET JFLAG = 1, JFLAG_DATE = 100, "
                           "NEED_SAIKEISAN = 0"));

    // Moving the clock by five days shows which dates the update rewrites and which it keeps.
    Clock::SetToday(today.addDays(5));
    ASSERT_TRUE(buf.Load(3, dates, error));
    EXPECT_EQ(buf.GetItem(0)->GetStateText(), QStringLiteral(" 計算済"));
    buf.GetItem(0)->SetEnd(QStringLiteral("1700"));
    // A loaded row changed to kind 0 is deleted on save.
    buf.GetItem(1)->SetKubun(0);
    ASSERT_TRUE(buf.Save(error)) << error.toStdString();

    const QString day = dates.at(0);
    // The update keeps JFLAG and JFLAG_DATE from the table, moves JISSEKI_DATE to the new day and
    // sets NEED_SAIKEISAN back to 1.
    EXPECT_EQ(column(3, day, QStringLiteral("JFLAG")).toInt(), 1);
    EXPECT_EQ(column(3, day, QStringLiteral("JFLAG_DATE")).toInt(), 100);
    EXPECT_EQ(column(3, day, QStringLiteral("JISSEKI_DATE")).toInt(),
              Clock::DayNumber(today.addDays(5)));
    EXPECT_EQ(column(3, day, QStringLiteral("NEED_SAIKEISAN")).toInt(), 1);
    EXPECT_EQ(column(3, day, QStringLiteral("JKINMUSE")).toString(), QStringLiteral("0900,1700"));
    EXPECT_FALSE(column(3, dates.at(1), QStringLiteral("HITO_NO")).isValid());
}

TEST_F(JissekiTable, SaveChoosesTheStatementByChangeLoadAndKind)
{
    struct Case {
        bool modified, loaded;
        int kind;
        const char *key;
    };
    // No change means no statement. A change to kind 0 deletes, loaded or not. Otherwise a loaded
    // row is updated and an unloaded one inserted.
    const Case cases[] = {{false, false, 1, nullptr},          {false, true, 0, nullptr},
                          {true, false, 0, "JSK_DEL_JISSEKI"}, {true, true, 0, "JSK_DEL_JISSEKI"},
                          {true, false, 3, "JSK_INS_JISSEKI"}, {true, true, 1, "JSK_UPD_JISSEKI"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key ? c.key : "none");
        THitoJisseki row;
        row.JKUBUN = c.kind;
        row.Loaded = c.loaded;
        row.Modified = c.modified;
        const auto statement = row.GetSaveSql();
        ASSERT_EQ(statement.has_value(), c.key != nullptr);
        if (statement) {
            EXPECT_EQ(statement->Key(), QString::fromLatin1(c.key));
        }
    }
}

TEST_F(JissekiTable, AFailingStatementLeavesTheTableAsItWas)
{
    THitoJissekiBuf buf;
    QString error;
    const QStringList dates = monthDates(2025, 2);
    ASSERT_TRUE(buf.Load(5, dates, error));
    buf.GetItem(0)->SetKubun(3);
    buf.GetItem(1)->SetKubun(4);
    ASSERT_TRUE(buf.Save(error));
    const QStringList before = dump();

    // The trigger refuses only the insert for 3 February, after the update and delete of the same
    // save have already run.
    execute(
        QStringLiteral("CREATE TRIGGER T_REFUSE BEFORE INSERT ON M_HITO_JISSEKI "
                       "WHEN NEW.YYYYMMDD = '20250203' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ASSERT_TRUE(buf.Load(5, dates, error));
    buf.GetItem(0)->SetKubun(2); // update
    buf.GetItem(1)->SetKubun(0); // delete
    buf.GetItem(2)->SetKubun(1); // insert: refused
    buf.GetItem(3)->SetKubun(1);
    // The save runs in one transaction, so the refused insert undoes the earlier update and delete
    // too. The table matches the dump and the buffer's marks stay set.
    EXPECT_FALSE(buf.Save(error));
    EXPECT_TRUE(error.contains(QStringLiteral("refused"))) << error.toStdString();
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(buf.IsModified());
}

TEST_F(JissekiTable, LoadNeedsDatesAndGetItemOutsideTheRowsGivesABlankRow)
{
    THitoJissekiBuf buf;
    QString error;
    EXPECT_FALSE(buf.Load(1, {}, error));
    // An empty date list fails before any query runs.
    EXPECT_EQ(error, QStringLiteral("読み込み対象が全く指定されていません。"));

    // Stored rows outside the list, and times stored as a bare comma or NULL.
    execute(QStringLiteral(
        "INSERT INTO M_HITO_JISSEKI (HITO_NO, YYYYMMDD, JFLAG, JJIKYUTYPE, JKUBUN, JKINMUSE, "
        "JKYUKEISE1, JKINMUSUM, JKYUKEISUM, JJITSUDOSUM, JFLAG_DATE, JISSEKI_DATE, "
        "NEED_SAIKEISAN) VALUES (1, '20250102', 0, 0, 1, ',', NULL, 0, 0, 0, 0, 0, 0), "
        "(1, '20250103', 0, 0, 1, '0900,1000', ',', 60, 0, 60, 0, 0, 0)"));
    // Only listed dates become rows, so the stored 3 January is ignored. A bare comma and a NULL
    // both read as empty times.
    ASSERT_TRUE(buf.Load(1, {QStringLiteral("20250101"), QStringLiteral("20250102")}, error));
    ASSERT_EQ(buf.Count(), 2);
    EXPECT_FALSE(buf.GetItem(0)->Loaded);
    EXPECT_TRUE(buf.GetItem(1)->Loaded);
    EXPECT_TRUE(buf.GetItem(1)->GetStart().isEmpty());
    EXPECT_TRUE(buf.GetItem(1)->GetEnd().isEmpty());
    EXPECT_TRUE(buf.GetItem(1)->GetKyukeiStart(0).isEmpty());

    // Any index outside the rows returns the same shared blank row, whose HITO_NO is -1, instead
    // of a null pointer.
    THitoJisseki *blank = buf.GetItem(-1);
    EXPECT_EQ(buf.GetItem(2), blank);
    EXPECT_EQ(blank->HITO_NO, -1);
    EXPECT_NE(blank, buf.GetItem(0));
}

TEST_F(JissekiTable, EachStoredDayLandsOnTheRowOfItsDateWhenTheListSkipsDays)
{
    // Day d is stored with JFLAG d and a start of "0d00", so each row shows which stored day it
    // came from.
    for (int day = 1; day <= 5; ++day)
        execute(
            QStringLiteral("INSERT INTO M_HITO_JISSEKI (HITO_NO, YYYYMMDD, JFLAG, JJIKYUTYPE, "
                           "JKUBUN, JKINMUSE, JKINMUSUM, JKYUKEISUM, JJITSUDOSUM, JFLAG_DATE, "
                           "JISSEKI_DATE, NEED_SAIKEISAN) VALUES (4, ?, ?, 0, 1, ?, 0, 0, 0, "
                           "0, 0, 0)"),
            {QStringLiteral("2025010%1").arg(day), day, QStringLiteral("0%1,1800").arg(day * 100)});
    const QStringList dates{QStringLiteral("20250101"), QStringLiteral("20250103"),
                            QStringLiteral("20250104"), QStringLiteral("20250105")};
    THitoJissekiBuf buf;
    QString error;
    ASSERT_TRUE(buf.Load(4, dates, error)) << error.toStdString();
    ASSERT_EQ(buf.Count(), 4);
    // Rows match stored days by date, not by position. The row for 3 January sits at index 1
    // because 2 January is not in the list.
    for (int i = 0; i < buf.Count(); ++i) {
        const THitoJisseki *row = buf.GetItem(i);
        const int day = dates[i].right(1).toInt();
        SCOPED_TRACE(day);
        EXPECT_TRUE(row->Loaded);
        EXPECT_EQ(row->YYYYMMDD, dates[i]);
        EXPECT_EQ(row->HITO_NO, 4);
        EXPECT_EQ(row->JFLAG, day);
        EXPECT_EQ(row->GetStart(), QStringLiteral("0%1").arg(day * 100));
    }
    // The same day read again into the next load's fresh rows.
    ASSERT_TRUE(buf.Load(4, {QStringLiteral("20250102")}, error));
    EXPECT_EQ(buf.GetItem(0)->JFLAG, 2);
    EXPECT_EQ(buf.GetItem(0)->KinmuMinutes(), 960);
}

TEST_F(JissekiTable, StoredTimePairsReadAsTheCommaTextRulesSplitThem)
{
    // The common "digits,digits" forms and the odd ones an older version or a
    // hand edit may have left, each on its own day.
    const QVariant stored[] = {QStringLiteral("0900,1800"),
                               QStringLiteral(","),
                               QStringLiteral("0900,"),
                               QStringLiteral(",1800"),
                               QVariant(),
                               QStringLiteral("0900"),
                               QStringLiteral("\"09,00\",1800"),
                               QStringLiteral(" 0900 , 1800"),
                               QStringLiteral("0900,1800,2000"),
                               QStringLiteral("０９００,1800")};
    QStringList dates;
    // Dates run 20250101 to 20250110, one per stored form.
    for (int i = 0; i < int(std::size(stored)); ++i) {
        dates << QStringLiteral("202501%1").arg(i + 1, 2, 10, QChar(u'0'));
        QString error;
        ASSERT_TRUE(Database->Execute(
            QStringLiteral("INSERT INTO M_HITO_JISSEKI (HITO_NO, YYYYMMDD, JFLAG, JJIKYUTYPE, "
                           "JKUBUN, JKINMUSE, JKINMUSUM, JKYUKEISUM, JJITSUDOSUM, JFLAG_DATE, "
                           "JISSEKI_DATE, NEED_SAIKEISAN) VALUES (1, ?, 0, 0, 1, ?, 0, 0, 0, 0, "
                           "0, 0)"),
            {dates.last(), stored[i]}, error))
            << error.toStdString();
    }
    THitoJissekiBuf buf;
    QString error;
    ASSERT_TRUE(buf.Load(1, dates, error)) << error.toStdString();
    for (int i = 0; i < int(std::size(stored)); ++i) {
        // The expected start and end come from the same comma splitting, padded to two parts. A
        // form with one part or none therefore expects empty times.
        QStringList parts = CommaText::Split(stored[i].toString());
        while (parts.size() < 2)
            parts << QString();
        EXPECT_EQ(buf.GetItem(i)->GetStart(), parts.at(0)) << i;
        EXPECT_EQ(buf.GetItem(i)->GetEnd(), parts.at(1)) << i;
    }
    // The plain "0900,1800" form with no breaks gives 540 actual minutes.
    EXPECT_EQ(buf.GetItem(0)->JitsudoMinutes(), 540);
}
