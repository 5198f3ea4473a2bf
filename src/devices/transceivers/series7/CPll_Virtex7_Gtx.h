/*
 * Plugs the Virtex-7 GTX limits, the GTX attributes and the GTX DRP encoder into the generic
 * channel PLL through its virtual methods.
 */
#pragma once

#include "devices/transceivers/pll/CPll.h"
#include "devices/transceivers/attributes/PllAttributes_Gtx.h"
#include "devices/transceivers/drp/DrpEnc_Gtx.h"
#include "devices/transceivers/series7/DeviceAC_Virtex7_Gtx.h"

// The channel PLL of the Virtex-7 GTX.
class CPll_Virtex7_Gtx : public CPll
{
public:
    explicit CPll_Virtex7_Gtx(CfgDBLinkSettings *linkSettings);

    DeviceAC *DeviceAc() override;
    void LineRateRange(quint64 *min, quint64 *max, int outDiv) const override;
    // This and the encoder are members, so the pointers end with the PLL and stay its property.
    PllAttributes *AttributesObject() override { return &m_attributes; }
    DrpEnc *DrpEncoder() override { return &m_encoder; }

private:
    DeviceAC_Virtex7_Gtx m_ac;
    PllAttributes_Gtx m_attributes;
    DrpEnc_Gtx m_encoder;
};
