#include "foundation/Usezlib.h"

#include "platform/Exception.h"

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>
#include <QtEndian>
#include <libdeflate.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

#include <sys/mman.h>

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

// A container read at once is inflated by libdeflate, which is several
// times faster than zlib's stream; up to this stated length, so that its
// memory stays small beside what the caller holds anyway.
constexpr qint64 WholeLimit = 64 << 20;

// Inflates the zlib stream of a whole container into exactly stated bytes.
// False when libdeflate does not take it cleanly (damage, a stream shorter
// or longer than stated): the caller then reads it with zlib, which tells
// every such case the way it always has, and whose result for a stream
// longer than stated is the stated bytes.
bool inflateWhole(const char *stream, qint64 size, char *out, qint64 stated)
{
    libdeflate_decompressor *d = libdeflate_alloc_decompressor();
    if (!d)
        return false;
    size_t in = 0, produced = 0;
    const libdeflate_result rc =
        libdeflate_zlib_decompress_ex(d, stream, size_t(size), out, size_t(stated), &in, &produced);
    libdeflate_free_decompressor(d);
    return rc == LIBDEFLATE_SUCCESS && qint64(produced) == stated;
}

// The stated length of a whole container in memory when it is one that
// inflateWhole may take, else -1.
qint64 wholeStated(const char *packed, qint64 size)
{
    if (size < 6)
        return -1;
    const qint64 stated = qFromLittleEndian<qint32>(packed);
    // Deflate packs at most about 1032 to 1: a larger claim is damage.
    if (stated < 0 || stated > WholeLimit || stated > (size - 4) * 1032)
        return -1;
    return stated;
}

// Deflate levels run 0-9 in zlib and 0-12 in libdeflate; zlib's default, 6,
// is libdeflate's default too, and at it libdeflate packs at least as
// tightly in a fraction of the time.
constexpr int WholeLevel = 6;

struct CompressorFree {
    void operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }
};

// One compressor per thread, made on its first use: making one costs more
// than packing a small day file.
libdeflate_compressor *compressor()
{
    thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> c(
        libdeflate_alloc_compressor(WholeLevel));
    if (!c)
        raise(QStringLiteral("圧縮を開始できません。"));
    return c.get();
}

// Writes the container of size bytes held in memory: the header, then one
// zlib stream made by libdeflate, which every zlib reader inflates.
void compressWhole(const char *data, qint64 size, QIODevice &destination)
{
    const size_t bound = libdeflate_zlib_compress_bound(compressor(), size_t(size));
    // Into a memory device at its end (an archive's block) the stream is
    // packed in place, without a copy of its own.
    auto *buffer = qobject_cast<QBuffer *>(&destination);
    if (buffer && buffer->isWritable() && buffer->pos() == buffer->size() &&
        qint64(buffer->size() + 4 + bound) <= 0x7fffffff) {
        QByteArray &bytes = buffer->buffer();
        const qsizetype at = bytes.size();
        bytes.resize(at + qsizetype(4 + bound));
        qToLittleEndian<qint32>(static_cast<qint32>(size), bytes.data() + at);
        const size_t packed = libdeflate_zlib_compress(compressor(), data, size_t(size),
                                                       bytes.data() + at + 4, bound);
        bytes.resize(packed == 0 ? at : at + qsizetype(4 + packed));
        if (packed == 0)
            raise(QStringLiteral("圧縮に失敗しました。"));
        buffer->seek(bytes.size());
        return;
    }
    std::unique_ptr<char[]> out(new char[4 + bound]);
    qToLittleEndian<qint32>(static_cast<qint32>(size), out.get());
    const size_t packed =
        libdeflate_zlib_compress(compressor(), data, size_t(size), out.get() + 4, bound);
    if (packed == 0)
        raise(QStringLiteral("圧縮に失敗しました。"));
    writeAll(destination, out.get(), qint64(4 + packed));
}

