/*
 * Tests the keyed record stores TMasters and TMastersStr, the text set TExists, and the Masters
 * helpers that turn text into head counts and time belts. The shift helper fills every field from
 * its arguments, so a later Get shows which fields an Add overwrote. The tests check four things:
 * a miss in Get leaves the caller's record as it was, Add replaces a whole record, text keys
 * compare with letter case, and malformed text is read slot by slot.
 */
#include "foundation/Masters.h"

#include <gtest/gtest.h>

namespace {

// Every field comes from the arguments. For example, shift(1, "早番", 1) gives SHIFT_KIGO "早", all
// TIMEBELT slots 1, DispOrder 1 and a start of "900".
TMShift shift(int no, const QString &name, int mark)
{
    TMShift s;
    s.SHIFT_NO = no;
    s.SHIFT_NAME = name;
    s.SHIFT_KIGO = name.left(1);
    s.TIMEBELT.fill(mark);
    s.DispOrder = no;
    s.KinmuTime.Start = QStringLiteral("900");
    return s;
}

} // namespace

TEST(Masters, GetOfAMissingKeyLeavesTheCallersRecord)
{
    TMasters<TMShift> shifts;
    shifts.Add(1, shift(1, QStringLiteral("早番"), 1));
    TMShift out = shift(9, QStringLiteral("夜勤"), 0);
    // Key 2 was never added, so Get returns false and out must still hold shift 9's number and
    // name.
    EXPECT_FALSE(shifts.Get(2, out));
    EXPECT_EQ(out.SHIFT_NO, 9);
    EXPECT_EQ(out.SHIFT_NAME, QStringLiteral("夜勤"));

    TMastersStr<QString> names;
    QString text = QStringLiteral("unchanged");
    EXPECT_FALSE(names.Get(QStringLiteral("x"), text));
    EXPECT_EQ(text, QStringLiteral("unchanged"));
}

TEST(Masters, AddReplacesEveryFieldAndRecordsGoOutByCopy)
{
    TMasters<TMShift> shifts;
    shifts.Add(1, shift(1, QStringLiteral("早番"), 1));
    TMShift second = shift(5, QStringLiteral("遅番"), 0);
    second.KinmuTime = TKinmuTime();
    shifts.Add(1, second);

    TMShift out;
    ASSERT_TRUE(shifts.Get(1, out));
    EXPECT_EQ(out.SHIFT_NO, 5);
    EXPECT_EQ(out.SHIFT_NAME, QStringLiteral("遅番"));
    EXPECT_EQ(out.DispOrder, 5);
    // Slot 191 is the last of the 192 slots; the first record had 1 there and the second 0.
    EXPECT_EQ(out.TIMEBELT[191], 0);
    EXPECT_TRUE(out.KinmuTime.Start.isEmpty());

    // Editing the returned record must not reach the store; the fresh Get below reads the stored
    // name.
    out.SHIFT_NAME = QStringLiteral("changed");
    TMShift again;
    ASSERT_TRUE(shifts.Get(1, again));
    EXPECT_EQ(again.SHIFT_NAME, QStringLiteral("遅番"));

    shifts.Delete(1);
    // Deleting a key that was never added is expected to pass without effect.
    shifts.Delete(42);
    EXPECT_FALSE(shifts.Get(1, again));

    TMasters<int> colours;
    colours.Add(3, 255);
    colours.Add(3, 128);
    int c = 0;
    ASSERT_TRUE(colours.Get(3, c));
    EXPECT_EQ(c, 128);
    colours.Clear();
    EXPECT_FALSE(colours.Get(3, c));
}

TEST(Masters, TextKeysAndSetsAreCaseSensitive)
{
    TExists days;
    days.Add(QStringLiteral("20050901"));
    // A second Add of the same text followed by one Delete leaves it absent, so the set keeps no
    // count.
    days.Add(QStringLiteral("20050901"));
    days.Delete(QStringLiteral("20050901"));
    EXPECT_FALSE(days.Exists(QStringLiteral("20050901")));

    days.Add(QStringLiteral("abc"));
    EXPECT_TRUE(days.Exists(QStringLiteral("abc")));
    EXPECT_FALSE(days.Exists(QStringLiteral("ABC")));

    TMastersStr<QString> names;
    names.Add(QStringLiteral("Key"), QStringLiteral("v"));
    QString out;
    EXPECT_FALSE(names.Get(QStringLiteral("key"), out));
    EXPECT_TRUE(names.Get(QStringLiteral("Key"), out));
    EXPECT_EQ(out, QStringLiteral("v"));
}

TEST(Masters, HeadCountsFromTwoDigitPairs)
{
    QString text;
    for (int i = 0; i < 96; ++i)
        text += QString::asprintf("%2.2d", i % 100);
    auto ninzu = Masters::NinzuFromText(text);
    EXPECT_EQ(ninzu[0], 0);
    EXPECT_EQ(ninzu[1], 1);
    EXPECT_EQ(ninzu[95], 95);

    // The text splits into "01", "02", "x3", "5". "x3" is no number and gives 0, the lone trailing
    // "5" gives 5, and slots past the text stay 0.
    ninzu = Masters::NinzuFromText(QStringLiteral("0102x35"));
    EXPECT_EQ(ninzu[0], 1);
    EXPECT_EQ(ninzu[1], 2);
    EXPECT_EQ(ninzu[2], 0); // no number
    EXPECT_EQ(ninzu[3], 5); // a last single digit
    EXPECT_EQ(ninzu[4], 0); // missing
    EXPECT_EQ(ninzu[95], 0);
}

TEST(Masters, TimebeltIsBuiltFromTheTimesNotTheStoredMap)
{
    // Empty text yields all 192 slots zero.
    const auto empty = Masters::TimebeltFromText(QString());
    EXPECT_EQ(std::count(empty.begin(), empty.end(), 0), 192);

    // The stored map claims every slot; only 9:00 to 10:00 less a rest counts.
    const auto belt =
        Masters::TimebeltFromText(QStringLiteral("900,1000,915,930,,,,,") + QString(192, u'1'));
    // Counting quarter hours from slot 0, 9:00 is slot 36 and 10:00 is slot 40. The rest from 9:15
    // to 9:30 clears slot 37, leaving 36, 38 and 39 set.
    EXPECT_EQ(std::count(belt.begin(), belt.end(), 1), 3);
    EXPECT_EQ(belt[36], 1);
    EXPECT_EQ(belt[37], 0);
    EXPECT_EQ(belt[39], 1);
    EXPECT_EQ(belt[40], 0);
}
