/*
 * Builds the transmitter control frame once and edits its data byte in place, so SetBit on one bit
 * leaves the others as they were.
 */
#include "capture/IPGtxTxCtrl.h"

#include "capture/IPStatus.h"

IPGtxTxCtrl::IPGtxTxCtrl(QObject *parent) : IPAccess(parent)
{
    Init();
}

void IPGtxTxCtrl::Init()
{
    m_writeImage.Clear();
    m_writeImage.Append(0x01, 8);
    m_writeImage.Append(0x00, 8);
    m_writeImage.Append(0x00, 8);
}

void IPGtxTxCtrl::SetBit(int bit, bool on)
{
    const quint8 d = m_writeImage.ByteAt(2);
    m_writeImage.SetByte(2, on ? quint8(d | (1u << bit)) : quint8(d & ~(1u << bit)));
}
