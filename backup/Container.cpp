#include "backup/Container.h"

#include "foundation/Usezlib.h"
#include "platform/Exception.h"
#include "platform/SafeFile.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace Container {

namespace {

// The name list is in the code page of the systems the containers come from.
constexpr const char *NameCodec = "CP932";

QString displayName(const QString &name)
{
    // Control characters would break the message line; show them escaped.
    QString shown;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            shown += c;
    }
    return shown;
}

QByteArray encodeName(const QString &name)
{
    QStringEncoder encoder(NameCodec, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(name);
    if (encoder.hasError())
        return {};
    // A character the code page only approximates would come back different.
    QStringDecoder decoder(NameCodec, QStringConverter::Flag::Stateless);
    if (QString(decoder.decode(bytes)) != name || decoder.hasError())
        return {};
    return bytes;
}

void appendInt32(QByteArray &out, qint64 value)
{
    if (value > 0x7fffffff)
        throw Exception(QStringLiteral("データが大きすぎるため格納できません。"));
    char bytes[4];
    qToLittleEndian<qint32>(static_cast<qint32>(value), bytes);
    out.append(bytes, 4);
}

QStringList splitNames(const QByteArray &list)
{
    // A line ends at CR LF, CR or LF. No CP932 trail byte is CR or LF, so the
    // bytes can be split before they are decoded.
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const char c = list.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.push_back(list.mid(start, i - start));
        if (c == '\r' && i + 1 < list.size() && list.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < list.size())
        lines.push_back(list.mid(start));

    QStringList names;
    QSet<QString> seen;
    for (const QByteArray &line : lines) {
        QStringDecoder decoder(NameCodec, QStringConverter::Flag::Stateless);
        const QString name = decoder.decode(line);
        if (decoder.hasError())
            throw Exception(QStringLiteral("データのファイル名を読み取れません。"));
        const QString why = CheckName(name);
        if (!why.isEmpty())
            throw Exception(why);
        if (seen.contains(name))
            throw Exception(
                QStringLiteral("データにファイル名 %1 が重複しています。").arg(displayName(name)));
        seen.insert(name);
        names.append(name);
    }
    return names;
}

// How many bytes of files may be held in memory at once while packing or
// restoring: a few files are in flight, never the whole folder.
constexpr qint64 InFlightBudget = 48 << 20;
// A restored file whose packed block is larger than this is inflated by its
// worker as the bytes come out of the container instead of being held in
// memory first.
constexpr qint64 LargeBlock = 8 << 20;
constexpr qint64 Piece = 256 * 1024;

QString nativePath(const QString &folder, const QString &name)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(name));
}

// A bounded count of the bytes in flight between the thread that keeps the
// container's order and the workers.
class Budget {
public:
    // Waits until the bytes fit, or until nothing else is in flight.
    void Take(qint64 bytes)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock,
                       [&] { return m_inFlight == 0 || m_inFlight + bytes <= InFlightBudget; });
        m_inFlight += bytes;
    }
    // Takes the bytes only when they fit now.
    bool TryTake(qint64 bytes)
    {
        const std::lock_guard lock(m_mutex);
        if (m_inFlight != 0 && m_inFlight + bytes > InFlightBudget)
            return false;
        m_inFlight += bytes;
        return true;
    }
    // Waits a little for bytes to come back.
    void WaitForChange()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::milliseconds(20));
    }
    void Give(qint64 bytes)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_inFlight -= bytes;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_inFlight = 0;
};

// Buffers used again from file to file by the restore; those kept between
// uses hold at most a bound of bytes, others are let go.
class Spares {
public:
    explicit Spares(qint64 bound) : m_bound(bound) {}

