/*
 * Tests of the schedule buffer through ProbeBuffer, each starting from staff 7 and work types 5
 * and 6. Cells are written through the setters, and the tests then check the derived counts, the
 * defaults for absent keys, ClearAll followed by re-adding, and the refusal of cells outside the
 * grid. A long random run of edits is checked against the full recount in FirstCountMismatch.
 */
#include "tests/foundation/DatabufProbe.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A buffer holding staff 7 and work types 5 and 6.
class ScheduleBuffer : public ::testing::Test {
protected:
    void SetUp() override
    {
        buf.AddHito(7);
        buf.AddSagyo(5);
        buf.AddSagyo(6);
    }

    QTemporaryDir dir;
    // dir is declared before buf, so it is constructed first and its path already exists when the
    // buffer is built from it.
    ProbeBuffer buf{dir.filePath(QStringLiteral("undo/"))};
};

} // namespace

TEST_F(ScheduleBuffer, AddingAKeyTwiceKeepsOneEntryAndNeverFillsGaps)
{
    // Staff 7 works type 5 at row 2 slot 10, so type 5's count there becomes 1; the second AddHito
    // must leave both the cell and that count as they are.
    buf.SetHitoSagyo(7, 2, 10, 5);
    buf.AddHito(7);
    EXPECT_EQ(buf.HitoSagyo.size(), 1u);
    EXPECT_EQ(buf.GetHitoSagyo(7, 2, 10), 5) << "a second add must not zero the entry";
    EXPECT_EQ(buf.GetSagyoNinzu(5, 2, 10), 1);

    // Only the first map of each side decides whether the key is there.
    buf.HitoKinmu.erase(7);
    buf.HitoExtra.erase(7);
    buf.AddHito(7);
    EXPECT_EQ(buf.HitoKinmu.count(7), 0u);
    EXPECT_EQ(buf.HitoExtra.count(7), 0u);

    buf.SagyoNeedNinzu.erase(6);
    buf.AddSagyo(6);
    EXPECT_EQ(buf.SagyoNeedNinzu.count(6), 0u);
    // Type 9 was never added, so it gets an entry in each of the three work-type maps, which makes
    // the sum 3.
    buf.AddSagyo(9);
    EXPECT_EQ(buf.SagyoNinzu.count(9) + buf.SagyoNeedNinzu.count(9) + buf.SagyoExtra.count(9), 3u);
}

TEST_F(ScheduleBuffer, EntriesOfTheMonthBeforeComeBackZeroedUnderTheirNewKeys)
{
    // Every cell of every map of the old month holds something.
    for (TDataBuffer::TRowMap *map : {&buf.HitoSagyo, &buf.HitoKinmu, &buf.HitoExtra,
                                      &buf.SagyoNinzu, &buf.SagyoNeedNinzu, &buf.SagyoExtra})
        for (auto &[key, rows] : *map)
            for (auto &row : rows)
                row.fill(key);
    // ClearAll drops the old keys, whose rows were filled with their own key (key 7 rows full of
    // 7); keys added afterwards must come back with all-zero rows.
    buf.ClearAll();
    buf.AddHito(8);
    buf.AddHito(7);
    buf.AddSagyo(5);
    const ProbeBuffer::Maps maps = buf.Copy();
    // The staff maps are expected to hold 7 then 8 although 8 was added first, so the test relies
    // on the maps iterating in ascending key order.
    const std::vector<int> keys[6] = {{7, 8}, {7, 8}, {7, 8}, {5}, {5}, {5}};
    for (size_t m = 0; m < maps.size(); ++m) {
        SCOPED_TRACE(m);
        std::vector<int> held;
        for (const auto &[key, rows] : maps[m]) {
            held.push_back(key);
            for (const auto &row : rows)
                EXPECT_TRUE(std::all_of(row.begin(), row.end(), [](qint32 v) { return v == 0; }))
                    << "key " << key;
        }
        EXPECT_EQ(held, keys[m]);
    }
}

