#pragma once

#include "devices/transceivers/pll/CPll.h"
#include "devices/transceivers/attributes/PllAttributes_Gthu.h"
#include "devices/transceivers/drp/DrpEnc_Gthu.h"
#include "devices/transceivers/ultrascaleplus/DeviceAC_UltraScalePlus.h"
#include "devices/transceivers/ultrascale/UltraScaleLimits.h"

// The channel PLL of the Kintex UltraScale+ GTH: the wide limits need a -3 part, or a -2 part at
// 850 mV and up.
class CPll_Kintex_UltraScalePlus_Gth : public CPll
{
public:
    explicit CPll_Kintex_UltraScalePlus_Gth(CfgDBLinkSettings *linkSettings);

    DeviceAC *DeviceAc() override;
    void VcoRange(quint64 *min, quint64 *max) const override;
    void LineRateRange(quint64 *min, quint64 *max, int outDiv) const override;
    PllAttributes *AttributesObject() override { return &m_attributes; }
    DrpEnc *DrpEncoder() override { return &m_encoder; }

private:
    DeviceAC_UltraScalePlus m_ac;
    PllAttributes_Gthu m_attributes;
    DrpEnc_Gthu m_encoder;
};
