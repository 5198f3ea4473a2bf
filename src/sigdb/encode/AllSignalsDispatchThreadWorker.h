#pragma once

#include <QList>
#include <QObject>

class AllSignalsDispatch;
class AllSignalsList;
class AllSignalsListPool;
class JobTracker;
class PipelineStatus;
class QThread;
class SignalList;
class SignalsPoolItem;
class SignalsPool;

// Worker of the dispatch stage; lives in the dispatch thread. Takes the split lists in buffer
// order and appends each signal's changes to its item, signals in parallel.
class AllSignalsDispatchThreadWorker : public QObject
{
    Q_OBJECT
public:
    AllSignalsDispatchThreadWorker(AllSignalsListPool* input, SignalsPool* output,
                                   JobTracker* tracker, const PipelineStatus* status);
    ~AllSignalsDispatchThreadWorker() override;

signals:
    void InitThreadDone();
    void DeinitThreadDone();

public slots:
    void InitThread();
    void DeinitThread(QThread* caller);
    void ReadBufferReady();
    void DispatchDone(AllSignalsDispatch* job);

private:
    void StartList();
    void DispatchMore();
    void FinishList();
    // Publishes the item, or gives it back while it holds too few values to be worth storing.
    void HandOver(int id, SignalsPoolItem* item);

    AllSignalsListPool* m_input;
    SignalsPool* m_output;
    JobTracker* m_tracker;
    const PipelineStatus* m_status;
    QList<AllSignalsDispatch*> m_idle;
    QList<AllSignalsDispatch*> m_busy;
    int m_readIndex = -1;
    AllSignalsList* m_list = nullptr;
    SignalList* m_next = nullptr;
    bool m_active = false;
    bool m_allStarted = false;
    int m_pending = 0;
};
