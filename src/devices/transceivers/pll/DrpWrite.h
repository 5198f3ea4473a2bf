#pragma once

#include <QtGlobal>

// One write into a transceiver's dynamic reconfiguration port, packed into the 64-bit command word
// the probe receives: mask in bits 0-15, value in 16-31, address in 32-43, lane in 44-47, a
// selector in 48-50, the flag in bit 51 and a second selector in 52-53. Lanes 0 to 3 are the
// channels of a quad, lane 4 its common block.
class DrpWrite
{
public:
    DrpWrite() { Reset(); }

    void Reset();
    void SetValue(quint16 value) { m_value = value; }
    void SetMask(quint16 mask) { m_mask = mask; }
    void SetAddress(quint16 address) { m_address = address; }
    void SetLane(quint8 lane) { m_lane = lane; }
    void SetFlag(bool flag) { m_flag = flag; }

    quint16 Value() const { return m_value; }
    quint16 Mask() const { return m_mask; }
    quint16 Address() const { return m_address; }
    quint8 Lane() const { return m_lane; }
    bool Flag() const { return m_flag; }

    quint64 Encode() const;

private:
    quint16 m_value;
    quint16 m_mask;
    quint16 m_address;
    quint8 m_lane;
    quint8 m_select3; // never set here
    bool m_flag;
    quint8 m_select2; // never set here
};
