#pragma once

#include "probe/packet/CommandEncoder.h"

class PacketIntf;

// Sends the probe the command that reloads its FPGA from the factory image of its flash.
class GoldenReconfiguration
{
public:
    explicit GoldenReconfiguration(PacketIntf *packetIntf);

    // One Reconfigure command (address 0, mode 2, option 3) in one flushed channel-0 packet; no
    // reply is awaited.
    void Run();

private:
    PacketIntf *m_packetIntf;
    CommandEncoder m_encoder;
};
