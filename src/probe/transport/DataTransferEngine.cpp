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
    connect(this, &DataTransferEngine::DoWork, m_worker, &DataTransferEngineWorker::DoWork);
    connect(this, &DataTransferEngine::DoShutDown, m_worker, &DataTransferEngineWorker::ShutDown);
    connect(m_worker, &DataTransferEngineWorker::Log, this, &DataTransferEngine::Log, Qt::DirectConnection);
    m_thread.start();
    emit DoWork();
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
