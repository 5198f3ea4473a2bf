#include "import/VcdApplier.h"

#include "import/VcdChunk.h"
#include "import/VcdReader.h"
#include "import/VcdSignalBuf.h"
#include "import/VcdSignalBufWithCache.h"
#include "sigdb/encode/InputSignalsEncoder.h"
#include "sigdb/format/ValueBytes.h"

VcdApplier::VcdApplier(int part, const VcdIdTable* ids, InputSignalsEncoder* encoder,
                       qint64 heldBudget)
    : m_part(part), m_ids(ids), m_encoder(encoder), m_heldBudget(heldBudget),
      m_value(size_t(VcdReader::kMaxWidth / 8), 0), m_masked(size_t(VcdReader::kMaxWidth / 8), 0)
{
}

bool VcdApplier::Apply(const VcdChunk& chunk)
{
    const std::vector<quint8>& events = chunk.streams[size_t(m_part)];
    const quint8* p = events.data();
    const quint8* const end = p + events.size();
    bool first = true;
    while (p < end) {
        const quint8 tag = *p;
        if (tag == VcdChunk::Time) {
            if (first && chunk.stopAtFirstTime)
                return true;
            first = false;
            const quint64 time = VcdChunk::Read<quint64>(p + 1);
            p += 9;
            if (!FlushPendingBuses())
                return false;
            // A time step ends: the values of signals held long enough go to the encoder.
            if (time > m_time && m_heldBytes > m_heldBudget && !HandOverHeld())
                return false;
            m_time = time;
            continue;
        }
        const VcdIdTable::Entry& entry = m_ids->EntryAt(VcdChunk::Read<quint32>(p + 1));
        if (tag == VcdChunk::Vector) {
            const quint32 length = VcdChunk::Read<quint32>(p + 5);
            ApplyVector(entry, p + 9, length);
            p += 9 + (length + 7) / 8;
        } else {
            ApplyScalar(entry, p[5]);
            p += 6;
        }
        if (m_writeFailed)
            return false;
    }
    return true;
}

void VcdApplier::ApplyVector(const VcdIdTable::Entry& entry, const quint8* bits, quint32 length)
{
    // The value over the widest variable of the identifier, the bits above the string's 0.
    quint8* value = m_value.data();
    const size_t given = (length + 7) / 8;
    ValueBytes::Copy(value, bits, given);
    ValueBytes::Clear(value + given, size_t((entry.maxWidth + 7) / 8) - given);
    for (quint32 t = 0; t < entry.count; ++t) {
        const VcdIdTable::Target& target = entry.targets[t];
        if (target.bit >= 0) {
            SetBusBit(target, value[0] & 1);
            continue;
        }
        if (qint64(length) > target.buffer->GetWidth()) {
            // A narrower alias of the identifier: drop the bits above its width.
            const int size = target.buffer->GetValueSize();
            ValueBytes::Copy(m_masked.data(), value, size_t(size));
            const int top = target.buffer->GetWidth() % 8;
            if (top)
                m_masked[size_t(size - 1)] &= quint8((1u << top) - 1);
            StoreValue(target.buffer, m_masked.data());
        } else {
            StoreValue(target.buffer, value);
        }
        if (m_writeFailed)
            return;
    }
}

void VcdApplier::ApplyScalar(const VcdIdTable::Entry& entry, quint8 one)
{
    for (quint32 t = 0; t < entry.count; ++t) {
        const VcdIdTable::Target& target = entry.targets[t];
        if (target.bit >= 0) {
            SetBusBit(target, one);
            continue;
        }
        // A scalar sets bit 0 of a vector variable and clears the others.
        const int size = target.buffer->GetValueSize();
        if (size == 1) {
            StoreValue(target.buffer, &one);
        } else {
            ValueBytes::Clear(m_masked.data(), size_t(size));
            m_masked[0] = one;
            StoreValue(target.buffer, m_masked.data());
        }
        if (m_writeFailed)
            return;
    }
}

void VcdApplier::SetBusBit(const VcdIdTable::Target& target, bool one)
{
    auto* bus = static_cast<VcdSignalBufWithCache*>(target.buffer);
    if (bus->IsIdle())
        m_pendingBuses.push_back(bus);
    bus->SetBit(target.bit, one, m_time);
}

void VcdApplier::StoreValue(VcdSignalBuf* buffer, const quint8* value)
{
    // Several values of a signal at one time: the last one holds.
    if (!buffer->IsEmpty() && buffer->LastTime() == m_time) {
        buffer->ReplaceLast(value);
        return;
    }
    if (buffer->IsFull() && !HandOver(buffer))
        return;
    if (buffer->IsEmpty())
        m_holding.push_back(buffer);
    buffer->Add(value, m_time);
    m_heldBytes += buffer->GetValueSize() + qint64(sizeof(quint64));
}

bool VcdApplier::FlushPendingBuses()
{
    for (VcdSignalBufWithCache* bus : m_pendingBuses) {
        bus->SetIdle();
        // Stored at the bus's own pending time, which is the current time.
        StoreValue(bus, bus->Cache());
        if (m_writeFailed)
            return false;
    }
    m_pendingBuses.clear();
    return true;
}

bool VcdApplier::HandOver(VcdSignalBuf* buffer)
{
    const int result = m_encoder->WriteSignalValues(int(buffer->GetSignalId()), buffer->Values(),
                                                    buffer->Times(), buffer->Count());
    m_heldBytes -= qint64(buffer->Count()) * (buffer->GetValueSize() + qint64(sizeof(quint64)));
    buffer->Reset();
    if (result != 0) {
        m_writeFailed = true;
        return false;
    }
    return true;
}

bool VcdApplier::HandOverHeld()
{
    // In the order the buffers got their first value, which hands the values of signals that
    // change together over together.
    for (VcdSignalBuf* buffer : m_holding) {
        if (!buffer->IsEmpty() && !HandOver(buffer))
            return false;
    }
    m_holding.clear();
    return true;
}

bool VcdApplier::Finish()
{
    if (m_writeFailed || !FlushPendingBuses())
        return false;
    for (VcdSignalBuf* buffer : m_buffers) {
        // The database holds a value for every signal: one never reported reads 0 from the start.
        if (!buffer->HasValues()) {
            ValueBytes::Clear(m_masked.data(), size_t(buffer->GetValueSize()));
            buffer->Add(m_masked.data(), 0);
        }
        if (!buffer->IsEmpty() && !HandOver(buffer))
            return false;
    }
    m_holding.clear();
    return true;
}
