/*
 * Takes a transmit packet, encodes one command into it, finalizes it and sends it; when no packet
 * is available, nothing is sent.
 */
#include "maintenance/bench/GoldenReconfiguration.h"

#include "probe/packet/PacketBuf.h"
#include "probe/transport/PacketIntf.h"

GoldenReconfiguration::GoldenReconfiguration(PacketIntf *packetIntf) : m_packetIntf(packetIntf) {}

void GoldenReconfiguration::Run()
{
    PacketBuf *packet = m_packetIntf->GetTxPacket();
    if (!packet)
        return;
    m_encoder.Reconfigure(packet->CursorRef(), 0, 2, 3);
    packet->Finalize(0, true);
    m_packetIntf->SendTxPacket();
}
