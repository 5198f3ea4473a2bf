/*
 * Sets up the write stage with its thread name and the worker that empties the transmit transfers.
 */
#include "probe/transport/SendData.h"

#include "probe/transport/SendDataWorker.h"

SendData::SendData(QObject *parent) : DataTransferEngine(parent)
{
    m_thread.setObjectName("SendDataWorker");
}

DataTransferEngineWorker *SendData::CreateWorker()
{
    return new SendDataWorker;
}
