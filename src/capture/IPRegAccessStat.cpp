/*
 * Requests the register-access status and reports a failed transfer as RegAccessStat. Read
 * rebuilds the request each time, so it does not depend on earlier image contents.
 */
#include "capture/IPRegAccessStat.h"

#include "capture/IPStatus.h"

IPRegAccessStat::IPRegAccessStat(QObject *parent) : IPAccess(parent)
{
    m_writeImage.Append(0x47, 8);
    m_writeImage.Append(0x00, 8);
}

quint32 IPRegAccessStat::Read()
{
    m_writeImage.Clear();
    m_writeImage.Append(0x47, 8);
    m_writeImage.Append(0x00, 8);
    return IPStatus::Map(IPAccess::Read(), IPStatus::RegAccessStat);
}

