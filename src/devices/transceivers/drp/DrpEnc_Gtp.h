#pragma once

#include "devices/transceivers/pll/DrpEnc.h"

// DRP words of the Artix-7 GTP: the five common-block writes of the first PLL, then the four
// channel writes of each lane. No word carries the flag.
class DrpEnc_Gtp : public DrpEnc
{
public:
    void Encode(const PllAttributes *attrs, QList<quint64> *out) override;
};
