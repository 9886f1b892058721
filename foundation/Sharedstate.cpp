/*
 * Counts distinct staff entries per work type, and tells the end of a grid cell edit by a text
 * handed over twice in a row.
 */
#include "foundation/Sharedstate.h"

// --- TSagyoNinzuCounter ------------------------------------------------------

TSagyoNinzuCounter::TSagyoNinzuCounter() = default;
TSagyoNinzuCounter::~TSagyoNinzuCounter() = default;

void TSagyoNinzuCounter::Clear()
{
    m_staff.clear();
}

void TSagyoNinzuCounter::AddSagyo(int sagyo)
{
    // Adds an empty set only for a work type not yet present, so adding it again keeps its staff.
    m_staff.try_emplace(sagyo);
}

void TSagyoNinzuCounter::ClearStaff()
{
    for (auto &entry : m_staff)
        entry.second.clear();
}

void TSagyoNinzuCounter::AddStaff(int sagyo, int day, int staff)
{
    const auto it = m_staff.find(sagyo);
    if (it != m_staff.end())
        it->second.insert(QString::asprintf("%.8d%.8d", day, staff));
}

int TSagyoNinzuCounter::GetStaffCount(int sagyo) const
{
    const auto it = m_staff.find(sagyo);
    return it == m_staff.end() ? 0 : int(it->second.size());
}

// --- TGridEditTracker --------------------------------------------------------

void TGridEditTracker::Reset(int maxLength)
{
    // Starting from the sentinel makes the first text after Reset differ, so it never counts as an
    // ending.
    m_last = m_sentinel;
    m_maxLength = maxLength;
}

bool TGridEditTracker::IsEditDone(const QString &text)
{
    if (text == m_last)
        return true;
    m_last = text;
    return false;
}
