/*
 * Keeps a cell's child items in separate lists, one per combination of the three filter options,
 * so that returning to earlier options finds their list again. SetFilter picks the list that
 * reading and adding then work on.
 */
#include "vendortool/netlist/NetlistCell.h"

NetlistCell::~NetlistCell()
{
    for (const QList<NetlistObject *> &items : qAsConst(m_cache))
        qDeleteAll(items);
}

int NetlistCell::FilterKey() const
{
    return (m_markDebugOnly ? 1 : 0) | (m_flipFlopsOnly ? 2 : 0) | (m_throughSubCells ? 4 : 0);
}

const QList<NetlistObject *> *NetlistCell::CachedChildren() const
{
    const auto found = m_cache.constFind(FilterKey());
    return found == m_cache.constEnd() ? nullptr : &found.value();
}

void NetlistCell::AddCachedChild(NetlistObject *child)
{
    m_cache[FilterKey()].append(child);
}

void NetlistCell::SetFilter(bool markDebugOnly, bool flipFlopsOnly, bool throughSubCells, bool discard)
{
    // The discard has to precede the assignments, because FilterKey is computed from the flags
    // they change.
    if (discard) {
        const auto found = m_cache.find(FilterKey());
        if (found != m_cache.end()) {
            qDeleteAll(found.value());
            m_cache.erase(found);
        }
    }
    m_markDebugOnly = markDebugOnly;
    m_flipFlopsOnly = flipFlopsOnly;
    m_throughSubCells = throughSubCells;
}
