#include "foundation/Databuf.h"

#include "foundation/Usezlib.h"
#include "platform/Exception.h"
#include "platform/Logging.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

TQelDataBuffer *QelDataBuffer = nullptr;
TTempFileManager *OpenDataFolder = nullptr;
QString CurrentDataFolder;

namespace {

// ---------------------------------------------------------------------------
// Folders
// ---------------------------------------------------------------------------

QString withSlash(QString path)
{
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    return path;
}

void makeWritable(const QString &path, bool folder)
{
    QFileDevice::Permissions wanted = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (folder)
        wanted |= QFileDevice::ExeOwner;
    const QFileDevice::Permissions now = QFile::permissions(path);
    if ((now & wanted) != wanted)
        QFile::setPermissions(path, now | wanted);
}

// ---------------------------------------------------------------------------
// The stored form of the maps: little-endian int32 everywhere. A map section
// is the number of entries, then per entry its key and the 105 values of one
// day row (424 bytes a record), keys ascending.
// ---------------------------------------------------------------------------

using TDayRow = TDataBuffer::TDayRow;
using TRowMap = TDataBuffer::TRowMap;
using TKept = std::map<int, TDayRow>;

constexpr int RowBytes = TDataBuffer::ColumnCount * 4;
constexpr int RecordBytes = 4 + RowBytes;
constexpr int DayFileSections = 5;                          // maps 1, 2, 3, 5, 6
constexpr int SnapshotSections = TDataBuffer::RowCount * 6; // every row of every map

char *putInt(char *p, qint32 value)
{
    qToLittleEndian<qint32>(value, p);
    return p + 4;
}

char *putRow(char *p, const TDayRow &row)
{
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        std::memcpy(p, row.data(), RowBytes);
    } else {
        for (int i = 0; i < TDataBuffer::ColumnCount; ++i)
            qToLittleEndian<qint32>(row[i], p + 4 * i);
    }
    return p + RowBytes;
}

void getRow(const char *p, TDayRow &row)
{
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        std::memcpy(row.data(), p, RowBytes);
    } else {
        for (int i = 0; i < TDataBuffer::ColumnCount; ++i)
            row[i] = qFromLittleEndian<qint32>(p + 4 * i);
    }
}

qint32 getInt(const char *p)
{
    return qFromLittleEndian<qint32>(p);
}

// Number of records of a day-file section: the buffer's entries and the kept
// records of keys the buffer does not hold.
qint32 mergedCount(const TRowMap &map, const TKept &kept)
{
    qint64 n = qint64(map.size());
    for (const auto &k : kept)
        if (map.find(k.first) == map.end())
            ++n;
    return qint32(n);
}

char *putDaySection(char *p, const TRowMap &map, const TKept &kept, int rowIndex)
{
    p = putInt(p, mergedCount(map, kept));
    auto m = map.begin();
    auto k = kept.begin();
    while (m != map.end() || k != kept.end()) {
        if (k == kept.end() || (m != map.end() && m->first <= k->first)) {
            if (k != kept.end() && k->first == m->first)
                ++k; // the buffer's own entry wins over an old record
            p = putInt(p, m->first);
            p = putRow(p, m->second[rowIndex]);
            ++m;
        } else {
            p = putInt(p, k->first);
            p = putRow(p, k->second);
            ++k;
        }
    }
    return p;
}

char *putSection(char *p, const TRowMap &map, int rowIndex)
{
    p = putInt(p, qint32(map.size()));
    for (const auto &[key, rows] : map) {
        p = putInt(p, key);
        p = putRow(p, rows[rowIndex]);
    }
    return p;
}

// The entry of key, searched from the entry found for the record before: the
// records of a file come in ascending key order, so this walks each map once
// instead of searching its tree for every record.
TRowMap::iterator findFrom(TRowMap &map, TRowMap::iterator &from, int key)
{
    if (from == map.end() || from->first > key)
        from = map.lower_bound(key);
    else
        while (from != map.end() && from->first < key)
            ++from;
    return from != map.end() && from->first == key ? from : map.end();
}

