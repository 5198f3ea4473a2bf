#pragma once

#include "sigdb/encode/EncSignalValueBase.h"

// View of a raw entry: one plane holding the value, little-endian.
class EncSignalValueRaw : public EncSignalValueBase
{
public:
    using EncSignalValueBase::EncSignalValueBase;

    // Copies the time word and the value, then marks the entry present.
    void AssignFrom(const EncSignalValueBase &other) override;
    // Copies the value, then marks the entry present.
    void CopyValueFrom(const EncSignalValueBase &other) override;
    bool Equals(const EncSignalValueBase &other) const override;
};
