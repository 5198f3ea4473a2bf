/*
 * Keeps one store of decoded blocks per signal and level and passes loads, searches and steps on
 * to it. SelectStore or FindEntry picks the current store, and the stepping calls then work on
 * that one; with none picked they return null entries, an empty run or false. The sizes the stores
 * report are summed as blocks come and go, and Trim compares that sum with the limit.
 */
#include "sigdb/read/BlockCache.h"

#include "sigdb/read/BlockLoadRequest.h"
#include "sigdb/read/SignalBlocks.h"
#include "sigdb/read/SignalTable.h"
#include "sigdb/read/SignalValueRequest.h"

#include <algorithm>
#include <vector>

BlockCache::BlockCache(SignalTable *table) : m_table(table), m_storage(StorageLimit(kTrimAbove)) {}

BlockCache::~BlockCache()
{
    qDeleteAll(m_stores);
}

bool BlockCache::HasBlock(const BlockLoadRequest *request) const
{
    const SignalBlocks *store = m_stores.value(Key(request->signalId, request->level), nullptr);
    return store && store->HasBlock(qint64(request->startSample));
}

bool BlockCache::AddBlock(const BlockLoadRequest *request)
{
    // The size check runs before the load, so the block about to be added is not counted in it.
    if (m_keep) {
        m_loadsSinceTrim = 0;
    } else if (m_budget != 0) {
        Trim();
    } else if (m_loadsSinceTrim == kLoadsPerTrim) {
        // The counter climbs from 0 to 128 over 128 loads, so the next one lands here.
        Trim();
        m_loadsSinceTrim = 0;
    } else {
        ++m_loadsSinceTrim;
    }
    const quint64 key = Key(request->signalId, request->level);
    SignalBlocks *store = m_stores.value(key, nullptr);
    if (!store) {
        // A store is created at the first load for its key, and only if the table knows the
        // signal.
        const SignalDefinition *definition = m_table ? m_table->Find(request->signalId) : nullptr;
        if (!definition)
            return false;
        store = new SignalBlocks(definition, &m_storage);
        m_stores.insert(key, store);
    }
    // A size of 0 counts as failure; a store created above stays in the map.
    const size_t bytes = store->AddBlock(request);
    m_totalBytes += bytes;
    return bytes != 0;
}

void BlockCache::SelectStore(const SignalValueRequest *request)
{
    m_current = m_stores.value(Key(request->signalId, request->level), nullptr);
}

bool BlockCache::FindEntry(const SignalValueRequest *request, BlockEntry *entry)
{
    // This changes the selection even when the search then finds nothing.
    SelectStore(request);
    if (!m_current)
        return false;
    *entry = m_current->Locate(qint64(request->sample));
    return !entry->IsNull();
}

BlockEntry BlockCache::CurrentEntry() const
{
    return m_current ? m_current->CurrentEntry() : BlockEntry();
}

BlockEntry BlockCache::FirstEntry()
{
    return m_current ? m_current->FirstEntry() : BlockEntry();
}

BlockEntry BlockCache::LastEntry()
{
    return m_current ? m_current->LastEntry() : BlockEntry();
}

BlockEntry BlockCache::PreviousEntry()
{
    return m_current ? m_current->PreviousEntry() : BlockEntry();
}

BlockEntry BlockCache::NextEntry()
{
    return m_current ? m_current->NextEntry() : BlockEntry();
}

BlockRun BlockCache::TakeRest()
{
    return m_current ? m_current->TakeRest() : BlockRun();
}

bool BlockCache::MoveToPreviousBlock()
{
    return m_current && m_current->MoveToPreviousBlock();
}

bool BlockCache::MoveToNextBlock()
{
    return m_current && m_current->MoveToNextBlock();
}

void BlockCache::ForgetPositions()
{
    for (SignalBlocks *store : qAsConst(m_stores))
        store->ForgetPosition();
    m_current = nullptr;
}

void BlockCache::SetKeep(bool keep)
{
    if (keep == m_keep)
        return;
    m_keep = keep;
    if (!keep)
        Trim();
}

void BlockCache::SetBudget(size_t bytes)
{
    m_budget = bytes;
    // The storage gets its limit before the trim, so memory given back by evicted blocks is
    // measured against the new one.
    m_storage.SetLimit(StorageLimit(Limit()));
    if (!m_keep)
        Trim();
}

void BlockCache::Trim()
{
    const size_t above = Limit();
    // Stopping below the limit leaves room for further loads: a budget of 1600 bytes evicts until
    // the total is under 1500.
    const size_t to = m_budget != 0 ? m_budget - m_budget / 16 : kTrimTo;
    if (m_totalBytes <= above)
        return;
    std::vector<SignalBlocks::EvictionCandidate> candidates;
    for (SignalBlocks *store : qAsConst(m_stores))
        store->CollectBlocks(&candidates);
    std::sort(candidates.begin(), candidates.end(),
              [](const SignalBlocks::EvictionCandidate &a, const SignalBlocks::EvictionCandidate &b) {
                  return a.useSequence < b.useSequence;
              });
    for (const SignalBlocks::EvictionCandidate &candidate : candidates) {
        if (m_totalBytes < to)
            break;
        m_totalBytes -= candidate.store->EvictBlock(candidate.startSample);
    }
}
