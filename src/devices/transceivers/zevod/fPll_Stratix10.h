#pragma once

#include "devices/transceivers/zevod/PllAlt.h"

// The fPLL of the Stratix10 transceivers: VCO 6.0 to 12.5 GHz, line rates 1.0 to 17.4 Gb/s.
class fPll_Stratix10 : public PllAlt
{
public:
    explicit fPll_Stratix10(CfgDBLinkSettings *linkSettings);

    QString Name() const override { return QStringLiteral("fPLL"); }
    void VcoRange(quint64 *min, quint64 *max) const override;
    void LineRateRange(quint64 *min, quint64 *max, int outDiv) const override;
};
