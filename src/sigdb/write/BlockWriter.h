#pragma once

struct BlockRecord;

// Where the encoder stages hand their finished blocks: the file writer, or a stage of its own in
// front of it.
class BlockWriter
{
public:
    virtual ~BlockWriter() = default;
    // Writes (or takes over) the block; 0, or -1 when it is missing from the file.
    virtual int WriteBlock(BlockRecord &block) = 0;
};
