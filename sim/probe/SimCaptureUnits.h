#pragma once

#include "sim/probe/SimBlockStream.h"
#include "sim/core/SimCaptureConfig.h"
#include "sim/core/SimCaptureGeometry.h"
#include "sim/core/SimDebugCore.h"

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

class CfgDBCoreInsertion;
class SimProbe;

// The capture units of the simulated debug core and the probe's side of a capture: the probe's
// capture registers 64-79 and the sample-data stream on channel 7.
//
// The core learns a unit's set-up only from what is written to it: the configuration shift
// register (trigger and qualification), the memory control (samples per segment, trigger position,
// segments, transfer mode) and the run control, whose Start, Uncond and Stop act at LoadCtrl. The
// probed signals come from a sample source, a pure function of unit, data group, signal (its index
// in the group's list) and sample number. A started unit prefetches TriggerPosition samples, waits
// for its trigger, captures the rest of the segment and holds until the core's reader has taken
// the segment's rows (below); under storage qualification
// only samples on which trigger unit 1's combination holds are stored (its counter is not used), and
// a trigger on a sample it rejects makes the next qualifying sample the trigger row. Each segment's
// rows are kept (Captured), so tests compare a downloaded file with what the core saw.
//
// Time is virtual, counted in each unit's samples: every read of a unit's latched memory status
// moves that unit one step (to its next state, or a set number of its samples); Advance and RunToEnd
// move all. Units started by one LoadCtrl begin at the first edge of their own clock from the time
// the unit furthest on has reached: units of one clock at the same sample, with or without pipes.
//
// Uncond starts a unit without waiting for its trigger in the first segment only: it takes its
// TriggerPosition rows and triggers on the next sample whatever its equation says; the segments
// after it wait for their trigger.
//
// The hold after a segment's last row, as the generated core does it: the unit hands its rows to
// the core's reader (core clock, SimCaptureGeometry::corePeriod) in entries of at least
// FifoDepth/16 rows from the trigger on, and the rest with the segment's end on the edge after its
// last row. The reader finds an entry 3 core clocks after the edge that wrote it (or once done
// with the one before), asks for its rows one a clock after 3 clocks of fetching, reports its
// position 3 clocks after asking for the last one and looks for its next entry a clock later. The
// unit takes that position through a two-stage synchroniser (its first edge at or after the
// position moved, and the next) and re-arms on the edge after those: its output falls there, and
// the next segment's first row is the sample after it; after the last segment the capture-end
// mark goes an edge later. So the hold grows with the rows still queued at the last row, and in
// samples with a faster sampling clock. Not followed: the link side holds the core's reader while
// it sends a frame (one closed after 64 idle core clocks, or a full one), so do other units'
// frames and a link slower than the rows; there the core holds longer. A core whose reader falls
// further behind than the memory holds drops rows; this reader only stays that far behind.
//
// A unit's trigger output, which other units' equations (trigger and qualification) take in, is its
// trigger: from the sample it triggered on until it re-arms for its next segment or, after the
// last, until its capture-end mark goes; never while it stores a segment's first rows or once it is
// idle. It reaches another unit as it does in the generated core, in time: each unit runs on its
// sampling clock (SimCaptureGeometry) and its logic takes sample k at edge k + its input pipes. A
// unit that takes unit n's output with bit n of its ExtSync field sees it at its first edge after
// the one that set it, otherwise through a two-stage synchroniser at its third; on one clock
// without pipes the trigger row is then n's trigger sample + 1 and + 3, each of n's pipes adding
// one and each of the unit's own taking one off. A unit that looks at another's output at a time
// that unit has not reached yet moves it there first.
//
// Download: setting bit 4 of probe register 64 sends the captured segments of the lowest unit set
// in register 65 as blocks (rows per block from register 69, at most 8192; a block per segment in
// burst mode, FifoDepth / 4 rows in stream mode), W column segments each, in channel-7 packets.
class SimCaptureUnits : public SimDebugCore::CaptureHooks
{
public:
    using SampleSource = std::function<quint64(int unit, int group, int signal, quint64 sample)>;
    using DownloadFaults = SimBlockStream::Faults;

    enum State { Idle = 0, Prefetching = 1, Waiting = 2, Capturing = 3, Transferring = 4 };

