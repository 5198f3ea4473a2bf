#pragma once

#include "devices/transceivers/pll/DrpEnc.h"

class PllAttributes_GtxGth;

// DRP words of the 7-series GTX and GTH: the channel PLL on every lane or the quad PLL on the
// common block (lane 4), then the channel settings and receiver clock recovery lane by lane. The
// final word of the last lane carries the flag.
class DrpEnc_GtxGth : public DrpEnc
{
public:
    DrpEnc_GtxGth() = default;

    void SetPll(Pll *pll) override;
    void Encode(const PllAttributes *attrs, QList<quint64> *out) override;
    virtual void EncodeCpll(const PllAttributes *attrs, QList<quint64> *out);
    virtual void EncodeQpll(const PllAttributes *attrs, QList<quint64> *out);
    virtual void EncodeChannel(const PllAttributes *attrs, QList<quint64> *out);
    virtual void EncodeGtSpecific(const PllAttributes *attrs, QList<quint64> *out, int lane,
                                  bool last) = 0;

    bool UseCpll() const { return m_useCpll; }

private:
    bool m_useCpll = true;
};
