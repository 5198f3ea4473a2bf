#include "probe/transport/SendDataWorker.h"

#include "probe/packet/TransferDblBuf.h"
#include "probe/usb/Driver.h"

void SendDataWorker::DoWork()
{
    auto *transfers = static_cast<TransferDblBuf *>(m_input);
    auto *driver = static_cast<Driver *>(m_output);
    // Runs until the encoder's last transfer, which the encoder sends once it is stopping.
    for (;;) {
        TransferBuf *transfer = transfers->GetReadSlot();
        driver->Write(transfer->Data(), transfer->Length());
        // Written or failed, the transfer has left: senders waiting for it may go on.
        transfers->MarkWritten(transfer->PacketsUpTo());
        const bool last = transfer->IsLast();
        transfers->ReleaseRead();
        if (last)
            break;
    }
}
