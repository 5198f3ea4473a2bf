/*
 * Uses the Kintex UltraScale GTY quad PLL as its base but answers for its own limits, attributes
 * and DRP encoding. The feedback dividers are not overridden here, so they come from the base
 * classes.
 */
#pragma once

#include "devices/transceivers/ultrascale/QPll_Kintex_UltraScale_Gty.h"
#include "devices/transceivers/attributes/PllAttributes_Gtyu.h"
#include "devices/transceivers/drp/DrpEnc_Gtyu.h"
#include "devices/transceivers/ultrascale/DeviceAC_UltraScale.h"
#include "devices/transceivers/ultrascale/UltraScaleLimits.h"

// The quad PLLs of the Virtex UltraScale GTY: as the GTH, with the GTY's five-decimal QPLL0 maxima.
class QPll_Virtex_UltraScale_Gty : public QPll_Kintex_UltraScale_Gty
{
public:
    explicit QPll_Virtex_UltraScale_Gty(CfgDBLinkSettings *linkSettings);

    DeviceAC *DeviceAc() override;
    void VcoRange(quint64 *min, quint64 *max) const override;
    void LineRateRange(quint64 *min, quint64 *max, int outDiv) const override;
    // The base constructor builds a separate attributes object; this override makes callers get
    // the GTYU one.
    PllAttributes *AttributesObject() override { return &m_attributes; }
    DrpEnc *DrpEncoder() override { return &m_encoder; }

private:
    DeviceAC_UltraScale m_ac;
    PllAttributes_Gtyu m_attributes;
    DrpEnc_Gtyu m_encoder;
};
