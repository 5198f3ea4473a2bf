#pragma once

#include "devices/FpgaPin.h"

// A pin that is one leg of a differential pair.
class FpgaPinDiff : public FpgaPin
{
public:
    FpgaPinDiff() = default;
    FpgaPinDiff(const FpgaPinDiff &) = default;
    FpgaPinDiff &operator=(const FpgaPinDiff &) = default;
    ~FpgaPinDiff() override;

    FpgaPin *Clone() const override;

    // 0 the positive leg ("p"), anything else the negative leg ("n").
    int Polarity() const { return m_polarity; }
    void SetPolarity(int polarity) { m_polarity = polarity; }

private:
    int m_polarity = 0;
};
