#include "probe/transport/SendDataWorker.h"

#include "probe/packet/TransferDblBuf.h"
#include "probe/usb/Driver.h"

void SendDataWorker::DoWork()
{
    auto *transfers = static_cast<TransferDblBuf *>(m_input);
    auto *driver = static_cast<Driver *>(m_output);
    while (!m_stop) {
        TransferBuf *transfer = transfers->GetReadSlot();
        driver->Write(transfer->Data(), transfer->Length());
        transfers->ReleaseRead();
    }
}
