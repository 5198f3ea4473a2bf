#include "probe/transport/TransferDecoderWorker.h"

#include "probe/packet/PacketDblBuf.h"
#include "probe/packet/PacketType.h"
#include "probe/packet/TransferDblBuf.h"

#include <cstring>

void TransferDecoderWorker::DoWork()
{
    auto *transfers = static_cast<TransferDblBuf *>(m_input);
    auto *packets = static_cast<PacketDblBuf *>(m_output);
    // Runs until the receive stage's last transfer; once stopping, transfers are passed over.
    for (;;) {
        TransferBuf *transfer = transfers->GetReadSlot();
        const bool last = transfer->IsLast();
        const int length = transfer->Length();
        int offset = 0;
        while (offset < length && !m_stop) {
            const int remaining = length - offset;
            if (remaining < PacketBytes) {
                // The bytes after the data would pass on as part of a packet: drop the tail.
                emit Log(QString("Received a USB transfer of %1 bytes that does not end on a whole packet; "
                                 "its last %2 bytes were dropped.")
                             .arg(length)
                             .arg(remaining),
                         2, false);
                break;
            }
            PacketBuf *packet = packets->GetWriteSlot();
            std::memcpy(packet->Data(), transfer->Data() + offset, PacketBytes);
            packet->SetReady(false);
            packets->CommitWrite();
            offset += PacketBytes;
        }
        transfers->ReleaseRead();
        if (last)
            break;
    }
    // An empty packet wakes the packet dispatcher, which then sees its own stop flag.
    packets->GetWriteSlot();
    packets->CommitWrite();
}
