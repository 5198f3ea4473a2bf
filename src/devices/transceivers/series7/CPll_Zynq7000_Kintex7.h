#pragma once

#include "devices/transceivers/series7/CPll_Kintex7.h"

// The channel PLL of the Zynq-7000 GTX: that of the Kintex-7.
class CPll_Zynq7000_Kintex7 : public CPll_Kintex7
{
public:
    using CPll_Kintex7::CPll_Kintex7;
};
