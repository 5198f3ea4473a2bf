/*
 * Makes a probe's link registers answer from the state of the attached debug core, the injected
 * faults and what the host wrote to the probe. Install hooks register reads and writes, and most
 * reads end in LanesUp, which decides from a snapshot and the configuration registers whether the
 * link runs. Values are worked out afresh on each read, so a changed fault or register shows at
 * once. The link's mutex guards its own fields only. Hooks run under the probe's lock and then
 * take this mutex, so code here must release it before calling the probe.
 */
#include "sim/probe/SimProbeLink.h"

#include "sim/core/SimDebugCore.h"
#include "sim/core/SimDebugCoreI2c.h"
#include "sim/probe/SimMgtBurst.h"
#include "sim/probe/SimOscillator.h"
#include "sim/probe/SimProbe.h"

#include <cmath>

namespace {

constexpr quint8 ErrorFlags = 240;
constexpr quint8 WarningFlags = 241;
constexpr quint8 StatusFlags = 244;
constexpr quint8 ErrorMask = 245;
constexpr quint8 WarningMask = 246;
// 29 one bits, read back as 0x1FFF in the low bits of register 80 and 0xFFFF in register 81.
constexpr quint32 NoLinkErrors = 0x1FFFFFFF;

} // namespace

std::shared_ptr<SimProbeLink> SimProbeLink::Install(const std::shared_ptr<SimProbe> &probe,
                                                    const std::shared_ptr<SimOscillator> &oscillator,
                                                    const std::shared_ptr<SimMgtBurst> &mgt)
{
    std::shared_ptr<SimProbeLink> link(new SimProbeLink);
    link->m_probe = probe.get();
    link->m_oscillator = oscillator;
    link->m_mgt = mgt;
    // The hooks live in the probe, so they hold the link weakly and do not keep it alive. Once it
    // is gone, a read returns the stored value.
    std::weak_ptr<SimProbeLink> weak = link;

    auto read = [probe, weak](quint8 address, std::function<quint16(SimProbeLink &, quint16)> f) {
        probe->SetRegisterReadHook(address, [weak, f](quint8, quint16 stored) {
            const std::shared_ptr<SimProbeLink> l = weak.lock();
            return l ? f(*l, stored) : stored;
        });
    };
    // Upstream lanes up and running.
    read(0, [](SimProbeLink &l, quint16) { return quint16(l.AlignedLanes() & 0x7); });
    // One bit per upstream lane: 2 lanes read as 0x0003, 4 as 0x000F. This needs only a core and a
    // cable, not a running link.
    read(17, [](SimProbeLink &l, quint16) {
        const std::shared_ptr<SimDebugCore> core = l.Core();
        if (!core || l.GetFaults().cableOut)
            return quint16(0);
        const int lanes = qBound(1, core->Shape().upstreamLanes, 4);
        return quint16((1u << lanes) - 1);
    });
    read(20, [](SimProbeLink &l, quint16 stored) {
        const bool started = (l.m_probe->Register(21) & 0x0040) != 0;
        return started && !l.GetFaults().pllUnlocked ? quint16(0x00F3) : quint16(stored & ~0x00F3);
    });
    // Bit 15 comes from the start bit 6 and the fault, never from what was stored: a stored 0x0040
    // reads as 0x8040.
    read(21, [](SimProbeLink &l, quint16 stored) {
        const bool done = (stored & 0x0040) != 0 && !l.GetFaults().configurationNeverDone;
        return quint16((stored & 0x7FFF) | (done ? 0x8000 : 0));
    });
    for (quint8 r = 28; r <= 31; ++r)
        read(r, [r](SimProbeLink &l, quint16) { return l.LaneStatus(r - 28); });
    // The top two bits of register 40 select the lane, so 0x8000 there reads lane 2. The status is
    // copied in a scope of its own because LanesUp locks the same non-recursive mutex.
    read(41, [](SimProbeLink &l, quint16) {
        const int lane = (l.m_probe->Register(40) >> 14) & 3;
        const Faults f = l.GetFaults();
        quint16 w;
        {
            std::lock_guard<std::mutex> lock(l.m_mutex);
            w = l.m_upstreamStatus[lane];
        }
        if (l.LanesUp()) {
            if (!f.indicesNotAssigned)
                w |= 0x1000;
            if (f.mappingError)
                w |= 0x2000;
        }
        return w;
    });
    // The quality test of the lane selected in register 40: done at once.
    auto qualityErrors = [](SimProbeLink &l) {
        const int lane = (l.m_probe->Register(40) >> 14) & 3;
        return (l.LaneStatus(lane) & 0x0004) != 0 ? l.GetFaults().qualityErrors : NoLinkErrors;
    };
    // Without a request in bits 14-15 the stored word is returned. With 0x4000 stored and the lane
    // not aligned, the result is 0x4000 | 0x2000 | 0x1FFF = 0x7FFF.
    read(80, [qualityErrors](SimProbeLink &l, quint16 stored) {
        if ((stored & 0xC000) == 0)
            return stored;
        return quint16((stored & 0xC000) | 0x2000 | ((qualityErrors(l) >> 16) & 0x1FFF));
    });
    read(81, [qualityErrors](SimProbeLink &l, quint16) { return quint16(qualityErrors(l) & 0xFFFF); });
    // The meter value has 20 bits across two registers: with selector 3 and 156250 kHz (0x2625A),
    // this one reads 0x625A and the high one 0x3002.
    read(SimOscillator::ClockMeterLow, [](SimProbeLink &l, quint16) {
        return quint16(l.ClockMeterKHz(l.m_probe->Register(SimOscillator::ClockMeterHigh) >> 12) & 0xFFFF);
    });
    read(SimOscillator::ClockMeterHigh, [](SimProbeLink &l, quint16 stored) {
        // The selector reads back as written; the frequency's bits 19-16 follow it.
        return quint16((stored & 0xF000) | ((l.ClockMeterKHz(stored >> 12) >> 16) & 0xF));
    });

    // LanesUp also refuses while bit 3 is set, so a lost link returns only after the bit has been
    // set and then cleared.
    probe->SetRegisterWriteHook(19, [weak](quint8, quint16, quint16 now) {
        // Holding the upstream in reset clears a lost link.
        if (const std::shared_ptr<SimProbeLink> l = weak.lock(); l && (now & 0x0008) != 0) {
            std::lock_guard<std::mutex> lock(l->m_mutex);
            l->m_lost = false;
        }
    });
    // A raw pointer, because a shared one captured in the probe's own hooks and handlers would
    // keep the probe alive for ever.
    SimProbe *raw = probe.get();
    probe->SetRegisterWriteHook(64, [raw](quint8, quint16, quint16 now) {
        if (now & 0x0001)
            raw->Registers().SetStored(72, raw->Registers().Stored(72) | 0x0001);
    });

    // Every register write is recorded; the flag registers clear the bits written 1.
    const SimProbe::CommandHandler plain = probe->CommandHandlerOf(0x11);
    // The handlers are fetched at install time and wrapped. A handler set later for either opcode
    // replaces the wrapper, and with it the recording, unless it calls the wrapper in turn.
    const SimProbe::CommandHandler masked = probe->CommandHandlerOf(0x12);
    auto wrap = [raw, weak](const SimProbe::CommandHandler &inner, bool isMasked) {
        return [raw, weak, inner, isMasked](const quint16 *c, int words) {
            const quint8 address = quint8(c[0]);
            // A plain write carries address and value; a masked one carries address, mask, value.
            const quint16 value = isMasked ? c[2] : c[1];
            const quint16 mask = isMasked ? c[1] : 0xFFFF;
            const std::shared_ptr<SimProbeLink> l = weak.lock();
            if (l)
                l->Written(address, value, mask);
            if (l && (address == ErrorFlags || address == WarningFlags || address == StatusFlags)) {
                // With 0x0500 stored, writing 0x0400 leaves 0x0100. The inner handler is skipped,
                // as it would treat the value as a normal write.
                raw->Registers().SetStored(address, raw->Registers().Stored(address) & ~(value & mask));
                return;
            }
            if (inner)
                inner(c, words);
        };
    };
    probe->SetCommandHandler(0x11, wrap(plain, false));
    probe->SetCommandHandler(0x12, wrap(masked, true));
    return link;
}