    // The smallest kept buffer with room for the bytes, else the largest,
    // which the caller grows; else a new one.
    Usezlib::TBuffer Take(qint64 bytes)
    {
        const std::lock_guard lock(m_mutex);
        if (m_kept.empty())
            return {};
        auto chosen = m_kept.begin();
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
            const bool fits = it->Capacity() >= bytes;
            const bool chosenFits = chosen->Capacity() >= bytes;
            if (fits ? (!chosenFits || it->Capacity() < chosen->Capacity())
                     : (!chosenFits && it->Capacity() > chosen->Capacity()))
                chosen = it;
        }
        Usezlib::TBuffer buffer = std::move(*chosen);
        m_kept.erase(chosen);
        m_keptBytes -= buffer.Capacity();
        return buffer;
    }
    void Give(Usezlib::TBuffer buffer)
    {
        const qint64 room = buffer.Capacity();
        const std::lock_guard lock(m_mutex);
        if (room == 0 || m_keptBytes + room > m_bound)
            return;
        m_keptBytes += room;
        m_kept.push_back(std::move(buffer));
    }

private:
    const qint64 m_bound;
    std::mutex m_mutex;
    std::vector<Usezlib::TBuffer> m_kept;
    qint64 m_keptBytes = 0;
};

// The bytes of a block or of a piece of one, in a buffer of the restore.
struct Held {
    Usezlib::TBuffer room;
    qint64 size = 0;
};

struct PackedFile {
    QByteArray block;
    QString error;
    qint64 held = 0; // of the budget, until the block is written
};

PackedFile packFile(const QString &path, qint64 size, const std::atomic_bool &stop)
{
    PackedFile result;
    if (stop)
        return result;
    try {
        // Never read through a link that took the file's place after the listing.
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        QFile file;
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            const QString why =
                fd < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString();
            if (fd >= 0)
                ::close(fd);
            result.error = QStringLiteral("ファイル %1 を開けません。%2")
                               .arg(QDir::toNativeSeparators(path), why);
            return result;
        }
        // Room for the packed block at once, so that it is not copied as it grows.
        result.block.reserve(qsizetype(std::min<qint64>(size + size / 500 + 64, 0x7fffffff)));
        QBuffer out(&result.block);
        out.open(QIODevice::WriteOnly);
        Usezlib::Compress(file, out);
    } catch (const Exception &e) {
        result.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), e.Message());
    }
    return result;
}

// The bytes of one large block on their way from the thread that reads the
// container to the worker that inflates them, a few pieces at a time: the
// reading goes on while the block is inflated and written, and the memory
// the block takes stays small.
class Pipe : public QIODevice {
public:
    // Pieces read go back to the spares.
    explicit Pipe(Spares &spares) : m_spares(spares)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

    // Waits for room, then adds a piece; a piece that the worker no longer
    // wants is dropped.
    void Push(Held piece)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_closed || m_held < PipeHeld; });
        if (m_closed)
            return;
        m_held += piece.size;
        m_pieces.push_back(std::move(piece));
        m_changed.notify_all();
    }
    // No more pieces follow: the block is whole, or its reading failed.
    void End(bool whole)
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        m_whole = whole;
        m_changed.notify_all();
    }
    // The reading failed: what the worker made of the block is not told.
    bool Abandoned()
    {
        const std::lock_guard lock(m_mutex);
        return m_ended && !m_whole;
    }
    // The worker is done with the block, read to its end or not.
    void Close()
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_pieces.clear();
        m_changed.notify_all();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_pieces.empty() || m_ended; });
        if (m_pieces.empty())
            return m_whole ? 0 : -1;
        Held &front = m_pieces.front();
        const qint64 n = std::min<qint64>(maxSize, front.size - m_at);
        std::memcpy(data, front.room.Data() + m_at, size_t(n));
        m_at += n;
        if (m_at == front.size) {
            m_held -= front.size;
            m_spares.Give(std::move(front.room));
            m_pieces.pop_front();
            m_at = 0;
            m_changed.notify_all();
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // What a pipe may hold before the reading thread waits for its worker.
    static constexpr qint64 PipeHeld = 4 << 20;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Spares &m_spares;
    std::deque<Held> m_pieces;
    qint64 m_at = 0; // read of the front piece
    qint64 m_held = 0;
    bool m_ended = false;
    bool m_whole = false;
    bool m_closed = false;
};

