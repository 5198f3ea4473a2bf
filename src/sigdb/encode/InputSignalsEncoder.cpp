/*
 * Turns arrays of values into lists of changes and passes them to the store stage of the output.
 * WriteSignalValues checks a call, then Append drops the repeats and writes the rest into the held
 * list or, while the stage has that list, into the signal's waiting bytes. TakeList joins the two
 * and Publish gives the list away at a batch end. FinishSignal and Flush let go of the held lists
 * as they ask the output to store them, and Close stops the store before it finishes the file.
 */
#include "sigdb/encode/InputSignalsEncoder.h"

#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/encode/EncoderOutput.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/format/ValueBytes.h"
#include "sigdb/encode/SignalsPool.h"
#include "sigdb/encode/SignalsPoolItem.h"

#include <cstring>

InputSignalsEncoder::InputSignalsEncoder() = default;

InputSignalsEncoder::~InputSignalsEncoder()
{
    // The output goes first because Open may have given it the empty definition list deleted next.
    DeletePipeline();
    delete m_noDefinitions;
}

int InputSignalsEncoder::Open(bool append)
{
    if (m_output)
        return -1;
    if (!m_definitions) {
        m_noDefinitions = new EncSignalDefinitionList;
        m_definitions = m_noDefinitions;
    }
    m_output = new EncoderOutput;
    const int result = m_output->OpenFile(m_definitions, m_fileName, m_samplesInfo, append);
    m_output->CreateStore(&m_account);
    size_t lastValues = 0;
    // Lays the last values of the signals end to end: byte widths 1, 4 and 2 give offsets 0, 1 and
    // 5 in an array of 7 bytes.
    for (const EncSignalDefinition* definition : m_definitions->GetMap()) {
        Signal signal;
        signal.definition = definition;
        signal.lastValue = lastValues;
        lastValues += size_t(definition->GetByteWidth());
        // The size before the push is the position the signal is about to get. Positions stay
        // right while the vector grows, pointers would not.
        m_index.insert(definition->GetId(), int(m_signals.size()));
        m_signals.push_back(signal);
    }
    m_lastValues.assign(lastValues, 0);
    return result;
}

// The pointer returned stays good until DeletePipeline, as the vector grows only in Open. The
// lookup only reads the hash, so calls for different signals can run at once.
InputSignalsEncoder::Signal* InputSignalsEncoder::Find(int id)
{
    const auto it = m_index.constFind(id);
    return it == m_index.constEnd() ? nullptr : &m_signals[size_t(it.value())];
}

int InputSignalsEncoder::WriteSignalValues(int id, const quint8* values,
                                           const quint64* sampleNumbers, quint32 count)
{
    if (!m_output || m_flushed)
        return -1;
    Signal* signal = Find(id);
    if (!signal || (count > 0 && (!values || !sampleNumbers)) || signal->finished)
        return -1;
    // The whole call is checked before any value is stored, starting from the last sample of the
    // call before. Equal sample numbers pass.
    quint64 previous = signal->lastSample;
    for (quint32 i = 0; i < count; ++i) {
        if (sampleNumbers[i] > SdfFormat::kSampleMask || sampleNumbers[i] < previous)
            return -1;
        previous = sampleNumbers[i];
    }
    const size_t byteWidth = size_t(signal->definition->GetByteWidth());
    const size_t elementSize = byteWidth + EncSignalValueBase::kTimeWordSize;
    for (quint32 done = 0; done < count;) {
        // A part ends where the batch ends: with 1000 values already in the batch, a call of 100
        // is split into 24 and 76.
        const quint32 part = qMin(count - done, kBatchValues - signal->inBatch);
        if (signal->held || TakeList(signal, false)) {
            SignalsPoolItem* list = signal->held;
            // Room is reserved for the whole part, but only the entries left after dropping
            // repeats are committed.
            quint8* out = list->Reserve(int(part));
            list->CommitFilled(int(Append(signal, values + done * byteWidth, sampleNumbers + done, part, out)));
        } else {
            std::vector<quint8>& waiting = signal->waiting;
            // Same scheme without the list: grow for the worst case, then cut back to the entries
            // added.
            const size_t at = waiting.size();
            waiting.resize(at + part * elementSize);
            const quint32 added = Append(signal, values + done * byteWidth, sampleNumbers + done, part,
                                         waiting.data() + at);
            waiting.resize(at + added * elementSize);
        }
        done += part;
        signal->inBatch += part;
        if (signal->inBatch == kBatchValues) {
            // The end of a batch: a list of a block's changes goes to the stage.
            signal->inBatch = 0;
            // The changes are in one place only, since TakeList empties the waiting bytes whenever
            // it sets held.
            const size_t changes = signal->held ? size_t(signal->held->Count())
                                                : signal->waiting.size() / elementSize;
            if (changes >= size_t(SignalsPoolItem::kPublishThreshold)) {
                // Waiting for the stage here keeps the waiting bytes bounded when the stage falls
                // behind.
                if (!signal->held)
                    TakeList(signal, true);
                Publish(signal);
            }
        }
    }
    // This is the last sample handed in, even when its value was a repeat and left no entry.
    signal->lastSample = previous;
    return m_output->Result();
}

