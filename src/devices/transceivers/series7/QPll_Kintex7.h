#pragma once

#include "devices/transceivers/pll/QPll.h"
#include "devices/transceivers/attributes/PllAttributes_Gtx.h"
#include "devices/transceivers/drp/DrpEnc_Gtx.h"
#include "devices/transceivers/series7/DeviceAC_Kintex7.h"

// The quad PLL of the Kintex-7 GTX: QPLL number 1 is the lower VCO band, 2 the upper; flip-chip
// ("ff") packages reach the top rates.
class QPll_Kintex7 : public QPll
{
public:
    explicit QPll_Kintex7(CfgDBLinkSettings *linkSettings);

    DeviceAC *DeviceAc() override;
    void LineRateRange(quint64 *min, quint64 *max, int outDiv) const override;
    void VcoRange(quint64 *min, quint64 *max) const override;
    int QpllIndex() const override { return 0; }
    PllAttributes *AttributesObject() override { return &m_attributes; }
    DrpEnc *DrpEncoder() override { return &m_encoder; }

private:
    DeviceAC_Kintex7 m_ac;
    PllAttributes_Gtx m_attributes;
    DrpEnc_Gtx m_encoder;
};
