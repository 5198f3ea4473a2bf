#pragma once

#include "devices/transceivers/drp/DrpEnc_GtxGth.h"

// DRP words of the 7-series GTH; the receiver clock recovery goes to 0xA8 to 0xAD.
class DrpEnc_Gth : public DrpEnc_GtxGth
{
public:
    void EncodeGtSpecific(const PllAttributes *attrs, QList<quint64> *out, int lane,
                          bool last) override;
};
