#pragma once

#include "probe/packet/DblBuf.h"
#include "probe/packet/PacketBuf.h"

// A ring of four 1024-byte packets.
class PacketDblBuf : public DblBuf<PacketBuf>
{
};
