/*
 * Joins the common quad PLL to the UltraScale divider list, reference-clock limits, attributes and
 * DRP encoder. It is also the base of the Kintex UltraScale+ GTH quad PLL, which overrides the
 * same virtual methods and returns its own members.
 */
#pragma once

#include "devices/transceivers/pll/QPll.h"
#include "devices/transceivers/attributes/PllAttributes_Gthu.h"
#include "devices/transceivers/drp/DrpEnc_Gthu.h"
#include "devices/transceivers/ultrascale/DeviceAC_UltraScale.h"
#include "devices/transceivers/ultrascale/UltraScaleLimits.h"

// The quad PLLs of the Kintex UltraScale GTH: QPLL0 9.8 to 16.375 GHz, QPLL1 8.0 to 13.0 GHz.
class QPll_Kintex_UltraScale_Gth : public QPll
{
public:
    explicit QPll_Kintex_UltraScale_Gth(CfgDBLinkSettings *linkSettings);

    // The list is built at each call and returned by value, so a caller may alter its copy.
    QList<int> FbDivs() const override { return UltraScaleLimits::SeventeenFbDivs(); }
    DeviceAC *DeviceAc() override;
    void VcoRange(quint64 *min, quint64 *max) const override;
    void LineRateRange(quint64 *min, quint64 *max, int outDiv) const override;
    PllAttributes *AttributesObject() override { return &m_attributes; }
    DrpEnc *DrpEncoder() override { return &m_encoder; }

private:
    DeviceAC_UltraScale m_ac;
    PllAttributes_Gthu m_attributes;
    DrpEnc_Gthu m_encoder;
};
