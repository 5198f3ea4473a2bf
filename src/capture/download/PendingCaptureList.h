#pragma once

#include <QList>
#include <QtGlobal>

// The captures waiting for download, oldest first. A manual entry waits until its unit is
// released.
class PendingCaptureList
{
public:
    struct Entry
    {
        quint32 unit = 0;
        quint32 nrOfCaptures = 0;
        bool manual = false;
    };

    void Append(quint32 unit, quint32 nrOfCaptures, bool manual);
    // True when no entry may be downloaded now (an empty list included).
    bool IsEmpty() const;
    // The first entry free of the manual flag, left in the list; {0, 0, false} when there is none.
    Entry First() const;
    // Removes the first releasable entry of the unit and returns it; {0, 0, false} when there is none.
    Entry TakeUnit(quint32 unit);
    void ReleaseUnit(quint32 unit);
    // Removes the first entry of the unit, if any.
    void Remove(quint32 unit);
    int Size() const { return m_entries.size(); }

private:
    QList<Entry> m_entries;
};
