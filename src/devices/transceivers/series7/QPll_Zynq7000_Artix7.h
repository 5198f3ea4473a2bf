#pragma once

#include "devices/transceivers/series7/QPll_Artix7.h"

// The PLL pair of the Zynq-7000 GTP: the Artix-7 lists with the Zynq-7000 line-rate limits.
class QPll_Zynq7000_Artix7 : public QPll_Artix7
{
public:
    using QPll_Artix7::QPll_Artix7;

    void VcoRange(quint64 *min, quint64 *max) const override;
    void LineRateRange(quint64 *min, quint64 *max, int outDiv) const override;
};