struct Section {
    qint32 count = 0;
    const char *records = nullptr;
};

// Checks that the given number of sections fit in the data before anything is
// applied, so that a short or damaged file leaves the buffer as it was.
std::vector<Section> splitSections(const QByteArray &data, int sectionCount)
{
    std::vector<Section> sections(sectionCount);
    const char *p = data.constData();
    qint64 left = data.size();
    for (Section &s : sections) {
        if (left < 4)
            throw Exception(QStringLiteral("データが途中で終わっています。"));
        s.count = getInt(p);
        p += 4;
        left -= 4;
        if (s.count < 0 || qint64(s.count) * RecordBytes > left)
            throw Exception(QStringLiteral("データの形式が正しくありません。"));
        s.records = p;
        p += qint64(s.count) * RecordBytes;
        left -= qint64(s.count) * RecordBytes;
    }
    return sections;
}

QString nativeName(const QString &file)
{
    return QDir::toNativeSeparators(file);
}

// Packs the bytes into the file through a temporary name, so that a failure
// leaves the file as it was.
void writePacked(const QString &file, const QByteArray &bytes)
{
    // A read-only file could not be replaced; the plan's own files are ours to
    // write, so their read-only mark is cleared first.
    if (QFileInfo::exists(file))
        makeWritable(file, false);
    QBuffer source;
    source.setData(bytes);
    if (!source.open(QIODevice::ReadOnly))
        throw Exception(source.errorString());
    SafeFile::SaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw Exception(out.errorString());
    Usezlib::Compress(source, out);
    if (!out.commit())
        throw Exception(out.errorString());
}

// The unpacked bytes of a packed file; false when the file does not exist.
// They are inflated straight into the result: a snapshot of the whole month
// is tens of megabytes, and each fresh copy of it costs a page fault a page.
bool readPacked(const QString &file, QByteArray &bytes)
{
    QFile in(file);
    if (!in.exists())
        return false;
    if (!in.open(QIODevice::ReadOnly))
        throw Exception(in.errorString());
    const QByteArray packed = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw Exception(in.errorString());
    bytes = Usezlib::DeCompressBytes(packed);
    return true;
}

QString saveError(const QString &file, const QString &message)
{
    return QStringLiteral("%1 を保存できません。%2").arg(nativeName(file), message);
}

QString loadError(const QString &file, const QString &message)
{
    return QStringLiteral("%1 を読み込めません。%2").arg(nativeName(file), message);
}

QString rowError(int row)
{
    return QStringLiteral("日の番号 %1 は 1 から %2 の範囲にありません。")
        .arg(row)
        .arg(TDataBuffer::RowCount);
}

bool validRow(int row)
{
    return row >= 1 && row <= TDataBuffer::RowCount;
}

bool validSlot(int row, int column)
{
    return validRow(row) && column >= 1 && column <= TDataBuffer::SlotCount;
}

bool validCell(int row, int column)
{
    return validRow(row) && column >= 0 && column < TDataBuffer::ColumnCount;
}

// The value at (row, column) of key's entry, or fallback for an absent key or
// a cell outside the buffer.
int cell(const TRowMap &map, int key, int row, int column, int fallback)
{
    if (!validCell(row, column))
        return fallback;
    const auto it = map.find(key);
    return it == map.end() ? fallback : it->second[row - 1][column];
}

// Applies the counting rule shared by the work types and the work marks of a
// staff row when the value at (row, column) changes from old to value: a
// positive value counts on its own row, a negative one (the continuation of a
// shift begun the day before) on the row before, and a negative value on row 1
// nowhere, as the day before the period is not loaded.
void moveCount(TDataBuffer::TDayRows &rows, int row, qint32 old, qint32 value)
{
    if (old > 0)
        --rows[row - 1][0];
    else if (old < 0 && row > 1)
        --rows[row - 2][0];
    if (value > 0)
        ++rows[row - 1][0];
    else if (value < 0 && row > 1)
        ++rows[row - 2][0];
}

} // namespace

// ---------------------------------------------------------------------------
// TTempFileManager
// ---------------------------------------------------------------------------

