#include "sim/probe/SimCaptureUnits.h"

#include "project/CfgDBCoreInsertion.h"
#include "sim/core/SimBitWriter.h"
#include "sim/probe/SimProbe.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {
constexpr quint8 SelectRegister = 64;
constexpr quint8 DownloadRegister = 65;
constexpr quint8 FirstParameterRegister = 67;
constexpr quint8 ReadyRegister = 72;
constexpr quint8 CapturesLowRegister = 76;
constexpr quint8 CapturesHighRegister = 77;
constexpr quint8 EndOfCaptureRegister = 78;
constexpr quint16 StartTransferBit = 0x0010;
constexpr quint16 AbortTransferBit = 0x0008;
// The core's reader, in core clocks (see the class comment): it finds an entry this long after the
// edge that wrote it into the pointer FIFO and fetches it before asking for its first row; the
// position it reports moves this long after the entry's last row was asked for (the read latency
// and its Gray register), and it looks for the next entry this long after that ask (after an
// entry without rows, this long after the fetch).
constexpr quint64 EntryFoundClocks = 3;
constexpr quint64 EntryFetchClocks = 3;
constexpr quint64 PositionClocks = 3;
constexpr quint64 NextEntryClocks = 4;
constexpr quint64 EmptyEntryClocks = 2;

quint64 SaturatingAdd(quint64 a, quint64 b)
{
    quint64 s = 0;
    return __builtin_add_overflow(a, b, &s) ? std::numeric_limits<quint64>::max() : s;
}

quint64 SaturatingMul(quint64 a, quint64 b)
{
    quint64 p = 0;
    return __builtin_mul_overflow(a, b, &p) ? std::numeric_limits<quint64>::max() : p;
}

quint64 Mask(int bits)
{
    return bits >= 64 ? ~quint64(0) : (quint64(1) << bits) - 1;
}

// Rows the unit hands its reader in one entry: a sixteenth of its memory.
quint64 EntryRows(const SimCaptureGeometry::Unit &g)
{
    return (quint64(std::max(1, g.fifoDepth)) + 15) / 16;
}

quint64 Field(const QByteArray &bytes, int &bit, int bits)
{
    quint64 v = 0;
    for (int k = 0; k < bits; ++k, ++bit)
        if (bit / 8 < bytes.size() && k < 64 && ((quint8(bytes.at(bit / 8)) >> (bit % 8)) & 1))
            v |= quint64(1) << k;
    return v;
}
} // namespace

namespace {
// The core has at most 16 capture units (one nibble each in 8 run-control bytes).
SimCaptureGeometry AtMost16Units(SimCaptureGeometry g)
{
    if (g.units.size() > 16)
        g.units.resize(16);
    return g;
}
} // namespace

SimCaptureUnits::SimCaptureUnits(const SimCaptureGeometry &geometry)
    : m_geometry(AtMost16Units(geometry)), m_source(&SimCaptureUnits::DefaultSample), m_units(m_geometry.units.size())
{
}

std::shared_ptr<SimCaptureUnits> SimCaptureUnits::Attach(const std::shared_ptr<SimProbe> &probe,
                                                         const std::shared_ptr<SimDebugCore> &core,
                                                         const CfgDBCoreInsertion &coreInsertion, quint64 memoryMb)
{
    auto units = std::make_shared<SimCaptureUnits>(SimCaptureGeometry::From(coreInsertion, memoryMb));
    Attach(units, probe, core);
    return units;
}

