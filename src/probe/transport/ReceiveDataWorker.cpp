#include "probe/transport/ReceiveDataWorker.h"

#include "probe/packet/TransferDblBuf.h"
#include "probe/transport/ReceiveShortcut.h"
#include "probe/usb/Driver.h"

void ReceiveDataWorker::DoWork()
{
    auto *driver = static_cast<Driver *>(m_input);
    auto *transfers = static_cast<TransferDblBuf *>(m_output);
    TransferBuf *transfer = nullptr;
    while (!m_stop) {
        // After a failed read, or a transfer handled on the short way, the slot already taken is
        // used again.
        if (!transfer)
            transfer = transfers->GetWriteSlot();
        int length = TransferBuf::Capacity;
        if (driver->Read(transfer->Data(), &length) == 0) {
            transfer->SetLength(qBound(0, (length + 3) & ~3, int(TransferBuf::Capacity)));
            if (m_shortcut->TryHandle(transfer->Data(), transfer->Length()))
                continue;
            m_shortcut->Queued();
            transfers->CommitWrite();
            transfer = nullptr;
        }
    }
    // An empty last transfer ends the decoding stage.
    if (!transfer)
        transfer = transfers->GetWriteSlot();
    transfer->SetLength(0);
    transfer->SetLast();
    m_shortcut->Queued();
    transfers->CommitWrite();
}