TTempFileManager::TTempFileManager() = default;

TTempFileManager::~TTempFileManager()
{
    // What cannot go now is removed with the abandoned folders of the next start.
    if (!Folder.isEmpty() && !DeleteTree(Folder))
        qCWarning(kelmora).noquote() << "working folder not removed:" << Folder;
}

void TTempFileManager::SetFolder(const QString &path)
{
    if (!Folder.isEmpty() && !DeleteTree(Folder))
        qCWarning(kelmora).noquote() << "working folder not removed:" << Folder;
    Folder = withSlash(path);
    if (!Folder.isEmpty()) {
        if (!DeleteTree(Folder))
            qCWarning(kelmora).noquote() << "working folder not emptied:" << Folder;
        QDir().mkpath(Folder);
    }
}

QString TTempFileManager::GetFolder()
{
    if (!Folder.isEmpty() && !QFileInfo(Folder).isDir())
        QDir().mkpath(Folder);
    return Folder;
}

bool TTempFileManager::ClearFolder()
{
    return Folder.isEmpty() || DeleteContents(Folder);
}

bool TTempFileManager::DeleteFolder()
{
    return Folder.isEmpty() || DeleteTree(Folder);
}

bool TTempFileManager::DeleteTree(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QFileInfo info(clean);
    if (info.isSymLink())
        return QFile::remove(clean);
    if (!info.isDir())
        return true;
    makeWritable(clean, true);
    const bool contents = DeleteContents(clean);
    if (!QDir().rmdir(clean))
        return false;
    return contents;
}

bool TTempFileManager::DeleteContents(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (!QFileInfo(clean).isDir())
        return true;
    // Entries can only go when their folder is writable.
    makeWritable(clean, true);
    const QDir dir(clean);
    const auto entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    bool ok = true;
    for (const QFileInfo &fi : entries) {
        const QString entry = fi.absoluteFilePath();
        if (fi.isDir() && !fi.isSymLink()) {
            if (!DeleteContents(entry))
                ok = false;
            if (!QDir().rmdir(entry))
                ok = false;
        } else {
            if (!fi.isSymLink())
                makeWritable(entry, false);
            if (!QFile::remove(entry))
                ok = false;
        }
    }
    return ok;
}

// ---------------------------------------------------------------------------
// TDataBuffer
// ---------------------------------------------------------------------------

TDataBuffer::TDataBuffer(const QString &tempFolder)
{
    m_tempFiles.SetFolder(tempFolder);
}

TDataBuffer::TDataBuffer(const QString &tempFolder, std::unique_ptr<QLockFile> folderLock)
    : m_folderLock(std::move(folderLock))
{
    m_tempFiles.SetFolder(tempFolder);
}

TDataBuffer::~TDataBuffer() = default;

void TDataBuffer::ClearAll()
{
    for (TRowMap *map :
         {&HitoSagyo, &HitoKinmu, &HitoExtra, &SagyoNinzu, &SagyoNeedNinzu, &SagyoExtra})
        while (!map->empty())
            m_spareEntries.push_back(map->extract(map->begin()));
    for (auto &row : m_keptRecords)
        for (auto &kept : row)
            kept.clear();
}

// ---------------------------------------------------------------------------
// TQelDataBuffer: entries and cells
// ---------------------------------------------------------------------------

// A zeroed entry, made in place from an entry a month before freed: a month
// loads some 40 KB of rows per staff member, and allocating and building them
// aside costs as much again as zeroing them.
void TDataBuffer::addZeroed(TRowMap &map, int key)
{
    if (const auto it = map.find(key); it != map.end()) {
        std::memset(&it->second, 0, sizeof(TDayRows));
        return;
    }
    if (m_spareEntries.empty()) {
        map.try_emplace(key);
        return;
    }
    TRowMap::node_type entry = std::move(m_spareEntries.back());
    m_spareEntries.pop_back();
    entry.key() = key;
    std::memset(&entry.mapped(), 0, sizeof(TDayRows));
    // The month adds its keys in ascending order mostly.
    map.insert(map.end(), std::move(entry));
}

