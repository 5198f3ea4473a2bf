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
    quint32 count = 0;
    quint8* last = nullptr;
    for (quint8* p = first; SignalList::IsPresent(p); p += elementSize) {
        last = p;
        ++count;
    }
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
    for (quint8* p = first; p <= last; p += elementSize) {
        out += CompactInt::EncodeValue(SignalList::Sample(p) - base, SdfFormat::kField8, out);
        if (m_level == 0 && planeSize == 1) {
            *out++ = p[EncSignalValueBase::kTimeWordSize];
        } else if (m_level == 0) {
            std::memcpy(out, p + EncSignalValueBase::kTimeWordSize, size_t(planeSize));
            out += planeSize;
        } else {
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
