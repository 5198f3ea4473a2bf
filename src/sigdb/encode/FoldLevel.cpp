#include "sigdb/encode/FoldLevel.h"

#include "sigdb/encode/BlockEncoder.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/encode/EncSignalValueFolded.h"
#include "sigdb/encode/EncSignalValueFoldedBit.h"
#include "sigdb/encode/EncSignalValueRaw.h"
#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/write/BlockWriter.h"
#include "sigdb/encode/SignalList.h"

#include <cstring>

FoldLevel::FoldLevel(const EncSignalDefinition* definition, int level, BlockWriter* writer,
                     PipelineStatus* status, MemoryAccount* account)
    : m_definition(definition)
    , m_level(level)
    // 16^L; from level 14 on the window is wider than any 56-bit sample range.
    , m_window(level >= 15 ? ~Q_UINT64_C(0) : Q_UINT64_C(1) << (4 * level))
    , m_list(new SignalList(definition, SignalList::FoldedKindFor(*definition)))
    , m_rawInputs(level == 1)
    , m_encoder(new BlockEncoder(definition, level))
    , m_writer(writer)
    , m_status(status)
    , m_account(account)
{
    if (account)
        m_list->SetAccount(account);
    m_accumulator = static_cast<EncSignalValueFolded*>(m_list->NewView());
    if (m_rawInputs)
        m_input = new EncSignalValueRaw(m_list->PlaneSize());
    else
        m_input = m_list->NewView();
    m_record.definition = definition;
    m_record.foldingLevel = level;
}

FoldLevel::~FoldLevel()
{
    delete m_next;
    delete m_encoder;
    delete m_input;
    delete m_accumulator;
    delete m_list;
}

void FoldLevel::InitAccumulator(const quint8* input)
{
    m_accumulator->SetEntry(m_list->Current());
    m_input->SetEntry(const_cast<quint8*>(input));
    if (m_rawInputs)
        m_accumulator->InitFromRaw(*m_input);
    else
        m_accumulator->InitFromFolded(static_cast<const EncSignalValueFolded&>(*m_input));
    SignalList::SetPresent(m_list->Current(), true);
    m_inputCount = 1;
}

void FoldLevel::CloseAccumulator()
{
    // The entry being built becomes a completed one; the slot after it is not present.
    m_list->Append();
}

void FoldLevel::Fold(const quint8* first, bool blockStart)
{
    const int inputSize = m_rawInputs ? m_list->PlaneSize() + 8 : m_list->ElementSize();
    const quint8* input = first;
    if (!input || !SignalList::IsPresent(input))
        return;
    if (!SignalList::IsPresent(m_list->Current())) {
        // A new block begins. An input that repeats the last entry of the block before adds
        // nothing to it. Within a block the inputs meet the entry being built instead: the
        // last entry written long before says nothing about them.
        if (blockStart && m_list->HasPrevious()) {
            m_input->SetEntry(const_cast<quint8*>(input));
            if (m_list->PreviousValueView()->Equals(*m_input))
                input += inputSize;
        }
        if (!SignalList::IsPresent(input))
            return;
        InitAccumulator(input);
        input += inputSize;
    }
    if (m_rawInputs && m_list->GetKind() == SignalList::FoldedBit) {
        FoldRawBits(input);
        return;
    }
    m_accumulator->SetEntry(m_list->Current());
    for (; SignalList::IsPresent(input); input += inputSize) {
        const quint64 sample = SignalList::Sample(input);
        m_input->SetEntry(const_cast<quint8*>(input));
        if (sample - m_accumulator->GetSample() < m_window) {
            if (m_rawInputs)
                m_accumulator->AccumulateRaw(*m_input);
            else
                m_accumulator->AccumulateFolded(static_cast<const EncSignalValueFolded&>(*m_input));
            ++m_inputCount;
        } else if (m_inputCount == 1 && m_accumulator->Equals(*m_input) &&
                   !m_accumulator->HasChange()) {
            // The same constant summary again: the accumulator goes on.
        } else {
            CloseAccumulator();
            InitAccumulator(input);
        }
    }
}

