/*
 * Tests the schedule buffer's day and snapshot files, its undo history, its folder manager and the
 * program-wide buffer. Each file is a zlib-packed run of map sections, each a little-endian count
 * followed by 424-byte records with keys ascending. Day files hold maps 1-3 per staff and 5-6 per
 * work type, and leave out map 4, the head counts, which loading rebuilds. Snapshot files hold all
 * six maps for each of the 32 rows. A load is all or nothing and keeps the records of entries the
 * buffer does not hold. Each buffer keeps its undo snapshots in its own folder.
 */
#include "foundation/Usezlib.h"
#include "tests/common/TestHome.h"
#include "tests/foundation/DatabufProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// Lets no process write a file larger than a few bytes while it lives: the
// way to make a write fail even for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // SIGXFSZ is ignored so that an over-limit write fails with an error instead of ending the
        // test process; the old handler and limits are kept for the destructor.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit tiny = m_old;
        tiny.rlim_cur = bytes;
        // Only the soft limit is lowered, so the destructor can raise it back to the saved value.
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
};

qint32 intAt(const QByteArray &bytes, qint64 offset)
{
    // Every count, key and value in the files is a 32-bit little-endian integer at a byte offset.
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

QByteArray unpacked(const QString &file)
{
    // Strips the zlib container, leaving the raw map sections.
    return Usezlib::DeCompressBytes(TestFiles::ReadAll(file));
}

// Staff 3 and 8, work types 2, 5 and 7.
void addTwoStaffThreeWorkTypes(ProbeBuffer &b)
{
    // Staff and work types are added out of order, yet the stored records come out with keys
    // ascending.
    b.AddHito(8);
    b.AddHito(3);
    b.AddSagyo(7);
    b.AddSagyo(2);
    b.AddSagyo(5);
}

// Day 4 of a plan: staff 3 works 9:00-17:00 on work type 5; staff 8 works
// 21:00-2:00 on work type 7, the last two hours carried into day 5. Each of
// the maps the day files keep holds something of its own.
void planDayFour(ProbeBuffer &b)
{
    // A day has 96 slots, slot 1 starting at 0:00. Slot 37 starts at 9:00 and slot 68 ends at
    // 17:00, which is 32 slots. In the raw maps the second index is the row minus one, so [3] is
    // day 4.
    for (int c = 37; c <= 68; ++c) {
        b.SetHitoSagyo(3, 4, c, 5);
        b.SetHitoKinmu(3, 4, c, 1);
        b.SagyoNeedNinzu[5][3][c] = 2;
    }
    // Slots 85-96 run from 21:00 to midnight; the carried slots of day 5 hold the negated work
    // type and kinmu value.
    for (int c = 85; c <= 96; ++c) {
        b.SetHitoSagyo(8, 4, c, 7);
        b.SetHitoKinmu(8, 4, c, 1);
    }
    for (int c = 1; c <= 8; ++c) {
        b.SetHitoSagyo(8, 5, c, -7);
        b.SetHitoKinmu(8, 5, c, -1);
    }
    b.SetHitoDayState(3, 4, 10);
    b.SetHitoDayFlag(3, 4, 2);
    b.SetHitoDayState(8, 4, 11);
    // Index 104 is the last value of a record, which holds 105 ints after its key (4 + 105 * 4 =
    // 424 bytes).
    b.HitoExtra[3][3][104] = 42;
    b.SagyoExtra[7][3][1] = -9;
}

class DayFiles : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    // Each buffer gets its own undo folder inside the temporary directory.
    ProbeBuffer plan{path(QStringLiteral("undo-plan/"))};
    ProbeBuffer other{path(QStringLiteral("undo-other/"))};
};

} // namespace

