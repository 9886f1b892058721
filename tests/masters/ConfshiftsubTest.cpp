/*
 * Tests the pure helpers of Confshiftsub that edit one shift's time row: committing a typed cell,
 * moving the cursor between columns, validating a whole row, and converting between a row of
 * strings and TKinmuTime. Two local builders make the inputs. row fills a KinmuColumns-wide string
 * list at the start, end and first-rest columns. times fills a TKinmuTime with a start, an end and
 * three rest pairs. Every test walks a case table and tags each failure with the case name or
 * column.
 */
#include "masters/Confshiftsub.h"

#include <gtest/gtest.h>

namespace {

// A time row with the given start, end and first rest.
QStringList row(const char *start, const char *end, const char *restStart = "",
                const char *restEnd = "")
{
    // Columns as these tests use them: 1 is start, 3 is end, and 4 and 6 are the first rest's
    // start and end. Columns 2, 5, 8 and 11 are separators, so the rests sit at 4/6, 7/9 and
    // 10/12.
    QStringList r(Confshiftsub::KinmuColumns);
    r[1] = QString::fromLatin1(start);
    r[3] = QString::fromLatin1(end);
    r[4] = QString::fromLatin1(restStart);
    r[6] = QString::fromLatin1(restEnd);
    return r;
}

TKinmuTime times(const char *start, const char *end,
                 std::array<const char *, 6> rests = {"", "", "", "", "", ""})
{
    TKinmuTime t;
    t.Start = QString::fromLatin1(start);
    t.End = QString::fromLatin1(end);
    for (int i = 0; i < 3; ++i) {
        // rests is flat, so rest i takes its start from rests[2i] and its end from rests[2i+1].
        t.RestStart[i] = QString::fromLatin1(rests[2 * i]);
        t.RestEnd[i] = QString::fromLatin1(rests[2 * i + 1]);
    }
    return t;
}

} // namespace

TEST(ShiftTimeRow, AFinishedCellIsBoundRoundedAndMovedToTheNextDay)
{
    TMSystem unit15; // start times rounded up, end times down, by 15 minutes
    TMSystem unit30;
    // Only the unit changes here; starts still round up and ends round down.
    unit30.RoundMinutes = 30;
    struct Case {
        const char *what;
        int col;
        const char *typed;
        QStringList before;
        const TMSystem &settings;
        const char *cell;
    };
    // Traced examples: "900" is padded to "0900". "25" and "0960" commit empty. A start of 2500
    // clamps to 2400. An end of 0600 after a 2200 start becomes 3000, the next day's 0600. An end
    // of 1300 after 1400 would be 3700, past 36:00, so the cell takes the start instead. 0907
    // rounds up to 0915, and 1829 by 30 rounds down to 1800. Rests clamp into start..end, and a
    // rest end before its start takes that start. A 0100 rest in a 2200–3000 shift becomes 2500.
    const Case cases[] = {
        {"three digits", 1, "900", row("", ""), unit15, "0900"},
        {"two digits", 1, "25", row("", ""), unit15, ""},
        {"minutes above 59", 1, "0960", row("", ""), unit15, ""},
        {"cleared", 1, "", row("0900", "1800"), unit15, ""},
        {"start above its maximum", 1, "2500", row("", ""), unit15, "2400"},
        {"end before the start is next day", 3, "0600", row("2200", ""), unit15, "3000"},
        {"next day beyond 36:00 is the start", 3, "1300", row("1400", ""), unit15, "1400"},
        {"start rounded up", 1, "0907", row("", ""), unit15, "0915"},
        {"end rounded down", 3, "1807", row("0900", ""), unit15, "1800"},
        {"end rounded down by 30", 3, "1829", row("0900", ""), unit30, "1800"},
        {"rest before the start", 4, "0800", row("0900", "1800"), unit15, "0900"},
        {"rest after the end", 4, "1900", row("0900", "1800"), unit15, "1800"},
        {"rest without an end time", 4, "1200", row("0900", ""), unit15, ""},
        {"rest end before its start", 6, "1100", row("0900", "1800", "1200"), unit15, "1200"},
        {"rest in the night", 4, "0100", row("2200", "3000"), unit15, "2500"},
        {"separator", 2, "1200", row("0900", "1800"), unit15, ""},
    };
    // before is the row as it stood when the cell was typed; CommitTimeCell returns the text the
    // cell ends up holding.
    for (const Case &c : cases)
        EXPECT_EQ(
            Confshiftsub::CommitTimeCell(c.col, QString::fromLatin1(c.typed), c.before, c.settings),
            QString::fromLatin1(c.cell))
            << c.what;
}

TEST(ShiftTimeRow, TheCursorSkipsTheSeparators)
{
    // Expected targets per column 0–12. Forward moves jump a separator (2→3, 5→6), and backward
    // moves jump it the other way (3→1, 6→4). Column 0 stays put going back, and column 12 goes
    // forward to 13.
    const int next[] = {1, 3, 3, 4, 6, 6, 7, 9, 9, 10, 12, 12, 13};
    const int prev[] = {0, 0, 1, 1, 3, 4, 4, 6, 7, 7, 9, 10, 10};
    for (int c = 0; c < Confshiftsub::KinmuColumns; ++c) {
        EXPECT_EQ(Confshiftsub::NextColumn(c), next[c]) << c;
        EXPECT_EQ(Confshiftsub::PrevColumn(c), prev[c]) << c;
        EXPECT_EQ(Confshiftsub::IsSeparatorColumn(c), c == 2 || c == 5 || c == 8 || c == 11) << c;
    }
}

TEST(ShiftTimeRow, AWholeRowNeedsItsRestsInsideInOrderAndApart)
{
    struct Case {
        const char *what;
        TKinmuTime time;
        bool valid;
    };
    // Rules pinned here: start and end come together or not at all, and the end follows the start.
    // Each rest needs both ends inside the working time. Rests must ascend and must not overlap.
    // Empty rest slots are skipped, and times above 2400 count as later in the same night shift.
    const Case cases[] = {
        {"no times", times("", ""), true},
        {"start and end", times("0900", "1800"), true},
        {"start only", times("0900", ""), false},
        {"end before start", times("1800", "0900"), false},
        {"one rest", times("0900", "1800", {"1200", "1300", "", "", "", ""}), true},
        {"rest past the end", times("0900", "1800", {"1700", "1900", "", "", "", ""}), false},
        {"rest before the start", times("0900", "1800", {"0800", "1000", "", "", "", ""}), false},
        {"rest without its end", times("0900", "1800", {"1200", "", "", "", "", ""}), false},
        {"overlapping rests", times("0900", "1800", {"1200", "1300", "1230", "1330", "", ""}),
         false},
        {"rests out of order", times("0900", "1800", {"1500", "1530", "1200", "1300", "", ""}),
         false},
        {"second rest alone", times("0900", "1800", {"", "", "1200", "1300", "", ""}), true},
        {"three rests", times("0900", "1800", {"1000", "1015", "1200", "1300", "1500", "1515"}),
         true},
        {"night shift", times("2200", "3000", {"2500", "2530", "", "", "", ""}), true},
        {"rests but no working time", times("", "", {"1200", "1300", "", "", "", ""}), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Confshiftsub::IsTimeRowValid(c.time), c.valid) << c.what;
    // Round trip on the three-rest case: row and back gives an equal TKinmuTime, so all six rest
    // cells survive the column mapping.
    EXPECT_EQ(Confshiftsub::RowToKinmuTime(Confshiftsub::KinmuTimeToRow(cases[11].time)),
              cases[11].time);
}