    struct Segment
    {
        QVector<QByteArray> rows;   // W x 2 bytes each: word 0 first, little-endian
        QVector<quint64> samples;   // the source sample of each row
        int triggerRow = -1;        // the row of the trigger sample (Uncond's included)
    };
    struct Capture
    {
        int group = 0;
        int wordsPerSample = 1;
        QVector<Segment> segments;  // completed segments, in capture order
    };

    explicit SimCaptureUnits(const SimCaptureGeometry &geometry);

    // Builds the units of a project's core and wires them to the core and the probe.
    static std::shared_ptr<SimCaptureUnits> Attach(const std::shared_ptr<SimProbe> &probe,
                                                   const std::shared_ptr<SimDebugCore> &core,
                                                   const CfgDBCoreInsertion &coreInsertion, quint64 memoryMb = 8192);
    // Wires existing units (the probe and the core keep them alive).
    static void Attach(const std::shared_ptr<SimCaptureUnits> &units, const std::shared_ptr<SimProbe> &probe,
                       const std::shared_ptr<SimDebugCore> &core);

    // The units a core was given (SimDebugCore::SetCaptureHooks or Attach); null when none.
    static std::shared_ptr<SimCaptureUnits> Of(const SimDebugCore &core);

    // Signal 0 counts samples; the others mix the sample number with unit, group and signal.
    static quint64 DefaultSample(int unit, int group, int signal, quint64 sample);
    void SetSampleSource(SampleSource source);

    // Samples a step moves a unit (0: to its next state, the default).
    void SetStepSamples(quint64 samples);
    // Samples scanned for a trigger or a qualifying sample in one step before giving up for now.
    void SetSearchLimit(quint64 samples);
    void Advance(quint64 samples);
    void RunToEnd();

    Capture Captured(int unit) const;
    int StateOf(int unit) const;
    bool IsDone(int unit) const;
    bool IsConfigured(int unit) const;
    // The row the core stores for this sample (W x 2 bytes).
    QByteArray Row(int unit, int group, quint64 sample) const;

    // Faults of the capture side and of the probe.
    // Runs the action once, right after the read of a unit's memory status that finds the unit waiting
    // for its trigger for the reads-th time in a row (a fault of the bench at a known point of a
    // capture: the probe pulled out, the link lost). Runs under the probe's lock, with no lock of the
    // units held. An empty action takes the one set back.
    void WhenAwaitingTrigger(int reads, std::function<void()> action);
    void SetSlowClock(int unit, bool on);
    void SetOverflow(int unit, bool on);
    void SetMemoryReady(bool ready);
    // Applies to every later download until changed.
    void SetDownloadFaults(const DownloadFaults &faults);
    void ReleaseStall();
    qint64 PacketsSent() const;
    bool IsDownloading() const;
    // The most rows one read of a unit's memory status stored or copied: the host waits for that
    // reply while the core works, so this stays within a step's samples unless the rows' storage
    // is copied on the way (a segment of millions of rows).
    quint64 LongestReplyRows() const;

    // --- the probe's side (register hooks and the channel-7 source installed by Attach)
    void ProbeWrite(quint8 address, quint16 value);
    quint16 ProbeRead(quint8 address, quint16 stored) const;
    // Next channel-7 payload of the running download; unplug is set when the probe is to leave.
    // A packet the drop switch loses comes back as its negated word count.
    int NextPayload(quint16 *payload, bool *unplug);

    // A unit's memory control stream as the core reads it at LoadCtrl (for runs set up without
    // the program's capture set-up).
    static QByteArray MemoryControl(const SimCaptureGeometry::Unit &unit, quint64 samplesPerSegment,
                                    quint64 triggerPosition, quint64 segments);

