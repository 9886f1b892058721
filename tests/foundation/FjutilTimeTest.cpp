/*
 * Checks the Fjutil working-time helpers: a 192-slot map of quarter hours over two days, the
 * minute totals in TTimeText, the stored comma form, rebuilding times from slot marks, and the
 * parsing, rounding and display of HHMM texts. Times past 2400 run into the next day, so slot n
 * covers the quarter hour that starts n*15 minutes after the first midnight. The helpers zeros,
 * ones and kinmu build the expected maps and working times. Each table of cases runs under
 * SCOPED_TRACE, so a failure names the case that broke.
 */
#include "foundation/Fjutil.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Expected slot maps in these tests are 192 characters long, the length of a full map.
QString zeros(int n)
{
    return QString(n, u'0');
}

QString ones(int n)
{
    return QString(n, u'1');
}

// Rests fill RestStart and RestEnd in order from index 0; callers pass at most three, matching the
// three rest pairs of the comma form.
TKinmuTime kinmu(const char *start, const char *end,
                 std::initializer_list<std::pair<const char *, const char *>> rests = {})
{
    TKinmuTime t;
    t.Start = QString::fromLatin1(start);
    t.End = QString::fromLatin1(end);
    int i = 0;
    for (const auto &r : rests) {
        t.RestStart[i] = QString::fromLatin1(r.first);
        t.RestEnd[i] = QString::fromLatin1(r.second);
        ++i;
    }
    return t;
}

} // namespace

TEST(HhmmToSlot, QuarterHoursFromMidnight)
{
    struct Case {
        int hhmm;
        int slot;
    };
    // The expected slots follow hours*4 plus minutes/15 with the remainder dropped: 845 gives
    // 32+3=35 and so does 859; 4800 gives 192, one past the last slot index.
    const Case cases[] = {{0, 0}, {845, 35}, {859, 35}, {2400, 96}, {4800, 192}, {-1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hhmm);
        EXPECT_EQ(Fjutil::HHMMToSlot(c.hhmm), c.slot);
    }
}

TEST(FillSlotText, MarksFromStartUpToEndAndNeverOutsideTheMap)
{
    // A map that is not 192 long comes back as a full zero map and is not filled.
    EXPECT_EQ(Fjutil::FillSlotText(zeros(191), 900, 1000, u'1'), zeros(192));
    // An end before its start marks nothing, and so does the NoStart/NoEnd pair below.
    EXPECT_EQ(Fjutil::FillSlotText(zeros(192), 1800, 900, u'1'), zeros(192));
    EXPECT_EQ(Fjutil::FillSlotText(zeros(192), Fjutil::NoStart, Fjutil::NoEnd, u'1'), zeros(192));
    // The end is exclusive: 900..1000 marks slots 36 to 39, four quarters.
    EXPECT_EQ(Fjutil::FillSlotText(zeros(192), 900, 1000, u'1'), zeros(36) + ones(4) + zeros(152));
    // Bounds outside the map are clamped to it, so the whole map is marked.
    EXPECT_EQ(Fjutil::FillSlotText(zeros(192), -100, 99999, u'1'), ones(192));
    EXPECT_EQ(Fjutil::CountChar(ones(192), u'1'), 192);
}

