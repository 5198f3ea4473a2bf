/*
 * Answers value queries on an open signal database by combining a block index, a cache of decoded
 * blocks and reusable value objects. GetValue records the request, finds the block in the index,
 * loads it into the cache if it is absent and points the value object at the entry found. Stepping
 * reuses the recorded request and the positions left in index and cache, so a signal must have
 * been made current first. OpenStream goes past the cache, and EstimateChanges works from the
 * index alone.
 */
#include "sigdb/read/SignalDataBaseDecoder.h"

#include "sigdb/read/BlockCache.h"
#include "sigdb/read/BlockLoadRequest.h"
#include "sigdb/read/FileBuffer.h"
#include "sigdb/read/FileIndex.h"
#include "sigdb/read/FileReader.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalStream.h"
#include "sigdb/read/SignalTable.h"
#include "sigdb/read/SignalValueFoldedBit.h"
#include "sigdb/read/SignalValueFoldedBus.h"
#include "sigdb/read/SignalValueRaw.h"

SignalDataBaseDecoder::SignalDataBaseDecoder(QObject *parent)
    : QObject(parent),
      m_table(new SignalTable),
      m_cache(new BlockCache(m_table.get())),
      m_index(new FileIndex),
      m_samplesInfo(new SamplesInfo),
      m_reader(new FileReader(m_table.get(), m_index.get(), m_samplesInfo.get()))
{
    connect(m_reader.get(), &FileReader::Log, this, &SignalDataBaseDecoder::Log);
}

SignalDataBaseDecoder::~SignalDataBaseDecoder()
{
    // The reader was given raw pointers to the table, index and samples info, and the cache one to
    // the table. Users therefore go before what they use, and the table goes last.
    m_reader.reset();
    m_samplesInfo.reset();
    m_index.reset();
    m_cache.reset();
    m_table.reset();
    qDeleteAll(m_rawValues);
    qDeleteAll(m_foldedBitValues);
    qDeleteAll(m_foldedBusValues);
}

int SignalDataBaseDecoder::Open(SdfFile *file)
{
    return Open(file, nullptr);
}

int SignalDataBaseDecoder::Open(SdfFile *file, std::shared_ptr<const FileIndexLists> index)
{
    // Blocks and value objects of a file opened before point into its definitions, which the
    // reader is about to replace.
    m_currentValue = nullptr;
    m_cache.reset(new BlockCache(m_table.get()));
    // A new cache knows nothing of the budget set earlier, so it is handed over again from the
    // member.
    m_cache->SetBudget(m_cacheBudget);
    qDeleteAll(m_rawValues);
    qDeleteAll(m_foldedBitValues);
    qDeleteAll(m_foldedBusValues);
    m_rawValues.clear();
    m_foldedBitValues.clear();
    m_foldedBusValues.clear();
    return m_reader->Open(file, std::move(index));
}

std::shared_ptr<const FileIndexLists> SignalDataBaseDecoder::ShareIndex()
{
    return m_reader->IsOpen() ? m_index->Share() : nullptr;
}

void SignalDataBaseDecoder::Close()
{
    m_reader->Close();
}

QString SignalDataBaseDecoder::GetFileName() const
{
    return m_reader->GetFileName();
}

qint32 SignalDataBaseDecoder::GetHeaderEnd() const
{
    return m_reader->GetHeaderEnd();
}

const SignalDefinition *SignalDataBaseDecoder::GetSignalDefinition(quint32 id) const
{
    return m_table->Find(id);
}

QVector<SignalDefinition *> SignalDataBaseDecoder::GetSignalDefinitions() const
{
    return m_table->GetDefinitions();
}

QVector<quint32> SignalDataBaseDecoder::GetSignalIds() const
{
    return m_table->GetIds();
}

bool SignalDataBaseDecoder::AreSignalsDefined(const QVector<quint32> &ids) const
{
    for (quint32 id : ids) {
        if (!m_table->Find(id))
            return false;
    }
    return true;
}

qint64 SignalDataBaseDecoder::GetLastSignalId() const
{
    const QVector<quint32> ids = m_table->GetIds();
    // The wider signed result keeps -1 apart from every 32-bit id.
    return ids.isEmpty() ? -1 : qint64(ids.last());
}

quint8 SignalDataBaseDecoder::GetMaxFoldingLevel(quint32 id) const
{
    return m_index->GetMaxFoldingLevel(id);
}

void SignalDataBaseDecoder::SetKeepBlockCache(const bool *keep)
{
    m_cache->SetKeep(*keep);
}

void SignalDataBaseDecoder::SetCacheBudget(size_t bytes)
{
    m_cacheBudget = bytes;
    m_cache->SetBudget(bytes);
}

bool SignalDataBaseDecoder::GetKeepBlockCache() const
{
    return m_cache->GetKeep();
}

size_t SignalDataBaseDecoder::CachedBytes() const
{
    return m_cache->TotalBytes();
}