TEST_F(DayFiles, ADayOfTwoStaffAndThreeWorkTypesHasTheStoredLayoutAndLoadsBackIdentical)
{
    addTwoStaffThreeWorkTypes(plan);
    planDayFour(plan);
    const QString day4 = path(QStringLiteral("20050904.bin"));
    const QString day5 = path(QStringLiteral("20050905.bin"));
    ASSERT_EQ(plan.SaveDay(4, day4).toStdString(), "");
    ASSERT_EQ(plan.SaveDay(5, day5).toStdString(), "");

    // Maps 1, 2, 3 with two records, maps 5 and 6 with three, 424 bytes each.
    const int size = 3 * (4 + 2 * 424) + 2 * (4 + 3 * 424);
    // Each section is 4 + records * 424 bytes. Maps 1-3 take 852 each and maps 5-6 take 1276 each:
    // 3 * 852 + 2 * 1276 = 5108.
    ASSERT_EQ(size, 5108);
    const QByteArray packed = TestFiles::ReadAll(day4);
    // The packed file begins with its unpacked size.
    EXPECT_EQ(intAt(packed, 0), size);
    const QByteArray bytes = unpacked(day4);
    ASSERT_EQ(bytes.size(), size);
    EXPECT_EQ(intAt(bytes, 0), 2);          // map 1: two staff,
    EXPECT_EQ(intAt(bytes, 4), 3);          // keys ascending
    // Value index 0 of each record follows its key, so value n of the first record sits at byte 8
    // + 4n.
    EXPECT_EQ(intAt(bytes, 8), 32);         // the day's count
    EXPECT_EQ(intAt(bytes, 8 + 4 * 37), 5); // 9:00 on work type 5
    // 428 = 4 + 424 is the key of the second record.
    EXPECT_EQ(intAt(bytes, 428), 8);
    // 852 + 4 + 424 + 4 reaches the values of staff 8 in map 2, where index 97 holds the day
    // state.
    EXPECT_EQ(intAt(bytes, 852 + 432 + 4 * 97), 11); // map 2: the day state of staff 8
    EXPECT_EQ(intAt(bytes, 2 * 852 + 8 + 4 * 104), 42);
    EXPECT_EQ(intAt(bytes, 3 * 852), 3); // map 5: three work types, no map 4
    EXPECT_EQ(intAt(bytes, 3 * 852 + 428), 5);
    EXPECT_EQ(intAt(bytes, 3 * 852 + 432 + 4 * 37), 2);
    // Map 6 starts 1276 bytes after map 5; past its count and two records lies the key of work
    // type 7.
    EXPECT_EQ(intAt(bytes, 3 * 852 + 1276 + 4 + 2 * 424), 7); // map 6, last key
    EXPECT_EQ(intAt(bytes, 3 * 852 + 1276 + 4 + 2 * 424 + 8), -9);

    addTwoStaffThreeWorkTypes(other);
    ASSERT_EQ(other.LoadDay(4, day4).toStdString(), "");
    ASSERT_EQ(other.LoadDay(5, day5).toStdString(), "");
    EXPECT_TRUE(other.Copy() == plan.Copy()) << "the head counts are rebuilt from the work types";
    // The carried slot counts for work type 7 in day 5. The count of 20 is the 12 slots 85-96 plus
    // the 8 carried slots.
    EXPECT_EQ(other.GetSagyoNinzu(7, 5, 1), 1);
    EXPECT_EQ(other.GetHitoSagyoCount(8, 4), 20);
}

TEST_F(DayFiles, APartialLoadKeepsTheOtherRecordsAndSavingWritesThemBack)
{
    addTwoStaffThreeWorkTypes(plan);
    planDayFour(plan);
    const QString stored = path(QStringLiteral("20050904.bin"));
    const QString next = path(QStringLiteral("20050905.bin"));
    ASSERT_EQ(plan.SaveDay(4, stored).toStdString(), "");
    ASSERT_EQ(plan.SaveDay(5, next).toStdString(), "");

    // A month that loaded only staff 8 and work type 5.
    other.AddHito(8);
    other.AddSagyo(5);
    ASSERT_EQ(other.LoadDay(4, stored).toStdString(), "");
    ASSERT_EQ(other.LoadDay(5, next).toStdString(), "");
    // Only staff 8 and work type 5 are taken in. Staff 3 is not held, so its slot reads -1 and
    // HitoSagyo has one entry.
    EXPECT_EQ(other.GetHitoSagyo(8, 4, 90), 7);
    EXPECT_EQ(other.GetSagyoNeedNinzu(5, 4, 40), 2);
    EXPECT_EQ(other.GetHitoSagyo(3, 4, 40), -1) << "staff 3 is skipped";
    EXPECT_EQ(other.HitoSagyo.size(), 1u);

    const QString resaved = path(QStringLiteral("resaved.bin"));
    ASSERT_EQ(other.SaveDay(4, resaved).toStdString(), "");
    // The skipped records of staff 3 and of work types 2 and 7 are written back unchanged, so the
    // unpacked bytes match.
    EXPECT_EQ(unpacked(resaved), unpacked(stored)) << "nothing of the others may go";

    // A change of the loaded staff member is saved beside the kept plans.
    other.SetHitoSagyo(8, 4, 90, 5);
    ASSERT_EQ(other.SaveDay(4, resaved).toStdString(), "");
    ProbeBuffer full(path(QStringLiteral("undo-full/")));
    addTwoStaffThreeWorkTypes(full);
    ASSERT_EQ(full.LoadDay(4, resaved).toStdString(), "");
    // Staff 3's plan, kept from the first file, sits beside staff 8's change.
    EXPECT_EQ(full.GetHitoSagyo(8, 4, 90), 5);
    EXPECT_EQ(full.GetHitoSagyo(3, 4, 40), 5);
    EXPECT_EQ(full.HitoExtra[3][3], plan.HitoExtra[3][3]);
    EXPECT_EQ(full.SagyoExtra[7][3], plan.SagyoExtra[7][3]);

    // A new month starts from what it loads itself.
    other.ClearAll();
    // ClearAll drops the kept records too, so the save holds only staff 8 in map 1.
    other.AddHito(8);
    ASSERT_EQ(other.SaveDay(4, resaved).toStdString(), "");
    EXPECT_EQ(intAt(unpacked(resaved), 0), 1);
}

