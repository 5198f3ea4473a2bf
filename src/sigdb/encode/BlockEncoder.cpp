#include "sigdb/encode/BlockEncoder.h"

#include "sigdb/format/CompactInt.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/encode/EncodeFoldedBit.h"
#include "sigdb/encode/EncodeFoldedBus.h"
#include "sigdb/encode/EncodeRaw.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/write/EncodedSignalMemory.h"
#include "sigdb/encode/SignalList.h"

#include <memory>

BlockEncoder::BlockEncoder(const EncSignalDefinition* definition, int foldingLevel)
    : m_level(foldingLevel)
{
    if (foldingLevel == 0)
        m_encoder = new EncodeRaw;
    else if (definition->GetWidth() == 1)
        m_encoder = new EncodeFoldedBit;
    else
        m_encoder = new EncodeFoldedBus;
    m_encodedValueSize = SdfFormat::StoredValueSize(definition->GetWidth(), foldingLevel);
}

BlockEncoder::~BlockEncoder()
{
    delete m_encoder;
}

namespace {
EncodedSignalMemory& ThreadBuffer()
{
    thread_local EncodedSignalMemory buffer;
    return buffer;
}
} // namespace

quint32 BlockEncoder::Encode(SignalList* list, quint8** firstStored)
{
    *firstStored = nullptr;
    // Every entry before the list's cursor is present and the slot at the cursor is not: the
    // entries are counted, not walked.
    const int held = list->Count();
    list->BeginRead();
    const int elementSize = list->ElementSize();
    quint8* entry = list->Current();
    if (!SignalList::IsPresent(entry)) {
        list->ClearPrevious();
        return 0;
    }
    EncSignalValueBase* view = list->CurrentView();
    if (list->HasPrevious() && list->PreviousValueView()->Equals(*view))
        entry += elementSize;

    quint8* first = entry;
    const quint32 count = quint32(held - (first - list->Current()) / elementSize);
    quint8* last = first + qptrdiff(count) * elementSize - elementSize;
    Q_ASSERT(!SignalList::IsPresent(first + qptrdiff(count) * elementSize));
    if (count == 0) {
        // Only the repeat of the previous value: nothing to store, the value stays.
        list->SetPreviousFrom(entry - elementSize);
        return 0;
    }

    const qint64 worstCase = qint64(count) * (CompactInt::kMaxEncodedSize + m_encodedValueSize);
    EncodedSignalMemory& buffer = ThreadBuffer();
    buffer.Rewind();
    if (buffer.Cursor() == nullptr || worstCase > buffer.GetCapacity() - buffer.GetHeadroom())
        buffer.SetGrowSize(quint32(qMax<qint64>(buffer.GetGrowSize(), worstCase)));
    buffer.EnsureRoom(worstCase);

    const quint64 base = SignalList::Sample(first);
    quint8* out = buffer.Cursor();
    const int planeSize = list->PlaneSize();
    constexpr int kValue = EncSignalValueBase::kTimeWordSize;
    if (m_level == 0 && planeSize == 1) {
        for (quint8* p = first; p <= last; p += elementSize) {
            out += CompactInt::EncodeSample(SignalList::Sample(p) - base, out);
            *out++ = p[kValue];
        }
    } else if (m_level == 0) {
        for (quint8* p = first; p <= last; p += elementSize) {
            out += CompactInt::EncodeSample(SignalList::Sample(p) - base, out);
            std::memcpy(out, p + kValue, size_t(planeSize));
            out += planeSize;
        }
    } else {
        for (quint8* p = first; p <= last; p += elementSize) {
            out += CompactInt::EncodeSample(SignalList::Sample(p) - base, out);
            view->SetEntry(p);
            out += m_encoder->Encode(*view, out);
        }
    }
    buffer.Advance(out - buffer.Cursor());
    m_bytes = buffer.Data();
    m_length = buffer.UsedBytes();
    list->SetPreviousFrom(last);
    *firstStored = first;
    return count;
}
