#include "probe/transport/TransferDecoder.h"

#include "probe/transport/TransferDecoderWorker.h"

TransferDecoder::TransferDecoder(QObject *parent) : DataTransferEngine(parent)
{
    m_thread.setObjectName("TransferDecoderWorker");
}

DataTransferEngineWorker *TransferDecoder::CreateWorker()
{
    return new TransferDecoderWorker;
}