TEST_F(ScheduleBuffer, ChangingAWorkTypeMovesTheHeadCountsBetweenWorkTypes)
{
    buf.SetHitoSagyo(7, 3, 40, 5);
    EXPECT_EQ(buf.GetHitoSagyoCount(7, 3), 1);
    EXPECT_EQ(buf.GetSagyoNinzu(5, 3, 40), 1);
    EXPECT_EQ(buf.GetSagyoNinzuTotal(5, 3), 1);

    // Switching the cell from 5 to 6 moves the slot count and the day total from type 5 to type 6;
    // the staff's row count stays 1 because the slot is still worked.
    buf.SetHitoSagyo(7, 3, 40, 6);
    EXPECT_EQ(buf.GetSagyoNinzu(5, 3, 40), 0);
    EXPECT_EQ(buf.GetSagyoNinzuTotal(5, 3), 0);
    EXPECT_EQ(buf.GetSagyoNinzu(6, 3, 40), 1);
    EXPECT_EQ(buf.GetSagyoNinzuTotal(6, 3), 1);
    EXPECT_EQ(buf.GetHitoSagyoCount(7, 3), 1);

    buf.SetHitoSagyo(7, 3, 40, 6);
    EXPECT_EQ(buf.GetSagyoNinzu(6, 3, 40), 1) << "writing the stored value counts nothing";
    EXPECT_EQ(buf.GetHitoSagyoCount(7, 3), 1);

    // Writing 0 empties the slot, so type 6's total and the staff's count both drop back to 0.
    buf.SetHitoSagyo(7, 3, 40, 0);
    EXPECT_EQ(buf.GetSagyoNinzuTotal(6, 3), 0);
    EXPECT_EQ(buf.GetHitoSagyoCount(7, 3), 0);
}

TEST_F(ScheduleBuffer, AContinuationCountsOnTheDayBeforeAndIsStaffedOnItsOwnDay)
{
    // -5 at row 4 is a continuation of type 5: it counts toward the staff's row 3, the day before,
    // but staffs type 5 on row 4 itself, as the recount in FirstCountMismatch expects.
    buf.SetHitoSagyo(7, 4, 2, -5);
    EXPECT_EQ(buf.GetHitoSagyo(7, 4, 2), -5);
    EXPECT_EQ(buf.GetHitoSagyoCount(7, 3), 1);
    EXPECT_EQ(buf.GetHitoSagyoCount(7, 4), 0);
    EXPECT_EQ(buf.GetSagyoNinzu(5, 4, 2), 1);
    EXPECT_EQ(buf.GetSagyoNinzuTotal(5, 4), 1);
    EXPECT_EQ(buf.GetSagyoNinzuTotal(5, 3), 0);

    // Turning it into the day's own shift moves the staff count to its row.
    buf.SetHitoSagyo(7, 4, 2, 5);
    EXPECT_EQ(buf.GetHitoSagyoCount(7, 3), 0);
    EXPECT_EQ(buf.GetHitoSagyoCount(7, 4), 1);
    EXPECT_EQ(buf.GetSagyoNinzu(5, 4, 2), 1);

    // The day before the period is not loaded: stored, counted nowhere, and
    // taking it away again moves nothing either.
    buf.SetHitoSagyo(7, 1, 2, -5);
    EXPECT_EQ(buf.GetHitoSagyo(7, 1, 2), -5);
    EXPECT_EQ(buf.GetHitoSagyoCount(7, 1), 0);
    EXPECT_EQ(buf.GetSagyoNinzuTotal(5, 1), 0);
    // Clearing the row 1 continuation must not subtract from any count, since it never added to
    // one.
    buf.SetHitoSagyo(7, 1, 2, 0);
    EXPECT_EQ(buf.GetHitoSagyoCount(7, 1), 0);
    EXPECT_EQ(buf.GetSagyoNinzuTotal(5, 1), 0);
}