void SimCaptureUnits::Attach(const std::shared_ptr<SimCaptureUnits> &units, const std::shared_ptr<SimProbe> &probe,
                             const std::shared_ptr<SimDebugCore> &core)
{
    if (core)
        core->SetCaptureHooks(units);
    if (!probe)
        return;
    {
        const std::lock_guard<std::mutex> lock(units->m_mutex);
        units->m_probe = probe;
    }
    const std::weak_ptr<SimCaptureUnits> weak = units;
    for (quint8 a : {quint8(64), quint8(65), quint8(67), quint8(68), quint8(69), quint8(70), quint8(71)})
        probe->SetRegisterWriteHook(a, [weak, a, probe = std::weak_ptr<SimProbe>(probe)](quint8, quint16, quint16 now) {
            if (const auto u = weak.lock()) {
                u->ProbeWrite(a, now);
                if (a == SelectRegister && (now & (StartTransferBit | AbortTransferBit)))
                    if (const auto p = probe.lock()) {
                        // The bits act once; the stream starts when the host next waits.
                        p->Registers().SetStored(SelectRegister, quint16(now & ~(StartTransferBit | AbortTransferBit)));
                        p->KickUpstream();
                    }
            }
        });
    for (quint8 a : {ReadyRegister, CapturesLowRegister, CapturesHighRegister, EndOfCaptureRegister})
        probe->SetRegisterReadHook(a, [weak](quint8 address, quint16 stored) {
            const auto u = weak.lock();
            return u ? u->ProbeRead(address, stored) : stored;
        });
    probe->SetChannel7Source([weak, probe = std::weak_ptr<SimProbe>(probe)](quint16 *payload) {
        const auto u = weak.lock();
        if (!u)
            return 0;
        bool unplug = false;
        const int n = u->NextPayload(payload, &unplug);
        if (unplug)
            if (const auto p = probe.lock())
                p->RequestUnplug();
        return n;
    });
}

std::shared_ptr<SimCaptureUnits> SimCaptureUnits::Of(const SimDebugCore &core)
{
    return std::dynamic_pointer_cast<SimCaptureUnits>(core.CaptureHooksOf());
}

quint64 SimCaptureUnits::DefaultSample(int unit, int group, int signal, quint64 sample)
{
    if (signal == 0)
        return sample;
    return (sample * quint64(2 * signal + 1)) ^ quint64((unit << 12) | (group << 8) | signal);
}

void SimCaptureUnits::SetSampleSource(SampleSource source)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_source = source ? std::move(source) : SampleSource(&SimCaptureUnits::DefaultSample);
    for (Unit &u : m_units)
        u.lastSample = ~quint64(0);
}

void SimCaptureUnits::SetStepSamples(quint64 samples)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_stepSamples = samples;
}

void SimCaptureUnits::SetSearchLimit(quint64 samples)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_searchLimit = std::max<quint64>(1, samples);
}

void SimCaptureUnits::Advance(quint64 samples)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (int u = 0; u < m_units.size(); ++u)
        Step(u, samples, false);
}

void SimCaptureUnits::RunToEnd()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (int u = 0; u < m_units.size(); ++u) {
        // Each step reaches the next state or gives up after the search limit; a unit that finds
        // no trigger or qualifying sample in 64 such searches is left waiting.
        int fruitless = 0;
        while (m_units[u].state != Idle && fruitless < 64) {
            const int before = m_units[u].state;
            Step(u, m_searchLimit, true);
            fruitless = m_units[u].state == before ? fruitless + 1 : 0;
        }
    }
}

SimCaptureUnits::Capture SimCaptureUnits::Captured(int unit) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    Capture c;
    if (unit < 0 || unit >= m_units.size())
        return c;
    const Unit &u = m_units[unit];
    c.group = u.config.group;
    c.wordsPerSample = m_geometry.units[unit].wordsPerSample;
    QVector<quint16> words(c.wordsPerSample);
    for (int k = 0; k < u.captured.size(); ++k) {
        Segment s;
        s.samples = u.captured[k];
        s.triggerRow = u.capturedTrigger[k];
        for (quint64 sample : s.samples) {
            RowWords(unit, c.group, sample, words.data(), words.size());
            QByteArray row(words.size() * 2, '\0');
            for (int w = 0; w < words.size(); ++w) {
                row[2 * w] = char(words[w] & 0xFF);
                row[2 * w + 1] = char(words[w] >> 8);
            }
            s.rows.append(row);
        }
        c.segments.append(s);
    }
    return c;
}

int SimCaptureUnits::StateOf(int unit) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return unit >= 0 && unit < m_units.size() ? m_units[unit].state : Idle;
}

bool SimCaptureUnits::IsDone(int unit) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return unit >= 0 && unit < m_units.size() && m_units[unit].done;
}

bool SimCaptureUnits::IsConfigured(int unit) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return unit >= 0 && unit < m_units.size() && m_units[unit].configured;
}

