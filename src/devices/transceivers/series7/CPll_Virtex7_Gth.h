#pragma once

#include "devices/transceivers/pll/CPll.h"
#include "devices/transceivers/attributes/PllAttributes_Gth.h"
#include "devices/transceivers/drp/DrpEnc_Gth.h"
#include "devices/transceivers/series7/DeviceAC_Virtex7_Gth.h"

// The channel PLL of the Virtex-7 GTH: VCO up to 5.16 GHz, line rates by speed grade.
class CPll_Virtex7_Gth : public CPll
{
public:
    explicit CPll_Virtex7_Gth(CfgDBLinkSettings *linkSettings);

    DeviceAC *DeviceAc() override;
    void LineRateRange(quint64 *min, quint64 *max, int outDiv) const override;
    void VcoRange(quint64 *min, quint64 *max) const override;
    PllAttributes *AttributesObject() override { return &m_attributes; }
    DrpEnc *DrpEncoder() override { return &m_encoder; }

private:
    DeviceAC_Virtex7_Gth m_ac;
    PllAttributes_Gth m_attributes;
    DrpEnc_Gth m_encoder;
};
