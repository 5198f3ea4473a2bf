/*
 * Requests one byte through command 0x7F, the write command 0x3F with bit 6 set, on each Read.
 */
#include "capture/IPDummyRegStat.h"

#include "capture/IPStatus.h"

IPDummyRegStat::IPDummyRegStat(QObject *parent) : IPAccess(parent)
{
    m_writeImage.Append(0x7F, 8);
    m_writeImage.Append(0x00, 8);
}

quint32 IPDummyRegStat::Read()
{
    m_writeImage.Clear();
    m_writeImage.Append(0x7F, 8);
    m_writeImage.Append(0x00, 8);
    return IPStatus::Map(IPAccess::Read(), IPStatus::DummyRegStat);
}

