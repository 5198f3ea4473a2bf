#pragma once

#include "devices/transceivers/series7/QPll_Kintex7.h"

// The quad PLL of the Zynq-7000 GTX: that of the Kintex-7 (one quad PLL per quad).
class QPll_Zynq7000_Kintex7 : public QPll_Kintex7
{
public:
    using QPll_Kintex7::QPll_Kintex7;

    int QpllIndex() const override { return 0; }
};
