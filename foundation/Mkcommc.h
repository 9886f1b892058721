#pragma once

#include <QString>

// ---------------------------------------------------------------------------
// Mkcommc: time, text and data helpers (filled in by the helpers of each area)
// ---------------------------------------------------------------------------

// ===== section: time, text, dates, ini and shared state =====

#include <QStringList>

#include <map>
#include <memory>
#include <set>

class QObject;
class TMemIniFile;

// The program's own ini file in dat/, named like the program with ".ini".
// The whole file lives in memory; every write saves it at once.
class TIniFileControlBase {
public:
    TIniFileControlBase();
    // Saves the file; a failure to write is swallowed, as the program is ending.
    virtual ~TIniFileControlBase();
    TIniFileControlBase(const TIniFileControlBase &) = delete;
    TIniFileControlBase &operator=(const TIniFileControlBase &) = delete;

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue);
    // Raises Exception when the file cannot be written.
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void UpdateFile();

    const QString &FileName() const { return m_fileName; }

private:
    QString m_fileName;
    std::unique_ptr<TMemIniFile> m_ini;
};

// The program ini with the user's words for the three levels of grouping,
// which replace "<DAI>", "<CHU>" and "<SHO>" in the captions and explanations.
class TIniFileControl : public TIniFileControlBase {
public:
    // Reads the three words (or their defaults) and writes them back, so that
    // the file always holds all three after start-up.
    TIniFileControl();
    ~TIniFileControl() override;

    QString DaiBunrui;
    QString ChuBunrui;
    QString ShoBunrui;
};

// Created by the start-up routine before any form, freed at shutdown.
extern TIniFileControl *IniFileControl;

namespace Mkcommc {

void InitIniFileControl();
void FreeIniFileControl();

} // namespace Mkcommc

// The distinct staff members working on each work type on the days counted,
// for the head count beside each work type of the daily plan.
class TSagyoNinzuCounter {
public:
    TSagyoNinzuCounter();
    virtual ~TSagyoNinzuCounter();

    void Clear();
    void AddSagyo(int sagyo);
    void ClearStaff();
    // Counts nothing for a work type that was not added.
    void AddStaff(int sagyo, int day, int staff);
    int GetStaffCount(int sagyo) const;

private:
    std::map<int, std::set<QString>> m_staff;
};

// Mouse and scroll state shared by the linked grids of one window.
class TEventWander {
public:
    int mouseCol = 0;
    int mouseRow = 0;
    // Set while a handler changes controls whose own events would call it back.
    QObject *guard = nullptr;
    // The gesture begun by the last mouse press; 0 when none.
    int state = 0;
};

// Tells the end of a cell edit: the grid hands the final text over twice in a
// row only when the edit ends.
class TGridEditTracker {
public:
    // A text no user can type, so that the first text after Reset never counts.
    void setSentinel(const QString &sentinel) { m_sentinel = sentinel; }
    const QString &sentinel() const { return m_sentinel; }
    int maxLength() const { return m_maxLength; }

    void Reset(int maxLength);
    bool IsEditDone(const QString &text);

private:
    QString m_sentinel;
    int m_maxLength = 0;
    QString m_last;
};

// What a print dialog was given and chose: a list and a text, nothing more.
class TOptionController {
public:
    QStringList strings;
    QString text;
};

// ===== end of section: time, text, dates, ini and shared state =====


// ===== section: captions and common texts =====

// ===== end of section: captions and common texts =====


// ===== section: grids, combos and form helpers =====
#include <QColor>
#include <QRect>
#include <QStringList>

class QWidget;
class TMoreStringGrid;

namespace Mkcommc {

// The weekday letter of n = 1 (Sunday) to 7 (Saturday) from the seven letters
// Sunday first (the WD01 to WD07 texts of the common captions); empty for any
// other n.
QString GetWeekdayText(int n, const QStringList &weekdayLetters);
// Sunday red, Saturday blue, every other n black.
QColor GetWeekdayColor(int n);
// Minutes as hours and minutes through the duration format (the MinToDisp
// text of the common captions, "%d時間%d分" by default), with "-" in front of
// a negative duration: -90 gives -1時間30分.
QString MinutesToText(int minutes, const QString &minToDisp);
// True when nothing is left of the text without its full-width blanks and
// line feeds and with blanks and control characters trimmed at both ends.
bool IsBlankText(const QString &text);
bool IsMinimized(const QWidget *window);

// Row 0 of a quarter-hour grid as its time ruler: column 0 empty, then four
// columns per hour from the hour at which the planning day begins; the two
// digits of each hour's label stand in the first two columns of that hour.
// The first hour has no label.
void SetTimeRulerTitles(TMoreStringGrid *grid, int dateChangeHour);
// Paints one cell of the time ruler (row 0, a column above 0) from the grid's
// cell-drawing handler: wide columns show minute marks and the hour, narrow
// ones (under 9 pixels) the digits that SetTimeRulerTitles wrote. The cell is
// filled with currentColor when its row or column is current, else normalColor.
void DrawTimeRulerCell(TMoreStringGrid *grid, int col, int row, const QRect &rect, int dateChangeHour,
                       const QColor &normalColor, const QColor &currentColor);

} // namespace Mkcommc

// ===== end of section: grids, combos and form helpers =====