// Looks for an existing object first and creates one only when the signal is defined. Level 0 has
// its own raw object, so a raw and a folded value of the same signal can be held side by side. The
// hashes own the objects, and callers must not delete them.
SignalValue *SignalDataBaseDecoder::ValueObject(const SignalValueRequest *request)
{
    const quint32 id = request->signalId;
    if (request->level == 0) {
        if (SignalValueRaw *value = m_rawValues.value(id, nullptr))
            return value;
    } else if (SignalValueFoldedBit *bit = m_foldedBitValues.value(id, nullptr)) {
        return bit;
    } else if (SignalValueFoldedBus *bus = m_foldedBusValues.value(id, nullptr)) {
        return bus;
    }
    const SignalDefinition *definition = m_table->Find(id);
    if (!definition)
        return nullptr;
    if (request->level == 0) {
        auto *value = new SignalValueRaw(definition);
        m_rawValues.insert(id, value);
        return value;
    }
    // All folded levels of a signal share one object.
    if (definition->GetWidthInBits() == 1) {
        // Width decides the folded kind, so an id is entered in just one of the two folded hashes.
        auto *value = new SignalValueFoldedBit(definition);
        m_foldedBitValues.insert(id, value);
        return value;
    }
    auto *value = new SignalValueFoldedBus(definition);
    m_foldedBusValues.insert(id, value);
    return value;
}

bool SignalDataBaseDecoder::LoadBlock(const BlockIndexEntry *entry)
{
    const SignalDefinition *definition =
        m_currentValue ? m_currentValue->GetDefinition() : m_table->Find(m_request.signalId);
    FileBuffer *buffer = m_reader->GetBuffer();
    if (!definition || !buffer)
        return false;
    const BlockDecoder *decoder = m_decoders.Select(m_request.level, definition->GetWidthInBits());
    // Moves the reader's shared buffer to the block's data. Nothing may move the buffer again
    // before the block is decoded from it.
    if (!decoder->PositionAt(buffer, *entry, definition->GetWidthInBits()))
        return false;
    BlockLoadRequest load;
    load.signalId = m_request.signalId;
    load.level = m_request.level;
    load.startSample = entry->GetStartSample();
    load.buffer = buffer;
    load.count = entry->GetCount();
    load.decoder = decoder;
    return m_cache->AddBlock(&load);
}

bool SignalDataBaseDecoder::EnsureCached(const BlockIndexEntry *entry)
{
    BlockLoadRequest probe;
    probe.signalId = m_request.signalId;
    probe.level = m_request.level;
    probe.startSample = entry->GetStartSample();
    // The file is touched only when the block is not in the cache.
    return m_cache->HasBlock(&probe) || LoadBlock(entry);
}

SignalValue *SignalDataBaseDecoder::GetValue(const SignalValueRequest *request)
{
    // The request is copied because later steps carry none: StepPrevious and StepNext load blocks
    // and select the store from this copy.
    m_request = *request;
    m_currentValue = ValueObject(&m_request);
    if (!m_currentValue)
        return nullptr;
    // A block evicted between its load and the search is located and loaded once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const BlockIndexEntry *block = m_index->FindBlock(&m_request);
        if (!block || !EnsureCached(block))
            break;
        m_cache->SelectStore(&m_request);
        BlockEntry entry;
        if (m_cache->FindEntry(&m_request, &entry)) {
            m_currentValue->SetPosition(entry);
            return m_currentValue;
        }
    }
    // Clearing the value makes the stepping methods return nothing until a signal is current
    // again.
    m_currentValue = nullptr;
    return nullptr;
}

SignalValue *SignalDataBaseDecoder::SelectSignal(const SignalValueRequest *request)
{
    m_request = *request;
    m_index->Select(&m_request);
    m_cache->SelectStore(&m_request);
    m_currentValue = ValueObject(&m_request);
    return m_currentValue;
}

BlockEntry SignalDataBaseDecoder::StepPrevious()
{
    // After a query that found nothing there is no current signal: the cache's current store and
    // the index's list still belong to an earlier signal, which must not be moved.
    if (!m_currentValue)
        return BlockEntry();
    // The cheap case comes first: the earlier entry lies in the current block. Only a null entry,
    // at the block's start, leads on to the index.
    BlockEntry entry = m_cache->PreviousEntry();
    if (!entry.IsNull())
        return entry;
    const BlockIndexEntry *block = m_index->PreviousBlock();
    if (!block || !EnsureCached(block))
        return BlockEntry();
    // Loading may have created the signal's store: make sure it is the current one.
    m_cache->SelectStore(&m_request);
    // The index's previous block is cached by now, so the store's neighbour is the adjacent block
    // of the file. With blocks starting at 0, 100 and 200, stepping back from the first entry of
    // block 100 loads block 0, moves there and returns its last entry.
    if (!m_cache->MoveToPreviousBlock())
        return BlockEntry();
    return m_cache->LastEntry();
}

