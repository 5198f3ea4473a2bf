#pragma once

#include "sigdb/format/EncSignalDefinition.h"

#include <QMap>

// The signals of one writing pass, by id in ascending order. Owns copies of the definitions.
class EncSignalDefinitionList
{
public:
    using Map = QMap<qint32, EncSignalDefinition *>;

    EncSignalDefinitionList() = default;
    ~EncSignalDefinitionList();
    EncSignalDefinitionList(const EncSignalDefinitionList &) = delete;
    EncSignalDefinitionList &operator=(const EncSignalDefinitionList &) = delete;

    // Stores a copy under the definition's id, replacing one already stored under that id.
    void Add(const EncSignalDefinition &definition);
    // The stored definition of `id`, or null.
    EncSignalDefinition *Find(qint32 id) const;
    // The number of stored definitions plus one.
    qint32 NextSignalId() const;
    const Map &GetMap() const { return m_map; }
    // Deletes every definition.
    void Clear();

private:
    Map m_map;
};
