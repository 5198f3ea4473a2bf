#pragma once

#include <memory>

class SimFan;
class SimMgtBurst;
class SimOscillator;
class SimParameterBlock;
class SimProbe;
class SimSpiFlash;

// The devices of a complete simulated probe around its link: SPI flash with the parameter block,
// reference-clock oscillator and clock meter, fan, and the MGT Burst path to the debug core.
struct SimProbeEquipment
{
    std::shared_ptr<SimSpiFlash> flash;
    std::shared_ptr<SimParameterBlock> parameters;
    std::shared_ptr<SimOscillator> oscillator;
    std::shared_ptr<SimFan> fan;
    std::shared_ptr<SimMgtBurst> mgt;

    static SimProbeEquipment Equip(const std::shared_ptr<SimProbe> &probe);
};
