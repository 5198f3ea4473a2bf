#pragma once

#include "sigdb/write/EncodedSignalMemory.h"

class EncSignalDefinition;

// The bytes of one block being encoded, with the number of whole entries written.
class EncodedSignalBuffer : public EncodedSignalMemory
{
public:
    explicit EncodedSignalBuffer(const EncSignalDefinition &definition);

    void Rewind() override;

    void IncrementCount() { ++m_count; }
    quint32 Count() const { return m_count; }

private:
    quint32 m_count = 0;
};