TEST_F(DayFiles, LoadingGoesThroughTheCountingRules)
{
    addTwoStaffThreeWorkTypes(plan);
    planDayFour(plan);
    plan.SetHitoSagyo(3, 1, 2, -5);
    plan.SetHitoSagyo(3, 1, 3, 5);
    const QString day1 = path(QStringLiteral("day1.bin"));
    const QString day4 = path(QStringLiteral("day4.bin"));
    const QString day5 = path(QStringLiteral("day5.bin"));
    ASSERT_EQ(plan.SaveDay(1, day1).toStdString(), "");
    ASSERT_EQ(plan.SaveDay(4, day4).toStdString(), "");
    ASSERT_EQ(plan.SaveDay(5, day5).toStdString(), "");

    // Row 4 already holds other work, row 1 gets a carry from before the period.
    addTwoStaffThreeWorkTypes(other);
    // Odd slots get work type 2 and even ones a carry of 7; the loaded day replaces all of them.
    for (int c = 1; c <= 96; ++c)
        other.SetHitoSagyo(3, 4, c, c % 2 ? 2 : -7);
    other.SetHitoSagyo(8, 4, 50, 5);
    ASSERT_EQ(other.LoadDay(1, day1).toStdString(), "");
    ASSERT_EQ(other.LoadDay(4, day4).toStdString(), "");
    ASSERT_EQ(other.LoadDay(5, day5).toStdString(), "");

    // A carry in row 1 comes from before the period. It stays in the row but adds nothing to the
    // staff count or to work type 5's head count, while slot 3 counts once.
    EXPECT_EQ(other.GetHitoSagyo(3, 1, 2), -5);
    EXPECT_EQ(other.GetHitoSagyoCount(3, 1), 1);
    EXPECT_EQ(other.GetSagyoNinzu(5, 1, 2), 0);
    EXPECT_EQ(other.GetSagyoNinzu(5, 1, 3), 1);
    EXPECT_EQ(other.HitoSagyo[3][3], plan.HitoSagyo[3][3]);
    // After the overwrite, every count matches a recount over staff 3 and 8 and work types 2, 5
    // and 7.
    EXPECT_EQ(FirstCountMismatch(other, {3, 8}, {2, 5, 7}).toStdString(), "");
}

