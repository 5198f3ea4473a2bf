#pragma once

#include "sigdb/encode/ElementBuffer.h"
#include "sigdb/encode/EncSignalValueBase.h"

#include <cstring>

class EncSignalDefinition;
class MemoryAccount;

// The per-signal value list of the writer: entries of an 8-byte time word (sample number in bits
// 0-55, present flag in bit 56) and a value of one to four planes, read and written with one
// cursor. The entry at the cursor is the current slot; the list ends at the first slot whose
// present flag is clear. The previous value keeps the last value of the last block written from
// this list.
class SignalList
{
public:
    enum Kind { Raw, FoldedBit, FoldedBus };

    SignalList(const EncSignalDefinition* definition, Kind kind, int initialCount = 128,
               int growCount = 128);
    virtual ~SignalList();
    SignalList(const SignalList&) = delete;
    SignalList& operator=(const SignalList&) = delete;

    // Folded kind of a signal: folded bits for width 1, folded buses otherwise.
    static Kind FoldedKindFor(const EncSignalDefinition& definition);

    const EncSignalDefinition* GetDefinition() const { return m_definition; }
    Kind GetKind() const { return m_kind; }
    int PlaneSize() const { return m_planeSize; }
    int ValueSize() const { return m_entries.GetValueSize(); }
    int ElementSize() const { return m_entries.GetElementSize(); }
    ElementBuffer& Entries() { return m_entries; }
    const ElementBuffer& Entries() const { return m_entries; }

    // Empties the list: cursor at the start, slot 0 not present, no previous slot. The previous
    // value stays.
    void Rewind();
    // Drops the entries from the count-th on: the list ends there again, the entry before it (if
    // any) being the previous slot, as it was when the list held count entries.
    void Truncate(int count);
    // Truncate, and give back the storage the dropped entries took.
    void TruncateAndShrink(int count);
    // Empties the list and gives back storage grown beyond keepCount entries.
    void Trim(int keepCount);
    // Reports the list's storage to the account from now on.
    void SetAccount(MemoryAccount* account);
    // Rewinds the cursor for reading without touching the entries.
    void BeginRead() { m_current = m_entries.Reset(); }
    // Reader: steps the cursor to the next entry.
    void Step()
    {
        m_entries.Skip(1);
        m_current = m_entries.GetCursor();
    }
    // Writer: keeps the current slot and opens the next one (not present).
    void Append()
    {
        m_entries.AppendSlot(&m_previousSlot);
        m_current = m_entries.GetCursor();
        SetPresent(m_current, false);
    }
    // Entries before the cursor.
    int Count() const { return m_entries.Count(); }
    quint8* Current() const { return m_current; }
    quint8* PreviousSlot() const { return m_previousSlot; }
    void ClearPreviousSlot() { m_previousSlot = nullptr; }
    // After entries were filled in place behind the cursor (EnsureRoom first): moves over them,
    // the last one becoming the previous slot, and clears the new current slot.
    void CommitFilled(int count);
    // Makes room for count entries behind the cursor and returns the current slot (the storage
    // may move).
    quint8* Reserve(int count);

    bool HasPrevious() const { return m_hasPrevious; }
    const quint8* PreviousValue() const { return m_previousValue.Start(); }
    void SetPreviousFrom(const quint8* entry);
    void ClearPrevious() { m_hasPrevious = false; }

    // Views of the list's class (raw, folded bit or folded bus) pointed at the current slot, the
    // previous slot and the previous value.
    EncSignalValueBase* CurrentView();
    EncSignalValueBase* PreviousSlotView();
    EncSignalValueBase* PreviousValueView();
    // A new view of the list's class without an entry; the caller owns it.
    EncSignalValueBase* NewView() const;

    static quint64 TimeWord(const quint8* entry)
    {
        quint64 word;
        std::memcpy(&word, entry, sizeof word);
        return word;
    }
    static quint64 Sample(const quint8* entry) { return TimeWord(entry) & EncSignalValueBase::kSampleMask; }
    static bool IsPresent(const quint8* entry) { return TimeWord(entry) & EncSignalValueBase::kPresentFlag; }
    static void SetSample(quint8* entry, quint64 sample)
    {
        const quint64 word = (TimeWord(entry) & ~EncSignalValueBase::kSampleMask) |
                             (sample & EncSignalValueBase::kSampleMask);
        std::memcpy(entry, &word, sizeof word);
    }
    // SetSample and SetPresent(true) in one write.
    static void SetPresentSample(quint8* entry, quint64 sample)
    {
        const quint64 word = (TimeWord(entry) & ~EncSignalValueBase::kSampleMask) |
                             (sample & EncSignalValueBase::kSampleMask) |
                             EncSignalValueBase::kPresentFlag;
        std::memcpy(entry, &word, sizeof word);
    }
    static void SetPresent(quint8* entry, bool present)
    {
        // The present flag is bit 0 of the time word's last byte.
        entry[7] = present ? quint8(entry[7] | 1) : quint8(entry[7] & ~1);
    }

private:
    const EncSignalDefinition* m_definition;
    Kind m_kind;
    int m_planeSize;
    ElementBuffer m_entries;
    ElementBuffer m_previousValue;
    quint8* m_current = nullptr;
    quint8* m_previousSlot = nullptr;
    bool m_hasPrevious = false;
    EncSignalValueBase* m_currentView = nullptr;
    EncSignalValueBase* m_previousSlotView = nullptr;
    EncSignalValueBase* m_previousValueView = nullptr;
};
