#pragma once

#include "sigdb/encode/EncSignalValueFolded.h"

// Folded entry of a bus: first value, last value, minimum and maximum, one plane each; minimum and
// maximum compare the planes as unsigned little-endian numbers.
class EncSignalValueFoldedBus : public EncSignalValueFolded
{
public:
    static constexpr int kMinimum = 2;
    static constexpr int kMaximum = 3;
    static constexpr int kPlaneCount = 4;

    using EncSignalValueFolded::EncSignalValueFolded;

    // Copies the four planes.
    void CopyValueFrom(const EncSignalValueBase &other) override;
    bool Equals(const EncSignalValueBase &other) const override;
    // True when the maximum differs from the minimum.
    bool HasChange() const override;
    void InitFromRaw(const EncSignalValueBase &raw) override;
    void AccumulateRaw(const EncSignalValueBase &raw) override;
    void InitFromFolded(const EncSignalValueFolded &other) override;
    void AccumulateFolded(const EncSignalValueFolded &other) override;
    bool EqualsFolded(const EncSignalValueFolded &other) const override;
};
