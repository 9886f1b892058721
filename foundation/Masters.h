// The containers of the master-data cache: staff, work types, shifts, employment types.
#pragma once

#include "foundation/Fjutil.h"

#include <QString>

#include <array>
#include <map>
#include <unordered_map>
#include <set>

// The containers of the master-data cache. Records go in and come out by
// copy, so that no screen ever holds a reference into the cache and changes a
// cached record behind its back.
template <typename T> class TMasters {
public:
    TMasters() = default;
    // Virtual because the calendar cache derives from TMasters<int>.
    virtual ~TMasters() = default;

    virtual void Clear() { m_items.clear(); }
    // Stores a copy; a record already under the key is replaced whole.
    virtual void Add(int key, const T &value) { m_items.insert_or_assign(key, value); }
    virtual void Delete(int key) { m_items.erase(key); }
    // False, leaving out untouched, for a key that is not present.
    virtual bool Get(int key, T &out) const
    {
        const auto it = m_items.find(key);
        if (it == m_items.end())
            return false;
        out = it->second;
        return true;
    }

private:
    std::map<int, T> m_items;
};

// As TMasters, keyed by text compared exactly (case-sensitive).
template <typename T> class TMastersStr {
public:
    TMastersStr() = default;
    virtual ~TMastersStr() = default;

    virtual void Clear() { m_items.clear(); }
    virtual void Add(const QString &key, const T &value) { m_items.insert_or_assign(key, value); }
    virtual bool Get(const QString &key, T &out) const
    {
        const auto it = m_items.find(key);
        if (it == m_items.end())
            return false;
        out = it->second;
        return true;
    }

private:
    // Looked up by key only, never walked in order; the nodes never move, so
    // large records are not copied when the table grows.
    std::unordered_map<QString, T> m_items;
};

// A set of texts compared exactly, such as the closed days of the month.
class TExists {
public:
    TExists() = default;
    virtual ~TExists() = default;

    virtual void Clear() { m_items.clear(); }
    virtual void Add(const QString &text) { m_items.insert(text); }
    virtual void Delete(const QString &text) { m_items.erase(text); }
    virtual bool Exists(const QString &text) const { return m_items.contains(text); }

private:
    std::set<QString> m_items;
};

// An employment type.
struct TMKubun {
    int KUBUN_NO = 0;
    QString KUBUN_NAME;
    QString KUBUN_KIGO;
    int DispOrder = 0;
    int COLOR = 0; // 0x00BBGGRR
};

// A work type with its required head count per quarter hour of the day.
struct TMSagyo {
    int SAGYO_NO = 0;
    QString SAGYO_NAME;
    QString SAGYO_KIGO;
    int COLOR = 0;
    std::array<int, 96> NINZU{};
    int SGROUP_NO = 0;
    int DispOrder = 0;
};

// A shift pattern: its working slots over 48 hours and its working time.
struct TMShift {
    int SHIFT_NO = 0;
    QString SHIFT_NAME;
    QString SHIFT_KIGO;
    std::array<int, Fjutil::SlotCount> TIMEBELT{};
    int RESTTIME = 0;
    int DispOrder = 0;
    int COLOR = 0;
    int BUNRUI = 0; // 1 is a day-off pattern (休み), anything else a working one (出勤)
    QString USER_BUNRUI;
    TKinmuTime KinmuTime;
};

namespace Masters {

// Column NINZU: 96 two-digit numbers, slot i in characters 2i+1 and 2i+2. A
// pair that is missing or no number counts 0; a last single digit counts as it is.
std::array<int, 96> NinzuFromText(const QString &text);
// Column TIMEBELT (the comma form of a working time): the slots are built anew
// from the times; the stored map is not read.
std::array<int, Fjutil::SlotCount> TimebeltFromText(const QString &text);

} // namespace Masters
