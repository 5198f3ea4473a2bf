/*
 * Maps the identifiers of a VCD file to the variables they feed. Add collects the targets, Finish
 * groups them by identifier and builds an open-addressing hash table, and Find looks identifiers
 * up in it. Keys and targets lie in flat arrays that the slots and entries point into, so lookups
 * belong after Finish; before it, a cleared table finds nothing.
 */
#include "import/VcdIdTable.h"

#include <QHash>
#include <QSet>

#include <cstring>

VcdIdTable::VcdIdTable() = default;

void VcdIdTable::Clear()
{
    m_pending.clear();
    m_slots.clear();
    m_keys.clear();
    m_targets.clear();
    m_entries.clear();
    m_buffers.clear();
    m_mask = 0;
}

void VcdIdTable::Add(const QByteArray& identifier, const Target& target, qint32 width)
{
    m_pending.push_back(Pending{identifier, target, width});
}

quint32 VcdIdTable::Hash(const char* begin, const char* end)
{
    // FNV-1a: identifiers are a few printable characters.
    quint32 h = 2166136261u;
    for (const char* p = begin; p < end; ++p)
        h = (h ^ quint8(*p)) * 16777619u;
    return h;
}

void VcdIdTable::Finish()
{
    // Group the targets by identifier, keeping the order of declaration.
    QHash<QByteArray, int> index;
    // groups[g] lists the indexes in m_pending that share the identifier keys[g]; g also becomes
    // the number of the entry.
    std::vector<std::vector<int>> groups;
    std::vector<QByteArray> keys;
    QSet<VcdSignalBuf*> seen;
    for (int i = 0; i < int(m_pending.size()); ++i) {
        const Pending& p = m_pending[size_t(i)];
        auto it = index.find(p.identifier);
        if (it == index.end()) {
            it = index.insert(p.identifier, int(groups.size()));
            groups.emplace_back();
            keys.push_back(p.identifier);
        }
        groups[size_t(it.value())].push_back(i);
        // Several targets can share one buffer, as the bits of a regrouped bus do; it is listed
        // once, at its first declaration.
        if (!seen.contains(p.target.buffer)) {
            seen.insert(p.target.buffer);
            m_buffers.push_back(p.target.buffer);
        }
    }
    size_t capacity = 16;
    // A power of two lets m_mask replace a modulo, and at most half the slots fill up, so every
    // probe meets a free one. 20 identifiers need 40 slots and get 64.
    while (capacity < groups.size() * 2)
        capacity *= 2;
    m_slots.assign(capacity, Slot());
    m_mask = quint32(capacity - 1);
    m_targets.reserve(m_pending.size());
    m_entries.reserve(groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        Entry entry;
        const size_t first = m_targets.size();
        for (int i : groups[g]) {
            m_targets.push_back(m_pending[size_t(i)].target);
            entry.maxWidth = qMax(entry.maxWidth, m_pending[size_t(i)].width);
        }
        entry.count = quint32(m_targets.size() - first);
        m_entries.push_back(entry);
        Slot slot;
        slot.hash = Hash(keys[g].constData(), keys[g].constData() + keys[g].size());
        slot.keyOffset = quint32(m_keys.size());
        slot.keyLength = quint32(keys[g].size());
        slot.entry = qint32(g);
        m_keys.insert(m_keys.end(), keys[g].constData(), keys[g].constData() + keys[g].size());
        quint32 at = slot.hash & m_mask;
        // The keys are distinct by now, so a collision just moves on to the next free slot,
        // wrapping at the end.
        while (m_slots[at].entry >= 0)
            at = (at + 1) & m_mask;
        m_slots[at] = slot;
    }
    // The target lists are final now: point the entries at them.
    size_t next = 0;
    // Targets were appended group by group, so a running sum gives each start: counts 2, 1 and 3
    // start at 0, 2 and 3.
    for (Entry& entry : m_entries) {
        entry.targets = m_targets.data() + next;
        next += entry.count;
    }
    m_pending.clear();
    m_pending.shrink_to_fit();
}

const VcdIdTable::Entry* VcdIdTable::Find(const char* begin, const char* end) const
{
    if (m_slots.empty())
        return nullptr;
    const quint32 length = quint32(end - begin);
    const quint32 hash = Hash(begin, end);
    // Probes in the same order as Finish placed the slots. No single slot is ever freed, so a free
    // one proves the identifier absent.
    for (quint32 at = hash & m_mask;; at = (at + 1) & m_mask) {
        const Slot& slot = m_slots[at];
        if (slot.entry < 0)
            return nullptr;
        // Comparing the lengths first keeps memcmp within the stored key.
        if (slot.hash == hash && slot.keyLength == length &&
            std::memcmp(m_keys.data() + slot.keyOffset, begin, length) == 0)
            return &m_entries[size_t(slot.entry)];
    }
}