// Attaches the core to I2C channel 4 and makes it the target of the burst path. A null core only
// clears the pointer, after which the link reads as down.
void SimProbeLink::SetCore(const std::shared_ptr<SimDebugCore> &core)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_core = core;
    }
    if (!core)
        return;
    m_probe->AttachI2cDevice(4, 0x08, std::make_shared<SimDebugCoreI2c>(core));
    if (const std::shared_ptr<SimMgtBurst> mgt = m_mgt.lock()) {
        std::weak_ptr<SimProbeLink> self = weak_from_this();
        std::weak_ptr<SimDebugCore> weakCore = core;
        // The downstream lane is looked up on each burst, so SetDownstreamLane takes effect
        // without setting the core again. The mutex is released before the core handles the words.
        mgt->SetTarget([self, weakCore](int lane, const QVector<quint16> &words) {
            QVector<quint8> reply;
            const std::shared_ptr<SimDebugCore> c = weakCore.lock();
            const std::shared_ptr<SimProbeLink> l = self.lock();
            int downstream = -1;
            if (l) {
                std::lock_guard<std::mutex> lock(l->m_mutex);
                downstream = l->m_downstreamLane;
            }
            // The core listens on its own lane only.
            if (!c || c->Unreachable() || lane != downstream)
                return reply;
            const QByteArray bytes = c->MgtWords(words);
            for (char b : bytes)
                reply.append(quint8(b));
            return reply;
        });
    }
}

