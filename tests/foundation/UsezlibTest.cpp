#include "foundation/Usezlib.h"
#include "platform/Exception.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QtEndian>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace {

QByteArray packed(qint32 stated, const QByteArray &payload)
{
    QByteArray out(4, '\0');
    qToLittleEndian(stated, out.data());
    uLongf size = compressBound(payload.size());
    QByteArray z(int(size), '\0');
    compress2(reinterpret_cast<Bytef *>(z.data()), &size,
              reinterpret_cast<const Bytef *>(payload.constData()), payload.size(),
              Z_DEFAULT_COMPRESSION);
    z.truncate(int(size));
    return out + z;
}

// Unpacks a container that lies in a file, as the database and the day
// files are read.
QByteArray fromFile(const QByteArray &container)
{
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    file.write(container);
    file.seek(0);
    QByteArray data;
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    Usezlib::DeCompress(file, out);
    return data;
}

// A stream that hands out its length header, then a byte per read: the
// pieces of a large archive block reach its worker in reads of any length,
// so the zlib header or the check may be split between two of them.
class Trickle : public QIODevice {
public:
    explicit Trickle(const QByteArray &bytes) : m_bytes(bytes) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>({maxSize, m_at == 0 ? 4 : 1, m_bytes.size() - m_at});
        std::memcpy(data, m_bytes.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

QByteArray pattern(qsizetype size, int seed)
{
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char((i * seed) ^ (i >> 9));
    return out;
}

} // namespace

TEST(Usezlib, EmptySourcePacksToZeroLengthAndValidStream)
{
    const QByteArray p = Usezlib::CompressBytes(QByteArray());
    ASSERT_GE(p.size(), 6);
    EXPECT_EQ(p.left(4), QByteArray(4, '\0'));
    EXPECT_EQ(p.at(4), char(0x78)); // zlib header, default level
    EXPECT_TRUE(Usezlib::DeCompressBytes(p).isEmpty());
}

TEST(Usezlib, RoundTripsAndStoresLittleEndianLength)
{
    QByteArray data;
    for (int i = 0; i < 700000; ++i)
        data.append(char(i * 7 % 251));
    const QByteArray p = Usezlib::CompressBytes(data);
    EXPECT_EQ(qFromLittleEndian<qint32>(p.constData()), data.size());
    EXPECT_EQ(Usezlib::DeCompressBytes(p), data);
    EXPECT_EQ(fromFile(p), data);

    // Any zlib reader takes the stream, whatever packed it.
    QByteArray viaZlib(data.size(), '\0');
    uLongf size = uLongf(viaZlib.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(viaZlib.data()), &size,
                         reinterpret_cast<const Bytef *>(p.constData() + 4), uLong(p.size() - 4)),
              Z_OK);
    EXPECT_EQ(viaZlib.left(int(size)), data);
    EXPECT_LT(p.size(), packed(data.size(), data).size() * 11 / 10) << "packs about as tight";

    // Containers written by zlib's own deflate read as before: in memory, in a
    // file, and in a memory device after other bytes (an archive's block).
    const QByteArray old = packed(data.size(), data);
    EXPECT_EQ(Usezlib::DeCompressBytes(old), data);
    EXPECT_EQ(fromFile(old), data);
    QBuffer held;
    held.setData("ab" + old);
    held.open(QIODevice::ReadOnly);
    held.seek(2);
    QByteArray out;
    QBuffer dst(&out);
    dst.open(QIODevice::WriteOnly);
    Usezlib::DeCompress(held, dst);
    EXPECT_EQ(out, data);
}

TEST(Usezlib, PacksIntoAMemoryDeviceAfterWhatItHolds)
{
    QByteArray out("head");
    QBuffer dst(&out);
    dst.open(QIODevice::WriteOnly | QIODevice::Append);
    QBuffer src;
    src.setData(QByteArray(100000, 'x'));
    src.open(QIODevice::ReadOnly);
    Usezlib::Compress(src, dst);
    EXPECT_EQ(dst.pos(), out.size());
    ASSERT_TRUE(out.startsWith("head"));
    EXPECT_EQ(Usezlib::DeCompressBytes(out.mid(4)), QByteArray(100000, 'x'));
}

TEST(Usezlib, PacksTheWholeSourceWhateverItsPosition)
{
    QBuffer src;
    src.setData("hello world");
    src.open(QIODevice::ReadOnly);
    src.seek(6);
    QByteArray out;
    QBuffer dst(&out);
    dst.open(QIODevice::WriteOnly);
    Usezlib::Compress(src, dst);
    EXPECT_EQ(Usezlib::DeCompressBytes(out), QByteArray("hello world"));
}

