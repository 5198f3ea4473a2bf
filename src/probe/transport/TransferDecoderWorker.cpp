#include "probe/transport/TransferDecoderWorker.h"

#include "probe/packet/PacketDblBuf.h"
#include "probe/packet/PacketType.h"
#include "probe/packet/TransferDblBuf.h"
#include "probe/transport/ReceiveShortcut.h"

#include <algorithm>
#include <cstring>

void TransferDecoderWorker::DoWork()
{
    auto *transfers = static_cast<TransferDblBuf *>(m_input);
    auto *packets = static_cast<PacketDblBuf *>(m_output);
    // Runs until the receive stage's last transfer; once stopping, transfers are passed over.
    for (;;) {
        TransferBuf *transfer = transfers->GetReadSlot();
        m_shortcut->BeginDecode();
        const bool last = transfer->IsLast();
        const int length = transfer->Length();
        const int whole = length / PacketBytes;
        int done = 0;
        // The packets go over in runs of the free slots there are: one wake-up per run.
        while (done < whole && !m_stop) {
            const int n = packets->GetWriteSlots(std::min(whole - done, int(Batch)));
            for (int i = 0; i < n; ++i) {
                PacketBuf *packet = packets->WriteSlot(i);
                std::memcpy(packet->Data(), transfer->Data() + size_t(done + i) * PacketBytes, PacketBytes);
                packet->SetReady(false);
            }
            packets->CommitWrites(n);
            done += n;
        }
        const int remaining = length - done * PacketBytes;
        if (done == whole && remaining > 0 && !m_stop) {
            // The bytes after the data would pass on as part of a packet: drop the tail.
            emit Log(QString("Received a USB transfer of %1 bytes that does not end on a whole packet; "
                             "its last %2 bytes were dropped.")
                         .arg(length)
                         .arg(remaining),
                     2, false);
        }
        m_shortcut->EndDecode(done);
        transfers->ReleaseRead();
        if (last)
            break;
    }
    // An empty packet wakes the packet dispatcher, which then sees its own stop flag.
    m_shortcut->BeginDecode();
    packets->GetWriteSlot();
    packets->CommitWrite();
    m_shortcut->EndDecode(1);
}