TEST_F(DayFiles, AMissingFileChangesNothingAndADamagedOneIsReportedAndChangesNothing)
{
    addTwoStaffThreeWorkTypes(plan);
    planDayFour(plan);
    const QString good = path(QStringLiteral("good.bin"));
    ASSERT_EQ(plan.SaveDay(4, good).toStdString(), "");
    const QByteArray goodBytes = unpacked(good);

    addTwoStaffThreeWorkTypes(other);
    other.SetHitoSagyo(3, 4, 10, 2);
    const ProbeBuffer::Maps before = other.Copy();
    // A missing file is no error and loads nothing, both for one day and for a whole snapshot.
    EXPECT_EQ(other.LoadDay(4, path(QStringLiteral("none.bin"))).toStdString(), "");
    EXPECT_EQ(other.LoadAll(path(QStringLiteral("none.bin"))).toStdString(), "");
    EXPECT_TRUE(other.Copy() == before);

    QByteArray negative = goodBytes;
    // Offset 852 is the count of map 2, here made negative.
    qToLittleEndian<qint32>(-1, negative.data() + 852);
    struct Case {
        const char *what;
        QByteArray file;
    };
    // The cases are a bad container, a cut container, a valid container one record short, and a
    // negative section count.
    const Case cases[] = {
        {"not packed", QByteArray("plain text, no container")},
        {"cut off", TestFiles::ReadAll(good).chopped(6)},
        {"a section short", Usezlib::CompressBytes(goodBytes.chopped(424))},
        {"a negative count", Usezlib::CompressBytes(negative)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("damaged.bin"));
        ASSERT_TRUE(TestFiles::WriteAll(file, c.file));
        // Both kinds of load report each case and leave the buffer exactly as it was.
        EXPECT_FALSE(other.LoadDay(4, file).isEmpty());
        EXPECT_FALSE(other.LoadAll(file).isEmpty());
        EXPECT_TRUE(other.Copy() == before) << "nothing of a damaged file is taken";
    }
}

TEST_F(DayFiles, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    addTwoStaffThreeWorkTypes(plan);
    const QString file = path(QStringLiteral("20050904.bin"));
    ASSERT_EQ(plan.SaveDay(4, file).toStdString(), "");
    const QByteArray old = TestFiles::ReadAll(file);
    // The old file is read-only; the size limit below is what makes the save fail.
    QFile::setPermissions(file, QFile::ReadOwner);

    planDayFour(plan);
    QString error;
    {
        FileSizeLimit limit(16);
        error = plan.SaveDay(4, file);
    }
    EXPECT_FALSE(error.isEmpty());
    // The old content stays, and no other file is left beside it.
    EXPECT_EQ(TestFiles::ReadAll(file), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("20050904.bin")})
        << "no half-written file is left";

    // Without the limit the read-only mark of the old file does not stop it.
    EXPECT_EQ(plan.SaveDay(4, file).toStdString(), "");
    // The full day, now with planDayFour's content, unpacks to 5108 bytes, as in the first test.
    EXPECT_EQ(unpacked(file).size(), 5108);
    EXPECT_NE(TestFiles::ReadAll(file), old);
}

