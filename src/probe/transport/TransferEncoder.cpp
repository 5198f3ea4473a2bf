#include "probe/transport/TransferEncoder.h"

#include "probe/transport/TransferEncoderWorker.h"

TransferEncoder::TransferEncoder(QObject *parent) : DataTransferEngine(parent)
{
    m_thread.setObjectName("TransferEncoderWorker");
}

DataTransferEngineWorker *TransferEncoder::CreateWorker()
{
    return new TransferEncoderWorker;
}