    // --- SimDebugCore::CaptureHooks
    void RunControlWritten(int index, quint8 value) override;
    void LoadCtrl(const quint8 *runControl, const QByteArray *shift, const QByteArray *memoryCtrl) override;
    QByteArray MemoryStatus(int unit) override;
    void MemoryStatusRead(int unit) override;
    quint8 RunStatus(int index) override;

private:
    struct Unit
    {
        SimCaptureConfig config;
        bool configured = false;
        quint64 samplesPerSegment = 1;
        quint64 triggerPosition = 0;
        quint64 segments = 1;
        bool stream = false;
        int state = Idle;
        bool uncond = false;             // the first segment's trigger is still to be given by Uncond
        bool done = false;
        quint64 next = 0;
        std::deque<quint64> pre;         // stored samples before the trigger
        QVector<quint64> rows;           // samples of the segment being captured
        int triggerRow = -1;
        quint64 hits = 0;
        quint64 triggerSample = 0;       // the sample the segment triggered on
        quint64 handedRows = 0;          // rows of the segment handed to the core's reader so far
        quint64 rearm = 0;               // the sample the unit re-arms (or ends) on after the segment
        // The core's reader, in the geometry's time: when it can take its next entry, and when the
        // rows handed to it so far are taken.
        quint64 readerFree = 0;
        quint64 rowsTaken = 0;
        int waitingReads = 0;            // memory-status reads in a row that found it waiting
        QVector<QVector<quint64>> captured; // completed segments (sample numbers)
        QVector<int> capturedTrigger;
        // The trigger output in this capture: the ended stretches [from, to) in sample order, and
        // the one still up.
        QVector<std::pair<quint64, quint64>> events;
        bool eventUp = false;
        quint64 eventFrom = 0;
        // Cached trigger vectors for edge detection.
        quint64 lastSample = ~quint64(0);
        QVector<quint64> lastVector;
        // The probe's side.
        bool endOfCapture = false;
        bool slowClock = false;
        bool overflow = false;
        quint16 parameters[5] = {}; // registers 67-71
    };

    void Step(int unit, quint64 budget, bool toNextState);
    void StepUnit(int unit, quint64 budget, bool toNextState);
    static void RaiseEvent(Unit &u, quint64 sample);
    static void EndEvent(Unit &u);
    quint64 EdgeTime(int unit, quint64 edge) const;
    // How many edges of the unit's clock come before `time`: the number of the first at or after it.
    quint64 EdgesBefore(int unit, quint64 time) const;
    bool TriggerOutput(int unit, int taker, quint64 sample);
    bool OutputBefore(int unit, quint64 time);
    void StartUnit(int unit, bool immediate, const QByteArray &shift, const QByteArray &memoryCtrl, quint64 at);
    static void ReserveRows(Unit &u);
    // The unit's entry for the core's reader queued on the edge of `sample`: `rows` more rows, or the
    // segment's start (skip).
    void HandToReader(int unit, quint64 sample, quint64 rows, bool skip);
    // The segment's rows are complete with the one of sample `last`: hands the rest to the reader
    // and sets the sample the unit re-arms on.
    void EndOfRows(int unit, quint64 last);
    static void FinishSegment(Unit &u);
    QVector<quint64> TriggerVector(int unit, int group, quint64 sample) const;
    bool Qualifies(int unit, quint64 sample);
    // Fills ext[n] with unit n's output as this unit takes it beside `sample`, for each bit n of
    // extEnable; returns extEnable.
    quint32 OtherOutputs(int unit, quint32 extEnable, quint64 sample, bool *ext);
    bool Triggers(int unit, quint64 sample, bool qualifies);
    void RowWords(int unit, int group, quint64 sample, quint16 *words, int wordCount) const;
    void StartDownload(int unit);

    const SimCaptureGeometry m_geometry;
    mutable std::mutex m_mutex;
    SampleSource m_source;
    QVector<Unit> m_units;
    quint64 m_stepSamples = 0;
    quint64 m_searchLimit = 1u << 16;
    quint64 m_now = 0;
    quint32 m_stepping = 0; // units whose Step runs now (one moves another to a sample it needs)
    quint64 m_replyRows = 0;        // rows stored or copied since the status read began
    quint64 m_longestReplyRows = 0;
    int m_awaitingReads = 0;
    std::function<void()> m_awaitingAction;
    bool m_memoryReady = true;
    quint16 m_select = 0; // register 64
    quint16 m_downloadMask = 0; // register 65

    DownloadFaults m_faults;
    SimBlockStream m_stream;
    // The download in progress: the segments' samples (shared with the unit's capture), each
    // block as (segment, first row, rows); a block's row words are made when it is sent, into one
    // of two buffers (the stream may send the previous block again).
    struct DownloadBlock
    {
        int segment = 0;
        int first = 0;
        int rows = 0;
    };
    QVector<QVector<quint64>> m_downloadSegments;
    QVector<DownloadBlock> m_downloadBlocks;
    QVector<quint16> m_blockWords[2];
    std::weak_ptr<SimProbe> m_probe;
};
