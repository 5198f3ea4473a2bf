#pragma once

#include <QList>

#include <mutex>

// Refresh codes waiting for a pass, oldest first. Adding a code removes any equal queued code
// first, so a burst of equal requests costs one pass, at the latest request's place.
class RefreshQueue
{
public:
    void Add(int code);
    int TakeFirst();
    bool IsEmpty();
    void Clear();
    QList<int> Codes();

private:
    std::mutex m_mutex;
    QList<int> m_codes;
};
