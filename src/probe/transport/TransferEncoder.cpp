/*
 * Names the encoder's thread and supplies its worker, which gets the same packer the directly
 * packing senders use.
 */
#include "probe/transport/TransferEncoder.h"

#include "probe/transport/TransferEncoderWorker.h"

TransferEncoder::TransferEncoder(TransmitPacker *packer, QObject *parent)
    : DataTransferEngine(parent), m_packer(packer)
{
    m_thread.setObjectName("TransferEncoderWorker");
}

DataTransferEngineWorker *TransferEncoder::CreateWorker()
{
    return new TransferEncoderWorker(m_packer);
}
