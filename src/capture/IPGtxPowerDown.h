/*
 * Controls power-down through one data byte: the lane mask in bits 0 to 3, the switch in bit 4.
 */
#pragma once

#include "capture/IPAccess.h"
#include "capture/IPStatus.h"

class IPGtxPowerDown : public IPAccess
{
    Q_OBJECT

public:
    explicit IPGtxPowerDown(QObject *parent = nullptr);
    void Init();
    /* Each setter keeps the other's bits, so their order is free until Write sends both. */
    void SetLaneMask(quint8 mask) { m_writeImage.SetByte(2, quint8((m_writeImage.ByteAt(2) & 0xF0) | (mask & 0x0F))); }
    void SetSwitch(bool on) { m_writeImage.SetByte(2, quint8((m_writeImage.ByteAt(2) & 0xEF) | (on ? 0x10 : 0))); }
    quint32 Write() { return IPStatus::Map(IPAccess::Write(), IPStatus::GtxPowerDown); }
};