QByteArray SimCaptureUnits::Row(int unit, int group, quint64 sample) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (unit < 0 || unit >= m_units.size())
        return QByteArray();
    QVector<quint16> words(m_geometry.units[unit].wordsPerSample);
    RowWords(unit, group, sample, words.data(), words.size());
    QByteArray row(words.size() * 2, '\0');
    for (int w = 0; w < words.size(); ++w) {
        row[2 * w] = char(words[w] & 0xFF);
        row[2 * w + 1] = char(words[w] >> 8);
    }
    return row;
}

void SimCaptureUnits::SetSlowClock(int unit, bool on)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (unit >= 0 && unit < m_units.size())
        m_units[unit].slowClock = on;
}

void SimCaptureUnits::SetOverflow(int unit, bool on)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (unit >= 0 && unit < m_units.size())
        m_units[unit].overflow = on;
}

void SimCaptureUnits::SetMemoryReady(bool ready)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_memoryReady = ready;
}

void SimCaptureUnits::SetDownloadFaults(const DownloadFaults &faults)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_faults = faults;
}

void SimCaptureUnits::ReleaseStall()
{
    std::shared_ptr<SimProbe> probe;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stream.ReleaseStall();
        probe = m_probe.lock();
    }
    if (probe)
        probe->KickUpstream();
}

qint64 SimCaptureUnits::PacketsSent() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_stream.PacketsMade();
}

bool SimCaptureUnits::IsDownloading() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_stream.Active();
}

// ------------------------------------------------------------------------------ probe side

void SimCaptureUnits::ProbeWrite(quint8 address, quint16 value)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const int selected = (m_select >> 8) & 0x0F;
    switch (address) {
    case SelectRegister:
        m_select = value;
        if (value & AbortTransferBit)
            m_stream.Abort();
        if (value & StartTransferBit) {
            for (int u = 0; u < 16; ++u)
                if ((m_downloadMask >> u) & 1) {
                    StartDownload(u);
                    break;
                }
        }
        break;
    case DownloadRegister:
        m_downloadMask = value;
        break;
    default:
        if (address >= FirstParameterRegister && address < FirstParameterRegister + 5 && selected < m_units.size())
            m_units[selected].parameters[address - FirstParameterRegister] = value;
        break;
    }
}

quint16 SimCaptureUnits::ProbeRead(quint8 address, quint16 stored) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const int selected = (m_select >> 8) & 0x0F;
    const quint64 captures = selected < m_units.size() ? quint64(m_units[selected].captured.size()) : 0;
    switch (address) {
    case ReadyRegister:
        return quint16((stored & ~1u) | (m_memoryReady ? 1u : 0u));
    case CapturesLowRegister:
        return quint16(captures & 0xFFFF);
    case CapturesHighRegister:
        return quint16((captures >> 16) & 0xFFFF);
    case EndOfCaptureRegister: {
        quint16 bits = 0;
        for (int u = 0; u < m_units.size(); ++u)
            if (m_units[u].endOfCapture)
                bits |= quint16(1u << u);
        return bits;
    }
    default:
        return stored;
    }
}

void SimCaptureUnits::StartDownload(int unit)
{
    m_stream.Abort();
    m_downloadSegments.clear();
    m_downloadBlocks.clear();
    if (unit >= m_units.size())
        return;
    const Unit &u = m_units[unit];
    const quint16 p69 = u.parameters[69 - FirstParameterRegister];
    const int w = (p69 & 0x7F) + 1;
    const int blockRows = std::min(SimBlockStream::MaxBlockRows, ((p69 >> 7) + 1) * 16);
    // Rows are laid out as the probe does (its own words per sample: the core's row cut or
    // padded) block by block while the stream runs: a capture of millions of samples is not
    // copied here, under the lock the register reads wait for.
    m_downloadSegments = u.captured;
    for (int segment = 0; segment < m_downloadSegments.size(); ++segment) {
        const int count = m_downloadSegments[segment].size();
        for (int first = 0; first < count; first += blockRows)
            m_downloadBlocks.append({segment, first, std::min(blockRows, count - first)});
    }
    const int group = u.config.group;
    m_stream.Start(w, [this, unit, group, w](quint64 index, SimBlockStream::Block *block) {
        if (index >= quint64(m_downloadBlocks.size()))
            return false;
        const DownloadBlock &b = m_downloadBlocks[int(index)];
        QVector<quint16> &words = m_blockWords[index % 2];
        words.resize(b.rows * w);
        const QVector<quint64> &samples = m_downloadSegments[b.segment];
        for (int r = 0; r < b.rows; ++r)
            RowWords(unit, group, samples[b.first + r], words.data() + size_t(r) * size_t(w), w);
        *block = {words.constData(), b.rows};
        return true;
    }, m_faults);
}

