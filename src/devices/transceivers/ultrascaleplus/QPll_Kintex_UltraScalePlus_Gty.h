#pragma once

#include "devices/transceivers/pll/QPll.h"
#include "devices/transceivers/attributes/PllAttributes_Gtyu.h"
#include "devices/transceivers/drp/DrpEnc_Gtyu.h"
#include "devices/transceivers/ultrascaleplus/DeviceAC_UltraScalePlus.h"
#include "devices/transceivers/ultrascale/UltraScaleLimits.h"

// The quad PLLs of the Kintex UltraScale+ GTY: feedback dividers 16 to 160; a -2 part reaches the
// top rates from 720 mV.
class QPll_Kintex_UltraScalePlus_Gty : public QPll
{
public:
    explicit QPll_Kintex_UltraScalePlus_Gty(CfgDBLinkSettings *linkSettings);

    QList<int> FbDivs() const override { return UltraScaleLimits::FbDivs16To160(); }
    DeviceAC *DeviceAc() override;
    void VcoRange(quint64 *min, quint64 *max) const override;
    void LineRateRange(quint64 *min, quint64 *max, int outDiv) const override;
    PllAttributes *AttributesObject() override { return &m_attributes; }
    DrpEnc *DrpEncoder() override { return &m_encoder; }

private:
    DeviceAC_UltraScalePlus m_ac;
    PllAttributes_Gtyu m_attributes;
    DrpEnc_Gtyu m_encoder;
};
