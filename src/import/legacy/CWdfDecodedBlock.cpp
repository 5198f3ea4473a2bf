/*
 * Hands out recycled lists through one cursor: a decoding calls Reset, then NewList for each list,
 * and a reader walks the result. Every walk goes through UsedAt, which stops at m_count, so lists
 * left from an earlier decoding stay hidden.
 */
#include "import/legacy/CWdfDecodedBlock.h"

CWdfSignalListBase* CWdfDecodedBlock::NewList()
{
    CWdfSignalListBase* list = nullptr;
    if (m_count < m_lists.size()) {
        list = m_lists[m_count].get();
    } else {
        m_lists.push_back(CreateList());
        list = m_lists.back().get();
    }
    ++m_count;
    // The cursor rests at the end, so Previous gives this new list and Next the first one.
    m_position = m_count;
    list->Reset();
    list->SetUsed();
    return list;
}

void CWdfDecodedBlock::Reset()
{
    m_count = 0;
    m_position = 0;
}

CWdfSignalListBase* CWdfDecodedBlock::UsedAt(size_t index) const
{
    if (index < m_count && m_lists[index]->IsUsed())
        return m_lists[index].get();
    return nullptr;
}

CWdfSignalListBase* CWdfDecodedBlock::First()
{
    m_position = 0;
    return UsedAt(0);
}

CWdfSignalListBase* CWdfDecodedBlock::Next()
{
    // From the end, the element after is the first one again.
    m_position = m_position < m_count ? m_position + 1 : 0;
    return UsedAt(m_position);
}

CWdfSignalListBase* CWdfDecodedBlock::Previous()
{
    if (m_position == 0)
        return nullptr;
    if (m_position > m_count)
        m_position = m_count;
    --m_position;
    return UsedAt(m_position);
}

CWdfSignalListBase* CWdfDecodedBlock::Last()
{
    if (!First())
        return nullptr;
    while (Next()) {
    }
    return Previous();
}
