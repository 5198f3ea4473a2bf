/*
 * Lists the used lanes from a byte mask and packs single register writes into command words.
 */
#include "devices/transceivers/pll/DrpEnc.h"

#include "devices/transceivers/pll/DrpWrite.h"

QList<int> DrpEnc::Lanes() const
{
    QList<int> lanes;
    // Any nonzero byte counts as used: bytes 1, 0, 1, 1 give lanes 0, 2 and 3.
    for (int i = 0; i < m_laneMask.size(); ++i) {
        if (m_laneMask.at(i) != 0)
            lanes.append(i);
    }
    return lanes;
}

void DrpEnc::Append(QList<quint64> *out, quint16 address, int lane, quint16 mask, quint16 value,
                    bool flag)
{
    DrpWrite write;
    write.SetValue(value);
    write.SetMask(mask);
    write.SetAddress(address);
    write.SetLane(quint8(lane));
    write.SetFlag(flag);
    out->append(write.Encode());
}