TEST_F(ScheduleBuffer, AWorkTypeTheMonthDidNotLoadCountsForTheStaffOnly)
{
    // Type 9 is not loaded: the cell still stores 9 and counts for staff 7, but the head count for
    // 9 reads -1 like any absent key.
    buf.SetHitoSagyo(7, 3, 10, 9);
    EXPECT_EQ(buf.GetHitoSagyo(7, 3, 10), 9);
    EXPECT_EQ(buf.GetHitoSagyoCount(7, 3), 1);
    EXPECT_EQ(buf.GetSagyoNinzu(9, 3, 10), -1);
    EXPECT_EQ(buf.SagyoNinzu.size(), 2u) << "no entry is made for it";
}

TEST_F(ScheduleBuffer, WorkingMarksCountLikeWorkTypes)
{
    // Marks count as work types do: +1 on row 5 and -1 on row 6 both count for row 5, so column 0
    // of row 5 reads 2; the -1 on row 1 has no day before and counts nowhere.
    buf.SetHitoKinmu(7, 5, 90, 1);
    buf.SetHitoKinmu(7, 6, 1, -1);
    buf.SetHitoKinmu(7, 1, 1, -1);
    EXPECT_EQ(buf.GetHitoKinmu(7, 5, 0), 2);
    EXPECT_EQ(buf.GetHitoKinmu(7, 6, 0), 0);
    EXPECT_EQ(buf.GetHitoKinmu(7, 1, 0), 0);
    EXPECT_EQ(buf.GetHitoKinmu(7, 1, 1), -1);
    // Removing the row 6 carry leaves 1, and writing the stored +1 again at row 5 slot 90 adds
    // nothing.
    buf.SetHitoKinmu(7, 6, 1, 0);
    buf.SetHitoKinmu(7, 5, 90, 1);
    EXPECT_EQ(buf.GetHitoKinmu(7, 5, 0), 1);

    // Day state and day flag read back as columns 97 and 99 of the marks row, outside slots 1 to
    // 96, so the column 0 count stays 1.
    buf.SetHitoDayState(7, 5, 2);
    buf.SetHitoDayFlag(7, 5, 1);
    EXPECT_EQ(buf.GetHitoDayState(7, 5), 2);
    EXPECT_EQ(buf.GetHitoKinmu(7, 5, 97), 2);
    EXPECT_EQ(buf.GetHitoDayFlag(7, 5), 1);
    EXPECT_EQ(buf.GetHitoKinmu(7, 5, 99), 1);
    EXPECT_EQ(buf.GetHitoKinmu(7, 5, 0), 1) << "the day's values are no slots";
}

TEST_F(ScheduleBuffer, AbsentKeysGiveTheirDefaultsAndAreNeverWritten)
{
    buf.SetHitoSagyo(7, 3, 40, 5);
    // Staff 8 was never added, so every write to it below is dropped and HitoSagyo keeps only
    // staff 7.
    buf.SetHitoSagyo(8, 3, 40, 5);
    buf.SetHitoKinmu(8, 3, 40, 1);
    buf.SetHitoDayState(8, 3, 2);
    buf.SetHitoDayFlag(8, 3, 1);
    EXPECT_EQ(buf.HitoSagyo.size(), 1u);
    EXPECT_EQ(buf.GetSagyoNinzu(5, 3, 40), 1);

    const auto expectAbsent = [&](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(buf.GetHitoSagyo(8, 3, 40), -1);
        EXPECT_EQ(buf.GetHitoSagyoCount(8, 3), -1);
        EXPECT_EQ(buf.GetHitoKinmu(8, 3, 40), 0);
        EXPECT_EQ(buf.GetHitoDayState(8, 3), -1);
        EXPECT_EQ(buf.GetHitoDayFlag(8, 3), -1);
        EXPECT_EQ(buf.GetSagyoNinzu(8, 3, 40), -1);
        EXPECT_EQ(buf.GetSagyoNinzuTotal(8, 3), -1);
        EXPECT_EQ(buf.GetSagyoNeedNinzu(8, 3, 40), -1);
    };
    expectAbsent("never added");

    buf.AddHito(8);
    buf.AddSagyo(8);
    // ClearAll also removes 7 and 5, so staff 7's cell and type 5's count now read as absent too.
    buf.ClearAll();
    expectAbsent("after ClearAll");
    EXPECT_EQ(buf.GetHitoSagyo(7, 3, 40), -1);
    EXPECT_EQ(buf.GetSagyoNinzu(5, 3, 40), -1);
    EXPECT_TRUE(buf.HitoExtra.empty() && buf.SagyoNeedNinzu.empty() && buf.SagyoExtra.empty());
}

