/*
 * Derives counter and address widths from the project's memory size, link width and unit
 * dimensions, with 0 standing for no usable width. CaptureUnitDepthBits and CaptureUnitWordBits
 * share CounterBits and differ in the block size they pass; CaptureUnitAddressBits builds on the
 * depth result.
 */
#include "capture/layout/CaptureUnitWidths.h"

#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBSystem.h"
#include "project/CfgDBSystemDevice.h"
#include "project/CfgDBUpstream.h"

int NrOfBits(quint32 v)
{
    int bits = 1;
    while (v > 1) {
        v >>= 1;
        ++bits;
    }
    return bits;
}

int DataOnlyBits(const CfgDBCaptureUnit *unit)
{
    if (unit == nullptr)
        return 0;
    // Subtracted in 64 bits so the difference cannot overflow; 8 data and 12 trigger bits give 0,
    // not -4.
    return int(qMax<qint64>(0, qint64(unit->MaxDataWidth()) - qint64(unit->MaxTriggerWidth())));
}

namespace {

// Blocks of blockSamples that one unit's share of the probe memory holds; 0 when a divisor is 0.
int CounterBits(const CfgDBSystem *system, const CfgDBCoreInsertion *core, const CfgDBCaptureUnit *unit,
                quint64 blockSamples)
{
    if (system == nullptr || core == nullptr || unit == nullptr)
        return 0;
    const quint64 memory = system->Device()->MemorySize();
    const quint64 units = quint64(qMax(0, core->CaptureUnits()->NrOfCaptureUnits()));
    const qint64 linkWidth = core->LinkSettings()->Upstream()->LinkWidth();
    const qint64 dataWidth = unit->MaxDataWidth();
    if (units == 0 || blockSamples == 0 || linkWidth <= 0 || dataWidth <= 0)
        return 0;
    const quint64 link = quint64(linkWidth);
    // Rounds up to whole link words: 130 data bits over a 128-bit link take (130 + 127) / 128 = 2.
    const quint64 slices = (quint64(dataWidth) + link - 1) / link;
    const quint64 n64 = memory * 0x800000ull / units / blockSamples / link / slices;
    const quint32 n = quint32(n64);
    // Sized for the highest block index, n - 1: 1024 blocks need NrOfBits(1023) = 10 bits.
    return n == 1 ? 1 : NrOfBits(n - 1);
}

} // namespace

int CaptureUnitDepthBits(const CfgDBSystem *system, const CfgDBCoreInsertion *core, const CfgDBCaptureUnit *unit)
{
    if (unit == nullptr || unit->FifoDepth() <= 0)
        return 0;
    return CounterBits(system, core, unit, quint64(unit->FifoDepth()) / 4);
}

int CaptureUnitAddressBits(const CfgDBSystem *system, const CfgDBCoreInsertion *core, const CfgDBCaptureUnit *unit)
{
    const int depth = CaptureUnitDepthBits(system, core, unit);
    if (depth == 0)
        return 0;
    const quint32 fifo = quint32(unit->FifoDepth());
    if (fifo == 1)
        return depth - 1;
    // A block is a quarter of the FIFO, so the offset inside it takes two bits fewer than the FIFO
    // index: a depth of 1024 adds 10 - 2 = 8.
    return depth + NrOfBits(fifo - 1) - 2;
}

int CaptureUnitWordBits(const CfgDBSystem *system, const CfgDBCoreInsertion *core, const CfgDBCaptureUnit *unit)
{
    return CounterBits(system, core, unit, 32);
}

QList<quint8> UuidToBytes(const QUuid &uuid)
{
    QString hex = uuid.toString();
    hex.remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('-'));
    QList<quint8> bytes;
    // Prepending reverses the order, so the first hex pair ends up as the last byte.
    for (int i = 0; i + 1 < hex.size(); i += 2)
        bytes.prepend(quint8(hex.mid(i, 2).toUInt(nullptr, 16)));
    return bytes;
}
