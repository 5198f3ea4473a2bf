#pragma once

#include <QObject>
#include <QThread>

#include <condition_variable>
#include <mutex>

#include "viewer/panel/refresh/RefreshQueue.h"
#include "viewer/shell/locking/UiFeatures.h"

class WavePanelRefreshTarget;
class WavePanelRefreshWorker;

// The panel's refresh engine: one pass at a time on the thread "WavePanelRefreshWorker"; requests
// during a pass are queued and coalesced; every pass ends with a repaint on the GUI thread.
class WavePanelRefresh : public QObject
{
    Q_OBJECT
public:
    static constexpr unsigned long ThreadQuitWaitMs = 1000;

    explicit WavePanelRefresh(WavePanelRefreshTarget *panel);
    ~WavePanelRefresh() override;

    void RequestRefresh(const int &code);
    std::recursive_mutex &RefreshMutex() { return m_refreshMutex; }
    // Stops accepting requests and drops the queued ones; returns once no pass runs or is handed
    // over, delivering the events posted to the calling thread meanwhile (and running no event
    // loop), so a pass that waits on the GUI thread can end.
    void Stop();
    bool IsBusy();
    QList<int> QueuedCodes() { return m_queue.Codes(); }

signals:
    void RunThread();
    void UiSetLock(UiFeatures feature, bool lock);

private:
    friend class WavePanelRefreshWorker;
    // Worker side: a permit for the next pass, waiting at most timeoutMs.
    bool AcquirePermit(int timeoutMs);
    void ReleasePermit();
    // Ends a pass: the next queued code is handed over, or the engine goes idle.
    void PassEnded();

    RefreshQueue m_queue;
    bool m_busy = false;
    bool m_stopping = false;
    std::mutex m_handOff;
    std::recursive_mutex m_refreshMutex;
    std::mutex m_permitMutex;
    std::condition_variable m_permitCondition;
    int m_permits = 0;
    QThread m_thread;
    WavePanelRefreshWorker *m_worker = nullptr;
};
