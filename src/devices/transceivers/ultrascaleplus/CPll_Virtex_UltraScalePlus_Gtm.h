/*
 * Derives from PllXil instead of CPll, so it states its own name, kind and divider lists as well
 * as its limits. The dividers say which settings can be tried, and the range methods bound the VCO
 * and the line rate for them.
 */
#pragma once

#include "devices/transceivers/pll/PllXil.h"
#include "devices/transceivers/attributes/PllAttributes_Gtyu.h"
#include "devices/transceivers/drp/DrpEnc_Gthu.h"
#include "devices/transceivers/ultrascaleplus/DeviceAC_UltraScalePlus.h"
#include "devices/transceivers/ultrascale/UltraScaleLimits.h"

// The channel PLL of the Virtex UltraScale+ GTM: VCO 9.8 to 14.5 GHz, line rates 19.6 to 29 Gb/s (D
// 1) and 10.3 to 14.5 Gb/s (D 2).
class CPll_Virtex_UltraScalePlus_Gtm : public PllXil
{
public:
    explicit CPll_Virtex_UltraScalePlus_Gtm(CfgDBLinkSettings *linkSettings);

    QString Name() const override { return QStringLiteral("CPLL"); }
    int PllKind() const override { return 0; }
    QList<int> RefClkDivs() const override { return {1, 2, 3, 4}; }
    // Covers each integer in the span, not just the seventeen values the GTH quad PLLs use.
    QList<int> FbDivs() const override { return UltraScaleLimits::FbDivs16To160(); }
    // Matches the limit rows, which have texts for dividers 1 and 2 only; another divider added
    // here would get the range 0 to 0.
    QList<int> OutDivs() const override { return {1, 2}; }
    QList<int> OutDivsFor() const override { return OutDivs(); }
    DeviceAC *DeviceAc() override;
    void VcoRange(quint64 *min, quint64 *max) const override;
    void LineRateRange(quint64 *min, quint64 *max, int outDiv) const override;
    PllAttributes *AttributesObject() override { return &m_attributes; }
    DrpEnc *DrpEncoder() override { return &m_encoder; }

private:
    DeviceAC_UltraScalePlus m_ac;
    PllAttributes_Gtyu m_attributes;
    DrpEnc_Gthu m_encoder;
};
