/*
 * Installs the simulated devices on one probe and gathers their handles. The order matters: the
 * parameter block is handed the flash, and the link the oscillator and MGT path, installed before
 * them.
 */
#include "sim/SimProbeEquipment.h"

#include "sim/SimFan.h"
#include "sim/SimMgtBurst.h"
#include "sim/SimOscillator.h"
#include "sim/SimParameterBlock.h"
#include "sim/SimProbeLink.h"
#include "sim/SimSpiFlash.h"

SimProbeEquipment SimProbeEquipment::Equip(const std::shared_ptr<SimProbe> &probe)
{
    SimProbeEquipment e;
    e.flash = SimSpiFlash::Install(probe);
    e.parameters = SimParameterBlock::Install(probe, e.flash);
    e.oscillator = SimOscillator::Install(probe);
    e.fan = SimFan::Install(probe);
    e.mgt = SimMgtBurst::Install(probe);
    e.link = SimProbeLink::Install(probe, e.oscillator, e.mgt);
    return e;
}
