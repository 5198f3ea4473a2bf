#pragma once

#include "sigdb/encode/CountingSemaphore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QVector>

#include <atomic>
#include <mutex>

class JobTracker;
class MemoryAccount;
class PipelineStatus;
class SdfFileWriter;
class SignalsPool;
class StoreAndFold;

// Worker of the store-and-fold stage; lives in the dispatcher thread. Runs one job per published
// signal item, at most EncoderThreadCount at a time, and finishes the signals at the end.
class StoreAndFoldThreadWorker : public QObject
{
    Q_OBJECT
public:
    StoreAndFoldThreadWorker(SdfFileWriter* writer, SignalsPool* pool, int level,
                             JobTracker* tracker, PipelineStatus* status,
                             MemoryAccount* account = nullptr);
    ~StoreAndFoldThreadWorker() override;

    StoreAndFold* Job(int id) const { return m_jobs.value(id, nullptr); }
    // What the next FinishAll finishes, set by the thread that asks for it: the call reaches the
    // worker through Qt's event queue, which the thread sanitizer cannot see, so the lists and
    // the arguments are handed over under a lock of their own.
    void SetFinishAll(const QVector<int>& held, const std::atomic<bool>* aborted);

signals:
    void StartStoreAndFold(int id);
    void FlushDone();

public slots:
    void ReadBufferReady(int id);
    void RunStoreAndFold(int id);
    void Done(int id);
    // The signal gets no more values (its item is free): its folding levels write what they hold
    // and its job goes, with the storage of its levels.
    void FinishSignal(int id);
    // The end of the writing pass, when no published item is left: the items of `held` (kept by
    // their writer, unpublished) are stored as blocks, every signal's folding levels write what
    // they hold, and the jobs go. The signals are shared out among the pool's threads, each
    // finishing its share one signal after the other, so that only the signals being finished
    // hold the storage of their levels. Stops early once *aborted is true. (held and aborted
    // from SetFinishAll.)
    void FinishAll();

private:
    SdfFileWriter* m_writer;
    SignalsPool* m_pool;
    int m_level;
    JobTracker* m_tracker;
    PipelineStatus* m_status;
    MemoryAccount* m_account;
    QHash<int, StoreAndFold*> m_jobs;
    QList<int> m_waiting;
    CountingSemaphore m_slots;
    std::mutex m_finishMutex;
    QVector<int> m_finishHeld;
    const std::atomic<bool>* m_finishAborted = nullptr;
};
