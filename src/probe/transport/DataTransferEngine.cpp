#include "probe/transport/DataTransferEngine.h"

#include "probe/transport/DataTransferEngineWorker.h"
#include "probe/transport/ThreadShutdown.h"

DataTransferEngine::DataTransferEngine(QObject *parent) : QObject(parent)
{
    m_thread.setObjectName("DataTransferEngineWorker");
}

DataTransferEngine::~DataTransferEngine()
{
    StopThread();
}

DataTransferEngineWorker *DataTransferEngine::CreateWorker()
{
    return new DataTransferEngineWorker;
}

void DataTransferEngine::Start(BufBase *input, BufBase *output)
{
    m_worker = CreateWorker();
    m_worker->SetEndpoints(input, output);
    m_worker->moveToThread(&m_thread);
    connect(this, &DataTransferEngine::DoShutDown, m_worker, &DataTransferEngineWorker::ShutDown);
    connect(m_worker, &DataTransferEngineWorker::Log, this, &DataTransferEngine::Log, Qt::DirectConnection);
    // The loop starts as the thread starts, before its event loop: a stop that comes at once
    // must still find the loop run (an event posted to a thread quit before its event loop ran
    // would never be delivered).
    connect(&m_thread, &QThread::started, m_worker, &DataTransferEngineWorker::DoWork, Qt::DirectConnection);
    m_thread.start();
}

void DataTransferEngine::RequestStop()
{
    if (m_worker)
        m_worker->ShutDown();
}

bool DataTransferEngine::StopThread()
{
    const bool clean = ThreadShutdown::Stop(m_thread);
    delete m_worker;
    m_worker = nullptr;
    return clean;
}
