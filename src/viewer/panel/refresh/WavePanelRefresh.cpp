#include "viewer/panel/refresh/WavePanelRefresh.h"

#include <QCoreApplication>

#include <chrono>

#include "viewer/panel/refresh/WavePanelRefreshWorker.h"

#include "foundation/app/DeliverPostedEventsUntil.h"

WavePanelRefresh::WavePanelRefresh(WavePanelRefreshTarget *panel)
{
    m_thread.setObjectName(QStringLiteral("WavePanelRefreshWorker"));
    m_worker = new WavePanelRefreshWorker(this, panel);
    m_worker->moveToThread(&m_thread);
    connect(this, &WavePanelRefresh::RunThread, m_worker, &WavePanelRefreshWorker::Run);
    connect(m_worker, &WavePanelRefreshWorker::UiSetLock, this, &WavePanelRefresh::UiSetLock, Qt::DirectConnection);
    m_thread.start(QThread::InheritPriority);
    emit RunThread();
}

WavePanelRefresh::~WavePanelRefresh()
{
    if (m_worker != nullptr) {
        m_worker->RequestStop();
        ReleasePermit();
        // The loop may not have been entered yet (Run still queued): then quitting the thread ends it.
        while (m_thread.isRunning() && !m_worker->LoopEnded()) {
            if (m_thread.wait(1))
                break;
        }
        m_thread.quit();
        if (!m_thread.wait(ThreadQuitWaitMs)) {
            m_thread.terminate();
            m_thread.wait(ThreadQuitWaitMs);
        }
        delete m_worker;
        m_worker = nullptr;
    }
}

void WavePanelRefresh::RequestRefresh(const int &code)
{
    std::lock_guard<std::mutex> lock(m_handOff);
    if (m_stopping)
        return;
    if (m_busy) {
        m_queue.Add(code);
        return;
    }
    m_busy = true;
    m_worker->SetCurrentCode(code);
    ReleasePermit();
}

void WavePanelRefresh::PassEnded()
{
    std::lock_guard<std::mutex> lock(m_handOff);
    if (m_queue.IsEmpty()) {
        m_busy = false;
        return;
    }
    m_worker->SetCurrentCode(m_queue.TakeFirst());
    ReleasePermit();
}

bool WavePanelRefresh::IsBusy()
{
    std::lock_guard<std::mutex> lock(m_handOff);
    return m_busy;
}

void WavePanelRefresh::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_handOff);
        m_stopping = true;
        m_queue.Clear();
    }
    // A pass already handed over still runs; it may wait on this thread (GUI requests), which are
    // delivered while waiting for it. No event loop runs: the panel stops as its window goes, from
    // inside a destructor.
    DeliverPostedEventsUntil([this] { return !IsBusy(); });
}

bool WavePanelRefresh::AcquirePermit(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_permitMutex);
    if (!m_permitCondition.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_permits > 0; }))
        return false;
    --m_permits;
    return true;
}

void WavePanelRefresh::ReleasePermit()
{
    std::lock_guard<std::mutex> lock(m_permitMutex);
    ++m_permits;
    m_permitCondition.notify_one();
}
