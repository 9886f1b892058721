// The schedule buffer of the loaded month (QelDataBuffer), the day files and working folders.
#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <vector>

class QLockFile;

// One working folder that this object owns: setting it empties it, and the
// object removes it with everything inside when it ends. The schedule buffer
// keeps its undo snapshots in one; the branch opening, restore and import use
// others for their unpacked data.
class TTempFileManager {
public:
    TTempFileManager();
    virtual ~TTempFileManager();
    TTempFileManager(const TTempFileManager &) = delete;
    TTempFileManager &operator=(const TTempFileManager &) = delete;

    // Removes the folder set before (if any), then makes path an existing,
    // empty folder (parents included). An empty path sets no folder.
    void SetFolder(const QString &path);
    // The folder with a trailing '/', created again when something removed it.
    QString GetFolder();
    // Deletes everything inside the folder and keeps the folder.
    [[nodiscard]] bool ClearFolder();
    // Removes the folder with its contents; it is made again by GetFolder.
    [[nodiscard]] bool DeleteFolder();

    // Both make read-only files and folders writable before deleting them.
    // Links are removed, never followed. A path that is no folder gives true.
    [[nodiscard]] static bool DeleteTree(const QString &path);
    // True only when every entry went; a failure does not stop the walk.
    [[nodiscard]] static bool DeleteContents(const QString &path);

private:
    QString Folder;
};

// The planned schedule of the loaded month. Six maps, three keyed by staff
// number and three by work-type number, hold for each key 32 day rows of 105
// integers: row r is day r of the pay period (the row after the last day is
// the following day, where shifts past midnight of the last day continue).
class TDataBuffer {
public:
    static constexpr int RowCount = 32;
    static constexpr int ColumnCount = 105;
    static constexpr int SlotCount = 96;
    static constexpr int DayStateColumn = 97; // staff work marks: the day's shift pattern
    static constexpr int DayFlagColumn = 99;  // staff work marks: the day's wage type

    using TDayRow = std::array<qint32, ColumnCount>;
    using TDayRows = std::array<TDayRow, RowCount>;
    using TRowMap = std::map<int, TDayRows>;

    // tempFolder is the buffer's working folder; it is emptied now and
    // removed when the buffer ends. folderLock, when given, marks the folder as in use
    // for as long as the buffer lives.
    explicit TDataBuffer(const QString &tempFolder);
    TDataBuffer(const QString &tempFolder, std::unique_ptr<QLockFile> folderLock);
    virtual ~TDataBuffer();
    TDataBuffer(const TDataBuffer &) = delete;
    TDataBuffer &operator=(const TDataBuffer &) = delete;

    // Takes every entry out of the six maps (a new month is about to be
    // loaded; their memory serves its entries), and forgets the day-file
    // records of keys the month did not load.
    void ClearAll();

    int UndoPosition() const { return m_undoPosition; } // the state that matches the buffer
    int UndoLast() const { return m_undoLast; }         // the highest state that may be redone

protected:
    void addZeroed(TRowMap &map, int key);

    // The six maps, in the order the day files and snapshots store them.
    // Staff rows: the work type per slot (negative = carried from a shift that
    // began the day before); column 0 counts the slots of the shifts that
    // began on the row's day.
    TRowMap HitoSagyo;
    // Staff rows: 1 working, -1 carried, 0 free, counted like the work types;
    // column 97 holds the day's shift pattern, column 99 its wage type.
    TRowMap HitoKinmu;
    TRowMap HitoExtra; // kept, stored and loaded only
    // Work-type rows: the staff planned per slot, continuations included;
    // column 0 the staff-slots of the day.
    TRowMap SagyoNinzu;
    TRowMap SagyoNeedNinzu; // required head count per slot, from the day files
    TRowMap SagyoExtra;     // kept, stored and loaded only

    // Records of the day files for keys the buffer did not hold when the day
    // was loaded, per day row and per stored map (1, 2, 3, 5, 6). Saving the
    // day writes them back, so a month loaded with fewer staff or work types
    // never erases the plans of the others.
    std::array<std::array<std::map<int, TDayRow>, 5>, RowCount> m_keptRecords;

    // One step of the undo history: the cells that one user action changed,
    // as runs of columns of a day row. A run keeps the exclusive or of its
    // values before and after, so that the same step leads back and forth;
    // the values are run-length coded, since a change mostly writes one work
    // type over many slots.
    struct TUndoStep {
        struct Run {
            qint32 Key;
            quint8 Map;   // 0-5, in the order of the maps above
            quint8 Row;   // 0-31
            quint8 First; // the first column of the run
            quint8 Count; // its number of columns
        };
        std::vector<Run> Runs;
        std::vector<qint32> Codes; // per run pairs of value and repeat, Count values in all
        std::size_t Bytes() const;
    };