void TQelDataBuffer::AddHito(int staff)
{
    if (HitoSagyo.find(staff) != HitoSagyo.end())
        return;
    for (TRowMap *map : {&HitoSagyo, &HitoKinmu, &HitoExtra})
        addZeroed(*map, staff);
}

void TQelDataBuffer::AddSagyo(int sagyo)
{
    if (SagyoNinzu.find(sagyo) != SagyoNinzu.end())
        return;
    for (TRowMap *map : {&SagyoNinzu, &SagyoNeedNinzu, &SagyoExtra})
        addZeroed(*map, sagyo);
}

void TQelDataBuffer::moveNinzu(qint64 sagyo, int row, int column, int delta)
{
    // Head counts move only for the work types the month loaded.
    if (sagyo > std::numeric_limits<int>::max())
        return;
    const auto it = SagyoNinzu.find(int(sagyo));
    if (it == SagyoNinzu.end())
        return;
    TDayRow &r = it->second[row - 1];
    r[column] += delta;
    r[0] += delta;
}

void TQelDataBuffer::SetHitoSagyo(int staff, int row, int column, int value)
{
    if (!validSlot(row, column))
        return;
    const auto it = HitoSagyo.find(staff);
    if (it != HitoSagyo.end())
        setSagyoCell(it->second, row, column, value);
}

void TQelDataBuffer::setSagyoCell(TDayRows &rows, int row, int column, qint32 value)
{
    const qint32 old = rows[row - 1][column];
    if (old == value)
        return;
    // A continuation (negative) is staffed on its own day, so its head count
    // sits on this row even though the staff member's count is on the row
    // before.
    if (old > 0)
        moveNinzu(old, row, column, -1);
    else if (old < 0 && row > 1)
        moveNinzu(-qint64(old), row, column, -1);
    if (value > 0)
        moveNinzu(value, row, column, +1);
    else if (value < 0 && row > 1)
        moveNinzu(-qint64(value), row, column, +1);
    moveCount(rows, row, old, value);
    rows[row - 1][column] = value;
}

int TQelDataBuffer::GetHitoSagyo(int staff, int row, int column) const
{
    return cell(HitoSagyo, staff, row, column, -1);
}

int TQelDataBuffer::GetHitoSagyoCount(int staff, int row) const
{
    return cell(HitoSagyo, staff, row, 0, -1);
}

void TQelDataBuffer::SetHitoKinmu(int staff, int row, int column, int value)
{
    if (!validSlot(row, column))
        return;
    const auto it = HitoKinmu.find(staff);
    if (it == HitoKinmu.end())
        return;
    TDayRows &rows = it->second;
    moveCount(rows, row, rows[row - 1][column], value);
    rows[row - 1][column] = value;
}

int TQelDataBuffer::GetHitoKinmu(int staff, int row, int column) const
{
    return cell(HitoKinmu, staff, row, column, 0);
}

const qint32 *TQelDataBuffer::HitoSagyoRow(int staff, int row) const
{
    const auto it = HitoSagyo.find(staff);
    return it != HitoSagyo.end() && validRow(row) ? it->second[row - 1].data() : nullptr;
}

const qint32 *TQelDataBuffer::HitoKinmuRow(int staff, int row) const
{
    const auto it = HitoKinmu.find(staff);
    return it != HitoKinmu.end() && validRow(row) ? it->second[row - 1].data() : nullptr;
}

void TQelDataBuffer::SetHitoDayState(int staff, int row, int value)
{
    const auto it = HitoKinmu.find(staff);
    if (it != HitoKinmu.end() && validRow(row))
        it->second[row - 1][DayStateColumn] = value;
}

int TQelDataBuffer::GetHitoDayState(int staff, int row) const
{
    return cell(HitoKinmu, staff, row, DayStateColumn, -1);
}

void TQelDataBuffer::SetHitoDayFlag(int staff, int row, int value)
{
    const auto it = HitoKinmu.find(staff);
    if (it != HitoKinmu.end() && validRow(row))
        it->second[row - 1][DayFlagColumn] = value;
}