TEST_F(ScheduleBuffer, RowsAndColumnsOutsideTheBufferAreRefused)
{
    // A shift applied on the last row would carry into a 33rd row; that and
    // every other cell outside the 32 rows of 96 slots is refused.
    const ProbeBuffer::Maps before = buf.Copy();
    struct Cell {
        int row, column;
    };
    // Every one of these cells is refused for writing. Reads return the defaults only where the
    // row is outside 1 to 32 or the column outside 0 to 104, because column 0 and columns up to
    // 104 stay readable.
    const Cell outside[] = {{33, 1}, {0, 1}, {-1, 5}, {32, 0}, {32, 97}, {1, -1}, {1, 105}};
    for (const Cell &c : outside) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        const bool rowOutside = c.row < 1 || c.row > 32;
        buf.SetHitoSagyo(7, c.row, c.column, -5);
        buf.SetHitoSagyo(7, c.row, c.column, 5);
        buf.SetHitoKinmu(7, c.row, c.column, -1);
        // Day state and flag take only a row, so they are tried only on rows outside; on a row
        // inside they would be valid writes and change the maps.
        if (rowOutside) {
            buf.SetHitoDayState(7, c.row, 3);
            buf.SetHitoDayFlag(7, c.row, 1);
        }
        // Comparing all six maps with the copy taken before shows that no write reached any cell
        // or count.
        EXPECT_TRUE(buf.Copy() == before);
        if (rowOutside || c.column < 0 || c.column > 104) {
            EXPECT_EQ(buf.GetHitoSagyo(7, c.row, c.column), -1);
            EXPECT_EQ(buf.GetHitoKinmu(7, c.row, c.column), 0);
            EXPECT_EQ(buf.GetSagyoNinzu(5, c.row, c.column), -1);
        }
    }
    EXPECT_EQ(buf.GetHitoDayState(7, 33), -1);
    EXPECT_EQ(buf.GetSagyoNinzuTotal(5, 0), -1);

    // The last row itself is a row like any other.
    buf.SetHitoSagyo(7, 32, 96, -6);
    EXPECT_EQ(buf.GetHitoSagyoCount(7, 31), 1);
    EXPECT_EQ(buf.GetSagyoNinzu(6, 32, 96), 1);
}

TEST_F(ScheduleBuffer, RandomEditsKeepEveryCountEqualToARecount)
{
    // Three staff, two loaded work types and one the month does not hold;
    // edits of work types and marks, own and carried, on every row, including
    // overwrites of earlier values.
    buf.AddHito(3);
    buf.AddHito(12);
    const std::vector<int> staff = {3, 7, 12};
    // The fixed seed makes a failing run repeat with the same edits.
    QRandomGenerator rng(20050901);
    for (int i = 0; i < 20000; ++i) {
        const int s = staff[rng.bounded(3)];
        const int row = 1 + rng.bounded(32);
        const int column = 1 + rng.bounded(96);
        if (rng.bounded(4) == 0) {
            // Marks are drawn from -1, 0 and 1.
            buf.SetHitoKinmu(s, row, column, int(rng.bounded(3)) - 1);
        } else {
            const int w = 4 + rng.bounded(3); // 4 is not loaded
            // 0 clears the slot, 1 writes an own shift, 2 writes a continuation, each with chance
            // one in three.
            const int sign = rng.bounded(3);
            buf.SetHitoSagyo(s, row, column, sign == 0 ? 0 : sign == 1 ? w : -w);
        }
        // The recount runs after every 5000 edits, four times in all; ASSERT stops at the first
        // mismatch, whose text names the type or staff and the row.
        if (i % 5000 == 4999) {
            ASSERT_EQ(FirstCountMismatch(buf, staff, {5, 6}).toStdString(), "")
                << "after " << i + 1 << " edits";
        }
    }
}
