#pragma once

#include "sigdb/encode/CountingSemaphore.h"

#include <QObject>

class AllSignalsDispatchThreadWorker;
class AllSignalsListPool;
class JobTracker;
class PipelineStatus;
class QThread;
class SignalsPool;

// The dispatch stage: its worker in the thread "AllSignalsDispatchThreadWorker", its jobs on the
// global thread pool. The worker creates and deletes its jobs in its own thread; construction and
// destruction wait for those hand-shakes.
class AllSignalsDispatchThread : public QObject
{
    Q_OBJECT
public:
    AllSignalsDispatchThread(AllSignalsListPool* input, SignalsPool* output,
                             const PipelineStatus* status, QObject* parent = nullptr);
    ~AllSignalsDispatchThread() override;

signals:
    void InitThread();
    void DeinitThread(QThread* caller);

public slots:
    void InitThreadDone();
    void DeinitThreadDone();

private:
    JobTracker* m_tracker;
    AllSignalsDispatchThreadWorker* m_worker;
    QThread* m_thread;
    // Released by the worker's hand-shake signals, which reach this object directly so that the
    // wait works from a thread without an event loop.
    CountingSemaphore m_initDone;
    CountingSemaphore m_deinitDone;
};
