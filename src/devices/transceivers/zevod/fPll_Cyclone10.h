#pragma once

#include "devices/transceivers/zevod/PllAlt.h"

// The fPLL of the Cyclone10 transceivers: VCO 6.0 to 15.5 GHz, line rates 1.0 to 12.5 Gb/s.
class fPll_Cyclone10 : public PllAlt
{
public:
    explicit fPll_Cyclone10(CfgDBLinkSettings *linkSettings);

    QString Name() const override { return QStringLiteral("fPLL"); }
    void VcoRange(quint64 *min, quint64 *max) const override;
    void LineRateRange(quint64 *min, quint64 *max, int outDiv) const override;
};
