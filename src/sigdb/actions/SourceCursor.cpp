/*
 * Reads one signal in batches and hands its values out one by one. Fill repositions the decoder
 * with GetValue and takes its whole batch in one go, so several cursors can take turns on the same
 * decoder.
 */
#include "sigdb/actions/SourceCursor.h"

#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalValue.h"

SourceCursor::SourceCursor(SignalDataBaseDecoder *decoder, quint32 signalId, int position)
    : m_decoder(decoder), m_signalId(signalId), m_byteIndex(position / 8), m_bitIndex(position % 8)
{
    m_entries.resize(Capacity);
}

bool SourceCursor::Fill(quint64 start)
{
    m_read = 0;
    m_write = 0;
    SignalValueRequest request;
    request.signalId = m_signalId;
    request.sample = start;
    request.level = 0;
    const qint64 noLimit = -1;
    SignalValue *value = m_decoder->GetValue(&request);
    // Values before start are skipped, so a refill cannot return one already taken.
    while (value != nullptr && quint64(value->GetSample()) < start)
        value = m_decoder->GetNextValue(&noLimit);
    while (value != nullptr && m_write < Capacity) {
        Stored &s = m_entries[size_t(m_write++)];
        s.sample = quint64(value->GetSample());
        const uchar *data = value->GetDataPointer();
        s.bit = data != nullptr && data[0] != 0 ? 1 : 0;
        value = m_decoder->GetNextValue(&noLimit);
        // Reading one value ahead marks the final entry, which lets Step end without another Fill.
        s.last = value == nullptr ? 1 : 0;
    }
    return m_write > 0;
}

bool SourceCursor::Step()
{
    const Stored stepped = m_entries[size_t(m_read++)];
    if (m_read < m_write)
        return true;
    if (stepped.last)
        return false;
    // A batch that ended at sample 900 continues from 901.
    return Fill(stepped.sample + 1);
}