TEST(TimeText, SpanRestsAndMinutes)
{
    struct Case {
        const char *name;
        TKinmuTime time;
        int total, work, rest;
    };
    // Total is the span, rest is the union of the rests wherever they lie, and work is the span
    // minus the rests: 900-1800 with rests 1200-1300 and 1230-1330 has a 90-minute union, so work
    // is 540-90=450. A start or rest without an end counts for nothing.
    const Case cases[] = {
        {"day with one rest", kinmu("900", "1800", {{"1200", "1300"}}), 540, 480, 60},
        {"across midnight to the end", kinmu("2300", "4800"), 1500, 1500, 0},
        {"start only", kinmu("900", ""), 0, 0, 0},
        {"rest outside the span", kinmu("1300", "1800", {{"1000", "1100"}}), 300, 300, 60},
        {"overlapping rests count once", kinmu("900", "1800", {{"1200", "1300"}, {"1230", "1330"}}),
         540, 450, 90},
        {"rest with start only", kinmu("900", "1800", {{"1200", ""}}), 540, 540, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TTimeText view;
        view.Assign(c.time);
        EXPECT_EQ(view.TotalMinutes, c.total);
        EXPECT_EQ(view.WorkMinutes, c.work);
        EXPECT_EQ(view.RestMinutes, c.rest);
        EXPECT_EQ(view.Map.size(), 192);
        // The map marks exactly the working quarter hours, so its count of '1' times 15 equals
        // WorkMinutes.
        EXPECT_EQ(Fjutil::CountChar(view.Map, u'1') * 15, c.work);
        EXPECT_EQ(view.GetStart(), c.time.Start);
        EXPECT_EQ(view.GetRestEnd(0), c.time.RestEnd[0]);
    }
    TTimeText late;
    late.Assign(kinmu("2300", "4800"));
    // A span ending at 4800 reaches slot 191, the last one.
    EXPECT_EQ(late.Map.back(), u'1');
}

// The work map and minutes of a time are those of marking the span with
// FillSlotText and clearing each rest from it, whatever the texts hold.
TEST(TimeText, MapAndMinutesFollowTheSlotMarkingOfSpanAndRests)
{
    // Unparsable texts, negatives, an end before its start, rests past the map and a rest covering
    // the whole span.
    const TKinmuTime times[] = {
        kinmu("910", "1759", {{"1205", "1250"}}),
        kinmu("2200", "5000", {{"2400", "2415"}, {"4700", "6000"}}),
        kinmu("1800", "900"),
        kinmu("abc", "1800", {{"", "1300"}}),
        kinmu("-100", "300", {{"-50", "100"}, {"200", "100"}}),
        kinmu("900", "1800", {{"800", "1000"}, {"1700", "1900"}, {"1200", "1300"}}),
        kinmu("", ""),
        kinmu("0", "4800", {{"0", "4800"}}),
    };
    // A text that does not parse becomes NoStart or NoEnd, so the unreadable start or end marks
    // nothing.
    const auto number = [](const QString &t, int otherwise) {
        bool ok = false;
        const int n = t.toInt(&ok);
        return ok ? n : otherwise;
    };
    for (const TKinmuTime &time : times) {
        SCOPED_TRACE((time.Start + u'-' + time.End).toStdString());
        QString span = Fjutil::FillSlotText(zeros(192), number(time.Start, Fjutil::NoStart),
                                            number(time.End, Fjutil::NoEnd), u'1');
        const int total = Fjutil::CountChar(span, u'1') * 15;
        QString rests = zeros(192);
        // Each rest is cleared from the marked span in turn and also collected in its own map, so
        // the expected rest minutes are the union of the rests.
        for (int i = 0; i < 3; ++i) {
            const int s = number(time.RestStart[i], Fjutil::NoStart);
            const int e = number(time.RestEnd[i], Fjutil::NoEnd);
            rests = Fjutil::FillSlotText(rests, s, e, u'1');
            span = Fjutil::FillSlotText(span, s, e, u'0');
        }
        TTimeText view;
        view.Assign(time);
        EXPECT_EQ(view.Map, span);
        EXPECT_EQ(view.TotalMinutes, total);
        EXPECT_EQ(view.WorkMinutes, Fjutil::CountChar(span, u'1') * 15);
        EXPECT_EQ(view.RestMinutes, Fjutil::CountChar(rests, u'1') * 15);
        // Computing again, or after a change, starts from the times alone.
        view.Recalc();
        EXPECT_EQ(view.Map, span);
    }
    TTimeText view;
    view.Assign(kinmu("900", "1800"));
    // Clearing Time before Recalc must leave no trace of the earlier 900-1800 map.
    view.Time = TKinmuTime();
    view.Recalc();
    EXPECT_EQ(view.Map, zeros(192));
    EXPECT_EQ(view.TotalMinutes + view.WorkMinutes + view.RestMinutes, 0);
    // A new view's map is zeros and writing one view leaves another alone.
    TTimeText fresh, other;
    EXPECT_EQ(fresh.Map, zeros(192));
    other.Assign(kinmu("0", "100"));
    EXPECT_EQ(fresh.Map, zeros(192));
}

TEST(KinmuTimeCommaForm, StoresTheEightTimesAndTheWorkMap)
{
    // Eight comma-separated times (start, end, three rest pairs) are followed directly by the work
    // map: 36 zeros up to 900, 12 ones to 1200, 4 zeros for the rest, then 20 ones to 1800.
    const QString stored = QStringLiteral("900,1800,1200,1300,,,,,") + zeros(36) + ones(12) +
                           zeros(4) + ones(20) + zeros(120);
    const TKinmuTime time = kinmu("900", "1800", {{"1200", "1300"}});
    EXPECT_EQ(Fjutil::KinmuTimeToText(time), stored);
    EXPECT_EQ(Fjutil::ParseKinmuTime(stored), time);
    // An empty working time is eight commas and a map of zeros.
    EXPECT_EQ(Fjutil::KinmuTimeToText(TKinmuTime()), QStringLiteral(",,,,,,,,") + zeros(192));
}

TEST(KinmuTimeCommaForm, ParsingStopsWhereTheCommasEnd)
{
    // A field is read only where a comma ends it, so "900" with no comma yields an empty time and
    // not a start.
    const TKinmuTime two = Fjutil::ParseKinmuTime(QStringLiteral("900,1800,"));
    EXPECT_EQ(two, kinmu("900", "1800"));
    EXPECT_EQ(Fjutil::ParseKinmuTime(QStringLiteral("900")), TKinmuTime());
    // The stored map after the eighth comma is not read.
    EXPECT_EQ(Fjutil::ParseKinmuTime(QStringLiteral("900,1000,,,,,,,1,2,3")), kinmu("900", "1000"));
}

TEST(SlotsToKinmuTime, FirstAndLastSlotAndUpToThreeRests)
{
    // Sets the slots from first to second, both included, to 1.
    const auto marked = [](std::initializer_list<std::pair<int, int>> ranges) {
        std::array<int, 192> m{};
        for (const auto &r : ranges)
            for (int s = r.first; s <= r.second; ++s)
                m[s] = 1;
        return m;
    };
    struct Case {
        const char *name;
        std::array<int, 192> marks;
        TKinmuTime time;
    };
    // Start is the start of the first marked slot and end is the end of the last, and each
    // unmarked gap between them becomes a rest. Only three rests are kept: in the last case the
    // gap at slot 7 is lost, while the end still comes from slot 8, at 9*15=135 minutes, written
    // 215.
    const Case cases[] = {
        {"one rest", marked({{36, 47}, {52, 71}}), kinmu("900", "1800", {{"1200", "1300"}})},
        {"a quarter before the last", marked({{36, 69}, {71, 71}}),
         kinmu("900", "1800", {{"1730", "1745"}})},
        {"nothing", marked({}), TKinmuTime()},
        {"to the end of the map", marked({{188, 191}}), kinmu("4700", "4800")},
        {"fourth rest ignored", marked({{0, 0}, {2, 2}, {4, 4}, {6, 6}, {8, 8}}),
         kinmu("0", "215", {{"15", "30"}, {"45", "100"}, {"115", "130"}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fjutil::SlotsToKinmuTime(c.marks), c.time);
    }
}

TEST(NormalizeTimeInput, TypedTimesLandBetweenTheBounds)
{
    struct Case {
        const char *typed, *min, *max, *result;
    };
    // After trimming and cutting to four characters, the text must be three or four digits with
    // minutes under 60, or the result is empty; three digits get a leading zero. A time at or
    // before a given min gets 2400 added, and if that passes max the min itself is returned; with
    // an empty min, a time over max becomes max.
    const Case cases[] =
        {
            {"930", "", "2400", "0930"},
            {"0800", "0900", "3600", "3200"}, // at or before the start: next day
            {"0900", "0900", "3600", "3300"},
            {"0100", "0900", "2400", "0900"}, // next day beyond the bound: the start
            {"2500", "", "2400", "2400"},
            {"0960", "", "2400", ""},
            {"12", "", "2400", ""},
            {"0930xyz", "", "2400", "0930"}, // cut to four characters
            {"  9   ", "", "2400", ""},      // fewer than three left after trimming
            {"9a0", "", "2400", ""},
            {"-930", "", "2400", ""},
        };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.min + " " + c.max);
        EXPECT_EQ(Fjutil::NormalizeTimeInput(QString::fromLatin1(c.typed),
                                             QString::fromLatin1(c.min),
                                             QString::fromLatin1(c.max)),
                  QString::fromLatin1(c.result));
    }
}

TEST(RoundTimeText, QuarterAndHalfHourUnitsBothWays)
{
    struct Case {
        const char *hhmm;
        bool up;
        int unit;
        const char *result;
    };
    // Minutes round to the unit and carry into the hour: 0946 rounded up by 15 gives 1000 and 2352
    // gives 2400; a time already on a boundary stays. 0999 rounded down gives 0945, the same as
    // 0959. A text that is not four digits gives empty.
    const Case cases[] = {
        {"0907", true, 15, "0915"},  {"0907", false, 30, "0900"}, {"0946", true, 15, "1000"},
        {"0959", true, 15, "1000"},  {"2352", true, 15, "2400"},  {"0915", true, 15, "0915"},
        {"0959", false, 15, "0945"}, {"0999", false, 15, "0945"}, {"0916", true, 15, "0930"},
        {"0901", true, 30, "0930"},  {"0930", true, 30, "0930"},  {"0931", true, 30, "1000"},
        {"0929", false, 30, "0900"}, {"0945", false, 30, "0930"}, {"0900", true, 30, "0900"},
        {"0910", true, 60, "0930"}, // any other unit rounds as 30
        {"945", true, 15, ""},       {"09a5", true, 15, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.hhmm) + (c.up ? " up " : " down ") + std::to_string(c.unit));
        EXPECT_EQ(Fjutil::RoundTimeText(QString::fromLatin1(c.hhmm), c.up, c.unit),
                  QString::fromLatin1(c.result));
    }
}

