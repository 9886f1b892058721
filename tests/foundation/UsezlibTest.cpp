#include "foundation/Usezlib.h"
#include "platform/Exception.h"

#include <QBuffer>
#include <QTemporaryFile>
#include <QtEndian>
#include <zlib.h>

#include <gtest/gtest.h>

namespace {

QByteArray packed(qint32 stated, const QByteArray &payload)
{
    QByteArray out(4, '\0');
    qToLittleEndian(stated, out.data());
    uLongf size = compressBound(payload.size());
    QByteArray z(int(size), '\0');
    compress2(reinterpret_cast<Bytef *>(z.data()), &size, reinterpret_cast<const Bytef *>(payload.constData()),
              payload.size(), Z_DEFAULT_COMPRESSION);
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
    // The same bytes as zlib's own one-shot compression at the default level.
    EXPECT_EQ(p, packed(data.size(), data));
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
    struct Case { const char *what; QByteArray bytes; };
    const Case cases[] = {
        {"short header", QByteArray("\x05\x00", 2)},
        {"negative length", packed(-1, "abcde")},
        {"stated longer than stream", packed(6, "abcde")},
        {"huge stated length", packed(0x7fffffff, "abcde")},
        {"truncated stream", good.left(good.size() - 3)},
        {"damaged stream", good.left(6) + QByteArray("\xff\xff\xff\xff\xff\xff", 6)},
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