int TQelDataBuffer::GetHitoDayFlag(int staff, int row) const
{
    return cell(HitoKinmu, staff, row, DayFlagColumn, -1);
}

int TQelDataBuffer::GetSagyoNinzu(int sagyo, int row, int column) const
{
    return cell(SagyoNinzu, sagyo, row, column, -1);
}

int TQelDataBuffer::GetSagyoNinzuTotal(int sagyo, int row) const
{
    return cell(SagyoNinzu, sagyo, row, 0, -1);
}

int TQelDataBuffer::GetSagyoNeedNinzu(int sagyo, int row, int column) const
{
    return cell(SagyoNeedNinzu, sagyo, row, column, -1);
}

// ---------------------------------------------------------------------------
// Day files: maps 1, 2, 3, 5 and 6 of one row. The head counts (map 4) are
// not stored; loading rebuilds them from the work types.
// ---------------------------------------------------------------------------

QString TQelDataBuffer::SaveDay(int row, const QString &file)
{
    if (!validRow(row))
        return saveError(file, rowError(row));
    try {
        const auto &kept = m_keptRecords[row - 1];
        const TRowMap *maps[DayFileSections] = {&HitoSagyo, &HitoKinmu, &HitoExtra, &SagyoNeedNinzu,
                                                &SagyoExtra};
        qint64 size = 0;
        for (int i = 0; i < DayFileSections; ++i)
            size += 4 + qint64(mergedCount(*maps[i], kept[i])) * RecordBytes;
        QByteArray bytes(size, Qt::Uninitialized);
        char *p = bytes.data();
        for (int i = 0; i < DayFileSections; ++i)
            p = putDaySection(p, *maps[i], kept[i], row - 1);
        writePacked(file, bytes);
        return QString();
    } catch (const Exception &e) {
        return saveError(file, e.Message());
    } catch (const std::exception &e) {
        return saveError(file, QString::fromLocal8Bit(e.what()));
    }
}

QString TQelDataBuffer::LoadDay(int row, const QString &file)
{
    if (!validRow(row))
        return loadError(file, rowError(row));
    try {
        QByteArray bytes;
        if (!readPacked(file, bytes))
            return QString();
        const std::vector<Section> sections = splitSections(bytes, DayFileSections);

        auto &kept = m_keptRecords[row - 1];
        for (auto &k : kept)
            k.clear();
        TDayRow values;

        // Work types go through the setter so that the counts and the head
        // counts follow; the stored counts of map 1 are not used.
        const char *p = sections[0].records;
        auto from = HitoSagyo.begin();
        for (qint32 i = 0; i < sections[0].count; ++i, p += RecordBytes) {
            const int key = getInt(p);
            getRow(p + 4, values);
            const auto it = findFrom(HitoSagyo, from, key);
            if (it == HitoSagyo.end()) {
                kept[0][key] = values;
                continue;
            }
            for (int c = 1; c <= SlotCount; ++c)
                setSagyoCell(it->second, row, c, values[c]);
        }

        TRowMap *wholeRows[] = {&HitoKinmu, &HitoExtra, &SagyoNeedNinzu, &SagyoExtra};
        for (int s = 1; s < DayFileSections; ++s) {
            TRowMap &map = *wholeRows[s - 1];
            p = sections[s].records;
            from = map.begin();
            for (qint32 i = 0; i < sections[s].count; ++i, p += RecordBytes) {
                const int key = getInt(p);
                const auto it = findFrom(map, from, key);
                if (it == map.end())
                    getRow(p + 4, kept[s][key]);
                else
                    getRow(p + 4, it->second[row - 1]);
            }
        }
        return QString();
    } catch (const Exception &e) {
        return loadError(file, e.Message());
    } catch (const std::exception &e) {
        return loadError(file, QString::fromLocal8Bit(e.what()));
    }
}

// ---------------------------------------------------------------------------
// Snapshots: every row, then within it the six maps in order.
// ---------------------------------------------------------------------------

