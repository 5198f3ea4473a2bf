/*
 * Installs the simulated devices on one probe in dependency order: the parameter block needs the
 * flash, and the link needs the oscillator and the MGT burst path, so those three must exist
 * before their users.
 */
#include "sim/probe/SimProbeEquipment.h"

#include "sim/probe/SimFan.h"
#include "sim/probe/SimMgtBurst.h"
#include "sim/probe/SimOscillator.h"
#include "sim/probe/SimParameterBlock.h"
#include "sim/probe/SimProbeLink.h"
#include "sim/probe/SimSensors.h"
#include "sim/probe/SimSpiFlash.h"

SimProbeEquipment SimProbeEquipment::Equip(const std::shared_ptr<SimProbe> &probe)
{
    SimProbeEquipment e;
    e.flash = SimSpiFlash::Install(probe);
    e.parameters = SimParameterBlock::Install(probe, e.flash);
    e.oscillator = SimOscillator::Install(probe);
    e.fan = SimFan::Install(probe);
    e.mgt = SimMgtBurst::Install(probe);
    e.link = SimProbeLink::Install(probe, e.oscillator, e.mgt);
    e.sensors = SimSensors::Install(probe);
    return e;
}
