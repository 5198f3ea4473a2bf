#pragma once

#include "import/legacy/WdfSignal.h"

#include <QList>
#include <QMap>

#include <memory>

// The signal definitions of a legacy database in table order, keyed by identifier. Records are
// stored once; the order list points at them and stays valid while the record stays.
class WdfSignalTable
{
public:
    WdfSignalTable() = default;
    WdfSignalTable(const WdfSignalTable&) = delete;
    WdfSignalTable& operator=(const WdfSignalTable&) = delete;

    // Stores a copy under the definition's own id (replacing a record with that id), appends it
    // to the order and continues automatic numbering after it.
    void AddWithId(const WdfSignal& definition, bool expandBits);
    // The same with the next automatic id.
    void Add(const WdfSignal& definition, bool expandBits);
    // One member per bit of the signal (swap reverses the labels).
    void AddBits(const WdfSignal& signal);
    void Clear();

    int Count() const { return m_order.size(); }
    const QList<WdfSignal*>& Order() const { return m_order; }
    const WdfSignal* Find(qint32 id) const;
    qint32 NextId() const { return m_nextId; }

private:
    WdfSignal* Store(const WdfSignal& definition);
    void AddBit(const WdfSignal& signal, quint32 bit, const QString& name);

    // Records live behind pointers so that replacing one keeps the order's pointers valid.
    QMap<qint32, std::shared_ptr<WdfSignal>> m_definitions;
    QList<WdfSignal*> m_order;
    qint32 m_nextId = 64;
};
