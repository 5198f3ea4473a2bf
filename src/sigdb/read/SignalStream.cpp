#include "sigdb/read/SignalStream.h"

#include "sigdb/read/BlockDecoder.h"
#include "sigdb/read/BlockReadRequest.h"
#include "sigdb/read/FileIndex.h"
#include "sigdb/read/SignalDefinition.h"

#include <algorithm>
#include <cstring>

SignalStream::SignalStream(FileIndex *index, quint32 id, quint8 level, FileBuffer *buffer,
                           const BlockDecoder *decoder, const SignalDefinition *definition)
    : m_valueSize(decoder && definition ? decoder->ValueSize(definition->GetWidthInBits()) : 0),
      m_fileIndex(index), m_id(id), m_level(level), m_buffer(buffer), m_decoder(decoder),
      m_width(definition ? definition->GetWidthInBits() : 0), m_carry(m_valueSize ? m_valueSize : 1)
{
}

SignalStream::~SignalStream() = default;

void SignalStream::Clear()
{
    m_ended = true;
    m_lastChange = false;
    m_sample = None;
    m_value = nullptr;
}

bool SignalStream::Load(quint64 block)
{
    m_samples = nullptr;
    m_values = nullptr;
    m_count = 0;
    BlockIndexEntry entry;
    if (!m_fileIndex || !m_buffer || !m_decoder || !m_fileIndex->GetBlock(m_id, m_level, block, &entry))
        return false;
    // A block without entries gives no value, as the cache gives none for it.
    if (entry.GetCount() == 0 || !m_decoder->PositionAt(m_buffer, entry, m_width))
        return false;
    if (!m_decoded || m_decoded->Capacity() < entry.GetCount()) {
        m_decoded.reset(DecodedBlock::Create(m_valueSize, entry.GetCount()));
        if (!m_decoded)
            return false;
    }
    m_decoded->Clear();
    BlockReadRequest read;
    read.buffer = m_buffer;
    read.count = entry.GetCount();
    read.width = m_width;
    read.startSample = entry.GetStartSample();
    read.target = m_decoded.get();
    if (!m_decoder->Decode(&read))
        return false;
    // A damaged block can decode to samples that do not rise; its changes are not given out
    // (readers walk them in sample order), as those of a block that cannot be decoded.
    const qint64 *samples = m_decoded->Samples();
    for (quint32 i = 1; i < m_decoded->Count(); ++i) {
        if (samples[i] <= samples[i - 1])
            return false;
    }
    m_block = block;
    m_samples = m_decoded->Samples();
    m_values = m_decoded->Values();
    m_count = qint64(m_decoded->Count());
    return true;
}

bool SignalStream::Seek(quint64 sample)
{
    Clear();
    // The first block starting at the sample, else the last one starting before it, else the
    // first block; in it the first entry at the sample, else the last one before, else the first.
    const qint64 block = m_fileIndex ? m_fileIndex->Search(m_id, m_level, sample) : -1;
    if (block < 0 || !Load(quint64(block)))
        return false;
    const qint64 *begin = m_samples;
    const qint64 *end = begin + m_count;
    const qint64 *at = std::lower_bound(begin, end, qint64(sample));
    if ((at == end || *at != qint64(sample)) && at != begin)
        --at;
    m_index = at - begin;
    m_sample = *at;
    m_value = m_values + size_t(m_index) * m_valueSize;
    m_ended = false;
    return true;
}

qint64 SignalStream::PeekNext()
{
    if (m_ended || m_lastChange)
        return None;
    if (m_index + 1 < m_count)
        return m_samples[m_index + 1];
    // The current change is the block's last: keep it while the next block takes the memory.
    if (m_valueSize)
        std::memcpy(m_carry.data(), m_value, m_valueSize);
    m_value = m_carry.data();
    m_index = -1;
    // The next block starts after the current change, unless the file is damaged.
    if (!Load(m_block + 1) || m_samples[0] <= m_sample) {
        m_lastChange = true;
        return None;
    }
    return m_samples[0];
}

bool SignalStream::Next()
{
    if (PeekNext() == None) {
        Clear();
        return false;
    }
    ++m_index;
    m_sample = m_samples[m_index];
    m_value = m_values + size_t(m_index) * m_valueSize;
    return true;
}
