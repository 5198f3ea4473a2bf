#include "probe/transport/TransferEncoderWorker.h"

#include "probe/packet/PacketDblBuf.h"
#include "probe/packet/TransferDblBuf.h"

void TransferEncoderWorker::DoWork()
{
    auto *packets = static_cast<PacketDblBuf *>(m_input);
    auto *transfers = static_cast<TransferDblBuf *>(m_output);
    TransferBuf *transfer = transfers->GetWriteSlot();
    // Ready packets packed so far: each transfer carries the count, so that the sending stage can
    // tell how far the transmit packets have gone out.
    quint64 packed = 0;
    while (!m_stop) {
        PacketBuf *packet = packets->GetReadSlot();
        bool send = false;
        if (packet->IsReady()) {
            transfer->AppendPacket(packet->Data());
            ++packed;
            send = packet->IsFlush() || transfer->IsFull();
        } else {
            send = transfer->IsFull();
        }
        if (send || m_stop) {
            const bool last = m_stop;
            if (last)
                transfer->SetLast();
            transfer->SetPacketsUpTo(packed);
            transfers->CommitWrite();
            transfer = last ? nullptr : transfers->GetWriteSlot();
        }
        packets->ReleaseRead();
    }
    // The transfer in progress, possibly empty, goes out on stop as the last: it ends the send
    // stage.
    if (transfer) {
        transfer->SetLast();
        transfer->SetPacketsUpTo(packed);
        transfers->CommitWrite();
    }
}