// Unpacks one file's block into a new temporary file in the folder; returns
// the temporary file's path. The real name is given only by the rename that
// follows, which replaces a link of that name instead of writing through it,
// and a damaged block never leaves a half-written file under the real name.
// The bytes are handed to the disk at once, and are known to be on it only
// after the restore's one flush.
QString restoreToTemporary(const QString &folder, const QString &name,
                           const std::function<void(QFile &)> &fill)
{
    QTemporaryFile temp(QDir(folder).filePath(QStringLiteral("~restore-XXXXXX.tmp")));
    if (!temp.open())
        throw Exception(QStringLiteral("ファイル %1 を作成できません。%2")
                            .arg(nativePath(folder, name), temp.errorString()));
    fill(temp);
    if (!temp.flush())
        throw Exception(QStringLiteral("ファイル %1 を書き込めません。%2")
                            .arg(nativePath(folder, name), temp.errorString()));
    // Started now, the writing goes on while the next files are inflated.
    ::sync_file_range(temp.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    temp.setAutoRemove(false);
    return temp.fileName();
}

// The files of a restore in the container's order: each is unpacked to a
// temporary file by a worker while the container is read on. At the end
// the finished files are flushed to the disk together and only then renamed
// to their names strictly in order, so that a failure leaves every file
// before it restored and none after it, and no file is put in place before
// its bytes are on the disk.
class Restore {
public:
    Restore(const QString &folder, const QStringList &names)
        : m_folder(folder), m_names(names), m_slots(size_t(names.size()))
    {
        m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    }
    ~Restore()
    {
        m_stop = true;
        m_pool.waitForDone();
        for (size_t i = m_committed; i < m_slots.size(); ++i) {
            if (!m_slots[i].temp.isEmpty())
                QFile::remove(m_slots[i].temp);
        }
        SafeFile::SyncFolder(m_folder);
    }

    // A buffer for the next block or piece, from those the workers gave back.
    Usezlib::TBuffer Buffer(qint64 bytes) { return m_blocks.Take(bytes); }

    // The block held in memory goes to a worker, which inflates it whole
    // into a buffer of its own and writes the file in one call.
    void Hand(int index, Held block)
    {
        const qint64 bytes = block.size;
        m_budget.Take(bytes);
        // Shared, since a pool's work must be copyable.
        auto held = std::make_shared<Held>(std::move(block));
        m_pool.start([this, index, held, bytes] {
            const qint64 stated = bytes >= 4 ? qFromLittleEndian<qint32>(held->room.Data()) : 0;
            Usezlib::TBuffer out = m_outputs.Take(stated);
            restore(index, [&](QFile &temp) {
                Usezlib::DeCompressHeld(held->room.Data(), bytes, out, temp);
            });
            m_outputs.Give(std::move(out));
            m_blocks.Give(std::move(held->room));
            m_budget.Give(bytes);
        });
    }

    // A worker inflates the block as its pieces come through the pipe.
    std::shared_ptr<Pipe> Stream(int index)
    {
        auto pipe = std::make_shared<Pipe>(m_blocks);
        m_pool.start([this, index, pipe] {
            const auto inflate = [&](QFile &temp) { Usezlib::DeCompress(*pipe, temp); };
            restore(index, inflate, pipe.get());
            pipe->Close();
        });
        return pipe;
    }

    // A file has failed: the files after it need not be unpacked.
    bool Failed() const { return m_failed; }

    // Waits for every handed file, flushes the finished ones to the disk and
    // renames those that are next in order; raises the error of the first
    // that failed.
    void Commit()
    {
        m_pool.waitForDone();
        const std::lock_guard lock(m_mutex);
        size_t whole = m_committed;
        while (whole < m_slots.size() && m_slots[whole].done && m_slots[whole].error.isEmpty())
            ++whole;
        if (whole > m_committed && !SafeFile::SyncFileSystem(m_folder))
            throw Exception(QStringLiteral("ファイル %1 を書き込めません。%2")
                                .arg(nativePath(m_folder, m_names.at(int(m_committed))),
                                     QString::fromLocal8Bit(std::strerror(errno))));
        while (m_committed < m_slots.size() && m_slots[m_committed].done) {
            Slot &slot = m_slots[m_committed];
            if (!slot.error.isEmpty())
                throw Exception(slot.error);
            const QString target = QDir(m_folder).filePath(m_names.at(int(m_committed)));
            if (std::rename(QFile::encodeName(slot.temp).constData(),
                            QFile::encodeName(target).constData()) != 0)
                throw Exception(QStringLiteral("ファイル %1 を作成できません。%2")
                                    .arg(QDir::toNativeSeparators(target),
                                         QString::fromLocal8Bit(std::strerror(errno))));
            slot.temp.clear();
            ++m_committed;
        }
    }

private:
    struct Slot {
        QString temp;
        QString error;
        bool done = false;
    };

    // A worker's restore of one file into its slot. A block whose reading
    // failed leaves its slot open: the reading's own error is the one told.
    void restore(int index, const std::function<void(QFile &)> &fill, Pipe *pipe = nullptr)
    {
        Slot result;
        if (!m_stop) {
            try {
                result.temp = restoreToTemporary(m_folder, m_names.at(index), fill);
            } catch (const Exception &e) {
                result.error = e.Message();
            } catch (const std::exception &e) {
                result.error = QString::fromLocal8Bit(e.what());
            }
        }
        if (pipe && pipe->Abandoned()) {
            if (!result.temp.isEmpty())
                QFile::remove(result.temp);
            return;
        }
        result.done = true;
        if (!result.error.isEmpty())
            m_failed = true;
        const std::lock_guard lock(m_mutex);
        m_slots[size_t(index)] = std::move(result);
    }

    QString m_folder;
    QStringList m_names;
    std::mutex m_mutex;
    std::vector<Slot> m_slots;
    size_t m_committed = 0;
    std::atomic_bool m_stop = false;
    std::atomic_bool m_failed = false;
    Budget m_budget;
    // Blocks and pieces come back from the workers to be filled again, and
    // the memory files are inflated into goes from worker to worker; what
    // waits between uses stays within a bound.
    Spares m_blocks{InFlightBudget / 2};
    Spares m_outputs{InFlightBudget};
    QThreadPool m_pool;
};

} // namespace