TEST_F(DayFiles, RowsOutsideTheBufferAreRefused)
{
    addTwoStaffThreeWorkTypes(plan);
    const QString file = path(QStringLiteral("day.bin"));
    // Rows run from 1 to 32. Row 33 is refused before any file is made, and loads of row 0 or 33
    // are refused as well.
    EXPECT_FALSE(plan.SaveDay(33, file).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
    ASSERT_EQ(plan.SaveDay(32, file).toStdString(), "");
    EXPECT_FALSE(plan.LoadDay(0, file).isEmpty());
    EXPECT_FALSE(plan.LoadDay(33, file).isEmpty());
}

TEST_F(DayFiles, ASnapshotHoldsEveryRowOfTheSixMapsAndRestoresTheEntriesHeld)
{
    addTwoStaffThreeWorkTypes(plan);
    planDayFour(plan);
    plan.SetHitoSagyo(8, 32, 96, 5);
    const QString file = path(QStringLiteral("snapshot.bin"));
    ASSERT_EQ(plan.SaveAll(file).toStdString(), "");

    // Per row: maps 1-3 with two staff, maps 4-6 with three work types.
    const int perRow = 3 * (4 + 2 * 424) + 3 * (4 + 3 * 424);
    // Each row takes 3 * 852 + 3 * 1276 = 6384 bytes. Rows follow from row 1, so day 4 starts at 3
    // * 6384.
    const QByteArray bytes = unpacked(file);
    ASSERT_EQ(bytes.size(), 32 * perRow);
    const int row4 = 3 * perRow;
    EXPECT_EQ(intAt(bytes, row4 + 3 * 852), 3); // map 4 is stored
    EXPECT_EQ(intAt(bytes, row4 + 3 * 852 + 428), 5);
    // Staff 3 works type 5 at slot 40 of day 4, so the head count there is 1.
    EXPECT_EQ(intAt(bytes, row4 + 3 * 852 + 432 + 4 * 40), 1);  // its head count
    // This is map 1 of row 32, second record (staff 8), slot 96: the value set by SetHitoSagyo(8,
    // 32, 96, 5).
    EXPECT_EQ(intAt(bytes, 31 * perRow + 428 + 4 + 4 * 96), 5); // the last row

    // Staff 8 and work type 5 are held, work type 9 is not in the file.
    other.AddHito(8);
    other.AddSagyo(5);
    other.AddSagyo(9);
    other.SetHitoSagyo(8, 4, 1, 9);
    other.SagyoExtra[9][0][0] = 77;
    // Held entries take the file's values for every row, replacing staff 8's own slot. Work type 9
    // keeps both the head count from that slot and its extra value.
    ASSERT_EQ(other.LoadAll(file).toStdString(), "");
    EXPECT_EQ(other.HitoSagyo[8], plan.HitoSagyo[8]);
    EXPECT_EQ(other.HitoKinmu[8], plan.HitoKinmu[8]);
    EXPECT_EQ(other.SagyoNinzu[5], plan.SagyoNinzu[5]);
    EXPECT_EQ(other.SagyoNeedNinzu[5], plan.SagyoNeedNinzu[5]);
    EXPECT_EQ(other.GetSagyoNinzu(9, 4, 1), 1) << "an entry the file lacks stays as it was";
    EXPECT_EQ(other.SagyoExtra[9][0][0], 77);
}

namespace {

// Staff 3 on work type 5; each change paints one more slot of day 2.
class UndoHistory : public ::testing::Test {
protected:
    // Every test starts with an empty history and one snapshot of the first state, at position 1.
    void SetUp() override
    {
        buf.AddHito(3);
        buf.AddSagyo(5);
        buf.ClearUndo();
        ASSERT_EQ(buf.SaveUndo().toStdString(), "");
        states.push_back(buf.Copy());
    }
    // One user action: change the plan, then take its snapshot.
    QString change()
    {
        // The slot is 10 plus the number of kept states, so each change paints a slot not painted
        // before.
        buf.SetHitoSagyo(3, 2, int(states.size()) + 10, 5);
        return buf.SaveUndo();
    }
    void expectAt(int position, size_t state)
    {
        // Checks both the undo position and the whole buffer against one kept state.
        EXPECT_EQ(buf.UndoPosition(), position);
        EXPECT_TRUE(buf.Copy() == states[state]) << "buffer is not state " << state;
    }
    QString folder() const { return dir.filePath(QStringLiteral("undo/")); }

    QTemporaryDir dir;
    ProbeBuffer buf{folder()};
    std::vector<ProbeBuffer::Maps> states;
};

} // namespace

TEST_F(UndoHistory, UndoAndRedoWalkTheSnapshots)
{
    // At the first snapshot, Undo has nothing to go back to.
    buf.Undo();
    expectAt(1, 0);

    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(change().toStdString(), "");
        states.push_back(buf.Copy());
    }
    // UndoLast is the position of the newest snapshot: the first one plus two changes.
    EXPECT_EQ(buf.UndoLast(), 3);
    buf.Undo();
    expectAt(2, 1);
    buf.Undo();
    expectAt(1, 0);
    // Undo stops at position 1, and Redo stops at UndoLast.
    buf.Undo();
    expectAt(1, 0);
    buf.Redo();
    expectAt(2, 1);
    buf.Redo();
    expectAt(3, 2);
    buf.Redo();
    expectAt(3, 2);

    // A change after Undo cuts the redo history off there.
    buf.Undo();
    buf.Undo();
    // Back at position 1, a change drops snapshots 2 and 3, so states keeps only state 0 to match.
    states.resize(1);
    ASSERT_EQ(change().toStdString(), "");
    states.push_back(buf.Copy());
    EXPECT_EQ(buf.UndoLast(), 2);
    buf.Redo();
    expectAt(2, 1);
    buf.Undo();
    expectAt(1, 0);
    buf.Redo();
    expectAt(2, 1);

    buf.ClearUndo();
    EXPECT_EQ(buf.UndoPosition(), 0);
    EXPECT_EQ(buf.UndoLast(), 0);
    EXPECT_TRUE(QDir(folder()).isEmpty());
    buf.Redo();
    buf.Undo();
    // After ClearUndo, Redo and Undo have nothing to walk, and the buffer stays in state 1 at
    // position 0.
    expectAt(0, 1);
}

