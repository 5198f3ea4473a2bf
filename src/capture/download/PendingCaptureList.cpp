/*
 * Holds the waiting captures in arrival order and scans from the front, so the oldest match wins.
 * First and TakeUnit pass over entries still flagged manual; Remove takes the unit's first entry
 * whatever its flag.
 */
#include "capture/download/PendingCaptureList.h"

void PendingCaptureList::Append(quint32 unit, quint32 nrOfCaptures, bool manual)
{
    m_entries.append(Entry{unit, nrOfCaptures, manual});
}

bool PendingCaptureList::IsEmpty() const
{
    for (const Entry &e : m_entries) {
        if (!e.manual)
            return false;
    }
    return true;
}

PendingCaptureList::Entry PendingCaptureList::First() const
{
    for (const Entry &e : m_entries) {
        if (!e.manual)
            return e;
    }
    return Entry();
}

PendingCaptureList::Entry PendingCaptureList::TakeUnit(quint32 unit)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (!m_entries.at(i).manual && m_entries.at(i).unit == unit)
            return m_entries.takeAt(i);
    }
    return Entry();
}

// Clears the flag on all entries of the unit, so several held captures of one unit are released
// together.
void PendingCaptureList::ReleaseUnit(quint32 unit)
{
    for (Entry &e : m_entries) {
        if (e.unit == unit)
            e.manual = false;
    }
}

void PendingCaptureList::Remove(quint32 unit)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).unit == unit) {
            // The indexes shift here, so the scan ends; a later entry of the same unit stays.
            m_entries.removeAt(i);
            return;
        }
    }
}
