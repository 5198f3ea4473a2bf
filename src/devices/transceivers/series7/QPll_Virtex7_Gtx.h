/*
 * Combines the inherited quad PLL divider lists with the limits, attributes and encoder of the
 * Virtex-7 GTX.
 */
#pragma once

#include "devices/transceivers/pll/QPll.h"
#include "devices/transceivers/attributes/PllAttributes_Gtx.h"
#include "devices/transceivers/drp/DrpEnc_Gtx.h"
#include "devices/transceivers/series7/DeviceAC_Virtex7_Gtx.h"

// The quad PLL of the Virtex-7 GTX: the Kintex-7 bands without the package test.
class QPll_Virtex7_Gtx : public QPll
{
public:
    explicit QPll_Virtex7_Gtx(CfgDBLinkSettings *linkSettings);

    DeviceAC *DeviceAc() override;
    void LineRateRange(quint64 *min, quint64 *max, int outDiv) const override;
    void VcoRange(quint64 *min, quint64 *max) const override;
    // The number selects a VCO band here, not a second PLL, so the index stays 0 even after the
    // upper band has solved.
    int QpllIndex() const override { return 0; }
    PllAttributes *AttributesObject() override { return &m_attributes; }
    DrpEnc *DrpEncoder() override { return &m_encoder; }

private:
    DeviceAC_Virtex7_Gtx m_ac;
    PllAttributes_Gtx m_attributes;
    DrpEnc_Gtx m_encoder;
};
