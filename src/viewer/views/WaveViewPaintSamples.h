#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <mutex>

class QThread;
class Wave;
class WaveViewPaintSamplesThread;

// Spreads the drawing of a paint pass's waves over one worker thread per ideal thread count, one
// job per wave, first come first served. Lives in the thread that drives the pass, whose event loop
// runs PaintDone; the workers exist from the pass's first job until DeleteThreads.
class WaveViewPaintSamples : public QObject
{
    Q_OBJECT
public:
    static constexpr unsigned long ThreadQuitWaitMs = 1000;

    // workers 0: QThread::idealThreadCount().
    explicit WaveViewPaintSamples(int workers = 0);
    ~WaveViewPaintSamples() override;

    // Starts the workers now, on the calling thread, instead of at the first job.
    void Start();
    void Paint(Wave *wave, bool folded);
    bool IsBusy();
    // Waits (running this thread's events) until every job is done, then stops the workers.
    void DeleteThreads();
    int ThreadCount();
    QStringList ThreadNames();

signals:
    void RunThreads();

public slots:
    void PaintDone(WaveViewPaintSamplesThread *worker);

private:
    struct Job {
        Wave *wave;
        bool folded;
    };
    void CreateThreads();

    int m_workers;
    std::mutex m_mutex;
    QList<WaveViewPaintSamplesThread *> m_idle;
    QList<WaveViewPaintSamplesThread *> m_busy;
    QList<QThread *> m_threads;
    QList<Job> m_pending;
};
