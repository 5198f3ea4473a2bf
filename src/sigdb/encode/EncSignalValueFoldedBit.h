#pragma once

#include "sigdb/encode/EncSignalValueFolded.h"

// Folded entry of a single bit: first value, last value and a change flag, one plane each.
class EncSignalValueFoldedBit : public EncSignalValueFolded
{
public:
    static constexpr int kChange = 2;
    static constexpr int kPlaneCount = 3;

    using EncSignalValueFolded::EncSignalValueFolded;

    // Copies the three planes.
    void CopyValueFrom(const EncSignalValueBase &other) override;
    bool Equals(const EncSignalValueBase &other) const override;
    bool HasChange() const override;
    void InitFromRaw(const EncSignalValueBase &raw) override;
    void AccumulateRaw(const EncSignalValueBase &raw) override;
    void InitFromFolded(const EncSignalValueFolded &other) override;
    void AccumulateFolded(const EncSignalValueFolded &other) override;
    bool EqualsFolded(const EncSignalValueFolded &other) const override;
};
