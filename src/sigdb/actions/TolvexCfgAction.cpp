/*
 * Answers questions about an action's id lists: the largest source id, and whether the action fits
 * a given set of existing signals. IsValid picks its rules by type and applies Consecutive to the
 * list that names the bits, the sources of a created bus or the destinations of an expanded or
 * split one.
 */
#include "sigdb/actions/TolvexCfgAction.h"

#include <QSet>

#include <algorithm>

TolvexCfgAction::TolvexCfgAction() = default;

qint32 TolvexCfgAction::GetMaxSrcId() const
{
    return m_srcIds.isEmpty() ? -1 : *std::max_element(m_srcIds.cbegin(), m_srcIds.cend());
}

namespace {
// Each id must be the one before plus 1: 4, 5, 6 passes, 4, 6 and 5, 4 fail, and an empty or
// single list passes. The 64-bit sum keeps the largest qint32 from overflowing.
bool Consecutive(const QList<qint32> &ids)
{
    for (int i = 1; i < ids.size(); ++i) {
        if (qint64(ids[i]) != qint64(ids[i - 1]) + 1)
            return false;
    }
    return true;
}
} // namespace

bool TolvexCfgAction::IsValid(const TolvexCfgAction *action, const QList<qint32> &existingIds)
{
    if (action == nullptr)
        return false;
    const QSet<qint32> existing(existingIds.cbegin(), existingIds.cend());
    const QList<qint32> sources = action->m_srcIds;
    const QList<qint32> destinations = action->m_dstIds;
    switch (action->m_type) {
    case CreateBus:
        if (sources.isEmpty() || destinations.isEmpty() || !Consecutive(sources))
            return false;
        for (qint32 id : sources) {
            if (!existing.contains(id))
                return false;
        }
        return !existing.contains(destinations.first());
    case ExpandBus:
    case SplitBus:
        if (sources.isEmpty() || !existing.contains(sources.first()) || !Consecutive(destinations))
            return false;
        for (qint32 id : destinations) {
            if (existing.contains(id))
                return false;
        }
        return true;
    default:
        return false;
    }
}
