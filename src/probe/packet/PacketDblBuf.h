#pragma once

#include "probe/packet/DblBuf.h"
#include "probe/packet/PacketBuf.h"

// A ring of 1024-byte packets (four unless its owner asks for more).
class PacketDblBuf : public DblBuf<PacketBuf>
{
public:
    using DblBuf<PacketBuf>::DblBuf;
};