QStringList ListFiles(const QString &folder, bool exportMode, const QString &target)
{
    const QDir dir(folder);
    const QString targetPath = QFileInfo(target).canonicalFilePath();
    QStringList names;
    const auto entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QString &name : entries) {
        if (SafeFile::IsLeftOutOfPacks(name))
            continue;
        if (exportMode && name.endsWith(QStringLiteral(".qel"), Qt::CaseInsensitive))
            continue;
        const QFileInfo fi(dir.filePath(name));
        if (!targetPath.isEmpty() && fi.canonicalFilePath() == targetPath)
            continue;
        // A link would put the contents of a file outside the folder into the
        // container, and restore them as a file of the folder.
        if (fi.isSymLink())
            throw Exception(QStringLiteral("ファイル %1 はリンクのため格納できません。"
                                           "リンクを取り除いてからやり直してください。")
                                .arg(QDir::toNativeSeparators(fi.filePath())));
        names.append(name);
    }
    return names;
}

QString CheckName(const QString &name)
{
    const QString refused = QStringLiteral("ファイル名 %1 はデータに格納できません。");
    if (name.isEmpty())
        return QStringLiteral("データに空のファイル名があります。");
    if (name == u"." || name == u"..")
        return refused.arg(name);
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return refused.arg(displayName(name));
    }
    if (name.size() >= 2 && name.at(1) == u':' && name.at(0).unicode() < 0x80 &&
        name.at(0).isLetter())
        return refused.arg(name);
    if (encodeName(name).isEmpty())
        return refused.arg(name);
    return {};
}

