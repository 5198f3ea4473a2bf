#pragma once

#include "probe/packet/DblBuf.h"
#include "probe/packet/TransferBuf.h"

// A ring of four 64 KiB USB transfers.
class TransferDblBuf : public DblBuf<TransferBuf>
{
public:
    using DblBuf<TransferBuf>::DblBuf;
};
