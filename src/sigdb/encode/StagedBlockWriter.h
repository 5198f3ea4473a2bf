#pragma once

#include "sigdb/write/BlockWriter.h"

#include <QtGlobal>

class PipelineStatus;
class SdfFileWriter;

// Collects the blocks a thread finishes and hands them to the file writer together, taking the
// writer's lock once for many blocks: jobs that each store hundreds of small blocks would
// otherwise queue on that lock block by block. Every thread writes what it collected with
// WriteCollected before it is done with its work; a failed write marks the pipeline failed.
class StagedBlockWriter : public BlockWriter
{
public:
    // Bytes a thread collects before it writes them without waiting for WriteCollected.
    static constexpr qint64 kCollectBytes = 1024 * 1024;
    // A block of at least this many bytes is not copied: it goes to the file writer at once from
    // the caller's storage, after the blocks collected before it.
    static constexpr qint64 kDirectBytes = 64 * 1024;

    StagedBlockWriter(SdfFileWriter* writer, PipelineStatus* status);

    // Copies the block (or writes a large one with what was collected); 0, or -1 once the
    // pipeline has failed.
    int WriteBlock(BlockRecord& block) override;
    // Writes the blocks the calling thread collected, in the order they came.
    void WriteCollected();

private:
    SdfFileWriter* m_writer;
    PipelineStatus* m_status;
};
