/*
 * Builds on the Kintex UltraScale+ GTY channel PLL and overrides its limits and helper objects.
 * Whatever is not overridden here follows that UltraScale+ class, so a change there reaches this
 * UltraScale PLL too.
 */
#pragma once

#include "devices/transceivers/ultrascaleplus/CPll_Kintex_UltraScalePlus_Gty.h"
#include "devices/transceivers/attributes/PllAttributes_Gtyu.h"
#include "devices/transceivers/drp/DrpEnc_Gtyu.h"
#include "devices/transceivers/ultrascale/DeviceAC_UltraScale.h"
#include "devices/transceivers/ultrascale/UltraScaleLimits.h"

// The channel PLL of the Virtex UltraScale GTY: the limits of the Virtex UltraScale GTH.
class CPll_Virtex_UltraScale_Gty : public CPll_Kintex_UltraScalePlus_Gty
{
public:
    explicit CPll_Virtex_UltraScale_Gty(CfgDBLinkSettings *linkSettings);

    DeviceAC *DeviceAc() override;
    void VcoRange(quint64 *min, quint64 *max) const override;
    void LineRateRange(quint64 *min, quint64 *max, int outDiv) const override;
    // Points to a member, so the PLL keeps ownership and must outlive the caller's use of it.
    PllAttributes *AttributesObject() override { return &m_attributes; }
    DrpEnc *DrpEncoder() override { return &m_encoder; }

private:
    DeviceAC_UltraScale m_ac;
    PllAttributes_Gtyu m_attributes;
    DrpEnc_Gtyu m_encoder;
};
