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
            transfers->CommitWrite();
            transfer = m_stop ? nullptr : transfers->GetWriteSlot();
        }
        packets->ReleaseRead();
    }
    // The transfer in progress, possibly empty, goes out on stop: it wakes the send stage.
    if (transfer)
        transfers->CommitWrite();
}