QString TQelDataBuffer::SaveAll(const QString &file)
{
    try {
        const TRowMap *maps[] = {&HitoSagyo,  &HitoKinmu,      &HitoExtra,
                                 &SagyoNinzu, &SagyoNeedNinzu, &SagyoExtra};
        qint64 perRow = 0;
        for (const TRowMap *map : maps)
            perRow += 4 + qint64(map->size()) * RecordBytes;
        QByteArray bytes(perRow * RowCount, Qt::Uninitialized);
        char *p = bytes.data();
        for (int r = 0; r < RowCount; ++r)
            for (const TRowMap *map : maps)
                p = putSection(p, *map, r);
        writePacked(file, bytes);
        return QString();
    } catch (const Exception &e) {
        return saveError(file, e.Message());
    } catch (const std::exception &e) {
        return saveError(file, QString::fromLocal8Bit(e.what()));
    }
}

QString TQelDataBuffer::LoadAll(const QString &file)
{
    try {
        QByteArray bytes;
        if (!readPacked(file, bytes))
            return QString();
        const std::vector<Section> sections = splitSections(bytes, SnapshotSections);
        TRowMap *maps[] = {&HitoSagyo,  &HitoKinmu,      &HitoExtra,
                           &SagyoNinzu, &SagyoNeedNinzu, &SagyoExtra};
        for (int s = 0; s < SnapshotSections; ++s) {
            const int r = s / 6;
            TRowMap &map = *maps[s % 6];
            const char *p = sections[s].records;
            auto from = map.begin();
            for (qint32 i = 0; i < sections[s].count; ++i, p += RecordBytes) {
                const auto it = findFrom(map, from, getInt(p));
                if (it != map.end())
                    getRow(p + 4, it->second[r]);
            }
        }
        return QString();
    } catch (const Exception &e) {
        return loadError(file, e.Message());
    } catch (const std::exception &e) {
        return loadError(file, QString::fromLocal8Bit(e.what()));
    }
}

// ---------------------------------------------------------------------------
// Undo history: steps in memory. A step is found by comparing the buffer with
// the state it had at the last SaveUndo, day row by day row; only the columns
// between the first and the last differing one are kept, coded small: fresh
// memory costs a page fault per page, which a step of the whole month would
// feel more than its comparing.
// ---------------------------------------------------------------------------

std::size_t TDataBuffer::TUndoStep::Bytes() const
{
    return sizeof(TUndoStep) + Runs.capacity() * sizeof(Run) + Codes.capacity() * sizeof(qint32);
}

std::array<TDataBuffer::TRowMap *, 6> TQelDataBuffer::allMaps()
{
    return {&HitoSagyo, &HitoKinmu, &HitoExtra, &SagyoNinzu, &SagyoNeedNinzu, &SagyoExtra};
}

namespace {

// Calls f(bufferRows, stateRows) for every key held by both maps, walking them
// side by side in key order.
template <class F> void forCommonKeys(TRowMap &buffer, TRowMap &state, F &&f)
{
    auto b = buffer.begin();
    auto s = state.begin();
    while (b != buffer.end() && s != state.end()) {
        if (b->first < s->first) {
            ++b;
        } else if (s->first < b->first) {
            ++s;
        } else {
            f(b->first, b->second, s->second);
            ++b;
            ++s;
        }
    }
}

bool sameRow(const TDayRow &a, const TDayRow &b)
{
    return std::memcmp(a.data(), b.data(), sizeof(TDayRow)) == 0;
}

} // namespace

TDataBuffer::TUndoStep TQelDataBuffer::undoDiff()
{
    TUndoStep step;
    const auto maps = allMaps();
    for (int m = 0; m < 6; ++m)
        forCommonKeys(
            *maps[m], m_undoState[m], [&](int key, const TDayRows &now, const TDayRows &before) {
                for (int r = 0; r < RowCount; ++r) {
                    if (sameRow(now[r], before[r]))
                        continue;
                    int first = 0;
                    while (now[r][first] == before[r][first])
                        ++first;
                    int last = ColumnCount - 1;
                    while (now[r][last] == before[r][last])
                        --last;
                    const int count = last - first + 1;
                    step.Runs.push_back({key, quint8(m), quint8(r), quint8(first), quint8(count)});
                    for (int c = first; c <= last;) {
                        const qint32 flip = now[r][c] ^ before[r][c];
                        int n = 1;
                        while (c + n <= last && (now[r][c + n] ^ before[r][c + n]) == flip)
                            ++n;
                        step.Codes.push_back(flip);
                        step.Codes.push_back(n);
                        c += n;
                    }
                }
            });
    step.Runs.shrink_to_fit();
    step.Codes.shrink_to_fit();
    return step;
}

