/*
 * Keeps a definition's byte width in step with its bit width, and its members reachable by id.
 */
#include "sigdb/read/SignalDefinition.h"

SignalDefinition::SignalDefinition() = default;

SignalDefinition::~SignalDefinition() = default;

void SignalDefinition::SetWidthInBits(quint32 width)
{
    m_widthBits = width;
    // Rounds up to whole bytes, so 9 bits give 2. The sum is done in 64 bits because a width near
    // the quint32 maximum would otherwise wrap to 0 bytes.
    m_widthBytes = static_cast<qint32>((quint64(width) + 7) / 8);
}

SignalDefinition *SignalDefinition::FindMember(quint32 id) const
{
    const auto it = m_members.find(id);
    return it == m_members.end() ? nullptr : it->second;
}

void SignalDefinition::AddMember(SignalDefinition *member)
{
    if (!member)
        return;
    const quint32 id = member->GetId();
    m_owned.emplace_back(member);
    auto it = m_members.find(id);
    if (it == m_members.end())
        m_members.emplace(id, member);
    else if (it->second->GetFlags() == 0)
        it->second = member;
    m_memberList.append(id);
}