TEST_F(UndoHistory, UndoAndRedoAlsoTakeBackWhatChangedSinceTheLastStep)
{
    ASSERT_EQ(change().toStdString(), "");
    states.push_back(buf.Copy());
    // Changed without a step: a return to a kept state takes it back as well.
    buf.SetHitoSagyo(3, 5, 40, 5);
    buf.SetHitoDayState(3, 6, 7);
    // Undo restores the snapshot even though the buffer changed after it. This drops the new slot
    // of day 5 and the day state of day 6.
    buf.Undo();
    expectAt(1, 0);
    buf.SetHitoSagyo(3, 5, 40, 5);
    buf.Redo();
    expectAt(2, 1);
    // The head count of the unsaved slot is taken back too.
    EXPECT_EQ(buf.GetSagyoNinzu(5, 5, 40), 0);
}

TEST_F(UndoHistory, StepsOverManyRowsKeepCountsAndCarriesExact)
{
    buf.AddHito(4);
    buf.AddSagyo(6);
    buf.ClearUndo();
    ASSERT_EQ(buf.SaveUndo().toStdString(), "");
    states.assign(1, buf.Copy());
    // A night shift of 4 over every day, carried into the next row as
    // negative slots, then 3 moved to another work type on the same days.
    for (int day = 1; day < 32; ++day)
        for (int s = 89; s <= 96; ++s) {
            // Staff 4 works slots 89-96 of days 1-31, carried as -6 into slots 1-8 of days 2-32.
            buf.SetHitoSagyo(4, day, s, 6);
            buf.SetHitoSagyo(4, day + 1, s - 88, -6);
            buf.SetHitoKinmu(4, day + 1, s - 88, -1);
        }
    ASSERT_EQ(buf.SaveUndo().toStdString(), "");
    states.push_back(buf.Copy());
    // Staff 3 paints slot day + 1 of each day, with type 5 on odd days and 6 on even ones.
    for (int day = 1; day <= 32; ++day)
        buf.SetHitoSagyo(3, day, 1 + day, day % 2 ? 5 : 6);
    ASSERT_EQ(buf.SaveUndo().toStdString(), "");
    states.push_back(buf.Copy());

    for (const int step : {1, 0}) {
        buf.Undo();
        expectAt(step + 1, size_t(step));
        // After each step the counts match a recount for staff 3 and 4 and work types 5 and 6.
        EXPECT_EQ(FirstCountMismatch(buf, {3, 4}, {5, 6}).toStdString(), "");
    }
    for (const int step : {1, 2}) {
        buf.Redo();
        expectAt(step + 1, size_t(step));
        EXPECT_EQ(FirstCountMismatch(buf, {3, 4}, {5, 6}).toStdString(), "");
    }
}

TEST_F(UndoHistory, AnEntryAddedDuringTheHistoryIsLeftAsItIs)
{
    ASSERT_EQ(change().toStdString(), "");
    // Staff 9 is added between two snapshots, so only the later one holds it.
    buf.AddHito(9);
    buf.SetHitoDayState(9, 1, 4);
    buf.SetHitoDayState(3, 1, 4);
    ASSERT_EQ(change().toStdString(), "");
    buf.Undo();
    buf.Undo();
    EXPECT_EQ(buf.UndoPosition(), 1);
    // states[0][0][3] is staff 3's entry in the first map of state 0. Staff 3 is restored, while
    // staff 9 keeps day state 4.
    EXPECT_TRUE(buf.HitoSagyo[3] == states[0][0][3]);
    EXPECT_EQ(buf.GetHitoDayState(3, 1), 0);
    EXPECT_EQ(buf.GetHitoDayState(9, 1), 4) << "the earlier states did not hold staff 9";
    buf.Redo();
    buf.Redo();
    EXPECT_EQ(buf.GetHitoDayState(3, 1), 4);
}

