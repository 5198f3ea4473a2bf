#pragma once

#include <QHash>

class EncSignalDefinitionList;
class InputSignalsPool;
class InputSignalsPoolItem;
class MemoryAccount;

// Collects imported values per signal and publishes a signal's batch once it holds 1024 values.
// Used only by the importer's thread.
class InputSignalsWriter
{
public:
    // The batches report their storage to the account when one is given.
    InputSignalsWriter(const EncSignalDefinitionList* definitions, InputSignalsPool* pool,
                       MemoryAccount* account = nullptr);

    // Appends one value; may wait while the decoding stage works on the signal. The id must be
    // one of the definitions.
    void WriteValue(int id, const quint8* value, const quint64* sampleNumber);
    // The item held for writing, taken (and created on first use) when not held yet.
    InputSignalsPoolItem* GetItem(int id);
    void Publish(int id);
    // Publishes the item of the id when it is held for writing.
    void PublishHeld(int id);
    // Forgets every held item: the pool publishes them at flush.
    void ForgetHeld() { m_held.clear(); }

private:
    const EncSignalDefinitionList* m_definitions;
    InputSignalsPool* m_pool;
    MemoryAccount* m_account;
    QHash<int, InputSignalsPoolItem*> m_held;
};
