#include "foundation/Usezlib.h"

#include "platform/Exception.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>
#include <zlib.h>

#include <vector>

namespace Usezlib {

namespace {

// Small enough to stay below the allocator's mmap threshold: larger buffers
// page-fault on every call, which the many small day files feel.
constexpr qint64 Chunk = 64 * 1024;

[[noreturn]] void raise(const QString &text)
{
    throw Exception(text);
}

void writeAll(QIODevice &dev, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 n = dev.write(data, size);
        if (n <= 0)
            raise(QStringLiteral("書き込みに失敗しました。%1").arg(dev.errorString()));
        data += n;
        size -= n;
    }
}

} // namespace

void Compress(QIODevice &source, QIODevice &destination)
{
    const qint64 total = source.size();
    if (total > 0x7fffffff)
        raise(QStringLiteral("圧縮するデータが大きすぎます。"));
    if (!source.seek(0))
        raise(QStringLiteral("読み込みに失敗しました。%1").arg(source.errorString()));

    char header[4];
    qToLittleEndian<qint32>(static_cast<qint32>(total), header);
    writeAll(destination, header, 4);

    z_stream zs{};
    if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK)
        raise(QStringLiteral("圧縮を開始できません。"));
    std::vector<char> in(Chunk), out(Chunk);
    qint64 remaining = total;
    int flush = Z_NO_FLUSH;
    try {
        do {
            const qint64 want = std::min(remaining, Chunk);
            const qint64 got = want > 0 ? source.read(in.data(), want) : 0;
            if (got < 0 || got != want)
                raise(QStringLiteral("読み込みに失敗しました。%1").arg(source.errorString()));
            remaining -= got;
            flush = remaining == 0 ? Z_FINISH : Z_NO_FLUSH;
            zs.next_in = reinterpret_cast<Bytef *>(in.data());
            zs.avail_in = static_cast<uInt>(got);
            do {
                zs.next_out = reinterpret_cast<Bytef *>(out.data());
                zs.avail_out = static_cast<uInt>(Chunk);
                const int rc = deflate(&zs, flush);
                if (rc == Z_STREAM_ERROR)
                    raise(QStringLiteral("圧縮に失敗しました。"));
                writeAll(destination, out.data(), Chunk - zs.avail_out);
            } while (zs.avail_out == 0);
        } while (flush != Z_FINISH);
    } catch (...) {
        deflateEnd(&zs);
        throw;
    }
    deflateEnd(&zs);
}

void DeCompress(QIODevice &source, QIODevice &destination)
{
    char header[4];
    if (source.read(header, 4) != 4)
        raise(QStringLiteral("圧縮データが壊れています（長さがありません）。"));
    const qint32 stated = qFromLittleEndian<qint32>(header);
    if (stated < 0)
        raise(QStringLiteral("圧縮データが壊れています（長さが不正です）。"));

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        raise(QStringLiteral("展開を開始できません。"));
    std::vector<char> in(Chunk), out(Chunk);
    qint64 remaining = stated;
    int rc = Z_OK;
    try {
        while (remaining > 0) {
            if (zs.avail_in == 0) {
                const qint64 got = source.read(in.data(), Chunk);
                if (got < 0)
                    raise(QStringLiteral("読み込みに失敗しました。%1").arg(source.errorString()));
                if (got == 0)
                    raise(QStringLiteral("圧縮データが壊れています（途中で終わっています）。"));
                zs.next_in = reinterpret_cast<Bytef *>(in.data());
                zs.avail_in = static_cast<uInt>(got);
            }
            const qint64 room = std::min(remaining, Chunk);
            zs.next_out = reinterpret_cast<Bytef *>(out.data());
            zs.avail_out = static_cast<uInt>(room);
            rc = inflate(&zs, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                raise(QStringLiteral("圧縮データが壊れています。"));
            const qint64 produced = room - zs.avail_out;
            writeAll(destination, out.data(), produced);
            remaining -= produced;
            if (rc == Z_STREAM_END && remaining > 0)
                raise(QStringLiteral("圧縮データが壊れています（長さが足りません）。"));
            if (rc == Z_BUF_ERROR && produced == 0 && zs.avail_in > 0)
                raise(QStringLiteral("圧縮データが壊れています。"));
        }
        // The stated bytes are out; still check the stream to its end so that a
        // damaged or cut-off trailer (the Adler-32) is noticed. Anything the
        // stream holds beyond the stated length is not written.
        while (rc != Z_STREAM_END) {
            if (zs.avail_in == 0) {
                const qint64 got = source.read(in.data(), Chunk);
                if (got <= 0)
                    raise(QStringLiteral("圧縮データが壊れています（途中で終わっています）。"));
                zs.next_in = reinterpret_cast<Bytef *>(in.data());
                zs.avail_in = static_cast<uInt>(got);
            }
            zs.next_out = reinterpret_cast<Bytef *>(out.data());
            zs.avail_out = static_cast<uInt>(Chunk);
            rc = inflate(&zs, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                raise(QStringLiteral("圧縮データが壊れています。"));
        }
    } catch (...) {
        inflateEnd(&zs);
        throw;
    }
    inflateEnd(&zs);
}

QByteArray CompressBytes(const QByteArray &data)
{
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    QByteArray packed;
    QBuffer out(&packed);
    out.open(QIODevice::WriteOnly);
    Compress(in, out);
    return packed;
}

QByteArray DeCompressBytes(const QByteArray &packed)
{
    QBuffer in;
    in.setData(packed);
    in.open(QIODevice::ReadOnly);
    QByteArray data;
    // Room for the stated length, but never more than the packed bytes could
    // hold (deflate packs at most about 1032 to 1), so a damaged length
    // cannot make it take memory for nothing.
    if (packed.size() >= 4) {
        const qint64 stated = qFromLittleEndian<qint32>(packed.constData());
        const qint64 possible = qint64(packed.size()) * 1032;
        if (stated > 0)
            data.reserve(qsizetype(std::min(stated, possible)));
    }
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    DeCompress(in, out);
    return data;
}

} // namespace Usezlib