// Takes a step back or forth in the kept state and, with buffer, in the
// buffer alike, for the keys both hold: both stand at one end of the step.
void TQelDataBuffer::undoApply(const TUndoStep &step, bool buffer)
{
    const auto maps = allMaps();
    const qint32 *code = step.Codes.data();
    for (const TUndoStep::Run &run : step.Runs) {
        TRowMap &map = *maps[run.Map];
        TRowMap &state = m_undoState[run.Map];
        const auto b = map.find(run.Key);
        const auto s = state.find(run.Key);
        const bool held = b != map.end() && s != state.end();
        qint32 *now = held && buffer ? b->second[run.Row].data() + run.First : nullptr;
        qint32 *kept = held ? s->second[run.Row].data() + run.First : nullptr;
        for (int c = 0; c < run.Count; code += 2) {
            const qint32 flip = code[0];
            const int end = c + code[1];
            for (; kept && c < end; ++c) {
                kept[c] ^= flip;
                if (now)
                    now[c] ^= flip;
            }
            c = end;
        }
    }
}

// Brings the buffer back to the kept state: what changed since the last
// SaveUndo belongs to no step.
void TQelDataBuffer::undoRevertPending()
{
    const auto maps = allMaps();
    for (int m = 0; m < 6; ++m)
        forCommonKeys(*maps[m], m_undoState[m], [](int, TDayRows &now, const TDayRows &kept) {
            for (int r = 0; r < RowCount; ++r)
                if (!sameRow(now[r], kept[r]))
                    now[r] = kept[r];
        });
}

// The state becomes the buffer as it is: the first state of a history.
void TQelDataBuffer::undoRestart()
{
    m_undoSteps.clear();
    m_undoBytes = 0;
    m_undoFirst = m_undoPosition + 1;
    m_undoStateValid = false;
    const auto maps = allMaps();
    // Assigning a map reuses the nodes the state already has.
    for (int m = 0; m < 6; ++m)
        m_undoState[m] = *maps[m];
    m_undoStateValid = true;
}

void TQelDataBuffer::undoCommit(TUndoStep &&step)
{
    // A change after some Undo steps cuts the redo history off here.
    while (!m_undoSteps.empty() && m_undoFirst + int(m_undoSteps.size()) - 1 > m_undoPosition) {
        m_undoBytes -= m_undoSteps.back().Bytes();
        m_undoSteps.pop_back();
    }
    // Entries the buffer got since the last step join the state as they are:
    // the states before knew nothing of them, so no step takes them back.
    const auto maps = allMaps();
    for (int m = 0; m < 6; ++m)
        for (const auto &[key, rows] : *maps[m])
            if (m_undoState[m].find(key) == m_undoState[m].end())
                m_undoState[m].emplace(key, rows);
    const bool first = m_undoSteps.empty();
    m_undoSteps.push_back(std::move(step));
    undoApply(m_undoSteps.back(), false);
    ++m_undoPosition;
    m_undoLast = m_undoPosition;
    if (first)
        m_undoFirst = m_undoPosition;
    m_undoBytes += m_undoSteps.back().Bytes();
    while (m_undoBytes > m_undoLimit && m_undoSteps.size() > 1) {
        m_undoBytes -= m_undoSteps.front().Bytes();
        m_undoSteps.pop_front();
        ++m_undoFirst;
    }
}