TEST_F(UndoHistory, TheOldestStepsGoWhenTheHistoryOutgrowsItsBound)
{
    // Steps of one cell each, all of one size; the bound holds two of them.
    const auto dayState = [&](int day) {
        buf.SetHitoDayState(3, day, 7);
        ASSERT_EQ(buf.SaveUndo().toStdString(), "");
        states.push_back(buf.Copy());
    };
    dayState(1);
    // The limit is twice what UndoBytes reports after this step, so the three steps that follow
    // overflow it.
    buf.SetUndoLimit(2 * buf.UndoBytes());
    for (int day = 2; day <= 4; ++day)
        dayState(day);
    // Positions keep counting while the oldest snapshots go: days 2 to 4 take it from 2 to 5.
    EXPECT_EQ(buf.UndoPosition(), 5);
    buf.Undo();
    expectAt(4, 3);
    buf.Undo();
    expectAt(3, 2);
    // Only positions 3 to 5 remain, so a third Undo stays at 3.
    buf.Undo();
    expectAt(3, 2);
    buf.Redo();
    buf.Redo();
    expectAt(5, 4);

    // Cut off after an Undo, the history grows on from there.
    buf.Undo();
    states.resize(4);
    // After an Undo to position 4, the new step replaces snapshot 5.
    dayState(9);
    EXPECT_EQ(buf.UndoLast(), 5);
    buf.Undo();
    expectAt(4, 3);
    buf.Undo();
    expectAt(3, 2);
}

TEST(TempFileManager, SettingAFolderEmptiesItAndSettingAnotherRemovesIt)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first/"));
    const QString second = dir.filePath(QStringLiteral("second/a/"));
    const QString outside = dir.filePath(QStringLiteral("outside/"));
    ASSERT_TRUE(TestFiles::WriteAll(outside + QStringLiteral("keep.txt"), "keep"));
    ASSERT_TRUE(TestFiles::WriteAll(first + QStringLiteral("ro.bin"), "x"));
    ASSERT_TRUE(TestFiles::WriteAll(first + QStringLiteral(".hidden"), "x"));
    ASSERT_TRUE(TestFiles::WriteAll(first + QStringLiteral("sub/deep/1.bin"), "x"));
    // The read-only file and directories, the hidden file and both links each have to be got
    // through when the folder is emptied.
    QFile::setPermissions(first + QStringLiteral("ro.bin"), QFile::ReadOwner);
    QFile::setPermissions(first + QStringLiteral("sub/deep"), QFile::ReadOwner | QFile::ExeOwner);
    QFile::setPermissions(first + QStringLiteral("sub"), QFile::ReadOwner | QFile::ExeOwner);
    ASSERT_TRUE(QFile::link(outside, first + QStringLiteral("link")));
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("gone")), first + QStringLiteral("broken")));

    {
        TTempFileManager manager;
        // Emptying removes every entry, links included, without following a link into outside.
        manager.SetFolder(first);
        EXPECT_TRUE(QFileInfo(first).isDir());
        EXPECT_TRUE(
            QDir(first)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty());
        EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("keep.txt")))
            << "a link is never followed";

        // Changing the folder deletes the old one and makes the new one along with its missing
        // parents.
        manager.SetFolder(second);
        EXPECT_FALSE(QFileInfo::exists(first));
        EXPECT_TRUE(QFileInfo(second).isDir()) << "missing parents are made";
        ASSERT_TRUE(TestFiles::WriteAll(second + QStringLiteral("1.bin"), "x"));
    }
    // Destroying the manager removes its folder.
    EXPECT_FALSE(QFileInfo::exists(second)) << "the folder goes with its manager";
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("keep.txt")));
}

TEST(TempFileManager, TheFolderComesBackAfterItWasRemoved)
{
    QTemporaryDir dir;
    TTempFileManager manager;
    // With no folder set, ClearFolder and DeleteFolder succeed, and GetFolder returns an empty
    // string.
    EXPECT_TRUE(manager.ClearFolder());
    EXPECT_TRUE(manager.DeleteFolder());
    EXPECT_EQ(manager.GetFolder(), QString());

    const QString folder = dir.filePath(QStringLiteral("tmp"));
    manager.SetFolder(folder);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // GetFolder makes the removed folder again and returns it with a trailing slash.
    EXPECT_EQ(manager.GetFolder(), folder + u'/');
    EXPECT_TRUE(QFileInfo(folder).isDir());

    ASSERT_TRUE(TestFiles::WriteAll(folder + QStringLiteral("/x/1.bin"), "x"));
    EXPECT_TRUE(manager.ClearFolder());
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_TRUE(manager.DeleteFolder());
    EXPECT_FALSE(QFileInfo::exists(folder));
    // DeleteTree on a path that no longer exists returns true.
    EXPECT_TRUE(TTempFileManager::DeleteTree(folder));
}

