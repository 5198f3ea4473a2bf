/*
 * Keeps heap copies of definitions by id and frees them in Clear, which the destructor also runs.
 */
#include "sigdb/format/EncSignalDefinitionList.h"

EncSignalDefinitionList::~EncSignalDefinitionList()
{
    Clear();
}

void EncSignalDefinitionList::Add(const EncSignalDefinition &definition)
{
    auto it = m_map.find(definition.GetId());
    // Overwriting in place keeps pointers from an earlier Find valid and the count unchanged.
    if (it != m_map.end()) {
        **it = definition;
        return;
    }
    m_map.insert(definition.GetId(), new EncSignalDefinition(definition));
}

EncSignalDefinition *EncSignalDefinitionList::Find(qint32 id) const
{
    return m_map.value(id, nullptr);
}

qint32 EncSignalDefinitionList::NextSignalId() const
{
    return qint32(m_map.size()) + 1;
}

void EncSignalDefinitionList::Clear()
{
    qDeleteAll(m_map);
    m_map.clear();
}