TEST(TimeDisplay, TimesAndDurationsLineUpInColumns)
{
    // HHMMToText pads the hour with a zero and HHMMToDisp pads it with a space. With the next-day
    // flag, times from 2400 on show 翌 and the hour less 24 (12345 gives 123-24=99), and earlier
    // times get a full-width space in that place instead.
    EXPECT_EQ(Fjutil::HHMMToText(830), QStringLiteral("08:30"));
    EXPECT_EQ(Fjutil::HHMMToText(2415), QStringLiteral("24:15"));
    EXPECT_EQ(Fjutil::HHMMToDisp(830, false), QStringLiteral(" 8:30"));
    EXPECT_EQ(Fjutil::HHMMToDisp(2515, false), QStringLiteral("25:15"));
    EXPECT_EQ(Fjutil::HHMMToDisp(830, true), QStringLiteral("　 8:30"));
    EXPECT_EQ(Fjutil::HHMMToDisp(2515, true), QStringLiteral("翌 1:15"));
    EXPECT_EQ(Fjutil::HHMMToDisp(-5, true), QString());
    EXPECT_EQ(Fjutil::HHMMToDisp(0, true), QStringLiteral("　 0:00"));
    EXPECT_EQ(Fjutil::HHMMToDisp(2400, true), QStringLiteral("翌 0:00"));
    EXPECT_EQ(Fjutil::HHMMToDisp(12345, false), QStringLiteral("123:45"));
    EXPECT_EQ(Fjutil::HHMMToDisp(12345, true), QStringLiteral("翌99:45"));
    EXPECT_EQ(Fjutil::HHMMToDisp(2147483647, false), QStringLiteral("21474836:47"));
    // A negative time appends nothing, so only the 2630 display follows the existing text.
    QString appended = QStringLiteral("～");
    Fjutil::AppendHHMMDisp(appended, 2630, true);
    Fjutil::AppendHHMMDisp(appended, -1, true);
    EXPECT_EQ(appended, QStringLiteral("～翌 2:30"));
    // Zero gives empty. Other values give hours right-aligned in three characters with 時間 and
    // two-digit minutes, or just the minutes after six spaces when under an hour.
    EXPECT_EQ(Fjutil::MinutesToText(0), QString());
    EXPECT_EQ(Fjutil::MinutesToText(45), QStringLiteral("      45分"));
    EXPECT_EQ(Fjutil::MinutesToText(5), QStringLiteral("      05分"));
    EXPECT_EQ(Fjutil::MinutesToText(60), QStringLiteral(" 1時間00分"));
    EXPECT_EQ(Fjutil::MinutesToText(65), QStringLiteral(" 1時間05分"));
    EXPECT_EQ(Fjutil::MinutesToText(450), QStringLiteral(" 7時間30分"));
    EXPECT_EQ(Fjutil::MinutesToText(6000), QStringLiteral("100時間00分"));
}