BlockEntry SignalDataBaseDecoder::StepNext()
{
    if (!m_currentValue)
        return BlockEntry();
    BlockEntry entry = m_cache->NextEntry();
    if (!entry.IsNull())
        return entry;
    // The mirror of StepPrevious: the following block is cached before the store moves, and
    // stepping goes on at its first entry.
    const BlockIndexEntry *block = m_index->NextBlock();
    if (!block || !EnsureCached(block))
        return BlockEntry();
    m_cache->SelectStore(&m_request);
    if (!m_cache->MoveToNextBlock())
        return BlockEntry();
    return m_cache->FirstEntry();
}

SignalValue *SignalDataBaseDecoder::GetPreviousValue(const qint64 *lowerLimit)
{
    const BlockEntry entry = StepPrevious();
    if (entry.IsNull() || !m_currentValue)
        return nullptr;
    // The limit is checked after the step, so the cursor has already moved when null is returned,
    // while the value object keeps its old position. A change exactly at the limit is accepted.
    if (*lowerLimit != -1 && *entry.sample < *lowerLimit)
        return nullptr;
    m_currentValue->SetPosition(entry);
    return m_currentValue;
}

SignalValue *SignalDataBaseDecoder::GetNextValue(const qint64 *upperLimit)
{
    const BlockEntry entry = StepNext();
    if (entry.IsNull() || !m_currentValue)
        return nullptr;
    // With a limit of 500, a change at 500 is returned and one at 520 gives null; -1 switches the
    // check off.
    if (*upperLimit != -1 && *upperLimit < *entry.sample)
        return nullptr;
    m_currentValue->SetPosition(entry);
    return m_currentValue;
}

void SignalDataBaseDecoder::ReleasePositions()
{
    // Value, cache and index are cleared together, so that no step can start from a position only
    // one of them still holds.
    m_currentValue = nullptr;
    m_cache->ForgetPositions();
    m_index->ForgetPositions();
}

BlockRun SignalDataBaseDecoder::GetNextRun()
{
    const BlockEntry entry = StepNext();
    if (entry.IsNull() || !m_currentValue)
        return BlockRun();
    // StepNext left the cursor on the run's first entry.
    const BlockRun run = m_cache->TakeRest();
    if (run.count == 0)
        return run;
    BlockEntry last;
    // Moves the value object to the run's last change, so the next call goes on behind it. For 4
    // entries with a value size of 2, that is sample index 3 and value offset 6.
    last.sample = run.samples + (run.count - 1);
    last.value = run.values + size_t(run.count - 1) * run.valueSize;
    m_currentValue->SetPosition(last);
    return run;
}

std::unique_ptr<SignalStream> SignalDataBaseDecoder::OpenStream(quint32 id, quint8 level) const
{
    const SignalDefinition *definition = m_table->Find(id);
    if (!definition)
        return nullptr;
    // The stream works on this decoder's own index and buffer, which ties its life to the open
    // file.
    return std::make_unique<SignalStream>(m_index.get(), id, level, m_reader->GetBuffer(),
                                          m_decoders.Select(level, definition->GetWidthInBits()),
                                          definition);
}

quint64 SignalDataBaseDecoder::EstimateChanges(quint32 id, quint8 level, quint64 first, quint64 last)
{
    // Search gives the position of a block in the signal's list, negative when there is none.
    const qint64 from = m_index->Search(id, level, first);
    const qint64 to = m_index->Search(id, level, last);
    if (from < 0 || to < from)
        return 0;
    // Both end blocks count, so there is at least one block and one probe, and the division below
    // cannot be by zero.
    const quint64 blocks = quint64(to - from) + 1;
    const quint64 probes = qMin<quint64>(blocks, 48);
    double counted = 0;
    for (quint64 k = 0; k < probes; ++k) {
        BlockIndexEntry entry;
        // Spreads the probes evenly over the blocks. With 100 blocks and 48 probes, probe 1 reads
        // block 2 and probe 47 reads block 97, counted from the first. Up to 48 blocks, each one
        // is read once. A block that cannot be read adds nothing to the sum.
        if (m_index->GetBlock(id, level, quint64(from) + k * blocks / probes, &entry))
            counted += entry.GetCount();
    }
    // Scales the sampled sum up to all blocks: 4800 changes in 48 of 100 blocks give 10000. The
    // end blocks count in full, even where the range covers only part of them.
    return quint64(counted * double(blocks) / double(probes));
}

BlockEntry SignalDataBaseDecoder::CurrentEntry() const
{
    return m_cache->CurrentEntry();
}

BlockEntry SignalDataBaseDecoder::PreviousEntry()
{
    return StepPrevious();
}

BlockEntry SignalDataBaseDecoder::NextEntry()
{
    return StepNext();
}
