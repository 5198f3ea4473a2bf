#pragma once

#include "devices/transceivers/ultrascale/QPll_Kintex_UltraScale_Gth.h"
#include "devices/transceivers/attributes/PllAttributes_Gthu.h"
#include "devices/transceivers/drp/DrpEnc_Gthu.h"
#include "devices/transceivers/ultrascaleplus/DeviceAC_UltraScalePlus.h"
#include "devices/transceivers/ultrascale/UltraScaleLimits.h"

// The quad PLLs of the Kintex UltraScale+ GTH; the maxima follow the speed grade and core supply
// (900 mV unless set).
class QPll_Kintex_UltraScalePlus_Gth : public QPll_Kintex_UltraScale_Gth
{
public:
    explicit QPll_Kintex_UltraScalePlus_Gth(CfgDBLinkSettings *linkSettings);

    QList<int> FbDivs() const override { return UltraScaleLimits::SeventeenFbDivs(); }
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
