/*
 * Declares a channel PLL that derives straight from CPll and takes its reference-clock limits from
 * the UltraScale+ class. Its limit methods are const and read the grade and voltage when called,
 * so they follow later changes to either.
 */
#pragma once

#include "devices/transceivers/pll/CPll.h"
#include "devices/transceivers/attributes/PllAttributes_Gtyu.h"
#include "devices/transceivers/drp/DrpEnc_Gthu.h"
#include "devices/transceivers/ultrascaleplus/DeviceAC_UltraScalePlus.h"
#include "devices/transceivers/ultrascale/UltraScaleLimits.h"

// The channel PLL of the Artix UltraScale+ GTY: no speed grade above -2 counts.
class CPll_Artix_UltraScalePlus_Gty : public CPll
{
public:
    explicit CPll_Artix_UltraScalePlus_Gty(CfgDBLinkSettings *linkSettings);

    DeviceAC *DeviceAc() override;
    void VcoRange(quint64 *min, quint64 *max) const override;
    void LineRateRange(quint64 *min, quint64 *max, int outDiv) const override;
    // The object belongs to the PLL, so the caller must not delete it or keep it longer.
    PllAttributes *AttributesObject() override { return &m_attributes; }
    DrpEnc *DrpEncoder() override { return &m_encoder; }

private:
    DeviceAC_UltraScalePlus m_ac;
    PllAttributes_Gtyu m_attributes;
    DrpEnc_Gthu m_encoder;
};
