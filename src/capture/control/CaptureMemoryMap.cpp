/*
 * Derives from the project the per-unit figures the probe is programmed with, and splits the probe
 * memory evenly among the units. Compute fills parallel lists indexed by unit number, and the
 * accessors read the entry chosen by SelectUnit, so Compute has to run again after a settings
 * change. The memory share is separate: both setters refresh it, so their order does not matter
 * and Compute leaves it as it is.
 */
#include "capture/control/CaptureMemoryMap.h"

#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBUpstream.h"

CaptureMemoryMap::CaptureMemoryMap(const CfgDBCaptureUnits *units, const CfgDBDesignDebugging *debugging,
                                   const CfgDBUpstream *upstream)
    : m_units(units), m_debugging(debugging), m_upstream(upstream)
{
}

void CaptureMemoryMap::SetMemorySize(quint64 bytes)
{
    m_memorySize = bytes;
    UpdateShare();
}

void CaptureMemoryMap::SetNrOfCaptureUnits(quint32 count)
{
    m_nrOfUnits = count;
    UpdateShare();
}

void CaptureMemoryMap::UpdateShare()
{
    if (m_nrOfUnits != 0)
        m_unitMemorySize = m_memorySize / m_nrOfUnits;
}

quint32 CaptureMemoryMap::SampleWordsOf(quint32 maxDataWidth, const CfgDBUpstream *upstream)
{
    // Without an upstream the link counts as one lane of width 16.
    const quint32 linkWidth = upstream ? quint32(upstream->LinkWidth()) : 16u;
    const quint32 lanes = upstream ? quint32(upstream->NrOfEnabledMGTs()) : 1u;
    if (linkWidth == 0)
        return 0;
    // Rounds up to whole link transfers, then counts one word per lane: 40 bits over a link width
    // of 32 with 2 lanes need 2 transfers, so 4 words.
    return ((maxDataWidth + linkWidth - 1) / linkWidth) * lanes;
}

quint64 CaptureMemoryMap::CapturedSamplesOf(const CfgDBCaptureSettings *settings, qint32 fifoDepth)
{
    if (settings->TransferMode() != 1)
        return settings->SamplesPerSegment();
    const quint64 chunk = quint64(qMax(0, fifoDepth)) / 4;
    if (chunk == 0)
        return 0;
    // With a FIFO depth of 1024 the chunk is 256: 700 samples become 512, and 100 samples are
    // raised to one chunk of 256.
    return qMax<quint64>(1, settings->SamplesPerSegment() / chunk) * chunk;
}

void CaptureMemoryMap::Compute()
{
    // Each pass of the loop must append exactly one value to each list, in both branches, or later
    // units would read another unit's figures.
    m_sampleWords.clear();
    m_blockLength.clear();
    m_streamMode.clear();
    m_lateTrigger.clear();
    m_blocksPerSegment.clear();
    const int count = m_units ? m_units->NrOfCaptureUnits() : 0;
    for (int u = 0; u < count; ++u) {
        const CfgDBCaptureUnit *unit = m_units->CaptureUnit(u);
        const CfgDBCaptureUnitSettings *entry = m_debugging ? m_debugging->CaptureUnitSettings(u) : nullptr;
        // Stands in for a unit without a settings entry; it lives for the whole loop pass, so the
        // pointer below stays valid.
        CfgDBCaptureSettings defaults;
        const CfgDBCaptureSettings *settings = entry ? entry->CaptureSettings() : &defaults;

        m_sampleWords.append(int(SampleWordsOf(quint32(unit->MaxDataWidth()), m_upstream)));
        const bool stream = settings->TransferMode() == 1;
        m_streamMode.append(stream);
        if (stream) {
            const qint64 q = qint64(unit->FifoDepth()) / 4;
            m_lateTrigger.append(settings->TriggerPosition() > quint64(q - 2));
            // A quarter of the FIFO in steps of 16 samples: depth 1024 gives 16.
            m_blockLength.append(int(unit->FifoDepth() / 64));
            // A FIFO below 4 samples gives no blocks; the start refuses such a unit.
            m_blocksPerSegment.append(q > 0 ? int(quint32(CapturedSamplesOf(settings, unit->FifoDepth()) / quint64(q))) : 0);
        } else {
            m_lateTrigger.append(false);
            m_blocksPerSegment.append(1);
            // Rounds the segment up to a multiple of 32 before dividing: 100 samples become 128,
            // so the length is 8.
            m_blockLength.append(int(quint32(((settings->SamplesPerSegment() + 31) & ~quint64(31)) / 16)));
        }
    }
}
