/*
 * Fills one transfer at a time from two sides, the encoder's thread and the senders, both ending
 * in Append under the same lock. Append hands a flushed or full transfer on and drops the pointer,
 * so the next packet takes a new one.
 */
#include "probe/transport/TransmitPacker.h"

#include "probe/packet/PacketBuf.h"
#include "probe/packet/PacketDblBuf.h"
#include "probe/packet/TransferDblBuf.h"

void TransmitPacker::PackQueued()
{
    // Waited for before the lock is taken, so an empty ring does not keep senders from packing
    // directly.
    const PacketBuf *packet = m_packets->GetReadSlot();
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_transfer)
        m_transfer = m_transfers->GetWriteSlot();
    Append(*packet);
    // Given back before it counts as packed: a sender that finds every packet packed may pass the
    // ring over its own slot, and then moves the read side too.
    m_packets->ReleaseRead();
    ++m_fromRing;
}

bool TransmitPacker::TryPackDirect(quint64 queued)
{
    const std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
    // With queued at 5 and m_fromRing at 4, the fifth packet is still to be packed; packing now
    // would overtake it.
    if (!lock.owns_lock() || m_finished || m_fromRing != queued)
        return false;
    if (!m_transfer)
        m_transfer = m_transfers->TryGetWriteSlot(0);
    if (!m_transfer)
        return false;
    Append(*m_packets->WriteSlot(0));
    // Only after Append, which still reads the packet from this slot.
    m_packets->SkipWrite();
    return true;
}

void TransmitPacker::Append(const PacketBuf &packet)
{
    bool send = false;
    if (packet.IsReady()) {
        m_transfer->AppendPacket(packet.Data());
        ++m_packed;
        send = packet.IsFlush() || m_transfer->IsFull();
    } else {
        send = m_transfer->IsFull();
    }
    if (send) {
        // Set before the commit, which gives the transfer away.
        m_transfer->SetPacketsUpTo(m_packed);
        m_transfers->CommitWrite();
        m_transfer = nullptr;
    }
}

void TransmitPacker::Finish()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_finished)
        return;
    m_finished = true;
    if (!m_transfer)
        m_transfer = m_transfers->GetWriteSlot();
    m_transfer->SetLast();
    m_transfer->SetPacketsUpTo(m_packed);
    m_transfers->CommitWrite();
    m_transfer = nullptr;
}