TEST(Usezlib, RefusesDamagedContainers)
{
    const QByteArray good = packed(5, "abcde");
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"short header", QByteArray("\x05\x00", 2)},
        {"negative length", packed(-1, "abcde")},
        {"stated longer than stream", packed(6, "abcde")},
        {"huge stated length", packed(0x7fffffff, "abcde")},
        {"truncated stream", good.left(good.size() - 3)},
        {"damaged stream", good.left(6) + QByteArray("\xff\xff\xff\xff\xff\xff", 6)},
        {"wrong check", good.left(good.size() - 1) + char(good.back() ^ 1)},
        {"not deflate", good.left(4) + char(0x79) + good.mid(5)},
        {"preset dictionary", good.left(4) + QByteArray("\x78\xbb", 2) + good.mid(6)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(Usezlib::DeCompressBytes(c.bytes), Exception);
        // A packed file on disk is read whole by another inflater; it refuses
        // the same containers.
        EXPECT_THROW(fromFile(c.bytes), Exception);
    }
}

TEST(Usezlib, StreamLongerThanStatedYieldsStatedBytes)
{
    EXPECT_EQ(Usezlib::DeCompressBytes(packed(3, "abcdef")), QByteArray("abc"));
    EXPECT_EQ(fromFile(packed(3, "abcdef")), QByteArray("abc"));
    EXPECT_EQ(fromFile(packed(6, "abcdef") + "trailing"), QByteArray("abcdef"));
}

TEST(Usezlib, AStreamArrivingAByteAtATimeIsCheckedAsAWholeOne)
{
    const QByteArray data = pattern(20000, 7);
    const QByteArray good = packed(data.size(), data);
    auto inflate = [](const QByteArray &container) {
        Trickle source(container);
        QByteArray out;
        QBuffer destination(&out);
        destination.open(QIODevice::WriteOnly);
        Usezlib::DeCompress(source, destination);
        return out;
    };
    EXPECT_EQ(inflate(good), data);
    EXPECT_EQ(inflate(packed(3, "abcdef")), QByteArray("abc"));

    struct Case {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"wrong check", good.left(good.size() - 1) + char(good.back() ^ 1)},
        {"check cut short", good.left(good.size() - 2)},
        {"preset dictionary", good.left(4) + QByteArray("\x78\xbb", 2) + good.mid(6)},
        {"header check wrong", good.left(5) + char(good.at(5) ^ 1) + good.mid(6)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(inflate(c.bytes), Exception);
    }
}

TEST(Usezlib, HeldContainersInflateExactlyThroughOneBufferUsedAgain)
{
    // From large to small and back, across the size from which the buffer is
    // laid out in huge pages: each file comes out with its own bytes and
    // length, never with what a larger one left in the buffer.
    QByteArray noise(3 << 20, Qt::Uninitialized);
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    const QList<QByteArray> files = {
        pattern(5 << 20, 3), QByteArray("tiny"), pattern(700000, 5), QByteArray(),
        noise, pattern(100, 9), pattern((2 << 20) - 1, 13), pattern(6 << 20, 17),
    };
    Usezlib::TBuffer room;
    for (int i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        // Every second one as zlib's own deflate wrote it.
        const QByteArray container =
            i % 2 ? packed(files[i].size(), files[i]) : Usezlib::CompressBytes(files[i]);
        QByteArray out("kept");
        QBuffer destination(&out);
        destination.open(QIODevice::WriteOnly | QIODevice::Append);
        Usezlib::DeCompressHeld(container.constData(), container.size(), room, destination);
        EXPECT_EQ(out, "kept" + files[i]);
    }

    // A damaged one between them is refused, and the next is whole again.
    const QByteArray good = packed(5, "abcde");
    QByteArray out;
    QBuffer destination(&out);
    destination.open(QIODevice::WriteOnly);
    const QByteArray damaged = good.left(good.size() - 1) + char(good.back() ^ 1);
    EXPECT_THROW(Usezlib::DeCompressHeld(damaged.constData(), damaged.size(), room, destination),
                 Exception);
    EXPECT_TRUE(out.isEmpty());
    Usezlib::DeCompressHeld(good.constData(), good.size(), room, destination);
    EXPECT_EQ(out, QByteArray("abcde"));
}

TEST(Usezlib, ABufferGrowsKeepingItsFirstBytes)
{
    const QByteArray first = pattern(1 << 20, 23);
    Usezlib::TBuffer room;
    room.Reserve(first.size());
    std::memcpy(room.Data(), first.constData(), size_t(first.size()));
    for (const qint64 bytes : {qint64(3 << 20), qint64(7 << 20) + 1}) {
        SCOPED_TRACE(bytes);
        room.Reserve(bytes, first.size());
        ASSERT_GE(room.Capacity(), bytes);
        EXPECT_EQ(QByteArray(room.Data(), first.size()), first);
        room.Data()[bytes - 1] = 'x'; // the whole room is writable
    }
    // Less than it has changes nothing.
    char *const data = room.Data();
    room.Reserve(10);
    EXPECT_EQ(room.Data(), data);
}
