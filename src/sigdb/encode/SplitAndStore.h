#pragma once

#include "sigdb/encode/SplitSamples.h"
#include "sigdb/encode/StoreAndFold.h"

#include <QRunnable>
#include <QtGlobal>

#include <memory>
#include <vector>

class SamplesBuffer;
class SplitAndStoreStage;

// Job of the row encoder's split-and-store stage: takes a run of signals through every row of the
// sample buffers of one batch, in order, storing after each buffer the lists that have grown
// enough; or, without buffers, stores what the signals hold at the end of the pass and flushes
// their folding levels. One-bit signals come out of plain rows as columns of bits; a run of them
// that has a whole batch takes it signal after signal, writing each block as soon as it is built.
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
    // Whether the buffers from the k-th on begin with a whole batch of plain rows that the run
    // takes in columns (TakeBatch): a run of one-bit signals on bits of their own, each dense or
    // not known yet. *end receives the end of the batch's buffers.
    bool WholeBatchAt(size_t k, size_t* end) const;
    // Takes the batch of the buffers [k, end) signal after signal, in groups whose columns take at
    // most BitColumns::kMostBytes: each signal's values of the batch into its open block, which is
    // written right away. A dense signal then holds its block only while it is built, and never
    // takes back what it took.
    void TakeBatch(size_t k, size_t end);
    // Whether the run's signals change often enough in the buffer's first rows to be taken in
    // columns while some of them have not been through a batch yet (always when all have: the
    // dense ones are known).
    bool LooksDense(const SamplesBuffer* buffer) const;
    void FlushSignals();
    // The lists' entries into the signals' open blocks; returns the bytes the blocks gained since
    // the buffer began.
    qint64 Drain() override;
    // A dense signal comes as a column; the others' changes are few, and cheaper to find row by
    // row.
    bool TakesColumn(int list) const override;
    // A signal known to change in a quarter of the rows or more.
    bool ChangesOften(int list) const override;
    // The columns of the one-bit signals into their open blocks, likewise.
    qint64 TakeColumns(const BitColumns& columns, quint64 firstSample, qint64* entries) override;
    // Counts what the k-th signal's blocks gained since the buffer began, as of now.
    void Count(int k);

    SplitAndStoreStage* m_stage;
    int m_first;
    int m_end;
    std::vector<SamplesBuffer*> m_buffers;
    int m_fromBuffer;
    qint64 m_budget;
    int m_overflowedAt = -1;
    quint64 m_endSample = 0;  // end of the buffer being split (0: not known)
    int m_rows = 0;           // rows of the buffer being split
    // Per signal of the run, the bytes its blocks gained since the buffer began as of its last
    // drain, and their sum.
    std::vector<qint64> m_gained;
    qint64 m_held = 0;
    bool m_oneBitRun = false;  // the run's signals are one bit wide, each on a bit of its own
    std::unique_ptr<BitColumns> m_columns;  // the stage's, while the job runs
};
