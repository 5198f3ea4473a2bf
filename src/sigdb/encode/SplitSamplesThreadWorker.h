#pragma once

#include <QList>
#include <QObject>

class AllSignalsListPool;
class JobTracker;
class PipelineStatus;
class SamplesBufferPool;
class SplitSamples;

// Worker of the split stage; lives in the split thread. Starts one job per published sample
// buffer, at most EncoderThreadCount at a time, and publishes the lists in buffer order.
class SplitSamplesThreadWorker : public QObject
{
    Q_OBJECT
public:
    SplitSamplesThreadWorker(SamplesBufferPool* input, AllSignalsListPool* output,
                             JobTracker* tracker, const PipelineStatus* status);
    ~SplitSamplesThreadWorker() override;

public slots:
    void ReadBufferReady();
    void SplitDone(int inputIndex, int outputIndex);

private:
    // Starts the next published buffer; false when no job could be started for it.
    bool StartJob();
    void StartPending();

    SamplesBufferPool* m_input;
    AllSignalsListPool* m_output;
    JobTracker* m_tracker;
    QList<SplitSamples*> m_idle;
    QList<SplitSamples*> m_busy;
    int m_pending = 0;
};
