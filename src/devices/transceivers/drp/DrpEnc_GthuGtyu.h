#pragma once

#include "devices/transceivers/pll/DrpEnc.h"

// DRP words of the UltraScale and UltraScale+ GTH and GTY: the channel PLL on every lane or the
// selected quad PLL (QPLL0 or QPLL1) on the common block (lane 4), then the channel settings.
class DrpEnc_GthuGtyu : public DrpEnc
{
public:
    void SetPll(Pll *pll) override;
    void Encode(const PllAttributes *attrs, QList<quint64> *out) override;
    virtual void EncodeCpll(const PllAttributes *attrs, QList<quint64> *out);
    virtual void EncodeQpll(const PllAttributes *attrs, QList<quint64> *out);
    virtual void EncodeChannel(const PllAttributes *attrs, QList<quint64> *out);

    bool UseCpll() const { return m_useCpll; }

private:
    bool m_useCpll = true;
};
