/*
 * Combines the inherited quad PLL divider lists with the limits, attributes and encoder of the
 * Virtex-7 GTH.
 */
#pragma once

#include "devices/transceivers/pll/QPll.h"
#include "devices/transceivers/attributes/PllAttributes_Gth.h"
#include "devices/transceivers/drp/DrpEnc_Gth.h"
#include "devices/transceivers/series7/DeviceAC_Virtex7_Gth.h"

// The quad PLL of the Virtex-7 GTH, with its own bands by speed grade.
class QPll_Virtex7_Gth : public QPll
{
public:
    explicit QPll_Virtex7_Gth(CfgDBLinkSettings *linkSettings);

    DeviceAC *DeviceAc() override;
    void LineRateRange(quint64 *min, quint64 *max, int outDiv) const override;
    void VcoRange(quint64 *min, quint64 *max) const override;
    // The number selects a VCO band here, not a second PLL. The inherited version would answer 1
    // once the upper band had solved.
    int QpllIndex() const override { return 0; }
    PllAttributes *AttributesObject() override { return &m_attributes; }
    DrpEnc *DrpEncoder() override { return &m_encoder; }

private:
    DeviceAC_Virtex7_Gth m_ac;
    PllAttributes_Gth m_attributes;
    DrpEnc_Gth m_encoder;
};
