/*
 * Keeps one signal's entries in a growable buffer, along with raw pointers to the current slot and
 * the slot before it. Growing or shrinking can move the buffer, so the methods here that touch
 * storage fetch their pointers again afterwards. The last written value sits in a one-entry buffer
 * of its own and so outlives Rewind and Truncate. The three views are reused: each request points
 * the same object at a new entry.
 */
#include "sigdb/encode/SignalList.h"

#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/encode/EncSignalValueFoldedBit.h"
#include "sigdb/encode/EncSignalValueFoldedBus.h"
#include "sigdb/encode/EncSignalValueRaw.h"

namespace {
int PlaneCount(SignalList::Kind kind)
{
    switch (kind) {
    case SignalList::Raw: return 1;
    case SignalList::FoldedBit: return 3;
    case SignalList::FoldedBus: return 4;
    }
    return 1;
}
} // namespace

SignalList::SignalList(const EncSignalDefinition* definition, Kind kind, int initialCount,
                       int growCount)
    : m_definition(definition)
    , m_kind(kind)
    , m_planeSize(definition->GetByteWidth())
{
    // A folded bus of 2 bytes takes 2 * 4 = 8 value bytes, and with the 8-byte time word 16 bytes
    // per entry.
    const int valueSize = m_planeSize * PlaneCount(kind);
    const int elementSize = valueSize + EncSignalValueBase::kTimeWordSize;
    m_entries.SetValueSize(valueSize);
    m_entries.SetElementSize(elementSize);
    m_entries.SetInitialCount(initialCount);
    m_entries.SetGrowCount(growCount);
    m_entries.Allocate();
    m_previousValue.SetValueSize(valueSize);
    m_previousValue.SetElementSize(elementSize);
    m_previousValue.SetInitialCount(1);
    m_previousValue.SetGrowCount(1);
    m_previousValue.Allocate();
    // PreviousValue() hands out this storage even while m_hasPrevious is false, so it must hold
    // defined bytes.
    std::memset(m_previousValue.Start(), 0, size_t(elementSize));
    m_currentView = NewView();
    m_previousSlotView = NewView();
    m_previousValueView = NewView();
    Rewind();
}

SignalList::~SignalList()
{
    delete m_currentView;
    delete m_previousSlotView;
    delete m_previousValueView;
}

SignalList::Kind SignalList::FoldedKindFor(const EncSignalDefinition& definition)
{
    return definition.GetWidth() == 1 ? FoldedBit : FoldedBus;
}

void SignalList::Rewind()
{
    m_current = m_entries.Reset();
    m_previousSlot = nullptr;
    // Only slot 0 is wiped. Later slots keep old bytes until Append or CommitFilled reaches them
    // and clears their present flag.
    std::memset(m_current, 0, size_t(m_entries.GetElementSize()));
}

void SignalList::Truncate(int count)
{
    m_entries.Reset();
    m_entries.Skip(count);
    m_current = m_entries.GetCursor();
    m_previousSlot = count > 0 ? m_current - m_entries.GetElementSize() : nullptr;
    // Clearing this flag is what ends the list; the dropped entries' bytes stay in place.
    SetPresent(m_current, false);
}

void SignalList::TruncateAndShrink(int count)
{
    Truncate(count);
    m_entries.Shrink(count);
    Truncate(count);  // the storage may have moved
}

void SignalList::Trim(int keepCount)
{
    m_entries.Trim(keepCount);
    Rewind();
}

void SignalList::SetAccount(MemoryAccount* account)
{
    m_entries.SetAccount(account);
    m_previousValue.SetAccount(account);
}

void SignalList::CommitFilled(int count)
{
    // On an empty list a count of 0 would otherwise put the previous slot one element ahead of the
    // storage.
    if (count <= 0)
        return;
    m_entries.Skip(count);
    m_current = m_entries.GetCursor();
    m_previousSlot = m_current - m_entries.GetElementSize();
    // This writes one slot beyond the filled entries, so the storage must have room for that slot
    // too.
    SetPresent(m_current, false);
}

quint8* SignalList::Reserve(int count)
{
    // Only whether there was a previous slot is remembered, as its address is stale once the
    // storage moves.
    const bool hadPreviousSlot = m_previousSlot != nullptr;
    m_entries.EnsureRoom(count);
    m_current = m_entries.GetCursor();
    m_previousSlot = hadPreviousSlot ? m_current - m_entries.GetElementSize() : nullptr;
    return m_current;
}

void SignalList::SetPreviousFrom(const quint8* entry)
{
    // Copies the time word along with the value, so the source entry may be overwritten
    // afterwards.
    std::memcpy(m_previousValue.Start(), entry, size_t(m_entries.GetElementSize()));
    m_hasPrevious = true;
}

EncSignalValueBase* SignalList::NewView() const
{
    switch (m_kind) {
    case FoldedBit: return new EncSignalValueFoldedBit(m_planeSize);
    case FoldedBus: return new EncSignalValueFoldedBus(m_planeSize);
    case Raw: break;
    }
    return new EncSignalValueRaw(m_planeSize);
}

EncSignalValueBase* SignalList::CurrentView()
{
    m_currentView->SetEntry(m_current);
    return m_currentView;
}

EncSignalValueBase* SignalList::PreviousSlotView()
{
    m_previousSlotView->SetEntry(m_previousSlot);
    return m_previousSlotView;
}

EncSignalValueBase* SignalList::PreviousValueView()
{
    // ClearPrevious leaves the old bytes in the buffer, so the flag decides, not the storage.
    m_previousValueView->SetEntry(m_hasPrevious ? m_previousValue.Start() : nullptr);
    return m_previousValueView;
}
