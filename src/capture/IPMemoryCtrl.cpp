/*
 * Writes the capture depth, trigger position, segment count and transfer mode of one unit to its
 * memory control register. The target supplies the settings and the widths of the first three
 * fields, which differ from unit to unit. Counts are checked against those widths before the frame
 * is built, so a refused set-up is logged and never reaches the core.
 */
#include "capture/IPMemoryCtrl.h"

#include "capture/IPStatus.h"
#include "capture/control/CaptureMemoryMap.h"
#include "foundation/messages/VelLog.h"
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
    // Stream mode counts quarters of the FIFO, minus one: with a depth of 1024, 4096 captured
    // samples give 4096 / 256 - 1 = 15. Otherwise the field holds the samples per segment minus
    // two.
    const quint64 depthValue = stream ? CaptureMemoryMap::CapturedSamplesOf(s, m_target.CaptureUnit()->FifoDepth()) / quarter - 1
                                      : s->SamplesPerSegment() - 2;
    // With a FIFO of 1024 the flag is set from trigger position 255 on, and only in stream mode.
    const bool late = stream && quarter - 2 < s->TriggerPosition();

    // The core counts chunks and segments in fields sized for the unit's share of the probe
    // memory: a count past them would be cut to its low bits, the core would capture something
    // else than the download waits for, and the capture would never end.
    const quint64 depthLimit = d >= 64 ? ~quint64(0) : (quint64(1) << d) - 1;
    // Shifting a 64-bit value by 64 is undefined, hence the separate case; w = 4 gives a limit of
    // 15, which means 16 segments.
    const quint64 segmentLimit = w >= 64 ? ~quint64(0) : (quint64(1) << w) - 1;
    if (stream && depthValue > depthLimit) {
        emit Log(QString("Capture unit %1 (\"%2\"): a stream of %3 samples is more than its share of the probe "
                         "memory counts (at most %4 samples).")
                     .arg(m_target.Unit())
                     .arg(m_target.CaptureUnit()->Name())
                     .arg(s->SamplesPerSegmentStream())
                     .arg((depthLimit + 1) * quarter),
                 VelLog::Error);
        return IPStatus::MemoryCtrl;
    }
    if (s->NumberOfSegments() > 0 && s->NumberOfSegments() - 1 > segmentLimit) {
        emit Log(QString("Capture unit %1 (\"%2\"): %3 segments are more than the unit counts (1 to %4).")
                     .arg(m_target.Unit())
                     .arg(m_target.CaptureUnit()->Name())
                     .arg(s->NumberOfSegments())
                     .arg(segmentLimit + 1),
                 VelLog::Error);
        return IPStatus::MemoryCtrl;
    }

    m_writeImage.Clear();
    m_writeImage.Append(quint64(0x20 + m_target.Unit()), 8);
    // The 9 is two flag bits plus 7 for rounding up to bytes. Widths 10, 10 and 4 make 26 bits, so
    // 4 bytes and a length byte of 3.
    m_writeImage.Append(quint64(((d + a + w + 9) >> 3) - 1), 8);
    m_writeImage.Append(depthValue, d);
    m_writeImage.Append(s->TriggerPosition() - 2, a);
    m_writeImage.Append(s->NumberOfSegments() - 1, w);
    m_writeImage.Append(s->TransferMode() & 1u, 1);
    m_writeImage.Append(late ? 1 : 0, 1);
    m_writeImage.Flush();
    return IPStatus::Map(IPAccess::Write(), IPStatus::MemoryCtrl);
}
