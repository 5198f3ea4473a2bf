#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

class CfgDBCoreInsertion;

// What the generated debug core fixes of its capture units: their widths, FIFO depths, trigger
// units, data groups with the probes each one samples, input pipes, sampling clocks and the counter
// widths of its memory controller. Copied from a project's core insertion, so the simulated core
// keeps no pointer into the project.
//
// Sampling clocks: every unit's clock has a period in a time unit common to the core, edge k of
// every clock at k periods (all clocks rise together at 0). Units of one clock name share the
// frequency any of them gives; a clock of no known frequency runs at DefaultFrequency. The core's
// own clock, which reads the units' rows out of their memories, is the one the generated core gets
// from the project: the link's reference clock divided down to at most 249 MHz (ClockDivideRatio),
// so 125 MHz from a 125 MHz reference clock and 156.25 MHz from 312.5 MHz. The periods are whole
// picoseconds divided by their greatest common divisor.
struct SimCaptureGeometry
{
    struct Signal
    {
        int width = 1;
        bool trigger = false;
        bool data = false;
    };

    struct Unit
    {
        int fifoDepth = 0;
        int triggerWidth = 0;   // trigger vector bits of every trigger unit
        int dataWidth = 0;      // data port bits
        int counterWidth = 0;
        int triggerUnits = 1;   // 1, or 2 with storage qualification
        int triggerUnitType = 0;
        bool storageQualification = false;
        QVector<QVector<Signal>> groups; // each data group's signals in list order
        int wordsPerSample = 1;
        int pointerBits = 1;    // position inside the capture FIFO
        int depthBits = 0;      // blocks of FifoDepth / 4 samples
        int addressBits = 0;
        int wordBits = 0;       // captures per run
        int pipes = 0;          // input pipe stages before the unit's logic
        quint64 period = 1;     // sampling clock period (see above)
    };

    static constexpr quint64 DefaultFrequency = 100000000;

    static SimCaptureGeometry From(const CfgDBCoreInsertion &core, quint64 memoryMb);
    // Derives each unit's words per sample and counter widths from the fields above them.
    void Complete();
    static int Bits(quint32 v);
    // The core clock's frequency in Hz the generated core gets from a project's reference clock;
    // DefaultFrequency where the project gives none.
    static quint64 CoreFrequency(const CfgDBCoreInsertion &core);
    // Periods from each unit's sampling frequency in Hz (0: not known), units of one clock name
    // sharing theirs; *corePeriod (when given) gets that of the core clock of `coreFrequency` Hz
    // in the same unit.
    static QVector<quint64> Periods(const QVector<QString> &clocks, const QVector<quint64> &frequencies,
                                    quint64 coreFrequency = DefaultFrequency, quint64 *corePeriod = nullptr);

    quint64 memoryMb = 8192;
    int linkWidth = 16;
    int lanes = 1;
    quint64 corePeriod = 1;     // the core clock's period (see above)
    QVector<Unit> units;
};
