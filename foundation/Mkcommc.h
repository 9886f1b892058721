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

// ===== end of section: grids, combos and form helpers =====
