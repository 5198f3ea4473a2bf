#include "capture/IPMemoryCtrl.h"

#include "capture/IPStatus.h"
#include "capture/control/CaptureMemoryMap.h"
#include "foundation/VelLog.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBCaptureUnit.h"

IPMemoryCtrl::IPMemoryCtrl(const CfgDBCoreInsertion *core, const CfgDBDesignDebugging *debugging,
                           const CfgDBSystem *system, QObject *parent)
    : IPAccess(parent), m_target(core, debugging, system)
{
}

quint32 IPMemoryCtrl::Write()
{
    int d = 0;
    int a = 0;
    int w = 0;
    QString why;
    if (!m_target.Widths(&d, &a, &w, &why)) {
        emit Log(why, VelLog::Error);
        return IPStatus::MemoryCtrl;
    }
    const CfgDBCaptureSettings *s = m_target.Settings();
    const quint64 quarter = quint64(m_target.CaptureUnit()->FifoDepth()) / 4;
    const bool stream = s->TransferMode() == 1;
    const quint64 depthValue = stream ? CaptureMemoryMap::CapturedSamplesOf(s, m_target.CaptureUnit()->FifoDepth()) / quarter - 1
                                      : s->SamplesPerSegment() - 2;
    const bool late = stream && quarter - 2 < s->TriggerPosition();

    m_writeImage.Clear();
    m_writeImage.Append(quint64(0x20 + m_target.Unit()), 8);
    m_writeImage.Append(quint64(((d + a + w + 9) >> 3) - 1), 8);
    m_writeImage.Append(depthValue, d);
    m_writeImage.Append(s->TriggerPosition() - 2, a);
    m_writeImage.Append(s->NumberOfSegments() - 1, w);
    m_writeImage.Append(s->TransferMode() & 1u, 1);
    m_writeImage.Append(late ? 1 : 0, 1);
    m_writeImage.Flush();
    return IPStatus::Map(IPAccess::Write(), IPStatus::MemoryCtrl);
}
