/*
 * Turns each value of one source bus into a row and appends the rows in the order the decoder
 * delivers them. Write drives the loop and calls the virtual MakeRow, which reverses the bits here
 * and copies them in ExpandBusJob. The constructor looks up m_source, and Run must get past
 * SourcesPresent before Define, RowSize or Write dereference it.
 */
#include "sigdb/actions/SwapBusJob.h"

#include "sigdb/encode/SamplesEncoder.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalValue.h"

#include <cstring>
#include <vector>

SwapBusJob::SwapBusJob(SignalDataBaseDecoder *decoder, SamplesEncoder *encoder, qint8 *progress,
                       quint32 sourceId, int *destinationId)
    : SdfActionJob(decoder, encoder, progress),
      m_source(decoder->GetSignalDefinition(sourceId)), m_destinationId(destinationId)
{
}

bool SwapBusJob::Define()
{
    if (*m_destinationId == 0)
        *m_destinationId = int(NextFreeId());
    else if (IdRefused(*m_destinationId))
        return false;
    EncSignalDefinition d;
    // The mask leaves only 0x2000, which the XOR flips while it sets 0x10: a source with 0x2000
    // gives 0x10, one without it gives 0x2010.
    d.SetFlags(qint32((m_source->GetFlags() & 0x2000u) ^ 0x2010u));
    d.SetName(m_source->GetName());
    d.SetWidth(qint32(m_source->GetWidthInBits()));
    d.SetId(*m_destinationId);
    d.SetSourceId(qint32(m_source->GetId()));
    d.SetBitOffset(0);
    m_definitions.Add(d);
    return true;
}

int SwapBusJob::RowSize() const
{
    return m_source->GetWidthInBytes();
}

namespace {
quint8 Reverse8(quint8 v)
{
    // Swaps the nibbles, then bit pairs, then neighbouring bits: 0x01 becomes 0x10, 0x40 and
    // finally 0x80.
    v = quint8((v & 0xF0) >> 4 | (v & 0x0F) << 4);
    v = quint8((v & 0xCC) >> 2 | (v & 0x33) << 2);
    return quint8((v & 0xAA) >> 1 | (v & 0x55) << 1);
}

struct ReverseTable
{
    ReverseTable()
    {
        for (int i = 0; i < 256; ++i)
            bits[i] = Reverse8(quint8(i));
    }
    quint8 bits[256];
};
} // namespace

void SwapBusJob::MakeRow(const quint8 *value, quint8 *row) const
{
    // Reversing all bytes' bits gives the value reversed over whole bytes; shifting that right by
    // the unused top bits of the last byte gives bit i = bit w-1-i of the value.
    static const ReverseTable table;
    const int width = int(m_source->GetWidthInBits());
    const int bytes = RowSize();
    // For width 12 there are 2 bytes and shift is 4. The value bytes 01 00 reverse to 00 80 and
    // shift to 00 08, so bit 0 has moved to bit 11.
    const int shift = bytes * 8 - width;
    for (int j = 0; j < bytes; ++j)
        row[j] = table.bits[value[bytes - 1 - j]];
    if (shift == 0)
        return;
    // Going upwards matters: row[j + 1] must still be unshifted when its low bits move into
    // row[j].
    for (int j = 0; j < bytes; ++j) {
        const quint8 high = j + 1 < bytes ? quint8(row[j + 1] << (8 - shift)) : quint8(0);
        row[j] = quint8((row[j] >> shift) | high);
    }
}

int SwapBusJob::Write()
{
    std::vector<quint8> row(size_t(RowSize()), 0);
    m_currentSample.store(0);
    StartProgress();
    SignalValueRequest request;
    request.signalId = m_source->GetId();
    request.sample = 0;
    request.level = 0;
    const qint64 noLimit = -1;
    SignalValue *value = m_decoder->GetValue(&request);
    // A source without values fails the whole action here, whereas CreateBus4Job just leaves its
    // bit at 0.
    if (value == nullptr) {
        StopProgress();
        return -1;
    }
    for (; value != nullptr; value = m_decoder->GetNextValue(&noLimit)) {
        MakeRow(value->GetDataPointer(), row.data());
        if (!AddRow(row.data(), quint64(value->GetSample()))) {
            StopProgress();
            return -1;
        }
    }
    // AddRow hands over full batches only, so the remaining rows must go to the encoder before it
    // is flushed.
    const bool flushed = FlushRows() && m_encoder->Flush() == 0;
    StopProgress();
    return flushed ? 0 : -1;
}
