#pragma once

#include "devices/transceivers/drp/DrpEnc_GtxGth.h"

// DRP words of the 7-series GTX; the receiver clock recovery goes to 0xA8 to 0xAC.
class DrpEnc_Gtx : public DrpEnc_GtxGth
{
public:
    void EncodeGtSpecific(const PllAttributes *attrs, QList<quint64> *out, int lane,
                          bool last) override;
};
