/*
 * Sends command bits to the register-access control register: call Init, set the wanted bits, then
 * Write. Without Init, bits from an earlier command are sent again.
 */
#pragma once

#include "capture/IPAccess.h"
#include "capture/IPStatus.h"

class IPRegAccessCtrl : public IPAccess
{
    Q_OBJECT

public:
    explicit IPRegAccessCtrl(QObject *parent = nullptr);
    void Init();
    void SetLoadStatus() { SetBit(0); }
    void SetLoadCtrl() { SetBit(1); }
    void SetClearSR() { SetBit(2); }
    quint32 Write() { return IPStatus::Map(IPAccess::Write(), IPStatus::RegAccessCtrl); }

private:
    void SetBit(int bit) { m_writeImage.SetByte(2, quint8(m_writeImage.ByteAt(2) | (1u << bit))); }
};
