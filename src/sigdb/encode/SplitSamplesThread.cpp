/*
 * Runs the split stage's worker on an event loop of its own, so its slots stay off the thread that
 * builds the stage.
 */
#include "sigdb/encode/SplitSamplesThread.h"

#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/SplitSamplesThreadWorker.h"
#include "sigdb/encode/StageThread.h"

#include <QThread>

SplitSamplesThread::SplitSamplesThread(SamplesBufferPool* input, AllSignalsListPool* output,
                                       const PipelineStatus* status, QObject* parent)
    : QObject(parent)
    , m_tracker(new JobTracker)
    , m_worker(new SplitSamplesThreadWorker(input, output, m_tracker, status))
    , m_thread(new QThread)
{
    m_thread->setObjectName(QStringLiteral("SplitSamplesThreadWorker"));
    m_worker->moveToThread(m_thread);
    m_thread->start(QThread::InheritPriority);
}

SplitSamplesThread::~SplitSamplesThread()
{
    StageThread::Stop(m_thread);
    delete m_worker;
    delete m_thread;
    // Goes last, because the worker's destructor still cancels jobs and waits through the tracker.
    delete m_tracker;
}
