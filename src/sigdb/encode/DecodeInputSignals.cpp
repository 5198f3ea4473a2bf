/*
 * A pool job that copies one signal's input entries to an output item, dropping each entry whose
 * value repeats the one before it, across batches too. After a failure it skips the copying but
 * still signals completion.
 */
#include "sigdb/encode/DecodeInputSignals.h"

#include "sigdb/encode/InputSignalList.h"
#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/encode/SignalsPoolItem.h"

#include <cstring>

DecodeInputSignals::DecodeInputSignals(JobTracker* tracker, const PipelineStatus* status,
                                       QObject* parent)
    : QObject(parent)
    , m_tracker(tracker)
    , m_status(status)
{
    // The thread pool must not delete the job after run(); its lifetime stays with its owner.
    setAutoDelete(false);
}

void DecodeInputSignals::Decode(InputSignalList* input, SignalsPoolItem* output)
{
    const int elementSize = input->ElementSize();
    const size_t valueSize = size_t(input->ValueSize());
    const int count = input->Count();
    const quint8* entry = input->Entries().Start();
    // The value before the first one: the saved last value of the batch before, if any.
    const quint8* previous = input->HasPrevious() ? input->PreviousValue() : nullptr;
    quint8* out = output->Reserve(count);
    int kept = 0;
    for (int i = 0; i < count && SignalList::IsPresent(entry); ++i, entry += elementSize) {
        // Compares past the 8-byte sample, so time is ignored: after a saved 0, values 0, 1, 1, 0
        // keep only the second and fourth.
        if (previous && std::memcmp(previous + 8, entry + 8, valueSize) == 0) {
            previous = entry;
            continue;
        }
        std::memcpy(out, entry, size_t(elementSize));
        out += elementSize;
        ++kept;
        previous = entry;
    }
    output->CommitFilled(kept);
    // Without new entries, previous is still null or the saved value itself, so nothing is copied.
    if (previous && previous != input->PreviousValue())
        input->SetPreviousFrom(previous);
}

void DecodeInputSignals::run()
{
    JobTracker::Enter();
    if (!m_status || !m_status->Failed())
        Decode(m_input, m_output);
    // Taken before Done is emitted, so that no member is read afterwards, when a receiver may have
    // reused the job.
    JobTracker* tracker = m_tracker;
    tracker->Sync();
    emit Done(this);
    tracker->Finished();
}