std::shared_ptr<SimDebugCore> SimProbeLink::Core() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_core;
}

// Out-of-range lanes are clamped, so 7 becomes 3, whereas SetUpstreamStatus ignores them.
void SimProbeLink::SetDownstreamLane(int lane)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_downstreamLane = qBound(0, lane, 3);
}

void SimProbeLink::SetFaults(const Faults &faults)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults = faults;
}

SimProbeLink::Faults SimProbeLink::GetFaults() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_faults;
}

void SimProbeLink::SetUpstreamStatus(int lane, quint16 status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (lane >= 0 && lane < 4)
        m_upstreamStatus[lane] = status;
}

// The loss persists until register 19 is written with bit 3 set. The mutex is released before
// RaiseFlags, which calls the probe.
void SimProbeLink::LoseLink()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lost = true;
    }
    RaiseFlags(0x0400, 0);
}

// New flags are added to those already set. A mask bit of 1 suppresses the message but not the
// flag: error 0x0400 under mask 0x0400 is stored silently. A message carries all accumulated
// flags, not just the new ones.
void SimProbeLink::RaiseFlags(quint16 errors, quint16 warnings)
{
    m_probe->SetRegister(ErrorFlags, m_probe->Register(ErrorFlags) | errors);
    m_probe->SetRegister(WarningFlags, m_probe->Register(WarningFlags) | warnings);
    if ((errors & ~m_probe->Register(ErrorMask)) != 0 || (warnings & ~m_probe->Register(WarningMask)) != 0)
        m_probe->InjectMmrError(m_probe->Register(ErrorFlags), m_probe->Register(WarningFlags),
                                m_probe->Register(StatusFlags));
}

// Copies everything under one lock, so callers judge a consistent state and keep the core alive
// while they use it.
SimProbeLink::State SimProbeLink::Snapshot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_core, m_faults, m_lost, m_downstreamLane};
}

