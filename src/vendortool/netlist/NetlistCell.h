#pragma once

#include "vendortool/netlist/NetlistObject.h"

#include <QHash>
#include <QList>

// A cell of the browsed netlist with the child items read for it, kept per option key: bit 0
// MARK_DEBUG only, bit 1 flip-flop outputs only, bit 2 through sub-cells. The cell owns every
// item it keeps.
class NetlistCell : public NetlistObject
{
public:
    explicit NetlistCell(NetlistObject *parent = nullptr) : NetlistObject(parent) {}
    ~NetlistCell() override;

    int FilterKey() const;
    bool HasCachedChildren() const { return m_cache.contains(FilterKey()); }
    // The items kept under the current key; null when none.
    const QList<NetlistObject *> *CachedChildren() const;
    void AddCachedChild(NetlistObject *child);
    // With discard, first deletes the items kept under the key in force before the call.
    void SetFilter(bool markDebugOnly, bool flipFlopsOnly, bool throughSubCells, bool discard);

private:
    bool m_markDebugOnly = false;
    bool m_flipFlopsOnly = false;
    bool m_throughSubCells = false;
    QHash<int, QList<NetlistObject *>> m_cache;
};
