/*
 * Files each definition at top level or, when it names a source, among that source's members, and
 * keeps one listing in the order ids were first added. The map and the list hold plain pointers;
 * the objects belong to m_owned or to their source definition, which keeps them valid until Clear.
 */
#include "sigdb/read/SignalTable.h"

#include <QDebug>

SignalTable::SignalTable() = default;

SignalTable::~SignalTable()
{
    Clear();
}

bool SignalTable::Add(SignalDefinition *definition)
{
    if (!definition)
        return false;
    const quint32 id = definition->GetId();
    if (definition->GetSourceId() != 0) {
        // Sources are looked up at top level only, so a member cannot itself take members through
        // this path.
        const auto source = m_topLevel.find(definition->GetSourceId());
        if (source == m_topLevel.end()) {
            delete definition;
            return false;
        }
        source->second->AddMember(definition);
    } else {
        m_owned.emplace_back(definition);
        m_topLevel[id] = definition;
        const auto listed = m_listPosition.constFind(id);
        if (listed != m_listPosition.constEnd()) {
            // A redefinition takes over the slot of the earlier one: adding top-level ids 5, 7, 5
            // lists 5, 7, with the newer 5 in first place.
            m_list[*listed] = definition;
            return true;
        }
    }
    // A member whose id is already listed leaves the existing entry as it is.
    if (!m_listPosition.contains(id)) {
        m_listPosition.insert(id, m_ids.size());
        m_ids.append(id);
        m_list.append(definition);
    }
    return true;
}

SignalDefinition *SignalTable::Find(quint32 id) const
{
    const auto it = m_topLevel.find(id);
    if (it != m_topLevel.end())
        return it->second;
    // This can also return a flags-0 placeholder, which Add never lists. A miss costs one lookup
    // per top-level definition.
    for (const auto &entry : m_topLevel) {
        if (SignalDefinition *member = entry.second->FindMember(id))
            return member;
    }
    // A member of a top-level definition that a later one with the same id replaced is no longer
    // in any member map, but it is still listed (and alive): every listed id has its definition.
    const auto listed = m_listPosition.constFind(id);
    return listed != m_listPosition.constEnd() ? m_list.at(*listed) : nullptr;
}

void SignalTable::Clear()
{
    m_topLevel.clear();
    m_ids.clear();
    m_list.clear();
    m_listPosition.clear();
    m_owned.clear();
}

void SignalTable::Dump() const
{
    for (const auto &entry : m_topLevel) {
        const SignalDefinition *definition = entry.second;
        qDebug() << "   id =" << definition->GetId() << ", n =" << definition->GetName();
        if (!definition->HasMembers())
            continue;
        const QVector<quint32> members = definition->GetMemberList();
        for (quint32 memberId : members) {
            const SignalDefinition *member = definition->FindMember(memberId);
            qDebug() << "      id =" << memberId << ", n =" << (member ? member->GetName() : QString());
        }
    }
}