QString TQelDataBuffer::SaveUndo()
{
    try {
        if (m_undoPosition == 0 || !m_undoStateValid) {
            ++m_undoPosition;
            m_undoLast = m_undoPosition;
            undoRestart();
            return {};
        }
        undoCommit(undoDiff());
        return {};
    } catch (const std::bad_alloc &) {
        // The change cannot be stepped back over: the history starts again
        // from the plan as it is now, and without the memory, not at all.
        ++m_undoPosition;
        m_undoLast = m_undoPosition;
        try {
            undoRestart();
        } catch (const std::bad_alloc &) {
            m_undoSteps.clear();
            m_undoBytes = 0;
        }
        return QStringLiteral("メモリが足りないため、ここから前の状態には戻せません。");
    }
}

QString TQelDataBuffer::Undo()
{
    if (!m_undoStateValid || m_undoPosition <= 1 || m_undoPosition < m_undoFirst)
        return {};
    undoRevertPending();
    undoApply(m_undoSteps[std::size_t(m_undoPosition - m_undoFirst)], true);
    --m_undoPosition;
    return {};
}

QString TQelDataBuffer::Redo()
{
    if (!m_undoStateValid || m_undoPosition >= m_undoLast || m_undoPosition + 1 < m_undoFirst)
        return {};
    undoRevertPending();
    undoApply(m_undoSteps[std::size_t(m_undoPosition + 1 - m_undoFirst)], true);
    ++m_undoPosition;
    return {};
}

void TQelDataBuffer::ClearUndo()
{
    m_undoPosition = 0;
    m_undoLast = 0;
    m_undoSteps.clear();
    m_undoBytes = 0;
    m_undoFirst = 0;
    // The state keeps its entries, so that the next history reuses them.
    m_undoStateValid = false;
    if (!m_tempFiles.ClearFolder())
        qCWarning(kelmora).noquote() << "working folder not emptied:" << m_tempFiles.GetFolder();
}

// ---------------------------------------------------------------------------
// The global buffer
// ---------------------------------------------------------------------------

namespace {

// A folder below tmp/ whose lock can be taken belongs to no running program.
QString lockPath(const QString &tmp, const QString &folderName)
{
    return tmp + folderName + QStringLiteral(".lock");
}

void removeAbandonedFolders(const QString &tmp)
{
    const auto folders = QDir(tmp).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : folders) {
        QLockFile lock(lockPath(tmp, fi.fileName()));
        lock.setStaleLockTime(0);
        if (lock.tryLock(0)) {
            if (!TTempFileManager::DeleteTree(fi.absoluteFilePath()))
                qCWarning(kelmora).noquote()
                    << "abandoned folder not removed:" << fi.absoluteFilePath();
            lock.unlock();
        }
    }
}

} // namespace

namespace Databuf {

std::unique_ptr<TQelDataBuffer> NewMonthBuffer()
{
    const QString tmp = Paths::TmpDir();
    QDir().mkpath(tmp);
    // The lock is taken before the folder exists, so that a program starting
    // meanwhile never takes the new folder for an abandoned one.
    QString name;
    std::unique_ptr<QLockFile> folderLock;
    for (int attempt = 0; attempt < 16 && !folderLock; ++attempt) {
        name = QStringLiteral("%1-%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        auto lock = std::make_unique<QLockFile>(lockPath(tmp, name));
        lock->setStaleLockTime(0);
        if (lock->tryLock(0))
            folderLock = std::move(lock);
    }
    return std::make_unique<TQelDataBuffer>(tmp + name + u'/', std::move(folderLock));
}

void InitQelDataBuffer()
{
    FreeQelDataBuffer();
    auto buffer = NewMonthBuffer();
    removeAbandonedFolders(Paths::TmpDir());
    QelDataBuffer = buffer.release();
}

void FreeQelDataBuffer()
{
    delete QelDataBuffer;
    QelDataBuffer = nullptr;
}

void InitOpenDataFolder()
{
    if (!OpenDataFolder)
        OpenDataFolder = new TTempFileManager;
}

void FreeOpenDataFolder()
{
    delete OpenDataFolder;
    OpenDataFolder = nullptr;
}

} // namespace Databuf
