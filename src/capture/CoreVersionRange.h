/*
 * Sorts a version into supported, too old or too new with inclusive bounds: 259 and 264 are
 * supported, 258 is too old, 265 too new.
 */
#pragma once

#include <QtGlobal>

// The debug-core versions this program drives.
class CoreVersionRange
{
public:
    static constexpr quint16 MinVersion() { return 259; }
    static constexpr quint16 MaxVersion() { return 264; }
    static constexpr bool IsSupported(quint16 v) { return v >= MinVersion() && v <= MaxVersion(); }
    static constexpr bool IsTooOld(quint16 v) { return v < MinVersion(); }
    static constexpr bool IsTooNew(quint16 v) { return v > MaxVersion(); }
};