void Pack(const QString &folder, const QStringList &names, const QString &target,
          const Progress &progress)
{
    const QDir dir(folder);
    QByteArray list;
    for (const QString &name : names) {
        const QString why = CheckName(name);
        if (!why.isEmpty())
            throw Exception(why);
        list += encodeName(name);
        list += "\r\n";
    }

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("ファイル %1 を作成できません。%2")
                            .arg(QDir::toNativeSeparators(target), file.errorString()));
    const QString writeFailed = QStringLiteral("ファイル %1 を書き込めません。%2");

    // The outer stream carries blocks that are packed already: it is written
    // in stored blocks, which every reader inflates as it would any other.
    // Its length header comes first but is known only at the end.
    QByteArray inner;
    appendInt32(inner, list.size());
    inner += list;
    if (file.write(QByteArray(4, '\0')) != 4)
        throw Exception(writeFailed.arg(QDir::toNativeSeparators(target), file.errorString()));
    Usezlib::TWriter outer(file, Z_NO_COMPRESSION);
    qint64 innerLength = inner.size();
    outer.Write(inner.constData(), inner.size());

    // The files are packed on a few worker threads, no more of them at once
    // than the budget holds, while this thread writes them in the order of
    // the list.
    std::atomic_bool stop = false;
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    Budget budget;
    const int count = int(names.size());
    std::vector<QFuture<PackedFile>> jobs(static_cast<size_t>(count));
    int handed = 0;
    auto handOut = [&](bool mustOne) {
        while (handed < count) {
            const QString path = dir.filePath(names.at(handed));
            const qint64 size = QFileInfo(path).size();
            if (!mustOne && !budget.TryTake(size))
                return;
            if (mustOne)
                budget.Take(size);
            mustOne = false;
            // A finished block holds only its own size of the budget.
            jobs[size_t(handed)] = QtConcurrent::run(&pool, [path, size, &stop, &budget] {
                PackedFile packed = packFile(path, size, stop);
                packed.held = std::min(size, qint64(packed.block.size()));
                budget.Give(size - packed.held);
                return packed;
            });
            ++handed;
        }
    };
    try {
        for (int i = 0; i < count; ++i) {
            if (progress)
                progress(i + 1, count);
            handOut(handed == i);
            // While the next block in order is still being packed, the
            // workers go on with the files after it as far as the budget goes.
            while (!jobs[size_t(i)].isFinished()) {
                handOut(false);
                budget.WaitForChange();
            }
            const PackedFile packed = jobs[size_t(i)].takeResult();
            budget.Give(packed.held);
            if (!packed.error.isEmpty())
                throw Exception(packed.error);
            QByteArray length;
            appendInt32(length, packed.block.size());
            outer.Write(length.constData(), 4);
            outer.Write(packed.block.constData(), packed.block.size());
            innerLength += 4 + packed.block.size();
            if (innerLength > 0x7fffffff)
                throw Exception(QStringLiteral("データが大きすぎるため格納できません。"));
        }
        outer.Finish();
    } catch (...) {
        stop = true;
        pool.clear();
        pool.waitForDone();
        throw;
    }

    char header[4];
    qToLittleEndian<qint32>(qint32(innerLength), header);
    // Every byte must have reached the file before it replaces the old one: a
    // commit does not report a final write that a full disk refused.
    if (!file.flush() || !file.seek(0) || file.write(header, 4) != 4 || !file.flush())
        throw Exception(writeFailed.arg(QDir::toNativeSeparators(target), file.errorString()));
    if (!file.commit())
        throw Exception(writeFailed.arg(QDir::toNativeSeparators(target), file.errorString()));
    SafeFile::SyncFolder(QFileInfo(target).absolutePath());
}