int SimCaptureUnits::NextPayload(quint16 *payload, bool *unplug)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    bool lost = false;
    const int n = m_stream.NextPayload(payload, &lost);
    *unplug = m_stream.TakeUnplug();
    return lost ? -n : n;
}

// ------------------------------------------------------------------------------ core side

void SimCaptureUnits::RunControlWritten(int index, quint8 value)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (int half = 0; half < 2; ++half) {
        const int unit = 2 * index + half;
        if (unit >= m_units.size() || !((value >> (4 * half)) & 0x01))
            continue;
        Unit &u = m_units[unit];
        EndEvent(u);
        u.state = Idle;
        u.done = false;
        u.pre.clear();
        u.rows.clear();
    }
}

void SimCaptureUnits::LoadCtrl(const quint8 *runControl, const QByteArray *shift, const QByteArray *memoryCtrl)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Now is the time the unit furthest on has reached; each started unit begins at its own
    // clock's first edge from then (its pipes delay its start as much as its samples).
    for (int unit = 0; unit < m_units.size(); ++unit)
        m_now = std::max(m_now, EdgeTime(unit, m_units[unit].next));
    for (int unit = 0; unit < m_units.size(); ++unit) {
        const quint8 nibble = quint8((runControl[unit / 2] >> (4 * (unit % 2))) & 0x0F);
        Unit &u = m_units[unit];
        if (nibble & 0x04) {
            // Stop: the completed segments stay and count as the unit's captures.
            if (u.state != Idle) {
                EndEvent(u);
                u.state = Idle;
                u.done = true;
                u.endOfCapture = true;
            }
        } else if (nibble & 0x0A) {
            StartUnit(unit, (nibble & 0x08) != 0, shift[unit], memoryCtrl[unit], EdgesBefore(unit, m_now));
        }
    }
}

void SimCaptureUnits::StartUnit(int unit, bool immediate, const QByteArray &shift, const QByteArray &memoryCtrl, quint64 at)
{
    const SimCaptureGeometry::Unit &g = m_geometry.units[unit];
    Unit &u = m_units[unit];
    u.configured = u.config.Decode(g, m_geometry.units.size(), shift);
    int bit = 0;
    const quint64 d = Field(memoryCtrl, bit, g.depthBits);
    const quint64 a = Field(memoryCtrl, bit, g.addressBits);
    const quint64 n = Field(memoryCtrl, bit, g.wordBits);
    u.stream = Field(memoryCtrl, bit, 1) != 0;
    if (u.stream) {
        u.samplesPerSegment = (d + 1) * quint64(std::max(1, g.fifoDepth / 4));
    } else {
        u.samplesPerSegment = (d + 2) & Mask(g.depthBits);
        if (u.samplesPerSegment == 0)
            u.samplesPerSegment = Mask(g.depthBits) + 1;
    }
    u.samplesPerSegment = std::max<quint64>(1, u.samplesPerSegment);
    u.triggerPosition = std::min((a + 2) & Mask(g.addressBits), u.samplesPerSegment - 1);
    u.segments = n + 1;
    u.uncond = immediate;
    u.done = false;
    u.endOfCapture = false;
    u.captured.clear();
    u.capturedTrigger.clear();
    u.next = at;
    u.pre.clear();
    u.rows.clear();
    u.hits = 0;
    u.triggerRow = -1;
    u.handedRows = 0;
    u.readerFree = 0;
    u.rowsTaken = 0;
    u.events.clear();
    u.eventUp = false;
    u.state = Prefetching;
}

