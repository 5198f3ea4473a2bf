/*
 * Appends four full words and then the low byte of a fifth, 72 bits in all; only the fifth passes
 * last on.
 */
#include "devices/transceivers/drp/DrpEnc_Gtx.h"

#include "devices/transceivers/attributes/PllAttributes_Gtx.h"

void DrpEnc_Gtx::EncodeGtSpecific(const PllAttributes *attrs, QList<quint64> *out, int lane,
                                  bool last)
{
    const auto *a = static_cast<const PllAttributes_Gtx *>(attrs);
    for (int i = 0; i < 4; ++i)
        Append(out, quint16(0xA8 + i), lane, 0xFFFF, a->RxCdrWords[i]);
    Append(out, 0xAC, lane, 0x00FF, a->RxCdrWords[4], last);
}
