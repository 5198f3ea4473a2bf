#pragma once

#include "sigdb/read/DecodedBlock.h"

#include <memory>

// A decoded block in the cache, with the sequence number of its last use: its load, or a search
// or step that made it current (the least recently used go first).
struct CachedBlock
{
    std::unique_ptr<DecodedBlock> block;
    quint32 useSequence = 0;

    // The next value of the process-wide use counter.
    static quint32 NextUseSequence();
};