QByteArray SimCaptureUnits::MemoryStatus(int unit)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (unit >= m_units.size())
        return QByteArray();
    const SimCaptureGeometry::Unit &g = m_geometry.units[unit];
    const Unit &u = m_units[unit];
    const quint64 position = u.state == Prefetching || u.state == Waiting ? quint64(u.pre.size()) : quint64(u.rows.size());
    const quint64 quarter = quint64(std::max(1, g.fifoDepth / 4));
    const quint64 rounded = (u.samplesPerSegment + 31) & ~quint64(31);
    quint64 pointer = position, blocks = 0;
    if (rounded >= quint64(g.fifoDepth)) {
        blocks = position / quarter;
        pointer = position % quarter;
    }
    const quint64 left = u.segments - std::min<quint64>(u.segments, quint64(u.captured.size()));
    SimBitWriter out;
    out.Put(pointer, g.pointerBits);
    out.Put(blocks, g.depthBits);
    out.Put(left - (left > 0 ? 1 : 0), g.wordBits);
    out.Put(quint64(u.state), 3);
    out.Put(0, 1);
    out.Put(u.done ? 1 : 0, 1);
    return out.Bytes();
}

void SimCaptureUnits::MemoryStatusRead(int unit)
{
    std::function<void()> fault;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_replyRows = 0;
        if (unit < m_units.size()) {
            Step(unit, m_stepSamples == 0 ? m_searchLimit : m_stepSamples, m_stepSamples == 0);
            Unit &u = m_units[unit];
            u.waitingReads = u.state == Waiting ? u.waitingReads + 1 : 0;
            if (m_awaitingAction && u.waitingReads >= m_awaitingReads)
                fault = std::exchange(m_awaitingAction, {});
        }
        m_longestReplyRows = std::max(m_longestReplyRows, m_replyRows);
    }
    if (fault)
        fault();
}

void SimCaptureUnits::WhenAwaitingTrigger(int reads, std::function<void()> action)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_awaitingReads = std::max(1, reads);
    m_awaitingAction = std::move(action);
}

quint64 SimCaptureUnits::LongestReplyRows() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_longestReplyRows;
}

quint8 SimCaptureUnits::RunStatus(int index)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    quint8 v = 0;
    for (int half = 0; half < 2; ++half) {
        const int unit = 2 * index + half;
        if (unit >= m_units.size())
            continue;
        const quint8 nibble = quint8((m_units[unit].slowClock ? 0x01 : 0) | (m_units[unit].overflow ? 0x04 : 0));
        v |= quint8(nibble << (4 * half));
    }
    return v;
}

// ------------------------------------------------------------------------------ capturing

QVector<quint64> SimCaptureUnits::TriggerVector(int unit, int group, quint64 sample) const
{
    const SimCaptureGeometry::Unit &g = m_geometry.units[unit];
    QVector<quint64> v((std::max(1, g.triggerWidth) + 63) / 64, 0);
    if (group < 0 || group >= g.groups.size())
        return v;
    int bit = 0;
    const QVector<SimCaptureGeometry::Signal> &probes = g.groups[group];
    for (int s = 0; s < probes.size() && bit < g.triggerWidth; ++s) {
        if (!probes[s].trigger)
            continue;
        const quint64 value = m_source(unit, group, s, sample);
        for (int k = 0; k < probes[s].width && bit < g.triggerWidth; ++k, ++bit)
            if (k < 64 && ((value >> k) & 1))
                v[bit / 64] |= quint64(1) << (bit % 64);
    }
    return v;
}

void SimCaptureUnits::RowWords(int unit, int group, quint64 sample, quint16 *words, int wordCount) const
{
    std::fill(words, words + wordCount, quint16(0));
    const SimCaptureGeometry::Unit &g = m_geometry.units[unit];
    if (group < 0 || group >= g.groups.size())
        return;
    const QVector<SimCaptureGeometry::Signal> &probes = g.groups[group];
    const int bits = wordCount * 16;
    int offset = 0;
    // Trigger probes first, then the probes that are only sampled.
    for (int pass = 0; pass < 2; ++pass)
        for (int s = 0; s < probes.size(); ++s) {
            const SimCaptureGeometry::Signal &sig = probes[s];
            if (pass == 0 ? !sig.trigger : (!sig.data || sig.trigger))
                continue;
            const quint64 value = m_source(unit, group, s, sample);
            for (int k = 0; k < sig.width && offset + k < bits && k < 64; ++k)
                if ((value >> k) & 1)
                    words[(offset + k) / 16] |= quint16(1u << ((offset + k) % 16));
            offset += sig.width;
        }
}

