#pragma once

#include <QtGlobal>

class BlockDecoder;
class FileBuffer;

// Identifies and locates one block to load: signal, level and start sample (also the key of a
// cached block), the window positioned at the block, its entry count and the decoder to use.
struct BlockLoadRequest
{
    quint32 signalId = 0;
    quint32 level = 0;
    quint64 startSample = 0;
    FileBuffer *buffer = nullptr;
    quint32 count = 0;
    const BlockDecoder *decoder = nullptr;
};
