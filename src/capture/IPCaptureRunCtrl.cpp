/*
 * Keeps the control bits in a lasting frame that Write sends whole, so a bit stays set over later
 * writes until it is changed or Init or a new unit count clears the frame.
 */
#include "capture/IPCaptureRunCtrl.h"

#include "capture/IPStatus.h"

IPCaptureRunCtrl::IPCaptureRunCtrl(QObject *parent) : IPAccess(parent)
{
    Init();
}

void IPCaptureRunCtrl::SetNrOfCaptureUnits(quint8 count)
{
    m_units = count;
    Init();
}

void IPCaptureRunCtrl::Init()
{
    const int bytes = qMax(1, (int(m_units) + 1) / 2);
    m_writeImage.Clear();
    m_writeImage.Append(0x88, 8);
    m_writeImage.Append(quint64(bytes - 1), 8);
    for (int i = 0; i < bytes; ++i)
        m_writeImage.Append(0, 8);
}

void IPCaptureRunCtrl::SetBit(quint8 unit, int bit, bool on)
{
    // Data starts after two header bytes; unit 3, bit 1 is mask 0x20 in byte 3.
    const int index = 2 + unit / 2;
    const quint8 mask = quint8(1u << (bit + (unit % 2 != 0 ? 4 : 0)));
    const quint8 d = m_writeImage.ByteAt(index);
    m_writeImage.SetByte(index, on ? quint8(d | mask) : quint8(d & ~mask));
}

quint32 IPCaptureRunCtrl::Write()
{
    return IPStatus::Map(IPAccess::Write(), IPStatus::CaptureRunCtrl);
}
