/*
 * Replaces the divider lists of the quad PLL with those of the GTP and supplies its limits,
 * attributes and encoder. QpllIndex is left as inherited, so it follows whichever PLL solved.
 */
#pragma once

#include "devices/transceivers/pll/QPll.h"
#include "devices/transceivers/attributes/PllAttributes_Gtp.h"
#include "devices/transceivers/drp/DrpEnc_Gtp.h"
#include "devices/transceivers/series7/DeviceAC_Artix7.h"

// The PLL pair of the Artix-7 GTP common block; both PLLs share their limits, and a 900 mV core
// lowers them.
class QPll_Artix7 : public QPll
{
public:
    explicit QPll_Artix7(CfgDBLinkSettings *linkSettings);

    DeviceAC *DeviceAc() override;
    void LineRateRange(quint64 *min, quint64 *max, int outDiv) const override;
    void VcoRange(quint64 *min, quint64 *max) const override;
    QList<int> RefClkDivs() const override { return {1, 2}; }
    QList<int> FbDivs() const override { return {1, 2, 3, 4, 5}; }
    // Multiplied with FbDivs, this gives feedback ratios from 4 to 25; 5 x 5 lifts 125 MHz to
    // 3.125 GHz.
    QList<int> FbDiv45s() const override { return {4, 5}; }
    // With factor 1 the line rate at output divider 1 is twice the VCO, so 3.125 GHz gives 6.25
    // Gb/s.
    QList<int> VcoFactors() const override { return {1}; }
    QList<int> OutDivs() const override { return {1, 2, 4, 8}; }
    QList<int> OutDivsFor() const override { return OutDivs(); }
    PllAttributes *AttributesObject() override { return &m_attributes; }
    DrpEnc *DrpEncoder() override { return &m_encoder; }

private:
    DeviceAC_Artix7 m_ac;
    PllAttributes_Gtp m_attributes;
    DrpEnc_Gtp m_encoder;
};