void Unpack(const QString &containerFile, const QString &folder, const Progress &progress)
{
    QFile file(containerFile);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("ファイル %1 を開けません。%2")
                            .arg(QDir::toNativeSeparators(containerFile), file.errorString()));
    Usezlib::TReader container(file);

    // Every length is checked against what the container states it still
    // holds, so that no damaged length decides how much is taken.
    auto takeLength = [&](const QString &what) -> qint64 {
        if (container.Remaining() < 4)
            throw Exception(
                QStringLiteral("データが壊れています（%1の長さがありません）。").arg(what));
        char bytes[4];
        container.Read(bytes, 4);
        const qint32 length = qFromLittleEndian<qint32>(bytes);
        if (length < 0 || length > container.Remaining())
            throw Exception(
                QStringLiteral("データが壊れています（%1の長さが不正です）。").arg(what));
        return length;
    };
    // Memory grows with the bytes that really arrive, never with a length
    // that only claims them. The room is one the restore gives again from
    // file to file.
    auto readHeld = [&](qint64 length, Usezlib::TBuffer room) {
        for (qint64 at = 0; at < length;) {
            const qint64 n = std::min(length - at, Piece);
            // Doubling the room keeps a large block from being copied at every piece.
            if (at + n > room.Capacity())
                room.Reserve(std::min(length, std::max(at + n, 2 * at)), at);
            container.Read(room.Data() + at, n);
            at += n;
        }
        return Held{std::move(room), length};
    };

    const qint64 listLength = takeLength(QStringLiteral("ファイル名一覧"));
    const Held list = readHeld(listLength, {});
    const QStringList names =
        splitNames(QByteArray::fromRawData(list.room.Data(), qsizetype(list.size)));

    const int count = int(names.size());
    if (progress)
        progress(0, count);
    Restore restore(folder, names);
    try {
        for (int i = 0; i < count; ++i) {
            if (progress)
                progress(i + 1, count);
            if (restore.Failed())
                restore.Commit(); // raises the first failure in order
            const qint64 length = takeLength(names.at(i));
            if (length <= LargeBlock) {
                restore.Hand(i, readHeld(length, restore.Buffer(length)));
                continue;
            }
            const std::shared_ptr<Pipe> pipe = restore.Stream(i);
            bool whole = false;
            const auto ended = qScopeGuard([&] { pipe->End(whole); });
            for (qint64 left = length; left > 0;) {
                const qint64 n = std::min(left, Piece);
                pipe->Push(readHeld(n, restore.Buffer(n)));
                left -= n;
            }
            whole = true;
        }
        // Whatever follows the last file is not taken, but the container's
        // own stream is still checked to its end.
        container.Skip(container.Remaining());
        container.Finish();
    } catch (...) {
        // The files before the failure are restored; the error of an earlier
        // file is the one told.
        restore.Commit();
        throw;
    }
    restore.Commit();
}

void RunAside(const std::function<void(const Progress &)> &work, const Progress &onScreen)
{
    std::atomic<qint64> latest = -1; // position and maximum in one word
    std::atomic_bool posted = false;
    QObject receiver; // lives on this thread: queued calls to it run here
    auto show = [&] {
        posted = false;
        const qint64 step = latest;
        if (onScreen && step >= 0)
            onScreen(int(step >> 32), int(step & 0xffffffff));
    };
    std::exception_ptr failure;
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work([&](int position, int maximum) {
                latest = (qint64(position) << 32) | quint32(maximum);
                if (!posted.exchange(true))
                    QMetaObject::invokeMethod(&receiver, show, Qt::QueuedConnection);
            });
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    thread->start();
    loop.exec();
    thread->wait();
    // The last step may still be waiting to be shown.
    if (posted)
        show();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace Container
