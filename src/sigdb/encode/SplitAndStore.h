#pragma once

#include <QRunnable>
#include <QtGlobal>

class SamplesBuffer;
class SplitAndStoreStage;

// Job of the row encoder's split-and-store stage: takes a run of signals through every row of one
// sample buffer and stores the lists that have grown enough; or, without a buffer, stores what the
// signals hold at the end of the pass and flushes their folding levels.
class SplitAndStore : public QRunnable
{
public:
    SplitAndStore(SplitAndStoreStage* stage, int first, int end, SamplesBuffer* buffer,
                  qint64 budget);

    void run() override;

    int First() const { return m_first; }
    int End() const { return m_end; }
    // The lists outgrew the budget: nothing of the buffer was kept, the signals' expected bytes
    // were raised to what the rows split so far promise.
    bool Overflowed() const { return m_overflowed; }

private:
    void SplitBuffer();
    void FlushSignals();

    SplitAndStoreStage* m_stage;
    int m_first;
    int m_end;
    SamplesBuffer* m_buffer;
    qint64 m_budget;
    bool m_overflowed = false;
};
