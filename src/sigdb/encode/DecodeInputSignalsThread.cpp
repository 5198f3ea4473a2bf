/*
 * Ties the stage to one object's lifetime: the constructor builds the tracker, the worker that
 * shares it and a thread, then moves the worker over before starting the thread, and the
 * destructor takes them down.
 */
#include "sigdb/encode/DecodeInputSignalsThread.h"

#include "sigdb/encode/DecodeInputSignalsThreadWorker.h"
#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/StageThread.h"

#include <QThread>

DecodeInputSignalsThread::DecodeInputSignalsThread(InputSignalsPool* input, SignalsPool* output,
                                                   const PipelineStatus* status, QObject* parent)
    : QObject(parent)
    , m_tracker(new JobTracker)
    , m_worker(new DecodeInputSignalsThreadWorker(input, output, m_tracker, status))
    , m_thread(new QThread)
{
    m_thread->setObjectName(QStringLiteral("DecodeInputSignalsThreadWorker"));
    m_worker->moveToThread(m_thread);
    m_thread->start(QThread::InheritPriority);
}

DecodeInputSignalsThread::~DecodeInputSignalsThread()
{
    StageThread::Stop(m_thread);
    // The worker's destructor still waits through the tracker, so the tracker goes last.
    delete m_worker;
    delete m_thread;
    delete m_tracker;
}
