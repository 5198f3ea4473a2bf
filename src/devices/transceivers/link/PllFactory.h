#pragma once

#include <typeinfo>

class CfgDBLinkSettings;
class InitInfo;
class Pll;

// The table that chooses the PLL class of a Xilinx device: by transceiver type (the class of the
// description), family display name (exact, case-sensitive), GTH or not, and PLL kind.
class PllFactory
{
public:
    struct Choice
    {
        const std::type_info *Type = nullptr;
        Pll *(*Create)(CfgDBLinkSettings *linkSettings) = nullptr;
        // The core supply the device runs at, in millivolts; 0 leaves the class's own value.
        int CoreVoltage = 0;
    };

    // False when no class fits the description.
    static bool Select(const InitInfo &info, Choice *choice);
};
