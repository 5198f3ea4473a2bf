#pragma once

#include "sigdb/encode/SplitSamples.h"
#include "sigdb/encode/StoreAndFold.h"

#include <QRunnable>
#include <QtGlobal>

#include <vector>

class SamplesBuffer;
class SplitAndStoreStage;

// Job of the row encoder's split-and-store stage: takes a run of signals through every row of the
// sample buffers of one batch, in order, storing after each buffer the lists that have grown
// enough; or, without buffers, stores what the signals hold at the end of the pass and flushes
// their folding levels.
class SplitAndStore : public QRunnable, private SplitSamples::Sink
{
public:
    SplitAndStore(SplitAndStoreStage* stage, int first, int end,
                  std::vector<SamplesBuffer*> buffers, int fromBuffer, qint64 budget);

    void run() override;

    int First() const { return m_first; }
    int End() const { return m_end; }
    // The lists outgrew the budget in the buffer OverflowedAt() (-1: never): nothing of that
    // buffer was kept, the ones before it are done, and the signals' expected bytes were raised to
    // what the rows split so far promise.
    int OverflowedAt() const { return m_overflowedAt; }
    // Buffers of the job (null ones have no rows to split); none for the end-of-pass flush.
    int BufferCount() const { return int(m_buffers.size()); }
    bool IsFlush() const { return m_buffers.empty(); }

private:
    // False when the lists outgrew the budget.
    bool SplitBuffer(SamplesBuffer* buffer);
    void FlushSignals();
    // The lists' entries into the signals' open blocks; returns the bytes the blocks gained since
    // the buffer began.
    qint64 Drain() override;

    SplitAndStoreStage* m_stage;
    int m_first;
    int m_end;
    std::vector<SamplesBuffer*> m_buffers;
    int m_fromBuffer;
    qint64 m_budget;
    int m_overflowedAt = -1;
    quint64 m_endSample = 0;  // end of the buffer being split (0: not known)
};
