/*
 * Prepares a read request sized for the unit count and picks status bits out of the last Read;
 * changing the count discards them.
 */
#include "capture/IPCaptureRunStat.h"

#include "capture/IPStatus.h"

IPCaptureRunStat::IPCaptureRunStat(QObject *parent) : IPAccess(parent)
{
    SetNrOfCaptureUnits(1);
}

void IPCaptureRunStat::SetNrOfCaptureUnits(quint8 count)
{
    const int bytes = qMax(1, (int(count) + 1) / 2);
    m_writeImage.Clear();
    m_writeImage.Append(0xC8, 8);
    m_writeImage.Append(quint64(bytes - 1), 8);
    m_readImage.Clear();
}

quint32 IPCaptureRunStat::Read()
{
    return IPStatus::Map(IPAccess::Read(), IPStatus::CaptureRunStat);
}

bool IPCaptureRunStat::Bit(quint8 unit, int bit) const
{
    // Read data has no header: unit 3 is the high nibble of byte 1.
    const quint8 b = m_readImage.ByteAt(unit / 2);
    return ((b >> (bit + (unit % 2 != 0 ? 4 : 0))) & 1u) != 0;
}
