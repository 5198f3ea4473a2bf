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
