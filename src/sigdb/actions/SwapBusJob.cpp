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
    else if (IdExists(*m_destinationId))
        return false;
    EncSignalDefinition d;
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

void SwapBusJob::MakeRow(const quint8 *value, quint8 *row) const
{
    const int width = int(m_source->GetWidthInBits());
    std::memset(row, 0, size_t(RowSize()));
    for (int i = 0; i < width; ++i) {
        const int from = width - 1 - i;
        if (value[from / 8] & (1u << (from % 8)))
            row[i / 8] = quint8(row[i / 8] | (1u << (i % 8)));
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
    const bool flushed = FlushRows() && m_encoder->Flush() == 0;
    StopProgress();
    return flushed ? 0 : -1;
}