bool SimCaptureUnits::Qualifies(int unit, quint64 sample)
{
    const SimCaptureGeometry::Unit &g = m_geometry.units[unit];
    const Unit &u = m_units[unit];
    if (!g.storageQualification || u.config.units.size() < 2)
        return true;
    // Trigger unit 1's combination alone decides, other units' outputs included; its counter
    // takes no part in it.
    const QVector<quint64> now = TriggerVector(unit, u.config.group, sample);
    const QVector<quint64> before = sample == 0 ? now : TriggerVector(unit, u.config.group, sample - 1);
    bool ext[32] = {};
    const quint32 extEnable = OtherOutputs(unit, u.config.units[1].extEnable, sample, ext);
    return u.config.Evaluate(1, now.constData(), before.constData(), extEnable != 0 ? ext : nullptr);
}

quint32 SimCaptureUnits::OtherOutputs(int unit, quint32 extEnable, quint64 sample, bool *ext)
{
    for (int n = 0; n < m_units.size() && n < 32; ++n)
        if ((extEnable >> n) & 1)
            ext[n] = TriggerOutput(n, unit, sample);
    return extEnable;
}

bool SimCaptureUnits::Triggers(int unit, quint64 sample, bool qualifies)
{
    Unit &u = m_units[unit];
    if (u.config.triggerMask && !qualifies)
        return false;
    QVector<quint64> now = TriggerVector(unit, u.config.group, sample);
    QVector<quint64> before;
    if (sample == 0)
        before = now;
    else if (u.lastSample == sample - 1)
        before = u.lastVector;
    else
        before = TriggerVector(unit, u.config.group, sample - 1);
    bool ext[32] = {};
    const quint32 extEnable = OtherOutputs(unit, u.config.units.isEmpty() ? 0 : u.config.units[0].extEnable, sample, ext);
    const bool hit = !u.config.units.isEmpty()
                     && u.config.Evaluate(0, now.constData(), before.constData(), extEnable != 0 ? ext : nullptr);
    u.lastSample = sample;
    u.lastVector = now;
    if (!hit)
        return false;
    return ++u.hits >= u.config.units[0].count + 1;
}

void SimCaptureUnits::ReserveRows(Unit &u)
{
    // The rows of a segment are grown here while a register read of the host waits for its reply:
    // a vector that doubles would copy millions of rows at once and hold the reply past the host's
    // time-out. The room for the whole segment is taken once instead (memory is only touched as
    // rows come; beyond what one vector can hold, it grows as before).
    constexpr quint64 MaxRows = (quint64(std::numeric_limits<int>::max()) - 64) / sizeof(quint64);
    const quint64 wanted = std::min(u.samplesPerSegment, MaxRows);
    if (quint64(u.rows.capacity()) < wanted)
        u.rows.reserve(int(wanted));
}

void SimCaptureUnits::RaiseEvent(Unit &u, quint64 sample)
{
    u.eventUp = true;
    u.eventFrom = sample;
}

void SimCaptureUnits::EndEvent(Unit &u)
{
    if (u.eventUp)
        u.events.append({u.eventFrom, u.next});
    u.eventUp = false;
}

quint64 SimCaptureUnits::EdgeTime(int unit, quint64 edge) const
{
    quint64 t = 0;
    return __builtin_mul_overflow(edge, m_geometry.units[unit].period, &t) ? std::numeric_limits<quint64>::max() : t;
}

quint64 SimCaptureUnits::EdgesBefore(int unit, quint64 time) const
{
    const quint64 period = m_geometry.units[unit].period;
    return time / period + (time % period != 0);
}

