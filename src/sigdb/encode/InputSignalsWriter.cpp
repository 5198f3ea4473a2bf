/*
 * Gathers single values into one pool item per signal and releases an item once its batch is full.
 * WriteValue gets the item from GetItem, appends to it and calls Publish at the threshold. The
 * hash of held items records which write buffers this side has, so a buffer is taken once per
 * batch, not once per value.
 */
#include "sigdb/encode/InputSignalsWriter.h"

#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/encode/InputSignalsPool.h"
#include "sigdb/encode/InputSignalsPoolItem.h"

InputSignalsWriter::InputSignalsWriter(const EncSignalDefinitionList* definitions,
                                       InputSignalsPool* pool, MemoryAccount* account)
    : m_definitions(definitions)
    , m_pool(pool)
    , m_account(account)
{
}

InputSignalsPoolItem* InputSignalsWriter::GetItem(int id)
{
    if (InputSignalsPoolItem* held = m_held.value(id, nullptr))
        return held;
    if (!m_pool->Contains(id)) {
        const EncSignalDefinition* definition = m_definitions->Find(id);
        // An unknown id gives null, and WriteValue then drops the value.
        if (!definition)
            return nullptr;
        auto* item = new InputSignalsPoolItem(definition);
        if (m_account)
            item->SetAccount(m_account);
        item->Rewind();
        m_pool->AddItem(id, item);
    }
    m_pool->GetWriteBuffer(id);
    InputSignalsPoolItem* item = m_pool->Item(id);
    m_held.insert(id, item);
    return item;
}

void InputSignalsWriter::WriteValue(int id, const quint8* value, const quint64* sampleNumber)
{
    InputSignalsPoolItem* item = GetItem(id);
    if (!item)
        return;
    item->AppendValue(value, *sampleNumber);
    if (item->Count() >= InputSignalsPoolItem::kPublishThreshold)
        Publish(id);
}

void InputSignalsWriter::Publish(int id)
{
    m_pool->ReleaseWriteBuffer(id);
    // With the item forgotten, the next value of this id takes the write buffer again.
    m_held.remove(id);
}

void InputSignalsWriter::PublishHeld(int id)
{
    if (m_held.contains(id))
        Publish(id);
}
