/*
 * Requests one status byte through command 0x42; the length byte 0 stands for a single byte.
 */
#include "capture/IPGtxRxStat.h"

#include "capture/IPStatus.h"

IPGtxRxStat::IPGtxRxStat(QObject *parent) : IPAccess(parent)
{
    m_writeImage.Append(0x42, 8);
    m_writeImage.Append(0x00, 8);
}

quint32 IPGtxRxStat::Read()
{
    m_writeImage.Clear();
    m_writeImage.Append(0x42, 8);
    m_writeImage.Append(0x00, 8);
    return IPStatus::Map(IPAccess::Read(), IPStatus::GtxStat);
}

