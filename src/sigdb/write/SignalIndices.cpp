#include "sigdb/write/SignalIndices.h"

#include "sigdb/write/BlockRecord.h"
#include "sigdb/format/CompactInt.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/format/SdfFormat.h"

SignalIndices::SignalIndices(const EncSignalDefinition &definition, int foldingLevel)
    : m_signalId(quint32(definition.GetId())), m_foldingLevel(quint8(foldingLevel))
{
    // The triples take a few bytes per block, whatever the width: most (signal, level) pairs of a
    // wide capture index a handful of blocks, and a capture may have thousands of signals with
    // several levels each. The storage grows by half from there.
    SizeForPlane(SdfFormat::PlaneSize(definition.GetWidth()));
    SetInitialSize(kInitialBytes);
    SetGrowSize(kInitialBytes);
    Allocate();
}

void SignalIndices::Advance(qint64 n)
{
    EncodedSignalMemory::Advance(n);
    ++m_nrOfValues;
}

void SignalIndices::Rewind()
{
    EncodedSignalMemory::Rewind();
    m_nrOfValues = 0;
}

int SignalIndices::AppendValue(quint64 value, int fieldSize)
{
    if (GetGrowSize() < GetCapacity() / 2)
        SetGrowSize(quint32(GetCapacity() / 2));
    EnsureRoom(CompactInt::kMaxEncodedSize);
    const int length = CompactInt::EncodeValue(value, fieldSize, Cursor());
    if (length < 0)
        return -1;
    Advance(length);
    return 0;
}

int SignalIndices::AddBlock(const BlockRecord &block)
{
    // Check all three first so that a refused block leaves no partial triple behind.
    if (block.fileOffset < 0 || CompactInt::EncodedSize(quint64(block.fileOffset), 8) < 0
        || CompactInt::EncodedSize(block.startSample, 8) < 0)
        return -1;
    AppendValue(quint64(block.fileOffset), SdfFormat::kField8);
    AppendValue(block.startSample, SdfFormat::kField8);
    AppendValue(block.nrOfEntries, SdfFormat::kField4);
    return 0;
}

void SignalIndices::GetHeader(const quint8 **bytes, int *length)
{
    int n = CompactInt::EncodeValue(m_signalId, SdfFormat::kField4, m_header);
    n += CompactInt::EncodeValue(m_foldingLevel, SdfFormat::kField1, m_header + n);
    n += CompactInt::EncodeValue(m_nrOfValues, SdfFormat::kField8, m_header + n);
    m_headerLength = n;
    *bytes = m_header;
    *length = m_headerLength;
}

void SignalIndices::GetEntries(const quint8 **bytes, qint64 *length) const
{
    *bytes = Data();
    *length = UsedBytes();
}
