#include "probe/transport/ReceiveData.h"

#include "probe/transport/ReceiveDataWorker.h"

ReceiveData::ReceiveData(QObject *parent) : DataTransferEngine(parent)
{
    m_thread.setObjectName("ReceiveDataWorker");
}

DataTransferEngineWorker *ReceiveData::CreateWorker()
{
    return new ReceiveDataWorker;
}
