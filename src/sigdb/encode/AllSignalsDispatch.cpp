/*
 * A reusable thread pool job that appends one change list to another. Append does the copying and
 * is also called directly by the worker for small lists; run() wraps it with the completion report
 * through Done and the tracker.
 */
#include "sigdb/encode/AllSignalsDispatch.h"

#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/encode/SignalsPoolItem.h"

#include <cstring>

AllSignalsDispatch::AllSignalsDispatch(JobTracker* tracker, const PipelineStatus* status,
                                       QObject* parent)
    : QObject(parent)
    , m_tracker(tracker)
    , m_status(status)
{
    // The worker starts the same job again for later lists and deletes it itself, so the pool must
    // not.
    setAutoDelete(false);
}

void AllSignalsDispatch::Append(const SignalList* input, SignalList* output)
{
    const ElementBuffer& entries = input->Entries();
    const int elementSize = entries.GetElementSize();
    const int valueSize = entries.GetValueSize();
    const quint8* first = entries.Start();
    int count = entries.Count();
    if (count == 0 || !SignalList::IsPresent(first))
        return;
    const quint8* previous = output->PreviousSlot();
    // The first 8 bytes of an element stay out of the comparison. With 5 as the last value, an
    // input of 5, 7 appends only 7.
    if (previous && std::memcmp(previous + 8, first + 8, size_t(valueSize)) == 0) {
        first += elementSize;
        --count;
    }
    if (count == 0)
        return;
    quint8* slot = output->Reserve(count);
    std::memcpy(slot, first, size_t(count) * size_t(elementSize));
    output->CommitFilled(count);
}

void AllSignalsDispatch::run()
{
    JobTracker::Enter();
    // After a failure the copy is skipped, but Done is still emitted, since the worker waits for
    // it.
    if (!m_status || !m_status->Failed())
        Append(m_input, m_output);
    // Once Done is emitted the worker may already be reusing this job, so no member is read after
    // that.
    JobTracker* tracker = m_tracker;
    tracker->Sync();
    emit Done(this);
    tracker->Finished();
}
