/*
 * Plugs the Kintex-7 limits, GTX attributes and GTX DRP encoder into the generic channel PLL
 * through its virtual methods.
 */
#pragma once

#include "devices/transceivers/pll/CPll.h"
#include "devices/transceivers/attributes/PllAttributes_Gtx.h"
#include "devices/transceivers/drp/DrpEnc_Gtx.h"
#include "devices/transceivers/series7/DeviceAC_Kintex7.h"

// The channel PLL of the Kintex-7 GTX (the probe's transceivers).
class CPll_Kintex7 : public CPll
{
public:
    explicit CPll_Kintex7(CfgDBLinkSettings *linkSettings);

    DeviceAC *DeviceAc() override;
    void LineRateRange(quint64 *min, quint64 *max, int outDiv) const override;
    // This and the encoder are members, so the pointers last only as long as the PLL and callers
    // must not delete them.
    PllAttributes *AttributesObject() override { return &m_attributes; }
    DrpEnc *DrpEncoder() override { return &m_encoder; }

private:
    DeviceAC_Kintex7 m_ac;
    PllAttributes_Gtx m_attributes;
    DrpEnc_Gtx m_encoder;
};