// The bytes of a memory device from its position to its end, or null when
// the device does not hold its bytes in memory.
const QByteArray *heldBytes(QIODevice &device)
{
    const auto *buffer = qobject_cast<QBuffer *>(&device);
    return buffer && buffer->isOpen() ? &buffer->data() : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// TBuffer

namespace {

constexpr qint64 HugePage = 2 << 20;

} // namespace

TBuffer::~TBuffer()
{
    if (m_mapped)
        ::munmap(m_data, size_t(m_capacity));
    else
        std::free(m_data);
}

TBuffer::TBuffer(TBuffer &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_capacity(std::exchange(other.m_capacity, 0)),
      m_mapped(std::exchange(other.m_mapped, false))
{
}

TBuffer &TBuffer::operator=(TBuffer &&other) noexcept
{
    if (this != &other) {
        TBuffer dropped(std::move(*this));
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_mapped = std::exchange(other.m_mapped, false);
    }
    return *this;
}

void TBuffer::Reserve(qint64 bytes, qint64 kept)
{
    if (bytes <= m_capacity)
        return;
    char *data = nullptr;
    qint64 capacity = 0;
    const bool mapped = bytes >= HugePage;
    if (!mapped) {
        // The allocator hands out again the memory of small buffers let go.
        capacity = (bytes + 4095) / 4096 * 4096;
        data = static_cast<char *>(std::malloc(size_t(capacity)));
        if (!data)
            throw std::bad_alloc();
    } else {
        // Whole huge pages from a boundary of one, so that every page of the
        // buffer can be one.
        capacity = (bytes + HugePage - 1) / HugePage * HugePage;
        const qint64 span = capacity + HugePage;
        void *map = ::mmap(nullptr, size_t(span), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED)
            throw std::bad_alloc();
        data = static_cast<char *>(map);
        const auto at = reinterpret_cast<quintptr>(data);
        char *aligned = data + ((HugePage - at % HugePage) % HugePage);
        if (aligned > data)
            ::munmap(data, size_t(aligned - data));
        if (const qint64 tail = span - (aligned - data) - capacity; tail > 0)
            ::munmap(aligned + capacity, size_t(tail));
        data = aligned;
        ::madvise(data, size_t(capacity), MADV_HUGEPAGE);
    }
    if (kept > 0 && m_data)
        std::memcpy(data, m_data, size_t(std::min(kept, m_capacity)));
    TBuffer dropped(std::move(*this));
    m_data = data;
    m_capacity = capacity;
    m_mapped = mapped;
}

// ---------------------------------------------------------------------------
// TReader

TReader::TReader(QIODevice &source) : m_source(source), m_zs(std::make_unique<z_stream_s>())
{
    char header[4];
    if (source.read(header, 4) != 4)
        raise(QStringLiteral("圧縮データが壊れています（長さがありません）。"));
    m_stated = qFromLittleEndian<qint32>(header);
    if (m_stated < 0)
        raise(QStringLiteral("圧縮データが壊れています（長さが不正です）。"));
    m_remaining = m_stated;
    *m_zs = z_stream{};
    // The deflate data is inflated raw and its zlib header and Adler-32 are
    // checked here: libdeflate sums the bytes several times faster than
    // zlib, while they are still in the cache.
    if (inflateInit2(m_zs.get(), -MAX_WBITS) != Z_OK)
        raise(QStringLiteral("展開を開始できません。"));
    m_in.resize(Chunk);
}

TReader::~TReader()
{
    inflateEnd(m_zs.get());
}

void TReader::fill()
{
    const qint64 got = m_source.read(m_in.data(), Chunk);
    if (got < 0)
        raise(QStringLiteral("読み込みに失敗しました。%1").arg(m_source.errorString()));
    if (got == 0)
        raise(QStringLiteral("圧縮データが壊れています（途中で終わっています）。"));
    m_zs->next_in = reinterpret_cast<Bytef *>(m_in.data());
    m_zs->avail_in = static_cast<uInt>(got);
}

unsigned TReader::takeByte()
{
    if (m_zs->avail_in == 0)
        fill();
    --m_zs->avail_in;
    return *m_zs->next_in++;
}

void TReader::readHeader()
{
    // What zlib's own reader refuses: a header whose check fails, another
    // method than deflate, a window beyond 32 KB, or a preset dictionary,
    // which no container of ours names.
    const unsigned cmf = takeByte();
    const unsigned flg = takeByte();
    if ((cmf * 256 + flg) % 31 != 0 || (cmf & 0x0f) != Z_DEFLATED || (cmf >> 4) > 7 ||
        (flg & 0x20) != 0)
        raise(QStringLiteral("圧縮データが壊れています。"));
    m_headerRead = true;
}

void TReader::checkTrailer()
{
    quint32 stored = 0;
    for (int i = 0; i < 4; ++i)
        stored = (stored << 8) | takeByte();
    if (stored != m_adler)
        raise(QStringLiteral("圧縮データが壊れています。"));
}

// One call of inflate into at most size bytes; returns how many came out.
qint64 TReader::inflateInto(char *data, qint64 size)
{
    if (!m_headerRead)
        readHeader();
    if (m_zs->avail_in == 0)
        fill();
    m_zs->next_out = reinterpret_cast<Bytef *>(data);
    m_zs->avail_out = static_cast<uInt>(std::min<qint64>(size, UINT_MAX));
    const uInt room = m_zs->avail_out;
    const int rc = inflate(m_zs.get(), Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
        raise(QStringLiteral("圧縮データが壊れています。"));
    const qint64 produced = room - m_zs->avail_out;
    m_adler = quint32(libdeflate_adler32(m_adler, data, size_t(produced)));
    if (rc == Z_STREAM_END) {
        checkTrailer();
        m_ended = true;
    } else if (rc == Z_BUF_ERROR && produced == 0 && m_zs->avail_in > 0)
        raise(QStringLiteral("圧縮データが壊れています。"));
    return produced;
}

void TReader::Read(char *data, qint64 size)
{
    if (size > m_remaining)
        raise(QStringLiteral("圧縮データが壊れています（長さが足りません）。"));
    while (size > 0) {
        if (m_ended)
            raise(QStringLiteral("圧縮データが壊れています（長さが足りません）。"));
        const qint64 produced = inflateInto(data, size);
        data += produced;
        size -= produced;
        m_remaining -= produced;
        if (m_ended && m_remaining > 0)
            raise(QStringLiteral("圧縮データが壊れています（長さが足りません）。"));
    }
}

void TReader::Skip(qint64 size)
{
    std::vector<char> scratch(std::min(size, Chunk));
    while (size > 0) {
        const qint64 n = std::min<qint64>(size, qint64(scratch.size()));
        Read(scratch.data(), n);
        size -= n;
    }
}

void TReader::Finish()
{
    // Anything the stream holds beyond the stated length is not handed out.
    std::vector<char> scratch;
    while (!m_ended) {
        if (scratch.empty())
            scratch.resize(Chunk);
        inflateInto(scratch.data(), Chunk);
    }
}

// ---------------------------------------------------------------------------
// TWriter

TWriter::TWriter(QIODevice &destination, int level)
    : m_destination(destination), m_zs(std::make_unique<z_stream_s>())
{
    *m_zs = z_stream{};
    if (deflateInit(m_zs.get(), level) != Z_OK)
        raise(QStringLiteral("圧縮を開始できません。"));
    m_out.resize(Chunk);
}

TWriter::~TWriter()
{
    deflateEnd(m_zs.get());
}

void TWriter::run(const char *data, qint64 size, int flush)
{
    do {
        const qint64 piece = std::min<qint64>(size, UINT_MAX);
        m_zs->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        m_zs->avail_in = static_cast<uInt>(piece);
        const int pieceFlush = piece == size ? flush : Z_NO_FLUSH;
        do {
            m_zs->next_out = reinterpret_cast<Bytef *>(m_out.data());
            m_zs->avail_out = static_cast<uInt>(Chunk);
            if (deflate(m_zs.get(), pieceFlush) == Z_STREAM_ERROR)
                raise(QStringLiteral("圧縮に失敗しました。"));
            writeAll(m_destination, m_out.data(), Chunk - m_zs->avail_out);
        } while (m_zs->avail_out == 0);
        data += piece;
        size -= piece;
    } while (size > 0);
}

void TWriter::Write(const char *data, qint64 size)
{
    if (size > 0)
        run(data, size, Z_NO_FLUSH);
}

void TWriter::Finish()
{
    run(nullptr, 0, Z_FINISH);
}

// ---------------------------------------------------------------------------
// Whole streams

void Compress(QIODevice &source, QIODevice &destination)
{
    const qint64 total = source.size();
    if (total > 0x7fffffff)
        raise(QStringLiteral("圧縮するデータが大きすぎます。"));
    if (!source.seek(0))
        raise(QStringLiteral("読み込みに失敗しました。%1").arg(source.errorString()));

    // Up to the limit of whole reads the source is packed at once.
    if (total <= WholeLimit) {
        if (const QByteArray *held = heldBytes(source); held && held->size() == total) {
            compressWhole(held->constData(), total, destination);
            return;
        }
        // A file is mapped with its pages filled in one call: reading it into
        // fresh memory would take a page fault for every page.
        const auto *file = qobject_cast<QFileDevice *>(&source);
        if (file && total > 0 && file->handle() >= 0) {
            void *map = ::mmap(nullptr, size_t(total), PROT_READ, MAP_PRIVATE | MAP_POPULATE,
                               file->handle(), 0);
            if (map != MAP_FAILED) {
                const std::unique_ptr<void, std::function<void(void *)>> unmap(
                    map, [total](void *m) { ::munmap(m, size_t(total)); });
                compressWhole(static_cast<const char *>(map), total, destination);
                return;
            }
        }
        std::unique_ptr<char[]> data(new char[size_t(std::max<qint64>(total, 1))]);
        for (qint64 got = 0; got < total;) {
            const qint64 n = source.read(data.get() + got, total - got);
            if (n <= 0)
                raise(QStringLiteral("読み込みに失敗しました。%1").arg(source.errorString()));
            got += n;
        }
        compressWhole(data.get(), total, destination);
        return;
    }

    char header[4];
    qToLittleEndian<qint32>(static_cast<qint32>(total), header);
    writeAll(destination, header, 4);

    TWriter writer(destination, Z_DEFAULT_COMPRESSION);
    std::vector<char> in(Chunk);
    qint64 remaining = total;
    while (remaining > 0) {
        const qint64 want = std::min(remaining, Chunk);
        const qint64 got = source.read(in.data(), want);
        if (got != want)
            raise(QStringLiteral("読み込みに失敗しました。%1").arg(source.errorString()));
        writer.Write(in.data(), got);
        remaining -= got;
    }
    writer.Finish();
}

void DeCompress(QIODevice &source, QIODevice &destination)
{
    // A container held in memory (a block of an archive) is inflated where it
    // lies.
    const qint64 start = source.pos();
    if (const QByteArray *held = heldBytes(source); held && start <= held->size()) {
        const char *packed = held->constData() + start;
        const qint64 size = held->size() - start;
        const qint64 stated = wholeStated(packed, size);
        if (stated >= 0) {
            std::unique_ptr<char[]> out(new char[size_t(std::max<qint64>(stated, 1))]);
            if (inflateWhole(packed + 4, size - 4, out.get(), stated)) {
                // The device stands after the container, as a stream read leaves it
                // at the latest.
                source.seek(held->size());
                writeAll(destination, out.get(), stated);
                return;
            }
        }
    }
    // A packed file on disk (the database, a day file) is read whole.
    if (qobject_cast<QFileDevice *>(&source) && !source.isSequential() &&
        source.size() - start <= WholeLimit) {
        const QByteArray packed = source.read(source.size() - start);
        const qint64 stated = wholeStated(packed.constData(), packed.size());
        if (stated >= 0) {
            std::unique_ptr<char[]> out(new char[size_t(std::max<qint64>(stated, 1))]);
            if (inflateWhole(packed.constData() + 4, packed.size() - 4, out.get(), stated)) {
                writeAll(destination, out.get(), stated);
                return;
            }
        }
        if (!source.seek(start))
            raise(QStringLiteral("読み込みに失敗しました。%1").arg(source.errorString()));
    }
    TReader reader(source);
    std::vector<char> out(std::min(Chunk, std::max<qint64>(reader.Stated(), 1)));
    while (reader.Remaining() > 0) {
        const qint64 n = std::min<qint64>(reader.Remaining(), qint64(out.size()));
        reader.Read(out.data(), n);
        writeAll(destination, out.data(), n);
    }
    reader.Finish();
}

void DeCompressHeld(const char *packed, qint64 size, TBuffer &room, QIODevice &destination)
{
    const qint64 stated = wholeStated(packed, size);
    if (stated >= 0) {
        room.Reserve(stated);
        if (inflateWhole(packed + 4, size - 4, room.Data(), stated)) {
            writeAll(destination, room.Data(), stated);
            return;
        }
    }
    // Damage, or a container too large to inflate at once: the stream reader
    // tells it, or writes it piece by piece.
    QBuffer in;
    in.setData(QByteArray::fromRawData(packed, qsizetype(size)));
    in.open(QIODevice::ReadOnly);
    DeCompress(in, destination);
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
    const qint64 stated = wholeStated(packed.constData(), packed.size());
    if (stated >= 0) {
        QByteArray data(qsizetype(stated), Qt::Uninitialized);
        if (inflateWhole(packed.constData() + 4, packed.size() - 4, data.data(), stated))
            return data;
    }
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
