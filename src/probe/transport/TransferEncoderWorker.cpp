#include "probe/transport/TransferEncoderWorker.h"

#include "probe/packet/PacketDblBuf.h"
#include "probe/packet/TransferDblBuf.h"

void TransferEncoderWorker::DoWork()
{
    auto *packets = static_cast<PacketDblBuf *>(m_input);
    auto *transfers = static_cast<TransferDblBuf *>(m_output);
    TransferBuf *transfer = transfers->GetWriteSlot();
    while (!m_stop) {
        PacketBuf *packet = packets->GetReadSlot();
        bool send = false;
        if (packet->IsReady()) {
            transfer->AppendPacket(packet->Data());
            send = packet->IsFlush() || transfer->IsFull();
        } else {
            send = transfer->IsFull();
        }
        if (send || m_stop) {
            const bool last = m_stop;
            if (last)
                transfer->SetLast();
            transfers->CommitWrite();
            transfer = last ? nullptr : transfers->GetWriteSlot();
        }
        packets->ReleaseRead();
    }
    // The transfer in progress, possibly empty, goes out on stop as the last: it ends the send
    // stage.
    if (transfer) {
        transfer->SetLast();
        transfers->CommitWrite();
    }
}
