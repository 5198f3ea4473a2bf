#pragma once

#include <QObject>

class DecodeInputSignalsThreadWorker;
class InputSignalsPool;
class JobTracker;
class PipelineStatus;
class QThread;
class SignalsPool;

// The decoding stage: its worker in the thread "DecodeInputSignalsThreadWorker", its jobs on the
// global thread pool. Deleting it stops the stage after its running jobs have finished.
class DecodeInputSignalsThread : public QObject
{
    Q_OBJECT
public:
    DecodeInputSignalsThread(InputSignalsPool* input, SignalsPool* output,
                             const PipelineStatus* status, QObject* parent = nullptr);
    ~DecodeInputSignalsThread() override;

private:
    JobTracker* m_tracker;
    DecodeInputSignalsThreadWorker* m_worker;
    QThread* m_thread;
};
