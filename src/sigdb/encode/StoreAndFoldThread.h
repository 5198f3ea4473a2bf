#pragma once

#include "sigdb/encode/CountingSemaphore.h"

#include <QObject>
#include <QVector>

#include <atomic>

class JobTracker;
class MemoryAccount;
class PipelineStatus;
class QThread;
class SdfFileWriter;
class SignalsPool;
class StoreAndFoldThreadWorker;

// The store-and-fold stage: its worker in the thread "StoreAndFoldThreadWorker", its jobs on the
// global thread pool. Deleting it stops the stage after its running jobs have finished.
class StoreAndFoldThread : public QObject
{
    Q_OBJECT
public:
    // The jobs' block buffers and levels report to the account when one is given.
    StoreAndFoldThread(SdfFileWriter* writer, SignalsPool* pool, int level,
                       PipelineStatus* status, MemoryAccount* account = nullptr,
                       QObject* parent = nullptr);
    ~StoreAndFoldThread() override;

    // Lets the folding levels of one signal write what they hold and frees them; returns when
    // that is done. Call only once the signal's item is free and gets no more values.
    void FinishSignal(int id);
    // StoreAndFoldThreadWorker::FinishAll, and returns when it is done. Call only once no item is
    // published and the held ones get no more values.
    void FinishAll(const QVector<int>& held, const std::atomic<bool>* aborted);

signals:
    void StartFinishSignal(int id);
    void StartFinishAll();

public slots:
    void FlushDone();

private:
    JobTracker* m_tracker;
    StoreAndFoldThreadWorker* m_worker;
    QThread* m_thread;
    // Released by the worker's FlushDone(), which reaches this object directly so that the wait
    // works from a thread without an event loop.
    CountingSemaphore m_flushDone;
};
