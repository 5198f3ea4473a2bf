#pragma once

#include <QtGlobal>

#include <cstring>

// Copies and compares of signal values, most of them a few bytes, without a library call for the
// short ones (the import moves every value change a few times).
namespace ValueBytes {

inline void Copy(quint8* to, const quint8* from, size_t size)
{
    if (size > 8) {
        std::memcpy(to, from, size);
        return;
    }
    for (size_t i = 0; i < size; ++i)
        to[i] = from[i];
}

inline void Clear(quint8* to, size_t size)
{
    if (size > 8) {
        std::memset(to, 0, size);
        return;
    }
    for (size_t i = 0; i < size; ++i)
        to[i] = 0;
}

inline bool Equal(const quint8* a, const quint8* b, size_t size)
{
    if (size > 8)
        return std::memcmp(a, b, size) == 0;
    for (size_t i = 0; i < size; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

} // namespace ValueBytes