void FoldLevel::FoldRawBits(const quint8* input)
{
    // Level 1 of a one-bit signal, the bulk of a wide capture's folding: raw inputs of one byte
    // into entries of first, last and change bytes, the same steps as the views take.
    constexpr int kInputSize = 8 + 1;
    constexpr int kFirst = 8 + EncSignalValueFoldedBit::kFirst;
    constexpr int kLast = 8 + EncSignalValueFoldedBit::kLast;
    constexpr int kChange = 8 + EncSignalValueFoldedBit::kChange;
    constexpr quint64 kTime = EncSignalValueBase::kSampleMask | EncSignalValueBase::kPresentFlag;
    quint8* accumulator = m_list->Current();
    quint64 accumulatorSample = SignalList::Sample(accumulator);
    for (; SignalList::IsPresent(input); input += kInputSize) {
        const quint64 word = SignalList::TimeWord(input);
        const quint64 sample = word & EncSignalValueBase::kSampleMask;
        const quint8 value = input[8];
        if (sample - accumulatorSample < m_window) {
            if (value != accumulator[kLast])
                accumulator[kChange] = 1;
            accumulator[kLast] = value;
            ++m_inputCount;
        } else if (m_inputCount == 1 && accumulator[kFirst] == value &&
                   accumulator[kLast] == value && accumulator[kChange] == 0) {
            // The same constant summary again: the accumulator goes on.
        } else {
            CloseAccumulator();
            accumulator = m_list->Current();
            const quint64 time = (SignalList::TimeWord(accumulator) & ~kTime) | (word & kTime) |
                                 EncSignalValueBase::kPresentFlag;
            std::memcpy(accumulator, &time, sizeof time);
            accumulator[kFirst] = value;
            accumulator[kLast] = value;
            accumulator[kChange] = 0;
            accumulatorSample = sample;
            m_inputCount = 1;
        }
    }
}

void FoldLevel::FoldAndMaybeFlush(const quint8* first)
{
    FoldMore(first, true);
    MaybeFlush();
}

void FoldLevel::FoldMore(const quint8* first, bool blockStart)
{
    if (m_level > kMaxLevel || (m_status && m_status->Failed()))
        return;
    Fold(first, blockStart);
}

void FoldLevel::MaybeFlush()
{
    if (m_level > kMaxLevel || (m_status && m_status->Failed()))
        return;
    if (m_list->Count() > kFlushThreshold)
        FlushLevel();
}

void FoldLevel::SetMark(Mark* mark) const
{
    mark->count = m_list->Count();
    mark->inputCount = m_inputCount;
    const quint8* slot = m_list->Current();
    mark->accumulator.assign(slot, slot + m_list->ElementSize());
}

void FoldLevel::Restore(const Mark& mark)
{
    m_list->Truncate(mark.count);
    std::memcpy(m_list->Current(), mark.accumulator.data(), mark.accumulator.size());
    m_inputCount = mark.inputCount;
}

qint64 FoldLevel::HeldBytes() const
{
    return qint64(m_list->Count()) * m_list->ElementSize();
}

void FoldLevel::FlushLevel()
{
    if (SignalList::IsPresent(m_list->Current()))
        CloseAccumulator();
    quint8* stored = nullptr;
    const quint32 count = m_encoder->Encode(m_list, &stored);
    if (count > 0 && !(m_status && m_status->Failed())) {
        m_record.bytes = m_encoder->Bytes();
        m_record.length = m_encoder->Length();
        m_record.startSample = SignalList::Sample(stored);
        m_record.nrOfEntries = count;
        m_record.fileOffset = -1;
        if (m_writer->WriteBlock(m_record) != 0) {
            if (m_status)
                m_status->Fail();
        } else if (m_level < kMaxLevel) {
            if (!m_next)
                m_next = new FoldLevel(m_definition, m_level + 1, m_writer, m_status, m_account);
            m_next->FoldAndMaybeFlush(stored);
        }
    }
    // Between blocks a level keeps only its first allocation: a capture may hold thousands of
    // signals, each with its levels for the whole pass.
    m_encoder->Rewind();
    m_list->Trim(0);
    m_inputCount = 0;
}

void FoldLevel::FlushLevels()
{
    for (FoldLevel* level = this; level; level = level->m_next) {
        if (level->m_record.nrOfEntries != 0) {
            level->FlushLevel();
            level->m_record.nrOfEntries = 0;
        }
    }
}
