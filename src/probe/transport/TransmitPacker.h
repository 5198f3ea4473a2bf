#pragma once

#include <QtGlobal>

#include <mutex>

class PacketBuf;
class PacketDblBuf;
class TransferBuf;
class TransferDblBuf;

// Packs the transmit packets into USB transfers for the send stage. The transfer encoder's thread
// packs the packets that wait in the transmit ring; a sender whose packet has nothing waiting
// before it packs it on its own thread instead, which spares the wake-up of the encoder's thread
// on the way of every command. The lock and the count of packets packed from the ring keep the
// packets in the transfers in the order they were sent.
//
// A packet with the flush flag, or the 64th packet of a transfer, hands the transfer on at once; a
// packet that is not ready is counted but not packed. A packet packed directly still uses up its
// slot of the transmit ring, so that the ring hands out its slots in the same turn either way.
class TransmitPacker
{
public:
    TransmitPacker(PacketDblBuf *packets, TransferDblBuf *transfers) : m_packets(packets), m_transfers(transfers) {}
    TransmitPacker(const TransmitPacker &) = delete;
    TransmitPacker &operator=(const TransmitPacker &) = delete;

    // The encoder's thread: waits for the next packet of the transmit ring, packs it (waiting for
    // a free transfer when it needs one) and gives its slot back.
    void PackQueued();
    // A sender's thread, holding the transmit lock, with queued packets committed to the transmit
    // ring so far: packs the packet in the ring's write slot at once when the encoder has packed
    // all of them, is not packing now and a free transfer is at hand, and passes the ring over
    // that slot. False otherwise: the packet is then to be committed to the ring.
    bool TryPackDirect(quint64 queued);
    // The encoder's thread, stopping: hands the transfer in progress (possibly empty) on as the
    // last one, which ends the send stage. Nothing is packed directly after it.
    void Finish();

private:
    // With the lock held and a transfer taken.
    void Append(const PacketBuf &packet);

    std::mutex m_mutex;
    PacketDblBuf *const m_packets;
    TransferDblBuf *const m_transfers;
    // The transfer being filled; null when none is taken.
    TransferBuf *m_transfer = nullptr;
    // Ready packets packed since the transport started: each transfer carries the count, so that
    // the send stage can tell how far the transmit packets have gone out.
    quint64 m_packed = 0;
    // Packets taken from the transmit ring, packed and given back.
    quint64 m_fromRing = 0;
    bool m_finished = false;
};
