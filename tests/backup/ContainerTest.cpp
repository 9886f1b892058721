/*
 * Tests the Container format and its pack, list, unpack and RunAside calls against the layout
 * itself. As the checks here show, a container is one compressed stream, a little-endian raw
 * length then a zlib stream, whose content is an int32 list length, CP932 names each ended by
 * CRLF, then an int32 length and a separately compressed block per name in list order. handMade
 * builds such containers byte by byte so damaged or hostile ones can be made. The tests check that
 * bad names and lengths are refused, that a failed pack or restore leaves old files byte-identical
 * with no temporary file, and that large blocks and parallel workers keep list order.
 */
#include "backup/Container.h"
#include "foundation/Usezlib.h"
#include "platform/Exception.h"
#include "tests/common/TestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <atomic>
#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray int32(qint32 value)
{
    // Four little-endian bytes, the form every length in the container takes.
    QByteArray out(4, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

// A container put together by hand, so that the reader is tested against the
// layout itself rather than against our own writer.
QByteArray handMade(const QByteArray &nameList, const QList<QByteArray> &contents)
{
    // List length, the list as given, then each content compressed on its own behind its int32
    // length; the whole is compressed once more. Nothing is checked, so a test can pass duplicate
    // or bad names.
    QByteArray inner = int32(nameList.size()) + nameList;
    for (const QByteArray &c : contents) {
        const QByteArray packed = Usezlib::CompressBytes(c);
        inner += int32(packed.size()) + packed;
    }
    return Usezlib::CompressBytes(inner);
}

class ContainerTest : public ::testing::Test {
protected:
    QString dir(const QString &name)
    {
        // Folders get a trailing slash so names can be appended directly.
        const QString path = m_root.filePath(name) + u'/';
        QDir().mkpath(path);
        return path;
    }
    QString file(const QString &name) const { return m_root.filePath(name); }

    QTemporaryDir m_root;
};

} // namespace

TEST_F(ContainerTest, InnerContainerOfOneSmallFileHoldsTheNameListThenThePackedFile)
{
    const QString src = dir(u"src"_s);
    TestFiles::WriteAll(src + u"a.txt"_s, "abc");
    Container::Pack(src, Container::ListFiles(src, false, {}), file(u"out.qelb"_s));

    // The file's block is the packed container of its bytes, whatever its length.
    const int blockLength = int(Usezlib::CompressBytes("abc").size());
    const QByteArray whole = TestFiles::ReadAll(file(u"out.qelb"_s));
    // Worked: 4 bytes of list length, 7 of a.txt with CRLF and 4 of block length make 15, plus the
    // block; the outer stream's first four bytes state that raw length.
    EXPECT_EQ(qFromLittleEndian<qint32>(whole.constData()), 15 + blockLength);
    const QByteArray inner = Usezlib::DeCompressBytes(whole);
    ASSERT_EQ(inner.size(), 15 + blockLength);
    EXPECT_EQ(inner.left(4), int32(7));
    EXPECT_EQ(inner.mid(4, 7), QByteArray("a.txt\r\n"));
    EXPECT_EQ(inner.mid(11, 4), int32(blockLength));
    // The block starting at offset 15 decompresses on its own to the file's bytes.
    EXPECT_EQ(Usezlib::DeCompressBytes(inner.mid(15)), QByteArray("abc"));
}

TEST_F(ContainerTest, EmptyFileIsABlockOfLengthZeroAndRestoresEmpty)
{
    const QString src = dir(u"src"_s);
    TestFiles::WriteAll(src + u"empty.dat"_s, QByteArray());
    Container::Pack(src, {u"empty.dat"_s}, file(u"out.qelb"_s));

    const QByteArray inner = Usezlib::DeCompressBytes(TestFiles::ReadAll(file(u"out.qelb"_s)));
    // The empty file's block length follows 4 bytes of list length and 11 of empty.dat with CRLF.
    const int block = 4 + 11;
    const QByteArray packed = inner.mid(block + 4);
    EXPECT_EQ(inner.mid(block, 4), int32(int(packed.size())));
    // Even an empty file's block is a whole compressed stream: a raw length of zero, then the zlib
    // stream.
    EXPECT_EQ(packed.left(4), int32(0));
    EXPECT_EQ(packed.at(4), char(0x78)) << "a zlib stream";
    EXPECT_TRUE(Usezlib::DeCompressBytes(packed).isEmpty());

    // The empty file does not stop the names after it.
    TestFiles::WriteAll(src + u"next.txt"_s, "after");
    Container::Pack(src, {u"empty.dat"_s, u"next.txt"_s}, file(u"two.qelb"_s));
    const QString out = dir(u"out"_s);
    Container::Unpack(file(u"two.qelb"_s), out);
    EXPECT_TRUE(QFileInfo::exists(out + u"empty.dat"_s));
    EXPECT_EQ(QFileInfo(out + u"empty.dat"_s).size(), 0);
    EXPECT_EQ(TestFiles::ReadAll(out + u"next.txt"_s), QByteArray("after"));
}

TEST_F(ContainerTest, RoundTripKeepsJapaneseNamesAndBytesAndLeavesFoldersOut)
{
    const QString src = dir(u"src"_s);
    QByteArray binary;
    // A 300000-byte binary file, later compared byte for byte after the restore.
    for (int i = 0; i < 300000; ++i)
        binary.append(char((i * 131) ^ (i >> 7)));
    const QString japanese = u"勤務計画①.bin"_s;
    TestFiles::WriteAll(src + japanese, binary);
    // A hidden file and a file in a subfolder: ListFiles must take the first and leave the folder
    // out.
    TestFiles::WriteAll(src + u".hidden"_s, "h");
    TestFiles::WriteAll(src + u"sub/inner.txt"_s, "not packed");

    Container::Pack(src, Container::ListFiles(src, false, {}), file(u"out.qelb"_s));
    const QString out = dir(u"out"_s);
    Container::Unpack(file(u"out.qelb"_s), out);

    EXPECT_EQ(TestFiles::FilesIn(out), QStringList({u".hidden"_s, japanese}));
    EXPECT_EQ(TestFiles::ReadAll(out + japanese), binary);
    EXPECT_FALSE(QFileInfo::exists(out + u"sub"_s));

    // The name list carries the name in CP932, as the other systems read it.
    const QByteArray inner = Usezlib::DeCompressBytes(TestFiles::ReadAll(file(u"out.qelb"_s)));
    // The list must hold the name as CP932 bytes followed by CRLF, not as UTF-8.
    QStringEncoder cp932("CP932");
    EXPECT_TRUE(inner.contains(QByteArray(cp932.encode(japanese)) + "\r\n"));
}

TEST_F(ContainerTest, ListLeavesOutWorkingCopiesTheTargetAndInExportTheArchives)
{
    const QString src = dir(u"dat"_s);
    // Beside ordinary data: .tmp and .qel names in mixed case, a .qelb, a name qel with no dot,
    // the target kelmora.qel and a folder.
    for (const char *name :
         {"kelmora.bin", "kelmora.tmp", "A.TMP", "a.QEL", "b.qel", "c.qelb", "qel"})
        TestFiles::WriteAll(src + QString::fromUtf8(name), name);
    TestFiles::WriteAll(src + u"kelmora.qel"_s, "the target itself");
    QDir().mkpath(src + u"open"_s);

    struct Case {
        bool exportMode;
        QStringList expected;
    };
    // Worked: without export only the two .tmp files, the target and the folder open drop out,
    // leaving five; export also drops a.QEL and b.qel, leaving c.qelb, kelmora.bin and qel.
    const Case cases[] = {
        {false, {u"a.QEL"_s, u"b.qel"_s, u"c.qelb"_s, u"kelmora.bin"_s, u"qel"_s}},
        {true, {u"c.qelb"_s, u"kelmora.bin"_s, u"qel"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exportMode);
        // The order ListFiles returns is not tested, so the names are sorted first.
        QStringList names = Container::ListFiles(src, c.exportMode, src + u"kelmora.qel"_s);
        names.sort();
        EXPECT_EQ(names, c.expected);
    }
}

TEST_F(ContainerTest, ALinkAmongTheFilesRefusesTheListNamingIt)
{
    const QString src = dir(u"dat"_s);
    TestFiles::WriteAll(src + u"kelmora.bin"_s, "data");
    TestFiles::WriteAll(file(u"outside.txt"_s), "outside");
    // A symbolic link in the source folder pointing outside it must make ListFiles throw with the
    // link's name in the message.
    ASSERT_TRUE(QFile::link(file(u"outside.txt"_s), src + u"link.bin"_s));
    try {
        Container::ListFiles(src, false, {});
        ADD_FAILURE() << "the link was listed";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(u"link.bin"_s)) << e.Message().toStdString();
    }
}

TEST_F(ContainerTest, RefusesTheWholeContainerForABadName)
{
    struct Case {
        const char *what;
        QByteArray nameList;
    };
    // Each list has a valid a.txt first and one bad entry second, with two blocks behind them.
    const Case cases[] = {
        {"empty line", QByteArray("a.txt\r\n\r\n")},
        {"dot", QByteArray("a.txt\r\n.\r\n")},
        {"dot dot", QByteArray("a.txt\r\n..\r\n")},
        {"slash", QByteArray("a.txt\r\nsub/b.txt\r\n")},
        {"backslash", QByteArray("a.txt\r\n..\\b.txt\r\n")},
        {"absolute", QByteArray("a.txt\r\n/tmp/b.txt\r\n")},
        {"drive", QByteArray("a.txt\r\nC:b.txt\r\n")},
        {"control character", QByteArray("a.txt\r\nb\x01.txt\r\n")},
        {"tab", QByteArray("a.txt\r\nb\t.txt\r\n")},
        {"undecodable", QByteArray("a.txt\r\n\x85\x40.txt\r\n")},
        {"cut-off double byte", QByteArray("a.txt\r\nb\x82\r\n")},
        {"duplicate", QByteArray("a.txt\r\na.txt\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir out;
        const QString archive = file(u"bad.qelb"_s);
        TestFiles::WriteAll(archive, handMade(c.nameList, {"first", "second"}));
        EXPECT_THROW(Container::Unpack(archive, out.path()), Exception);
        // Refused before anything is written: not even the good first name.
        EXPECT_TRUE(QDir(out.path())
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
    }
}

TEST_F(ContainerTest, DamagedLengthsStopTheRestoreKeepingWhatCameBefore)
{
    const QByteArray list("a.txt\r\nb.txt\r\n");
    const QByteArray blockA = Usezlib::CompressBytes("first");
    const QByteArray blockB = Usezlib::CompressBytes("second");
    // head is a valid two-name list and a complete block for a.txt; each case damages what follows
    // it.
    const QByteArray head = int32(list.size()) + list + int32(blockA.size()) + blockA;
    struct Case {
        const char *what;
        QByteArray inner;
        bool firstRestored;
    };
    // The first three break the list itself (two bytes where four are needed, a negative length,
    // 0x7fffffff past the end), so a.txt is never written; the other five break only b.txt's
    // block, so a.txt is restored.
    const Case cases[] = {
        {"no list length", QByteArray("\x01\x00", 2), false},
        {"negative list length", int32(-1) + list, false},
        {"list longer than the container", int32(0x7fffffff) + list, false},
        {"block missing", head, true},
        {"block length cut", head + QByteArray("\x05", 1), true},
        {"negative block length", head + int32(-5) + blockB, true},
        {"block longer than the container", head + int32(0x7ffffff0) + blockB, true},
        {"block cut short", head + int32(blockB.size()) + blockB.left(blockB.size() - 2), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir out;
        const QString archive = file(u"bad.qelb"_s);
        // The damaged inner bytes are compressed whole, so the outer stream itself is sound.
        TestFiles::WriteAll(archive, Usezlib::CompressBytes(c.inner));
        EXPECT_THROW(Container::Unpack(archive, out.path()), Exception);
        EXPECT_EQ(TestFiles::ReadAll(out.filePath(u"a.txt"_s)),
                  c.firstRestored ? QByteArray("first") : QByteArray());
        EXPECT_FALSE(QFileInfo::exists(out.filePath(u"b.txt"_s)));
        // No half-written file is left under any name.
        EXPECT_EQ(TestFiles::FilesIn(out.path()).size(), c.firstRestored ? 1 : 0);
    }
}

TEST_F(ContainerTest, EmptyNameListRestoresNothing)
{
    const QString out = dir(u"out"_s);
    TestFiles::WriteAll(out + u"kept.txt"_s, "kept");
    // A container whose inner data is only a list length of zero.
    TestFiles::WriteAll(file(u"empty.qel"_s), Usezlib::CompressBytes(int32(0)));
    EXPECT_NO_THROW(Container::Unpack(file(u"empty.qel"_s), out));
    // The unpack adds nothing and removes nothing already in the folder.
    EXPECT_EQ(TestFiles::FilesIn(out), QStringList({u"kept.txt"_s}));
}

TEST_F(ContainerTest, RestoreReplacesALinkInsteadOfWritingThroughIt)
{
    const QString out = dir(u"out"_s);
    const QString outside = file(u"outside.txt"_s);
    TestFiles::WriteAll(outside, "precious");
    // a.txt in the output is a link to a file outside; restoring must replace the link rather than
    // write into precious.
    ASSERT_TRUE(QFile::link(outside, out + u"a.txt"_s));
    TestFiles::WriteAll(file(u"c.qelb"_s), handMade("a.txt\r\n", {"restored"}));

    Container::Unpack(file(u"c.qelb"_s), out);

    EXPECT_EQ(TestFiles::ReadAll(outside), QByteArray("precious"));
    EXPECT_FALSE(QFileInfo(out + u"a.txt"_s).isSymLink());
    EXPECT_EQ(TestFiles::ReadAll(out + u"a.txt"_s), QByteArray("restored"));
}

TEST_F(ContainerTest, FailedPackLeavesTheOldTargetByteIdentical)
{
    const QString src = dir(u"src"_s);
    TestFiles::WriteAll(src + u"a.txt"_s, "new data");
    const QString target = file(u"old.qelb"_s);
    const QByteArray old = handMade("old.txt\r\n", {"old data"});
    TestFiles::WriteAll(target, old);

    // A file that vanished between listing and packing fails the pack midway.
    EXPECT_THROW(Container::Pack(src, {u"a.txt"_s, u"gone.txt"_s}, target), Exception);
    EXPECT_EQ(TestFiles::ReadAll(target), old);
    // Only the old target remains, so no temporary file was left beside it.
    EXPECT_EQ(TestFiles::FilesIn(m_root.path()), QStringList({u"old.qelb"_s}));
}

// A full disk: no file may grow past a few KB while the work runs.
template <typename Work> void onAFullDisk(const Work &work)
{
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
    // process; handler and limit are put back afterwards.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    // Only the soft limit is lowered, to 4096 bytes, so the old limit can be set again.
    tiny.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &tiny);
    // work must not throw, or the limit would stay in force; the callers wrap their calls in
    // EXPECT_THROW.
    work();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
}

TEST_F(ContainerTest, FullDiskLeavesOldFilesByteIdenticalAndNothingHalfWritten)
{
    // 200000 bytes for large.bin, well past the 4096-byte limit when written out whole.
    QByteArray noise(200000, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    const QString src = dir(u"src"_s);
    TestFiles::WriteAll(src + u"small.txt"_s, "small");
    TestFiles::WriteAll(src + u"large.bin"_s, noise);

    // Packing: the old container stays as it was, no temporary file remains.
    const QString target = file(u"old.qelb"_s);
    const QByteArray old = handMade("old.txt\r\n", {"old data"});
    TestFiles::WriteAll(target, old);
    onAFullDisk([&] {
        // The pack throws under the limit and must leave old.qelb as it was.
        EXPECT_THROW(Container::Pack(src, {u"small.txt"_s, u"large.bin"_s}, target), Exception);
    });
    EXPECT_EQ(TestFiles::ReadAll(target), old);
    EXPECT_EQ(TestFiles::FilesIn(m_root.path()), QStringList({u"old.qelb"_s}));

    // Restoring: the file before the failure is in place, the one that could
    // not be written keeps its old contents, and no temporary file remains.
    Container::Pack(src, {u"small.txt"_s, u"large.bin"_s}, file(u"new.qelb"_s));
    const QString out = dir(u"out"_s);
    // A previous large.bin must survive the failed restore unchanged.
    TestFiles::WriteAll(out + u"large.bin"_s, "previous");
    onAFullDisk([&] { EXPECT_THROW(Container::Unpack(file(u"new.qelb"_s), out), Exception); });
    EXPECT_EQ(TestFiles::ReadAll(out + u"small.txt"_s), QByteArray("small"));
    EXPECT_EQ(TestFiles::ReadAll(out + u"large.bin"_s), QByteArray("previous"));
    // Only the two names, so no temporary file is left in out.
    EXPECT_EQ(TestFiles::FilesIn(out), QStringList({u"large.bin"_s, u"small.txt"_s}));
}

TEST_F(ContainerTest, ADiskThatFillsAtTheLastBytesFailsThePack)
{
    // The last bytes of a container leave the write buffer only when it is
    // committed; a disk that refuses just those must fail the pack too, or a
    // broken archive would replace a whole one as if it had been written.
    QByteArray noise(30000, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    const QString src = dir(u"src"_s);
    TestFiles::WriteAll(src + u"data.bin"_s, noise);
    const QString whole = file(u"whole.qelb"_s);
    Container::Pack(src, {u"data.bin"_s}, whole);
    // size is the byte length of a complete container of this data, packed with no limit.
    const qint64 size = QFileInfo(whole).size();

    const QString target = file(u"old.qelb"_s);
    const QByteArray old = handMade("old.txt\r\n", {"old data"});
    // Caps 1, 7 and 200 bytes below that size let the writes through until only the final bytes
    // are refused.
    for (const qint64 cap : {size - 1, size - 7, size - 200}) {
        SCOPED_TRACE(cap);
        TestFiles::WriteAll(target, old);
        {
            // full lives only for this block, so the pack runs under it and the old target is read
            // back after it is destroyed.
            FileSizeCap full(rlim_t(cap + 0));
            EXPECT_THROW(Container::Pack(src, {u"data.bin"_s}, target), Exception);
        }
        // Each round starts from the old bytes and must end with them unchanged.
        EXPECT_EQ(TestFiles::ReadAll(target), old);
    }
}

TEST_F(ContainerTest, NameTheListCannotCarryRefusesThePackNamingTheFile)
{
    struct Case {
        QString name;
        QString shown;
    };
    // Names the CP932 list cannot hold, and names with a line feed or carriage return that would
    // split the CRLF list; the message must show those as \x0a or \x0d, as in line\x0abreak.txt.
    const Case cases[] = {
        {u"顔😀.txt"_s, u"顔😀.txt"_s},
        {u"é.txt"_s, u"é.txt"_s},
        {u"line\nbreak.txt"_s, u"line\\x0abreak.txt"_s},
        {u"carriage\rreturn.txt"_s, u"carriage\\x0dreturn.txt"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        QTemporaryDir src;
        TestFiles::WriteAll(src.filePath(u"a.txt"_s), "a");
        // A fresh source per case holds a.txt and the bad name, whose creation must succeed for
        // the case to mean anything.
        ASSERT_TRUE(TestFiles::WriteAll(src.filePath(c.name), "x"));
        const QString target = file(u"refused.qelb"_s);
        TestFiles::WriteAll(target, "old");
        try {
            Container::Pack(src.path(), Container::ListFiles(src.path(), false, target), target);
            ADD_FAILURE() << "packed";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(c.shown)) << e.Message().toStdString();
        }
        // The refusal leaves the target's old content untouched.
        EXPECT_EQ(TestFiles::ReadAll(target), QByteArray("old"));
    }
}

TEST_F(ContainerTest, ManyFilesAndOneLargerThanABlockInMemoryRoundTrip)
{
    // Small files go through the workers, the large one is written as it is
    // inflated; the names keep the list's order and the header states the
    // inner container's whole length.
    const QString src = dir(u"src"_s);
    QByteArray large(9 << 20, '\0');
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char((i * 7919) >> 5);
    QStringList names;
    for (int i = 0; i < 40; ++i) {
        // D000 to D039: three digits, zero-padded, so sorted order matches creation order.
        const QString name = u"D%1.bin"_s.arg(i, 3, 10, QChar(u'0'));
        // Sizes run from 1000 to 12700 bytes of one letter each; D039 holds 1000 + 39 × 300 =
        // 12700 bytes of 'a' + 13, which is n.
        TestFiles::WriteAll(src + name, QByteArray(1000 + i * 300, char('a' + i % 26)));
        names.append(name);
        // kelmora.bin enters the list right after D020, giving 41 names.
        if (i == 20) {
            TestFiles::WriteAll(src + u"kelmora.bin"_s, large);
            names.append(u"kelmora.bin"_s);
        }
    }
    Container::Pack(src, names, file(u"big.qelb"_s));

    const QByteArray whole = TestFiles::ReadAll(file(u"big.qelb"_s));
    const QByteArray inner = Usezlib::DeCompressBytes(whole);
    EXPECT_EQ(qFromLittleEndian<qint32>(whole.constData()), inner.size());

    const QString out = dir(u"out"_s);
    QList<int> steps;
    Container::Unpack(file(u"big.qelb"_s), out, [&](int position, int) { steps.append(position); });
    // One report per name plus one: 41 names give 42 reports, the last at position 41.
    EXPECT_EQ(steps.size(), names.size() + 1);
    EXPECT_EQ(steps.last(), names.size());
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(TestFiles::FilesIn(out), sorted);
    EXPECT_EQ(TestFiles::ReadAll(out + u"kelmora.bin"_s), large);
    EXPECT_EQ(TestFiles::ReadAll(out + u"D039.bin"_s), QByteArray(1000 + 39 * 300, 'n'));
}

TEST_F(ContainerTest, FilesOfEverySizeInAnyOrderRestoreExactly)
{
    // The restore uses its buffers again from file to file: a small file
    // after a large one, a block held whole after a block that came through
    // in pieces, must each come out with their own bytes and length.
    const QString src = dir(u"src"_s);
    // 10 MiB of seeded random words, filled as quint32 values, a quarter of the byte count.
    QByteArray noise(10 << 20, Qt::Uninitialized);
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    auto text = [](qsizetype size, int seed) {
        QByteArray out(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            out[i] = char('a' + (i * seed / 64 + i % 7) % 26);
        return out;
    };
    // Sizes alternate between megabytes and a few bytes, and random data with text, so each file
    // follows one of another kind; empty.dat has length zero.
    const QList<QPair<QString, QByteArray>> files = {
        {u"large.txt"_s, text(6 << 20, 3)},      {u"one.txt"_s, "1"},
        {u"noise3.bin"_s, noise.left(3 << 20)}, {u"empty.dat"_s, {}},
        {u"noise10.bin"_s, noise},              {u"medium.ini"_s, text(300000, 5)},
        {u"noise9.bin"_s, noise.mid(1 << 20)},  {u"small.ini"_s, text(5000, 7)},
        {u"large2.txt"_s, text(5 << 20, 11)},
    };
    QStringList names;
    for (const auto &[name, bytes] : files) {
        TestFiles::WriteAll(src + name, bytes);
        names.append(name);
    }
    Container::Pack(src, names, file(u"mixed.qelb"_s));

    const QString out = dir(u"out"_s);
    Container::Unpack(file(u"mixed.qelb"_s), out);
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(TestFiles::FilesIn(out), sorted);
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(qPrintable(name));
        EXPECT_TRUE(TestFiles::ReadAll(out + name) == bytes);
    }
}

TEST_F(ContainerTest, DamagedFileStopsTheRestoreInListOrder)
{
    // Workers finish in any order; the files after the damaged one are never
    // put in place even when they were unpacked first, and no temporary file
    // stays behind.
    QByteArray list;
    QList<QByteArray> contents;
    // Thirty names f0 to f29, each 5000 bytes of one letter.
    for (int i = 0; i < 30; ++i) {
        list += "f" + QByteArray::number(i) + "\r\n";
        contents.append(QByteArray(5000, char('A' + i % 26)));
    }
    QByteArray inner = int32(list.size()) + list;
    for (int i = 0; i < contents.size(); ++i) {
        QByteArray packed = Usezlib::CompressBytes(contents[i]);
        // Only f7's block is damaged.
        if (i == 7)
            packed[packed.size() - 1] = char(packed.at(packed.size() - 1) ^ 0x55); // its Adler-32
        inner += int32(packed.size()) + packed;
    }
    TestFiles::WriteAll(file(u"damaged.qelb"_s), Usezlib::CompressBytes(inner));

    const QString out = dir(u"out"_s);
    EXPECT_THROW(Container::Unpack(file(u"damaged.qelb"_s), out), Exception);
    QStringList expected;
    // Worked: f0 to f6 come back; f7 and every file after it do not.
    for (int i = 0; i < 7; ++i)
        expected.append(u"f%1"_s.arg(i));
    expected.sort();
    EXPECT_EQ(TestFiles::FilesIn(out), expected);
}

TEST_F(ContainerTest, ALargeBlockThatFailsStopsTheRestoreWithoutAHalfFile)
{
    // A block too large to be held in memory is inflated by a worker while
    // the container is still being read. Whether its own stream is damaged
    // or the container ends inside it, the restore stops there with an
    // error, the file before it restored, and neither it nor the file after
    // it under its name nor as a temporary file.
    QByteArray noise(9 << 20, '\0');
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    const QByteArray list("a.txt\r\nbig.bin\r\nc.txt\r\n");
    const QByteArray blockA = Usezlib::CompressBytes("first");
    QByteArray blockBig = Usezlib::CompressBytes(noise);
    const QByteArray blockC = Usezlib::CompressBytes("third");
    // The packed noise must stay over 8 MiB so its block counts as too large to hold in memory.
    ASSERT_GT(blockBig.size(), 8 << 20);
    const auto inner = [&](const QByteArray &big) {
        // a.txt, the big block and c.txt in list order; big stands in the middle position.
        return int32(list.size()) + list + int32(blockA.size()) + blockA + int32(big.size()) + big +
               int32(blockC.size()) + blockC;
    };
    QByteArray damaged = blockBig;
    damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 0x55); // its Adler-32
    const QByteArray whole = Usezlib::CompressBytes(inner(blockBig));
    struct Case {
        const char *what;
        QByteArray archive;
        QString told;
    };
    // A damaged check is reported as broken data; a container cut at half its length, which ends
    // inside the big block, as data that ends early.
    const Case cases[] = {
        {"the block's own stream damaged", Usezlib::CompressBytes(inner(damaged)),
         u"圧縮データが壊れています。"_s},
        {"the container cut inside the block", whole.left(whole.size() / 2),
         u"圧縮データが壊れています（途中で終わっています）。"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir out;
        const QString archive = file(u"bad.qelb"_s);
        TestFiles::WriteAll(archive, c.archive);
        try {
            Container::Unpack(archive, out.path());
            ADD_FAILURE() << "restored";
        } catch (const Exception &e) {
            // The message must match exactly, telling the two failures apart.
            EXPECT_EQ(e.Message(), c.told);
        }
        // Only a.txt remains: nothing of big.bin, c.txt or a temporary file.
        EXPECT_EQ(TestFiles::FilesIn(out.path()), QStringList({u"a.txt"_s}));
        EXPECT_EQ(TestFiles::ReadAll(out.filePath(u"a.txt"_s)), QByteArray("first"));
    }
}

TEST_F(ContainerTest, DamagedContainerStreamIsReportedAfterItsFiles)
{
    // Each file has its own check; the container's stream is checked to its
    // end as well, so a cut-off trailer is not taken as a whole container.
    const QByteArray whole = Usezlib::CompressBytes(int32(7) + QByteArray("a.txt\r\n") +
                                                    int32(Usezlib::CompressBytes("abc").size()) +
                                                    Usezlib::CompressBytes("abc"));
    // Only the last two bytes of the outer stream are removed, yet the unpack must throw.
    TestFiles::WriteAll(file(u"cut.qelb"_s), whole.left(whole.size() - 2));
    const QString out = dir(u"out"_s);
    EXPECT_THROW(Container::Unpack(file(u"cut.qelb"_s), out), Exception);
}

TEST(RunAsideTest, TheCallingThreadHandlesItsEventsWhileTheWorkRuns)
{
    // The work waits for a timer of the calling thread: it can fire only if
    // that thread is not blocked waiting for the work.
    std::atomic_bool timerFired = false;
    // A zero-delay timer fires only when the calling thread returns to its event loop.
    QTimer::singleShot(0, [&] { timerFired = true; });
    QThread *const caller = QThread::currentThread();
    QList<int> shown;
    bool shownOnCaller = true;
    // The first function runs on another thread; the second receives progress and is checked to
    // run on the calling thread.
    Container::RunAside(
        [&](const Container::Progress &progress) {
            EXPECT_NE(QThread::currentThread(), caller);
            QElapsedTimer waited;
            waited.start();
            // Waits up to 10 s for the timer, which fires only if RunAside keeps the calling
            // thread's events flowing while the work runs.
            while (!timerFired && waited.elapsed() < 10000)
                QThread::msleep(1);
            EXPECT_TRUE(timerFired);
            // Two steps reported; the last, position 2, must reach the caller.
            progress(1, 2);
            progress(2, 2);
        },
        [&](int position, int) {
            shownOnCaller = shownOnCaller && QThread::currentThread() == caller;
            shown.append(position);
        });
    EXPECT_TRUE(shownOnCaller);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), 2) << "the last step is always shown";

    // An Exception thrown by the work reaches the caller of RunAside, here with an empty progress
    // function.
    EXPECT_THROW(
        Container::RunAside([](const Container::Progress &) { throw Exception(u"失敗"_s); }, {}),
        Exception);
}
