// The packed container of every compressed file: a length, then one zlib stream.
#pragma once

#include <QByteArray>

#include <memory>
#include <vector>

class QIODevice;
struct z_stream_s;

// The packed container of every compressed file of the system (the database,
// the settings files, the day files, the undo snapshots): a 4-byte
// little-endian signed length of the unpacked data, then one zlib stream.
namespace Usezlib {

// Packs the whole source, from its first byte whatever its position, at the
// destination's current position. Raises Exception on a failed write or read.
void Compress(QIODevice &source, QIODevice &destination);

// Reads a container at the source's position and writes exactly the stated
// number of bytes at the destination's position. Raises Exception when the
// header is short or negative, the stream is damaged, or it ends too early.
void DeCompress(QIODevice &source, QIODevice &destination);

// The same over memory.
QByteArray CompressBytes(const QByteArray &data);
QByteArray DeCompressBytes(const QByteArray &packed);

// Memory to inflate files into, used again from file to file. Memory taken
// fresh faults in page by page on its first touch, which for the megabytes of
// a large file costs more than inflating them: a buffer is kept, and one of
// a few megabytes is laid out in huge pages where the system gives them.
class TBuffer {
public:
    TBuffer() = default;
    ~TBuffer();
    TBuffer(TBuffer &&other) noexcept;
    TBuffer &operator=(TBuffer &&other) noexcept;
    TBuffer(const TBuffer &) = delete;
    TBuffer &operator=(const TBuffer &) = delete;

    char *Data() const { return m_data; }
    qint64 Capacity() const { return m_capacity; }
    // Room for at least bytes, with the first kept bytes as they were.
    void Reserve(qint64 bytes, qint64 kept = 0);

private:
    char *m_data = nullptr;
    qint64 m_capacity = 0;
    bool m_mapped = false; // else from the allocator
};

// Unpacks a container of size bytes held in memory to the destination's
// position: inflated whole into the room where it can be, so that it reaches
// the destination in one write. Raises as DeCompress does.
void DeCompressHeld(const char *packed, qint64 size, TBuffer &room, QIODevice &destination);

// Reads the data of a container piece by piece, so that a large container
// never has to be held whole. The source is read in pieces and may be read
// beyond the end of the zlib stream.
class TReader {
public:
    // Reads the 4-byte header at the source's position; raises when it is
    // short or negative.
    explicit TReader(QIODevice &source);
    ~TReader();
    TReader(const TReader &) = delete;
    TReader &operator=(const TReader &) = delete;

    qint64 Stated() const { return m_stated; }
    qint64 Remaining() const { return m_remaining; }
    // Fills exactly size bytes, at most Remaining(); raises when the stream
    // is damaged or ends before them.
    void Read(char *data, qint64 size);
    // Reads and drops size bytes.
    void Skip(qint64 size);
    // Follows the stream to its end once every stated byte has been read, so
    // that a damaged or cut-off trailer (the Adler-32) is noticed.
    void Finish();

private:
    void fill();
    unsigned takeByte();
    void readHeader();
    void checkTrailer();
    qint64 inflateInto(char *data, qint64 size);

    QIODevice &m_source;
    std::unique_ptr<z_stream_s> m_zs;
    std::vector<char> m_in;
    qint64 m_stated = 0;
    qint64 m_remaining = 0;
    quint32 m_adler = 1; // of the bytes inflated so far
    bool m_headerRead = false;
    bool m_ended = false;
};

// Writes one zlib stream piece by piece at the destination's position. The
// caller writes the container's length header itself.
class TWriter {
public:
    // The level is zlib's: -1 the default, 0 stored blocks, 1 the fastest.
    TWriter(QIODevice &destination, int level);
    ~TWriter();
    TWriter(const TWriter &) = delete;
    TWriter &operator=(const TWriter &) = delete;

    void Write(const char *data, qint64 size);
    // Ends the stream; nothing may be written after it.
    void Finish();

private:
    void run(const char *data, qint64 size, int flush);

    QIODevice &m_destination;
    std::unique_ptr<z_stream_s> m_zs;
    std::vector<char> m_out;
};

} // namespace Usezlib