bool SimCaptureUnits::TriggerOutput(int unit, int taker, quint64 sample)
{
    // The taker's logic takes the sample at its edge e (after its pipes). With the unit's ExtSync
    // bit the output comes in as it is, as it was just before e; otherwise the synchroniser's first
    // stage took it just before edge e - 2.
    const quint64 edge = sample + quint64(m_geometry.units[taker].pipes);
    const quint64 stages = ((m_units[taker].config.extSync >> unit) & 1) ? 0 : 2;
    return edge >= stages && OutputBefore(unit, EdgeTime(taker, edge - stages));
}

bool SimCaptureUnits::OutputBefore(int unit, quint64 time)
{
    Unit &u = m_units[unit];
    const quint64 pipes = quint64(m_geometry.units[unit].pipes);
    // The output as the unit's edges before `time` left it (one at the same instant is not seen
    // yet): set on the edge of the trigger sample, cleared on the edge that arms the next segment
    // or ends the capture. A unit that has not taken all those samples is moved on first (every step
    // uses up budget, so this ends), unless its own step is the one asking, directly or through
    // another unit.
    if (!((m_stepping >> unit) & 1)) {
        const quint64 edges = EdgesBefore(unit, time);
        const quint64 until = edges > pipes ? edges - pipes : 0;
        while (u.state != Idle && u.next < until)
            Step(unit, until - u.next, false);
    }
    const auto before = [&](quint64 sample) { return EdgeTime(unit, sample + pipes) < time; };
    if (u.eventUp && before(u.eventFrom))
        return true;
    for (int i = u.events.size() - 1; i >= 0; --i) {
        if (before(u.events[i].second))
            break;
        if (before(u.events[i].first))
            return true;
    }
    return false;
}

void SimCaptureUnits::HandToReader(int unit, quint64 sample, quint64 rows, bool skip)
{
    Unit &u = m_units[unit];
    const SimCaptureGeometry::Unit &g = m_geometry.units[unit];
    const quint64 clock = m_geometry.corePeriod;
    const quint64 found = SaturatingAdd(EdgeTime(unit, sample + quint64(g.pipes) + 1), EntryFoundClocks * clock);
    // Behind by more than the memory holds, the core would drop rows; here the reader stays that far behind.
    const quint64 behind = SaturatingMul(quint64(std::max(1, g.fifoDepth)), clock);
    const quint64 start = std::max(found, std::min(u.readerFree, SaturatingAdd(found, behind)));
    if (skip) {
        u.readerFree = SaturatingAdd(start, EntryFetchClocks * clock);
    } else if (rows == 0) {
        u.readerFree = SaturatingAdd(start, (EntryFetchClocks + EmptyEntryClocks) * clock);
    } else {
        const quint64 lastAsk = SaturatingAdd(start, SaturatingMul(EntryFetchClocks + rows - 1, clock));
        u.rowsTaken = SaturatingAdd(lastAsk, PositionClocks * clock);
        u.readerFree = SaturatingAdd(lastAsk, NextEntryClocks * clock);
    }
}

void SimCaptureUnits::EndOfRows(int unit, quint64 last)
{
    Unit &u = m_units[unit];
    const quint64 pipes = quint64(m_geometry.units[unit].pipes);
    // A segment complete on its trigger sample queues its start on the next edge and its end on the
    // edge after; otherwise the end goes on the edge after the last row.
    if (last == u.triggerSample)
        HandToReader(unit, last + 1, 0, true);
    const quint64 end = std::max(last + 1, u.triggerSample + 2);
    HandToReader(unit, end, quint64(u.rows.size()) - u.handedRows, false);
    u.handedRows = quint64(u.rows.size());
    // The first edge at or after the reader's position moved takes it in, the next passes it on,
    // and the one after re-arms; never before the edge after the end was queued. An edge at that
    // very instant takes it: the reader's clocks are counted here from the sampling edge that wrote
    // the entry, where the core's reader runs on edges of its own less than a core clock earlier, so
    // whatever the phase between the clocks its position moves just before that edge.
    const quint64 edge = std::max(SaturatingAdd(EdgesBefore(unit, u.rowsTaken), 2), end + pipes + 1);
    u.rearm = edge - pipes;
}

