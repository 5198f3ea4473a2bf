#pragma once

#include "sigdb/read/DecodedBlock.h"

#include <memory>

// A decoded block in the cache, with the sequence number of its load (oldest loads go first).
struct CachedBlock
{
    std::unique_ptr<DecodedBlock> block;
    quint32 loadSequence = 0;

    // The next value of the process-wide load counter (it counts every block decoded).
    static quint32 NextLoadSequence();
};
