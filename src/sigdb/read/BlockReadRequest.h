#pragma once

#include <QtGlobal>

class DecodedBlock;
class FileBuffer;

// What a block decoder needs: the window positioned at the block, the entry count, the signal's
// width, the start sample the entries' time offsets count from, and the block to fill.
struct BlockReadRequest
{
    FileBuffer *buffer = nullptr;
    quint32 count = 0;
    quint32 width = 0;
    quint64 startSample = 0;
    DecodedBlock *target = nullptr;
};
