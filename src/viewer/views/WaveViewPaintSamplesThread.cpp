/*
 * Runs one painting worker with a single job slot: Assign fills it, run empties it, draws unlocked
 * and emits Done. One condition variable carries job, stop and end, hence notify_all throughout.
 */
#include "viewer/views/WaveViewPaintSamplesThread.h"

#include "viewer/views/Wave.h"

// The slot holds one job, so a second call before run has taken the first replaces it.
void WaveViewPaintSamplesThread::Assign(Wave *wave, bool folded)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wave = wave;
    m_folded = folded;
    m_jobPending = true;
    m_wake.notify_all();
}

void WaveViewPaintSamplesThread::StopWorker()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_stop = true;
    m_wake.notify_all();
    // A worker whose run never began (its thread never ran the queued call) has nothing to leave.
    if (!m_running)
        return;
    m_wake.wait(lock, [this] { return m_ended; });
}

void WaveViewPaintSamplesThread::run()
{
    {
        // Checking the stop and setting m_running under one lock lets StopWorker either prevent
        // the loop or wait for its end.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop)
            return;
        m_running = true;
    }
    for (;;) {
        Wave *wave = nullptr;
        bool folded = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_jobPending || m_stop; });
            // A job already assigned is still drawn before the worker leaves.
            if (!m_jobPending && m_stop) {
                m_ended = true;
                m_wake.notify_all();
                return;
            }
            wave = m_wave;
            folded = m_folded;
            m_jobPending = false;
        }
        if (wave->Draws())
            wave->Draw(folded);
        wave->CacheImage();
        wave->SetNeedsRepaint(true);
        // Emitted without the mutex, so a directly connected slot may call Assign.
        emit Done(this);
    }
}
