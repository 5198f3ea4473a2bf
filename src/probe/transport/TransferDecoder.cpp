/*
 * Sets up the decode stage by naming its thread and giving the worker the shortcut whose counts it
 * updates around each transfer.
 */
#include "probe/transport/TransferDecoder.h"

#include "probe/transport/TransferDecoderWorker.h"

TransferDecoder::TransferDecoder(ReceiveShortcut *shortcut, QObject *parent)
    : DataTransferEngine(parent), m_shortcut(shortcut)
{
    m_thread.setObjectName("TransferDecoderWorker");
}

DataTransferEngineWorker *TransferDecoder::CreateWorker()
{
    return new TransferDecoderWorker(m_shortcut);
}
