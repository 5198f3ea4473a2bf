#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

class VcdSignalBuf;

// The value identifiers of a VCD file and the signals each one feeds. Several variables may share
// an identifier (simulators give every alias of a net the same one), and one bus regrouped from
// bit declarations is fed by one identifier per bit, so an identifier has a list of targets.
class VcdIdTable
{
public:
    struct Target
    {
        VcdSignalBuf* buffer = nullptr;
        qint32 bit = -1; // the bit of a regrouped bus, -1 for a whole value
    };

    struct Entry
    {
        const Target* targets = nullptr;
        quint32 count = 0;
        qint32 maxWidth = 0; // the widest target, in bits (1 for a bit of a regrouped bus)
    };

    VcdIdTable();

    void Clear();
    void Add(const QByteArray& identifier, const Target& target, qint32 width);
    // Builds the lookup; call once after the last Add.
    void Finish();
    // The targets of the identifier [begin, end), or null when it was never declared. Any
    // number of threads may look up at once once the table is finished.
    const Entry* Find(const char* begin, const char* end) const;
    // Entries by number, for passing them between threads.
    quint32 IndexOf(const Entry* entry) const { return quint32(entry - m_entries.data()); }
    const Entry& EntryAt(quint32 index) const { return m_entries[index]; }
    quint32 EntryCount() const { return quint32(m_entries.size()); }
    // Every distinct buffer, in the order the identifiers were first added.
    const std::vector<VcdSignalBuf*>& Buffers() const { return m_buffers; }

private:
    struct Slot
    {
        quint32 hash = 0;
        quint32 keyOffset = 0;
        quint32 keyLength = 0;
        qint32 entry = -1;
    };
    struct Pending
    {
        QByteArray identifier;
        Target target;
        qint32 width;
    };

    static quint32 Hash(const char* begin, const char* end);

    std::vector<Pending> m_pending;
    std::vector<Slot> m_slots;
    std::vector<char> m_keys;
    std::vector<Target> m_targets;
    std::vector<Entry> m_entries;
    std::vector<VcdSignalBuf*> m_buffers;
    quint32 m_mask = 0;
};