bool InputSignalsEncoder::TakeList(Signal* signal, bool wait)
{
    SignalsPool* pool = m_output->Pool();
    const int id = signal->definition->GetId();
    // On first use the pool is asked for the item by definition before anything addresses it by
    // id.
    if (!signal->created) {
        signal->created = true;
        pool->ItemFor(signal->definition);
        pool->GetWriteBuffer(id);
    } else if (wait) {
        pool->GetWriteBuffer(id);
    } else if (!pool->TryGetWriteBuffer(id)) {
        return false;
    }
    signal->held = pool->Item(id);
    // The waiting changes go in before the caller appends newer ones, which keeps the entries in
    // sample order.
    if (!signal->waiting.empty()) {
        const int entries = int(signal->waiting.size() / size_t(signal->held->ElementSize()));
        std::memcpy(signal->held->Reserve(entries), signal->waiting.data(), signal->waiting.size());
        signal->held->CommitFilled(entries);
        signal->waiting.clear();
    }
    return true;
}

// Once released, the list may be in use by the stage, so held is cleared and the next write has to
// take it again.
void InputSignalsEncoder::Publish(Signal* signal)
{
    m_output->Pool()->ReleaseWriteBuffer(signal->definition->GetId());
    signal->held = nullptr;
}

// Compares each value with the last one kept, through a pointer that moves along the caller's
// array, so nothing is copied for the comparison. After a last value of 5, the inputs 5, 7, 7, 5
// give two entries, 7 and 5. The first value of a signal has nothing to compare with and is always
// an entry.
quint32 InputSignalsEncoder::Append(Signal* signal, const quint8* values,
                                    const quint64* sampleNumbers, quint32 count, quint8* out)
{
    const size_t byteWidth = size_t(signal->definition->GetByteWidth());
    const size_t elementSize = byteWidth + EncSignalValueBase::kTimeWordSize;
    quint8* last = m_lastValues.data() + signal->lastValue;
    const quint8* kept = signal->hasLast ? last : nullptr;
    quint32 added = 0;
    for (quint32 i = 0; i < count; ++i) {
        const quint8* value = values + i * byteWidth;
        if (kept && ValueBytes::Equal(kept, value, byteWidth))
            continue;
        const quint64 word = (sampleNumbers[i] & SdfFormat::kSampleMask) | EncSignalValueBase::kPresentFlag;
        std::memcpy(out, &word, sizeof word);
        ValueBytes::Copy(out + EncSignalValueBase::kTimeWordSize, value, byteWidth);
        out += elementSize;
        ++added;
        kept = value;
    }
    // The caller's array is only good for this call, so the last value kept is copied out. When
    // all were repeats, kept still points at the saved value and nothing changes.
    if (kept && kept != last) {
        ValueBytes::Copy(last, kept, byteWidth);
        signal->hasLast = true;
    }
    return added;
}

int InputSignalsEncoder::FinishSignal(int id)
{
    Signal* signal = m_output && !m_flushed ? Find(id) : nullptr;
    if (!signal)
        return -1;
    if (signal->finished)
        return m_output->Result();
    signal->finished = true;
    // Its list goes to the store stage with what waits here; the stage frees it.
    if (!signal->waiting.empty())
        TakeList(signal, true);
    // A held list is not released through Publish here; it is still taken for writing when the
    // output is called.
    signal->held = nullptr;
    return m_output->FinishSignal(id, &m_aborted);
}

int InputSignalsEncoder::Flush()
{
    if (!m_output)
        return -1;
    if (m_flushed)
        return m_output->Result();
    // Set first, so that later writes and FinishSignal calls are refused and a second Flush only
    // returns the result.
    m_flushed = true;
    // The lists held here are stored by the end of the pass, with every signal's levels.
    QVector<int> held;
    for (Signal& signal : m_signals) {
        if (!signal.waiting.empty())
            TakeList(&signal, true);
        // Signals already finished have neither waiting changes nor a held list, so they are not
        // named again.
        if (signal.held)
            held.append(signal.definition->GetId());
        signal.held = nullptr;
    }
    return m_output->FinishStore(held, &m_aborted);
}

int InputSignalsEncoder::Close(const SdfCloseOptions* options)
{
    if (!m_output)
        return -1;
    m_output->StopStore();
    const int result = m_output->Finish(options);
    // The result was saved above because the output is deleted here.
    DeletePipeline();
    return result;
}

void InputSignalsEncoder::DeletePipeline()
{
    delete m_output;
    // The null pointer makes later calls return -1 and lets the destructor run after Close without
    // a second delete.
    m_output = nullptr;
    m_signals.clear();
    m_index.clear();
}