// Never called with the link's mutex held: the registers are read under the probe's lock.
bool SimProbeLink::LanesUp() const
{
    const State st = Snapshot();
    const std::shared_ptr<SimDebugCore> &core = st.core;
    const Faults &f = st.faults;
    if (!core || f.cableOut || st.lost || f.pllUnlocked || f.configurationNeverDone)
        return false;
    const SimDebugCore::LinkShape shape = core->Shape();
    const quint16 r19 = m_probe->Register(19);
    // The connector bits of register 19 must match the core's shape. Bits 4-6 must hold the lane
    // count, so two lanes without SFP need 0x0023.
    const bool connector = shape.sfp ? (r19 & 0x0187) == (shape.transceiverDownstream ? 0x0181 : 0x0101)
                                     : (r19 & 0x0107) == 0x0003;
    const int lanes = shape.upstreamLanes;
    // One enable bit per lane from bit 4 up: two lanes need 0x0030 in register 40.
    const quint16 decoders = quint16(((1u << qBound(0, lanes, 4)) - 1) << 4);
    const bool lpm = (m_probe->Register(24) & 0x0008) != 0;
    // Unless the fault setting accepts both modes, bit 3 of register 24 must be set for LpmOnly
    // and clear otherwise.
    const bool equalisation = f.equalisation == Equalisation::Both || (f.equalisation == Equalisation::LpmOnly) == lpm;
    return connector && lanes > 0 && ((r19 >> 4) & 0x7) == lanes && (r19 & 0x0008) == 0
           && (m_probe->Register(40) & decoders) == decoders && (m_probe->Register(21) & 0x0040) != 0 && equalisation
           && (shape.transceiverDownstream || core->TransmitterReleased());
}

// Zero while the link is down; otherwise the core's lanes plus the extra ones, at most 4.
int SimProbeLink::AlignedLanes() const
{
    const std::shared_ptr<SimDebugCore> core = Core();
    if (!core || !LanesUp())
        return 0;
    return qMin(4, core->Shape().upstreamLanes + GetFaults().extraAlignedLanes);
}

quint16 SimProbeLink::LaneStatus(int lane) const
{
    const State st = Snapshot();
    const std::shared_ptr<SimDebugCore> &core = st.core;
    const Faults &f = st.faults;
    const int downstream = st.downstreamLane;
    if (!core || f.cableOut)
        return 0;
    const SimDebugCore::LinkShape shape = core->Shape();
    quint16 v = 0x0002; // initialisation done
    // With two upstream lanes up, lane 1 reads 0x4006, while unused lane 2 reports index 3 and
    // reads 0xC002.
    if (LanesUp())
        v |= quint16((lane < shape.upstreamLanes ? lane : 3) << 14);
    if (lane < AlignedLanes())
        v |= 0x0004;
    // This bit does not depend on LanesUp, so it can be set while no upstream lane is aligned.
    if (shape.transceiverDownstream && !f.noDownstreamLane && lane == downstream
        && (m_probe->Register(21) & 0x0040) != 0 && !f.configurationNeverDone)
        v |= 0x0800;
    return v;
}

// Returns 0 for an unknown selector, a missing core, the other connector or a lane that is not
// aligned.
quint32 SimProbeLink::ClockMeterKHz(int selector) const
{
    if (selector == SimOscillator::ClockMeterSelector) {
        const std::shared_ptr<SimOscillator> o = m_oscillator.lock();
        return o ? quint32(std::llround(o->OutputMHz() * 1000.0)) : 0;
    }
    if (selector < 3 || selector > 10)
        return 0;
    const std::shared_ptr<SimDebugCore> core = Core();
    if (!core)
        return 0;
    const SimDebugCore::LinkShape shape = core->Shape();
    // Selectors 3-6 measure the lanes behind the HDMI connector, 7-10 those behind the SFP one.
    if (shape.sfp != (selector >= 7))
        return 0;
    const int lane = shape.sfp ? selector - 7 : selector - 3;
    if ((LaneStatus(lane) & 0x0004) == 0)
        return 0;
    // The clock is the line rate divided by 32: 5000 Mbps gives 156250 kHz, and an offset of 100
    // ppm makes it 156266 after rounding.
    const double kHz = shape.lineRateMbps * 1000.0 / 32.0 * (1.0 + GetFaults().clockPpm / 1e6);
    return quint32(std::llround(kHz));
}

void SimProbeLink::Written(quint8 address, quint16 value, quint16 mask)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writes.append({address, value, mask});
}

// Swapping with an empty list hands each write out once, oldest first.
QVector<SimProbeLink::RegisterWrite> SimProbeLink::TakeWrites()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QVector<RegisterWrite> writes;
    writes.swap(m_writes);
    return writes;
}
