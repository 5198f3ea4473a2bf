/*
 * Hands each painting thread a decoder of its own on a clone of the database's local file. Prepare
 * must run first in a pass: it compares the file's key with the stored one, rebuilds the slots
 * when they differ and splits the cache budget. Reader then opens a slot's decoder on demand and
 * returns it with the slot's mutex held. One mutex guards the slot list, file and index, while
 * each slot's mutex guards its decoder.
 */
#include "viewer/views/events/WaveRowReaders.h"

#include <QFileInfo>

#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "viewer/config/SdfIntf.h"

WaveRowReaders::WaveRowReaders() = default;

WaveRowReaders::~WaveRowReaders() = default;

bool WaveRowReaders::Prepare(SdfIntf *database, int threads)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto *local = dynamic_cast<const SdfFileLocal *>(database->GetSdfFile());
    FileKey key;
    if (local != nullptr && database->IsOpen()) {
        const QFileInfo info(local->getFileName());
        key.name = info.absoluteFilePath();
        key.size = info.size();
        key.changed = info.lastModified();
        key.samples = database->GetNrOfSamples();
    }
    // No pass runs now (the caller is the pass): every slot is free.
    if (m_stale.exchange(false) || !(key == m_key)) {
        m_slots.clear();
        m_file.reset();
        m_index.reset();
        m_key = key;
    }
    if (local == nullptr || !database->IsOpen() || key.size < 0)
        return false;
    if (!m_file) {
        m_file.reset(local->Clone());
        m_index = database->ShareIndex();
    }
    // One reader per thread: those of threads no longer run close.
    m_slots.resize(size_t(qMax(threads, 1)));
    for (std::unique_ptr<Slot> &slot : m_slots) {
        if (!slot)
            slot.reset(new Slot);
    }
    // At least one slot exists here, so the division is sound; four threads get 9 MiB each out of
    // 36.
    const size_t budget = CacheBytes / m_slots.size();
    if (budget != m_budget) {
        m_budget = budget;
        // Only open decoders need the new share, as Reader gives m_budget to those it opens later.
        for (const std::unique_ptr<Slot> &slot : m_slots) {
            std::lock_guard<std::mutex> used(slot->mutex);
            if (slot->decoder)
                slot->decoder->SetCacheBudget(budget);
        }
    }
    return true;
}

WaveRowReaders::Lease WaveRowReaders::Reader(int index)
{
    Slot *slot = nullptr;
    const SdfFile *file = nullptr;
    std::shared_ptr<const FileIndexLists> lists;
    size_t budget = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (index < 0 || index >= int(m_slots.size()) || !m_file)
            return Lease();
        slot = m_slots[size_t(index)].get();
        file = m_file.get();
        lists = m_index;
        budget = m_budget;
    }
    Lease lease;
    // Taken after m_mutex is released, so waiting for a busy slot does not hold up threads asking
    // for other slots.
    lease.m_lock = std::unique_lock<std::mutex>(slot->mutex);
    // A failed open is remembered, so it is not tried again until the slots are rebuilt; the lease
    // then carries a null decoder.
    if (!slot->decoder && !slot->failed) {
        std::unique_ptr<SignalDataBaseDecoder> decoder(new SignalDataBaseDecoder);
        decoder->SetCacheBudget(budget);
        std::unique_ptr<SdfFile> copy(file->Clone());
        if (decoder->Open(copy.get(), std::move(lists)) == 0)
            slot->decoder = std::move(decoder);
        else
            slot->failed = true;
    }
    lease.m_decoder = slot->decoder.get();
    return lease;
}

void WaveRowReaders::Drop()
{
    std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        m_stale = true;
        return;
    }
    for (const std::unique_ptr<Slot> &slot : m_slots) {
        std::unique_lock<std::mutex> used(slot->mutex, std::try_to_lock);
        if (!used.owns_lock()) {
            m_stale = true;
            return;
        }
    }
    m_slots.clear();
    m_file.reset();
    m_index.reset();
    // The default key has size -1, so the next Prepare on an open local file finds a mismatch and
    // starts afresh.
    m_key = FileKey();
}

int WaveRowReaders::OpenReaders() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int open = 0;
    for (const std::unique_ptr<Slot> &slot : m_slots) {
        // A slot in use counts as open without a look at its decoder, which its mutex guards.
        std::unique_lock<std::mutex> used(slot->mutex, std::try_to_lock);
        if (!used.owns_lock() || slot->decoder)
            ++open;
    }
    return open;
}
