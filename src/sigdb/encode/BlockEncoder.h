#pragma once

#include "sigdb/encode/EncodedSignalBuffer.h"

#include <QtGlobal>

class EncSignalDefinition;
class EncSignalValueBase;
class EncodeSignalValue;
class MemoryAccount;
class SignalList;

// Encodes the entries of one value list into the bytes of one block: per entry the compact time
// offset from the block's first entry and the stored value of the level.
class BlockEncoder
{
public:
    BlockEncoder(const EncSignalDefinition* definition, int foldingLevel);
    ~BlockEncoder();
    BlockEncoder(const BlockEncoder&) = delete;
    BlockEncoder& operator=(const BlockEncoder&) = delete;

    // Encodes every present entry of the list, leaving out a first entry equal to the list's
    // previous value (the last value of the block written before). Returns the number of entries
    // encoded; *firstStored receives the first of them (null when none). Afterwards the list's
    // previous value is its last entry, or none when the list held no entry.
    quint32 Encode(SignalList* list, quint8** firstStored);
    // Empties the block bytes for the next block.
    void Rewind() { m_buffer.Rewind(); }
    // Empties the block bytes and gives back storage grown beyond keepBytes.
    void Trim(qint64 keepBytes);
    void SetAccount(MemoryAccount* account) { m_buffer.SetAccount(account); }

    const quint8* Bytes() const { return m_buffer.Data(); }
    qint64 Length() const { return m_buffer.UsedBytes(); }
    int EncodedValueSize() const { return m_encodedValueSize; }
    int GetFoldingLevel() const { return m_level; }

private:
    const EncSignalDefinition* m_definition;
    int m_level;
    EncodedSignalBuffer m_buffer;
    EncodeSignalValue* m_encoder;
    int m_encodedValueSize;
};
