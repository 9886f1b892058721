// State the plan screens share: head counts, linked-grid mouse, edit ends, print choices.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <set>

class QObject;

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
