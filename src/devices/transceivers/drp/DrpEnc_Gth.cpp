/*
 * Appends RxCdrWords in ascending address order; only the sixth write passes last on, so a lane's
 * flag lands on its final word.
 */
#include "devices/transceivers/drp/DrpEnc_Gth.h"

#include "devices/transceivers/attributes/PllAttributes_Gth.h"

void DrpEnc_Gth::EncodeGtSpecific(const PllAttributes *attrs, QList<quint64> *out, int lane,
                                  bool last)
{
    const auto *a = static_cast<const PllAttributes_Gth *>(attrs);
    for (int i = 0; i < 5; ++i)
        Append(out, quint16(0xA8 + i), lane, 0xFFFF, a->RxCdrWords[i]);
    Append(out, 0xAD, lane, 0xFFFF, a->RxCdrWords[5], last);
}
