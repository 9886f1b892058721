// The packed container of every compressed file: a length, then one zlib stream.
#pragma once

#include <QByteArray>

class QIODevice;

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

} // namespace Usezlib
