#include "viewer/views/WaveViewPaintSamples.h"

#include <QCoreApplication>
#include <QThread>

#include "viewer/views/WaveViewPaintSamplesThread.h"

WaveViewPaintSamples::WaveViewPaintSamples(int workers)
    : m_workers(workers > 0 ? workers : qMax(1, QThread::idealThreadCount()))
{
}

WaveViewPaintSamples::~WaveViewPaintSamples()
{
    DeleteThreads();
}

void WaveViewPaintSamples::CreateThreads()
{
    for (int i = 0; i < m_workers; ++i) {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("WaveViewPaintSamplesThread %1").arg(i));
        auto *worker = new WaveViewPaintSamplesThread;
        worker->setObjectName(QStringLiteral("WaveViewPaintSamplesWorker %1").arg(i));
        worker->moveToThread(thread);
        m_idle.append(worker);
        m_threads.append(thread);
        connect(this, &WaveViewPaintSamples::RunThreads, worker, &WaveViewPaintSamplesThread::run);
        connect(worker, &WaveViewPaintSamplesThread::Done, this, &WaveViewPaintSamples::PaintDone);
        thread->start(QThread::InheritPriority);
    }
    emit RunThreads();
}

void WaveViewPaintSamples::Start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_threads.isEmpty())
        CreateThreads();
}

void WaveViewPaintSamples::Paint(Wave *wave, bool folded)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_threads.isEmpty())
        CreateThreads();
    if (m_idle.isEmpty()) {
        m_pending.append(Job{wave, folded});
        return;
    }
    WaveViewPaintSamplesThread *worker = m_idle.takeFirst();
    m_busy.append(worker);
    worker->Assign(wave, folded);
}

bool WaveViewPaintSamples::IsBusy()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_busy.isEmpty() || !m_pending.isEmpty();
}

int WaveViewPaintSamples::ThreadCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_threads.size();
}

QStringList WaveViewPaintSamples::ThreadNames()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList names;
    for (QThread *thread : m_threads)
        names << thread->objectName();
    return names;
}

void WaveViewPaintSamples::PaintDone(WaveViewPaintSamplesThread *worker)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pending.isEmpty()) {
        m_busy.removeOne(worker);
        m_idle.append(worker);
        return;
    }
    const Job job = m_pending.takeFirst();
    worker->Assign(job.wave, job.folded);
}

void WaveViewPaintSamples::DeleteThreads()
{
    while (IsBusy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (WaveViewPaintSamplesThread *worker : m_idle)
        worker->StopWorker();
    while (!m_threads.isEmpty()) {
        QThread *thread = m_threads.takeFirst();
        if (thread->isRunning()) {
            thread->quit();
            if (!thread->wait(ThreadQuitWaitMs)) {
                thread->terminate();
                thread->wait(ThreadQuitWaitMs);
            }
        }
        delete thread;
    }
    // Deleted once their threads ended: a run call still starting cannot touch a freed worker.
    qDeleteAll(m_idle);
    m_idle.clear();
}
