/*
 * Copies the capture units' shape out of a project and derives the clock periods and counter
 * widths the simulated core works with. From gathers the plain fields, passes the clocks through
 * CoreFrequency and Periods, and finishes with Complete, which needs the link width, the lanes and
 * the full unit list.
 */
#include "sim/core/SimCaptureGeometry.h"

#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBProbe.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBUpstream.h"
#include "project/ClockDivideRatio.h"

#include <algorithm>
#include <numeric>

namespace {
// Blocks of `blockSamples` samples that one unit's share of the probe memory holds, as the
// width of a counter that can count them.
int CounterBits(quint64 memoryMb, quint64 unitCount, quint64 blockSamples, quint64 linkWidth, quint64 linkWords)
{
    if (unitCount == 0 || blockSamples == 0 || linkWidth == 0 || linkWords == 0)
        return 0;
    // With 8192 MB, one unit, blocks of 256 samples, a 16-bit link and 2 link words, n is 2^23,
    // and counting from 0 to n - 1 takes 23 bits.
    const quint32 n = quint32(memoryMb * 0x800000ull / unitCount / blockSamples / linkWidth / linkWords);
    return n == 1 ? 1 : SimCaptureGeometry::Bits(n - 1);
}
} // namespace

// The result is at least 1: Bits(0) is 1 and Bits(4) is 3. The limit of 32 keeps the shift below
// the type's width.
int SimCaptureGeometry::Bits(quint32 v)
{
    int bits = 1;
    while (bits < 32 && (v >> bits) != 0)
        ++bits;
    return bits;
}

SimCaptureGeometry SimCaptureGeometry::From(const CfgDBCoreInsertion &core, quint64 memoryMb)
{
    SimCaptureGeometry g;
    g.memoryMb = memoryMb;
    const CfgDBUpstream *up = core.LinkSettings()->Upstream();
    g.lanes = qMax(1, up->NrOfEnabledMGTs());
    // Without a stated link width, each lane counts as 16 bits.
    g.linkWidth = up->LinkWidth() > 0 ? up->LinkWidth() : 16 * g.lanes;
    const CfgDBCaptureUnits *units = core.CaptureUnits();
    const int count = qMin(units->NrOfCaptureUnits(), 16);
    QVector<QString> clocks;
    QVector<quint64> frequencies;
    for (int u = 0; u < count; ++u) {
        const CfgDBCaptureUnit *cu = units->CaptureUnit(u);
        Unit unit;
        unit.fifoDepth = cu->FifoDepth();
        unit.triggerWidth = cu->MaxTriggerWidth();
        unit.dataWidth = cu->MaxDataWidth();
        unit.counterWidth = cu->CounterWidth();
        unit.triggerUnits = qMax(1, cu->NrOfTriggerUnits());
        unit.triggerUnitType = cu->TriggerUnitType();
        unit.storageQualification = cu->StorageQualification();
        unit.pipes = qMax(0, cu->NrOfPipes());
        clocks.append(cu->SamplingClock());
        frequencies.append(cu->SamplingFrequency());
        for (int k = 0; k < cu->NrOfDataGroups(); ++k) {
            QVector<Signal> probes;
            for (const CfgDBCaptureUnitSignal *s : cu->DataGroup(k)->Signals()) {
                Signal sig;
                // A signal without a probe still occupies one bit.
                sig.width = s->Probe() ? qMax(1, s->Probe()->Width()) : 1;
                sig.trigger = s->Trigger();
                sig.data = s->Data();
                probes.append(sig);
            }
            unit.groups.append(probes);
        }
        g.units.append(unit);
    }
    // Clocks and frequencies were appended once per unit, so index u means the same unit in both
    // lists and in the result.
    const QVector<quint64> periods = Periods(clocks, frequencies, CoreFrequency(core), &g.corePeriod);
    for (int u = 0; u < g.units.size(); ++u)
        g.units[u].period = periods.at(u);
    // The memory is split by the number of units, so this has to follow the loop that appends
    // them.
    g.Complete();
    return g;
}

quint64 SimCaptureGeometry::CoreFrequency(const CfgDBCoreInsertion &core)
{
    const CfgDBRefClock *refClock = core.LinkSettings()->RefClock();
    if (refClock->Frequency() <= 0)
        return DefaultFrequency;
    // The lower bound of 1 keeps the later division by this frequency valid.
    return std::max<quint64>(1, quint64(refClock->Frequency()) / quint64(ClockDivideRatio(*refClock)));
}

QVector<quint64> SimCaptureGeometry::Periods(const QVector<QString> &clocks, const QVector<quint64> &frequencies,
                                             quint64 coreFrequency, quint64 *corePeriod)
{
    // Adding f / 2 rounds to the nearest picosecond: 156.25 MHz gives 6400, 300 MHz gives 3333.
    const auto picoseconds = [](quint64 f) { return std::max<quint64>(1, (Q_UINT64_C(1000000000000) + f / 2) / f); };
    QVector<quint64> periods(frequencies.size());
    const quint64 core = picoseconds(std::max<quint64>(1, coreFrequency));
    // gcd(0, x) is x, so starting at 0 leaves the core clock out when the caller doesn't ask for
    // it. With a 125 MHz core and a 100 MHz unit, 8000 and 10000 ps share 2000, giving periods 4
    // and 5.
    quint64 divisor = corePeriod != nullptr ? core : 0;
    for (int u = 0; u < periods.size(); ++u) {
        quint64 f = frequencies.at(u);
        // The first known frequency under the same clock name wins.
        for (int v = 0; v < periods.size() && f == 0; ++v)
            if (clocks.value(v) == clocks.value(u))
                f = frequencies.at(v);
        if (f == 0)
            f = DefaultFrequency;
        // Whole picoseconds (at least one), rounded.
        periods[u] = picoseconds(f);
        divisor = std::gcd(divisor, periods[u]);
    }
    for (quint64 &p : periods)
        p /= divisor;
    if (corePeriod != nullptr)
        *corePeriod = core / divisor;
    return periods;
}

void SimCaptureGeometry::Complete()
{
    const quint64 count = quint64(units.size());
    for (Unit &unit : units) {
        // Rounds up to whole link words: 40 data bits on a 16-bit link take 3.
        const quint64 linkWords = (quint64(qMax(0, unit.dataWidth)) + quint64(linkWidth) - 1) / quint64(linkWidth);
        unit.wordsPerSample = qMax(1, int(linkWords) * lanes);
        const quint32 fifo = quint32(qMax(0, unit.fifoDepth));
        // The guard keeps an empty FIFO from wrapping the unsigned subtraction; 1024 samples give
        // 10 bits.
        unit.pointerBits = Bits(fifo - (fifo > 0 ? 1 : 0));
        // A FIFO of fewer than 4 samples makes the block size 0, for which CounterBits returns 0.
        unit.depthBits = CounterBits(memoryMb, count, fifo / 4, quint64(linkWidth), linkWords);
        unit.wordBits = CounterBits(memoryMb, count, 32, quint64(linkWidth), linkWords);
        // A block is a quarter of the FIFO, so a position inside it needs two bits less: 23 depth
        // bits and 1024 samples give 23 + 10 - 2 = 31.
        unit.addressBits = fifo <= 1 ? unit.depthBits - 1 : unit.depthBits + Bits(fifo - 1) - 2;
    }
}
