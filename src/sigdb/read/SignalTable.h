#pragma once

#include "sigdb/read/SignalDefinition.h"

#include <QHash>
#include <QVector>

#include <map>
#include <memory>
#include <vector>

// The signal definitions of one database: found by id, listed in the order they were added.
class SignalTable
{
public:
    SignalTable();
    ~SignalTable();
    SignalTable(const SignalTable &) = delete;
    SignalTable &operator=(const SignalTable &) = delete;

    // Takes ownership. A definition with a source id becomes a member of its source, which must
    // have been added before: when there is no such source the definition is refused (deleted)
    // and false is returned.
    bool Add(SignalDefinition *definition);
    // The top-level definition of that id, else the first member of that id in ascending order of
    // the top-level ids, else the listed definition of that id (a member of a replaced
    // definition); null for an id never added.
    SignalDefinition *Find(quint32 id) const;
    QVector<quint32> GetIds() const { return m_ids; }
    QVector<SignalDefinition *> GetDefinitions() const { return m_list; }
    int Count() const { return m_ids.size(); }
    void Clear();
    void Dump() const;

private:
    std::map<quint32, SignalDefinition *> m_topLevel;
    QVector<quint32> m_ids;
    QVector<SignalDefinition *> m_list;
    QHash<quint32, int> m_listPosition;
    // Owner of every top-level definition, also of one replaced by a later one with its id: its
    // members may still be listed, so it lives until Clear.
    std::vector<std::unique_ptr<SignalDefinition>> m_owned;
};
