#pragma once

#include "sigdb/write/EncodedSignalMemory.h"

class EncSignalDefinition;
struct BlockRecord;

// The index triples (file offset, start sample, entry count) of the blocks of one signal at one
// folding level, already in their stored compact form.
class SignalIndices : public EncodedSignalMemory
{
public:
    // Storage a new index takes (its headroom included).
    static constexpr quint32 kInitialBytes = 64;

    SignalIndices(const EncSignalDefinition &definition, int foldingLevel);

    void Advance(qint64 n) override;
    void Rewind() override;

    // Appends the triple of one written block. Returns 0, or -1 when a value cannot be stored.
    int AddBlock(const BlockRecord &block);
    // The record header: compact(4) signal id, compact(1) folding level, compact(8) number of
    // compact integers that follow.
    void GetHeader(const quint8 **bytes, int *length);
    void GetEntries(const quint8 **bytes, qint64 *length) const;

    quint64 GetNrOfValues() const { return m_nrOfValues; }
    quint32 GetSignalId() const { return m_signalId; }
    quint8 GetFoldingLevel() const { return m_foldingLevel; }

private:
    int AppendValue(quint64 value, int fieldSize);

    quint64 m_nrOfValues = 0;
    quint32 m_signalId = 0;
    quint8 m_foldingLevel = 0;
    quint8 m_header[16] = {};
    int m_headerLength = 0;
};
