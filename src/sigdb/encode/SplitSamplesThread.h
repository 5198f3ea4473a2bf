#pragma once

#include <QObject>

class AllSignalsListPool;
class JobTracker;
class PipelineStatus;
class QThread;
class SamplesBufferPool;
class SplitSamplesThreadWorker;

// The split stage: its worker in the thread "SplitSamplesThreadWorker", its jobs on the global
// thread pool. Deleting it stops the stage after its running jobs have finished.
class SplitSamplesThread : public QObject
{
    Q_OBJECT
public:
    SplitSamplesThread(SamplesBufferPool* input, AllSignalsListPool* output,
                       const PipelineStatus* status, QObject* parent = nullptr);
    ~SplitSamplesThread() override;

private:
    JobTracker* m_tracker;
    SplitSamplesThreadWorker* m_worker;
    QThread* m_thread;
};