TEST(GlobalScheduleBuffer, KeepsItsSnapshotsApartFromOtherRunsAndClearsEndedOnes)
{
    TestHome home(false);
    const QString tmp = home.Path(QStringLiteral("tmp/"));
    ASSERT_TRUE(TestFiles::WriteAll(tmp + QStringLiteral("ended/1.bin"), "x"));
    ASSERT_TRUE(TestFiles::WriteAll(tmp + QStringLiteral("running/1.bin"), "x"));
    // The held lock marks running as a live run, and a stale time of 0 keeps the lock from ever
    // counting as stale. The ended folder has no lock.
    QLockFile running(tmp + QStringLiteral("running.lock"));
    running.setStaleLockTime(0);
    ASSERT_TRUE(running.tryLock(0));

    // Starting the global buffer sweeps away folders whose run holds no lock, and makes a folder
    // of its own.
    Databuf::InitQelDataBuffer();
    ASSERT_NE(QelDataBuffer, nullptr);
    QelDataBuffer->AddHito(1);
    QelDataBuffer->ClearUndo();
    EXPECT_EQ(QelDataBuffer->SaveUndo().toStdString(), "");

    const auto folders = [&] { return QDir(tmp).entryList(QDir::Dirs | QDir::NoDotAndDotDot); };
    QStringList now = folders();
    EXPECT_FALSE(now.contains(QStringLiteral("ended")));
    EXPECT_TRUE(QFileInfo::exists(tmp + QStringLiteral("running/1.bin")))
        << "a running program keeps its snapshots";
    now.removeAll(QStringLiteral("running"));
    // Apart from running, exactly one folder remains: the new buffer's.
    ASSERT_EQ(now.size(), 1);
    EXPECT_TRUE(QFileInfo(tmp + now.first()).isDir());

    // Freeing the buffer removes its folder and its lock file, leaving the other run's.
    Databuf::FreeQelDataBuffer();
    EXPECT_EQ(QelDataBuffer, nullptr);
    EXPECT_EQ(folders(), QStringList{QStringLiteral("running")});
    EXPECT_EQ(QDir(tmp).entryList(QDir::Files), QStringList{QStringLiteral("running.lock")});
}

TEST(GlobalScheduleBuffer, AMonthBufferBesideItKeepsAHistoryOfItsOwn)
{
    TestHome home(false);
    const QString tmp = home.Path(QStringLiteral("tmp/"));
    const auto folders = [&] { return QDir(tmp).entryList(QDir::Dirs | QDir::NoDotAndDotDot); };
    // Made before the program's buffer, whose start sweeps ended runs away.
    auto other = Databuf::NewMonthBuffer();
    other->AddHito(1);
    EXPECT_EQ(other->SaveUndo().toStdString(), "");
    Databuf::InitQelDataBuffer();
    QelDataBuffer->AddHito(1);
    QelDataBuffer->SetHitoDayState(1, 1, 2);
    EXPECT_EQ(QelDataBuffer->SaveUndo().toStdString(), "");
    // The month buffer and the global buffer keep separate folders.
    ASSERT_EQ(folders().size(), 2);

    // Each history stays its own: the other's first snapshot is not the plan's.
    other->SetHitoDayState(1, 1, 3);
    EXPECT_EQ(other->SaveUndo().toStdString(), "");
    EXPECT_EQ(other->Undo().toStdString(), "");
    EXPECT_EQ(other->GetHitoDayState(1, 1), 0);
    // Clearing the global history leaves the month buffer's snapshots, so its Redo still brings
    // back day state 3.
    QelDataBuffer->ClearUndo();
    EXPECT_EQ(other->Redo().toStdString(), "");
    EXPECT_EQ(other->GetHitoDayState(1, 1), 3);

    // Each buffer removes its own folder when it goes, and no files remain in tmp.
    other.reset();
    EXPECT_EQ(folders().size(), 1);
    Databuf::FreeQelDataBuffer();
    EXPECT_TRUE(folders().isEmpty());
    EXPECT_TRUE(QDir(tmp).entryList(QDir::Files).isEmpty());
}
