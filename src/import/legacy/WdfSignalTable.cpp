/*
 * Keeps signal records by id together with a separate display order, and can split a signal into
 * one-bit members. Add and AddWithId store a copy through Store and append it; AddBits then
 * creates the members through AddBit. All of them share m_nextId, which supplies the ids of
 * automatic entries and members.
 */
#include "import/legacy/WdfSignalTable.h"

WdfSignal* WdfSignalTable::Store(const WdfSignal& definition)
{
    const qint32 id = qint32(definition.Id());
    auto it = m_definitions.find(id);
    if (it != m_definitions.end()) {
        **it = definition;
        return it->get();
    }
    auto record = std::make_shared<WdfSignal>(definition);
    m_definitions.insert(id, record);
    return record.get();
}

void WdfSignalTable::AddWithId(const WdfSignal& definition, bool expandBits)
{
    WdfSignal* record = Store(definition);
    m_order.append(record);
    // Set before the bits are added, as they take their ids from here: signal 70 with 4 bits gets
    // members 71 to 74.
    m_nextId = qint32(definition.Id() + 1);
    if (expandBits && definition.Width() > 1)
        AddBits(*record);
}

void WdfSignalTable::Add(const WdfSignal& definition, bool expandBits)
{
    WdfSignal copy = definition;
    copy.SetId(quint32(m_nextId));
    AddWithId(copy, expandBits);
}

void WdfSignalTable::AddBits(const WdfSignal& signal)
{
    const WdfSignal parent = signal; // the record may move while members are stored
    const quint32 w = parent.Width();
    if (parent.Swap() == 0) {
        for (quint32 i = 0; i < w; ++i)
            AddBit(parent, i, QStringLiteral("%1 [%2]").arg(parent.Name()).arg(i));
    } else {
        // For width 4, bit 3 is added first with label 0 and bit 0 last with label 3. As each goes
        // before the earlier ones, the order reads labels 3, 2, 1, 0.
        for (quint32 i = w; i-- > 0;)
            AddBit(parent, i, QStringLiteral("%1 [%2]").arg(parent.Name()).arg(w - 1 - i));
    }
}

void WdfSignalTable::AddBit(const WdfSignal& signal, quint32 bit, const QString& name)
{
    WdfSignal member;
    member.SetName(name);
    member.SetId(quint32(m_nextId));
    member.SetEncoding(signal.Encoding());
    // With encoding 1 each bit takes 4 positions, so bit 3 starts at offset 12.
    const quint32 j = signal.Encoding() == 1 ? 4 * bit : bit;
    member.SetGeometry(1, signal.FirstBit() + j, j + signal.BitOffset());
    member.SetHasParent(1);
    member.SetParent(signal.Id());
    WdfSignal* record = Store(member);
    if (signal.Swap() == 0) {
        m_order.append(record);
    } else {
        // Right after the last entry that is not a member of the signal: each new member goes
        // before the members added so far.
        int at = m_order.size();
        while (at > 0 && m_order.at(at - 1)->HasParent() && m_order.at(at - 1)->ParentId() == signal.Id() &&
               m_order.at(at - 1) != record)
            --at;
        m_order.insert(at, record);
    }
    ++m_nextId;
}

void WdfSignalTable::Clear()
{
    // The map owns the records, so pointers obtained from Order or Find end here. Automatic
    // numbering is not restarted.
    m_order.clear();
    m_definitions.clear();
}

const WdfSignal* WdfSignalTable::Find(qint32 id) const
{
    auto it = m_definitions.constFind(id);
    return it == m_definitions.constEnd() ? nullptr : it->get();
}
