/*
 * Keeps the values of one list in recycled objects, with a cursor that AddValue and the walking
 * methods share. A value counts only once it is marked used, so the caller of AddValue has to fill
 * and mark it before the list is read.
 */
#include "import/legacy/CWdfSignalList.h"

CWdfSignalValDecBase* CWdfSignalListBase::AddValue(const WdfSignal* definition)
{
    CWdfSignalValDecBase* value = nullptr;
    if (m_count < m_values.size()) {
        value = m_values[m_count].get();
    } else {
        m_values.push_back(NewValue());
        value = m_values.back().get();
    }
    ++m_count;
    m_position = m_count;
    value->ClearUsed(); // set again once the value is filled
    value->Attach(definition);
    return value;
}

CWdfSignalValDecBase* CWdfSignalListBase::FirstValue()
{
    m_position = 0;
    // An older value left from an earlier decoding is not part of this list.
    if (m_count == 0 || !m_values.front()->IsUsed())
        return nullptr;
    return m_values.front().get();
}

CWdfSignalValDecBase* CWdfSignalListBase::NextValue()
{
    if (m_position < m_count)
        ++m_position;
    else
        m_position = 0;
    if (m_position < m_count && m_values[m_position]->IsUsed())
        return m_values[m_position].get();
    return nullptr;
}

CWdfSignalValDecBase* CWdfSignalListBase::PreviousValue()
{
    if (m_position == 0 || m_count == 0)
        return nullptr;
    if (m_position > m_count)
        m_position = m_count;
    --m_position;
    return m_values[m_position].get();
}

CWdfSignalValDecBase* CWdfSignalListBase::LastValue()
{
    if (!FirstValue())
        return nullptr;
    while (NextValue()) {
    }
    // NextValue stopped either at the end or on the first value without the mark, so one step back
    // is the last filled value.
    return PreviousValue();
}

void CWdfSignalListBase::Reset()
{
    m_count = 0;
    m_position = 0;
    m_endSample = 0;
    m_used = false;
}