    int m_undoPosition = 0;
    int m_undoLast = 0;
    // The buffer as it stood at m_undoPosition, row for row: comparing with it
    // tells what a user action changed. Not valid before the history starts.
    std::array<TRowMap, 6> m_undoState;
    bool m_undoStateValid = false;
    // Step i leads from state m_undoFirst + i - 1 to state m_undoFirst + i.
    std::deque<TUndoStep> m_undoSteps;
    int m_undoFirst = 0;
    std::size_t m_undoBytes = 0;
    // The memory the steps may take; beyond it the oldest steps are dropped
    // and Undo stops at the oldest state still reachable.
    std::size_t m_undoLimit = std::size_t(256) << 20;
    // Entries ClearAll took out of the maps, for the next month to reuse.
    std::vector<TRowMap::node_type> m_spareEntries;
    // Released only after the folder is gone, which is why it stands first.
    std::unique_ptr<QLockFile> m_folderLock;
    TTempFileManager m_tempFiles;
};

class TQelDataBuffer : public TDataBuffer {
public:
    using TDataBuffer::TDataBuffer;

    // Entries are created zeroed and only when the first map of their side
    // has none yet.
    void AddHito(int staff);
    void AddSagyo(int sagyo);

    // Rows are 1-32, slot columns 1-96 for the setters and 0-104 for the
    // getters. A key the buffer does not hold, or a row or column outside the
    // buffer, is never written; the getters give -1 for it (GetHitoKinmu 0).
    void SetHitoSagyo(int staff, int row, int column, int value);
    int GetHitoSagyo(int staff, int row, int column) const;
    int GetHitoSagyoCount(int staff, int row) const;
    void SetHitoKinmu(int staff, int row, int column, int value);
    int GetHitoKinmu(int staff, int row, int column) const;
    void SetHitoDayState(int staff, int row, int value);
    int GetHitoDayState(int staff, int row) const;
    void SetHitoDayFlag(int staff, int row, int value);
    int GetHitoDayFlag(int staff, int row) const;
    int GetSagyoNinzu(int sagyo, int row, int column) const;
    int GetSagyoNinzuTotal(int sagyo, int row) const;
    int GetSagyoNeedNinzu(int sagyo, int row, int column) const;
    // One day row (columns 0-104) of a staff member's work types or working
    // marks, read in place by the plan rules that scan whole days; null for a
    // key or row the buffer does not hold. Writes still go through the setters.
    const qint32 *HitoSagyoRow(int staff, int row) const;
    const qint32 *HitoKinmuRow(int staff, int row) const;

    // Day files and snapshots: the result is an error text, empty on success.
    // A missing file is no failure for the loaders and changes nothing; a
    // damaged one changes nothing either.
    [[nodiscard]] QString SaveDay(int row, const QString &file);
    [[nodiscard]] QString LoadDay(int row, const QString &file);
    [[nodiscard]] QString SaveAll(const QString &file);
    [[nodiscard]] QString LoadAll(const QString &file);

    // Undo history of the planning screens: state n is the buffer after the
    // (n-1)-th change. Each step keeps in memory only the cells its change
    // wrote, so an edit costs what it changed, not the whole month.
    QString SaveUndo(); // error text when the step could not be kept, empty otherwise
    // Step through the states; the changes made since the last SaveUndo are
    // taken back too, as a return to a stored state does. Empty text.
    QString Undo();
    QString Redo();
    void ClearUndo();

private:
    std::array<TRowMap *, 6> allMaps();
    TUndoStep undoDiff();
    void undoCommit(TUndoStep &&step);
    void undoRevertPending();
    void undoApply(const TUndoStep &step, bool buffer);
    void undoRestart();
    void setSagyoCell(TDayRows &rows, int row, int column, qint32 value);
    void moveNinzu(qint64 sagyo, int row, int column, int delta);
};

extern TQelDataBuffer *QelDataBuffer;

// The working folder dat/open/ into which an imported branch is unpacked while
// it is open; emptied when the menu window opens, removed at the end.
extern TTempFileManager *OpenDataFolder;
// The folder of the day files of the branch in use (with a trailing '/'):
// dat/ for this installation, dat/open/ for an imported branch, empty while
// no branch is open.
extern QString CurrentDataFolder;

namespace Databuf {

// A schedule buffer with a snapshot folder of its own below tmp/ of the data
// root, locked for as long as the buffer lives: for a month loaded beside the
// program's one, whose history must not mix with the plan's.
std::unique_ptr<TQelDataBuffer> NewMonthBuffer();
// Creates QelDataBuffer as NewMonthBuffer does. Its folder belongs to this
// process alone, so a second start of the program cannot empty the snapshots
// of the running one; folders left by ended runs are removed here.
void InitQelDataBuffer();
// Frees QelDataBuffer and removes its folder.
void FreeQelDataBuffer();
// Creates OpenDataFolder (no folder set yet) / frees it, removing its folder.
void InitOpenDataFolder();
void FreeOpenDataFolder();

} // namespace Databuf
