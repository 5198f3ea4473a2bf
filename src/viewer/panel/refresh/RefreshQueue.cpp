/*
 * Holds the waiting codes in a list, with one mutex taken by each method for its whole body.
 */
#include "viewer/panel/refresh/RefreshQueue.h"

void RefreshQueue::Add(int code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With 3, 7 queued, adding 3 gives 7, 3.
    m_codes.removeAll(code);
    m_codes.append(code);
}

int RefreshQueue::TakeFirst()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty queue gives -1.
    return m_codes.isEmpty() ? -1 : m_codes.takeFirst();
}

bool RefreshQueue::IsEmpty()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_codes.isEmpty();
}

void RefreshQueue::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_codes.clear();
}

QList<int> RefreshQueue::Codes()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_codes;
}
