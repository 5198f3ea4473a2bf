/*
 * Replaces the VCO and line-rate rules of the Kintex class it derives from. The reference-clock
 * limits, attributes and DRP encoder are handed out as pointers to members, so they last only as
 * long as this object and the caller must not delete them.
 */
#pragma once

#include "devices/transceivers/ultrascale/CPll_Kintex_UltraScale_Gth.h"
#include "devices/transceivers/attributes/PllAttributes_Gthu.h"
#include "devices/transceivers/drp/DrpEnc_Gthu.h"
#include "devices/transceivers/ultrascale/DeviceAC_UltraScale.h"
#include "devices/transceivers/ultrascale/UltraScaleLimits.h"

// The channel PLL of the Virtex UltraScale GTH: the narrow limits need a -1 part at exactly 950 mV.
class CPll_Virtex_UltraScale_Gth : public CPll_Kintex_UltraScale_Gth
{
public:
    explicit CPll_Virtex_UltraScale_Gth(CfgDBLinkSettings *linkSettings);

    DeviceAC *DeviceAc() override;
    void VcoRange(quint64 *min, quint64 *max) const override;
    void LineRateRange(quint64 *min, quint64 *max, int outDiv) const override;
    PllAttributes *AttributesObject() override { return &m_attributes; }
    DrpEnc *DrpEncoder() override { return &m_encoder; }

private:
    // The base class has an m_ac of its own; overriding DeviceAc makes callers get this one.
    DeviceAC_UltraScale m_ac;
    PllAttributes_Gthu m_attributes;
    DrpEnc_Gthu m_encoder;
};
