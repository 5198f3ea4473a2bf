#pragma once

#include <memory>

class SimFan;
class SimMgtBurst;
class SimOscillator;
class SimParameterBlock;
class SimProbe;
class SimProbeLink;
class SimSensors;
class SimSpiFlash;

// The devices of a complete simulated probe around its link: SPI flash with the parameter block,
// reference-clock oscillator and clock meter, fan, sensors, the MGT Burst path to the debug core and the
// link registers (no core in the FPGA until one is set on the link).
struct SimProbeEquipment
{
    std::shared_ptr<SimSpiFlash> flash;
    std::shared_ptr<SimParameterBlock> parameters;
    std::shared_ptr<SimOscillator> oscillator;
    std::shared_ptr<SimFan> fan;
    std::shared_ptr<SimMgtBurst> mgt;
    std::shared_ptr<SimProbeLink> link;
    std::shared_ptr<SimSensors> sensors;

    static SimProbeEquipment Equip(const std::shared_ptr<SimProbe> &probe);
};