void SimCaptureUnits::FinishSegment(Unit &u)
{
    // Moved, not shared: clearing a shared vector would copy the whole segment first.
    u.captured.append(std::move(u.rows));
    u.capturedTrigger.append(u.triggerRow);
    u.rows = QVector<quint64>();
    u.pre.clear();
    u.hits = 0;
    u.triggerRow = -1;
    if (quint64(u.captured.size()) >= u.segments) {
        // The capture-end mark goes on the edge after the one that would re-arm; the output stays
        // up until then.
        ++u.next;
        EndEvent(u);
        u.state = Idle;
        u.done = true;
        u.endOfCapture = true;
    } else {
        // The output falls on the re-arming edge; the next segment's first row is the sample after.
        EndEvent(u);
        ++u.next;
        u.state = Prefetching;
    }
}

void SimCaptureUnits::Step(int unit, quint64 budget, bool toNextState)
{
    m_stepping |= quint32(1) << unit;
    StepUnit(unit, budget, toNextState);
    m_stepping &= ~(quint32(1) << unit);
}

void SimCaptureUnits::StepUnit(int unit, quint64 budget, bool toNextState)
{
    Unit &u = m_units[unit];
    while (u.state != Idle) {
        const int before = u.state;
        switch (u.state) {
        case Prefetching:
            if (quint64(u.pre.size()) >= u.triggerPosition) {
                u.state = Waiting;
                break;
            }
            if (budget == 0)
                return;
            --budget;
            if (Qualifies(unit, u.next))
                u.pre.push_back(u.next);
            ++u.next;
            break;
        case Waiting: {
            if (budget == 0)
                return;
            --budget;
            const quint64 s = u.next++;
            const bool q = Qualifies(unit, s);
            // Uncond gives the first segment's trigger on the first sample it waits for.
            if (std::exchange(u.uncond, false) || Triggers(unit, s, q)) {
                // A trigger on a sample the qualification rejects is not stored: the first
                // qualifying sample after it takes the trigger row.
                u.rows = QVector<quint64>(u.pre.begin(), u.pre.end());
                u.triggerRow = u.rows.size();
                if (q)
                    u.rows.append(s);
                u.pre.clear();
                u.triggerSample = s;
                u.handedRows = 0;
                u.state = Capturing;
                RaiseEvent(u, s);
            } else if (q && u.triggerPosition > 0) {
                u.pre.push_back(s);
                if (quint64(u.pre.size()) > u.triggerPosition)
                    u.pre.pop_front();
            }
            break;
        }
        case Capturing: {
            if (quint64(u.rows.size()) >= u.samplesPerSegment) {
                EndOfRows(unit, u.next - 1);
                u.state = Transferring;
                break;
            }
            if (budget == 0)
                return;
            --budget;
            ReserveRows(u);
            if (Qualifies(unit, u.next)) {
                // A row stored, and the rows before it if the storage had to move them.
                const quint64 *const storage = u.rows.constData();
                u.rows.append(u.next);
                m_replyRows += u.rows.constData() == storage || u.rows.size() == 1 ? 1 : quint64(u.rows.size());
            }
            // The segment's start goes to the reader on the edge after the trigger; rows go once
            // there are enough of them.
            const quint64 rows = quint64(u.rows.size());
            if (u.next == u.triggerSample + 1) {
                HandToReader(unit, u.next, 0, true);
            } else if (rows - u.handedRows >= EntryRows(m_geometry.units[unit])) {
                HandToReader(unit, u.next, rows - u.handedRows, false);
                u.handedRows = rows;
            }
            ++u.next;
            break;
        }
        case Transferring: {
            if (u.next >= u.rearm) {
                FinishSegment(u);
                break;
            }
            if (budget == 0)
                return;
            const quint64 take = std::min(budget, u.rearm - u.next);
            u.next += take;
            budget -= take;
            break;
        }
        default:
            return;
        }
        if (toNextState && u.state != before)
            return;
    }
}

QByteArray SimCaptureUnits::MemoryControl(const SimCaptureGeometry::Unit &unit, quint64 samplesPerSegment,
                                          quint64 triggerPosition, quint64 segments)
{
    SimBitWriter out;
    out.Put(samplesPerSegment - 2, unit.depthBits);
    out.Put(triggerPosition - 2, unit.addressBits);
    out.Put(segments - 1, unit.wordBits);
    out.Put(0, 2);
    return out.Bytes();
}
