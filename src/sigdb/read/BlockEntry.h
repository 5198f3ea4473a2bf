#pragma once

#include <QtGlobal>

// One decoded entry: its sample number and its value bytes, both null for "no entry". The
// pointers point into a cached block and stay valid as long as that block is cached.
struct BlockEntry
{
    const qint64 *sample = nullptr;
    const uchar *value = nullptr;

    bool IsNull() const { return sample == nullptr; }
};

// Consecutive decoded entries of one block: entry i has its sample at samples[i] and its value at
// values + i * valueSize. Valid as long as the block is cached; count 0 for none.
struct BlockRun
{
    const qint64 *samples = nullptr;
    const uchar *values = nullptr;
    size_t valueSize = 0;
    quint32 count = 0;
};
