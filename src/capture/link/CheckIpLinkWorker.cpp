/*
 * Brings up the transceiver link between the IP and the probe, retrying until it works or a stop
 * is requested. CheckLink runs the rounds: a quick access test, then BringUpLink with its fixed
 * list of register steps, then LinkQualityTest. DoReconfig tries one bring-up and falls back to
 * the same loop. Steps return status codes where 0 means success, and messages held in m_pending
 * reach the log through FlushMessages. StopAndWait relies on m_stop, tested between rounds, and on
 * m_running, cleared when the work ends.
 */
#include "capture/link/CheckIpLinkWorker.h"

#include "capture/IPDummyRegCtrl.h"
#include "capture/IPDummyRegStat.h"
#include "capture/IPGtxTxCtrl.h"
#include "capture/IPGtxTxStat.h"
#include "capture/ProbeClockMeter.h"
#include "devices/FrequencyValues.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "devices/transceivers/pll/PllAttributes.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "probe/access/MMRAccess.h"
#include "probe/access/MMRAccessEntry.h"
#include "probe/device/Oscillator.h"
#include "project/CfgDBConnector.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBUpstream.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

const QString IpName = QStringLiteral("VELDRIX IP");
const QString ProbeName = QStringLiteral("VELDRIX Probe");

AppRuntimeSettings *Settings()
{
    return AppRuntimeSettings::instance();
}

// Lane i (status register 28 + i) is called S(4 - i).
int LaneNumber(int statusRegister)
{
    return 4 - (statusRegister - 28);
}

} // namespace

CheckIpLinkWorker::CheckIpLinkWorker(IPDummyRegCtrl *dummyCtrl, IPDummyRegStat *dummyStat, MMRAccess *access,
                                     CfgDBLinkSettings *linkSettings, Oscillator *oscillator,
                                     IPGtxTxCtrl *txCtrl, IPGtxTxStat *txStat, std::atomic<bool> *aligned)
    : m_dummyCtrl(dummyCtrl),
      m_dummyStat(dummyStat),
      m_access(access),
      m_linkSettings(linkSettings),
      m_oscillator(oscillator),
      m_txCtrl(txCtrl),
      m_txStat(txStat),
      m_aligned(aligned)
{
    Settings()->setValue(QStringLiteral("IP/Connected"), false);
}

void CheckIpLinkWorker::Pause(int ms)
{
    // A negative time cast to ulong would become a very long sleep, so zero and below return at
    // once.
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

// ------------------------------------------------------------------------------------ bring-up

quint32 CheckIpLinkWorker::BringUpLink()
{
    Settings()->setValue(QStringLiteral("IP/Connected"), false);
    // The order matters. Link messages are masked first and enabled after alignment; the probe's
    // upstream side is held in reset from before the oscillator step until after
    // ConfigureProbeUpstream, and readiness and alignment are tested after its release. There is
    // no rollback: a failed step leaves the earlier ones in effect, and the next attempt starts
    // from the first.
    const std::function<quint32()> steps[] = {
        [this] { return DisableLinkMessages(); },
        [this] { return DisableLinkDecoders(); },
        [this] { return SetUpstreamLinkCount(); },
        [this] { return SelectConnection(); },
        [this] { return InitProbeMemory(); },
        [this] { return WriteLinkTimer(); },
        [this] { return ResetProbeUpstream(true); },
        [this] { return ProgramOscillator(); },
        [this] { return SetClockOutput(); },
        [this] { return ResetIpUpstream(); },
        [this] { return ConfigureProbeUpstream(); },
        [this] { return EnableLinkDecoders(); },
        [this] { return ResetProbeUpstream(false); },
        [this] { return CheckIpUpstreamReady(); },
        [this] { return AlignDownstream(); },
        [this] { return AlignUpstream(); },
        [this] { return CheckLaneClocks(); },
        [this] { return EnableLinkMessages(); },
        [this] { return EnableIpLink(); },
    };
    for (const auto &step : steps) {
        const quint32 status = step();
        if (status != 0)
            return status;
    }
    Settings()->setValue(QStringLiteral("IP/Connected"), true);
    return 0;
}

quint32 CheckIpLinkWorker::DisableLinkMessages()
{
    quint32 s = m_access->Write(245, 0x0C00, 0x0C00);
    if (s == 0)
        s = m_access->Write(246, 0x0008, 0x0008);
    if (s != 0)
        Fail(QStringLiteral("Failed to disable %1 link error messages").arg(IpName), s);
    return s;
}

quint32 CheckIpLinkWorker::DisableLinkDecoders()
{
    // Without a connected probe the step counts as done. Otherwise it clears bits 4 to 7, which
    // EnableLinkDecoders sets again.
    if (Settings()->value(QStringLiteral("Probe/Connected"), false).toBool())
        return m_access->Write(40, 0x0000, 0x00F0);
    return 0;
}

quint32 CheckIpLinkWorker::SetUpstreamLinkCount()
{
    const int n = m_linkSettings->Upstream()->NrOfEnabledMGTs();
    // The count sits in bits 4 to 6: 4 links give 0x0040. The mask keeps the write off the other
    // fields of register 19, which several steps share.
    const quint32 s = m_access->Write(19, quint16(n << 4), 0x0070);
    if (s == 0)
        Info(QStringLiteral("Set number of upstream links to %1.").arg(n));
    else
        Fail(QStringLiteral("Failed to set the number of upstream links to %1").arg(n), s);
    return s;
}

quint32 CheckIpLinkWorker::SelectConnection()
{
    const bool hdmi = m_linkSettings->Connector()->Type() == 0;
    quint16 value = 0x0003;
    quint16 mask = 0x0107;
    if (!hdmi) {
        value = m_linkSettings->Downstream()->LinkType() == 1 ? 0x0181 : 0x0101;
        mask = 0x0187;
    }
    quint16 current = 0;
    quint32 s = m_access->Read(19, &current);
    if (s == 0 && current != value)
        s = m_access->Write(19, value, mask);
    const QString name = hdmi ? QStringLiteral("HDMI") : QStringLiteral("SFP");
    if (s == 0)
        Info(QStringLiteral("Selected the %1 connection.").arg(name));
    else
        Fail(QStringLiteral("Failed to select the %1 connection").arg(name), s);
    return s;
}

quint32 CheckIpLinkWorker::InitProbeMemory()
{
    quint16 value = 0;
    quint32 s = m_access->Read(72, &value);
    if (s == 0 && (value & 0x0001) == 0) {
        s = m_access->Write(64, 0x0001);
        bool done = false;
        for (int round = 0; s == 0 && !done && round < MemoryRounds; ++round) {
            // The first start command went out before the loop, so round 0 does not repeat it;
            // later rounds restart the initialisation.
            if (round > 0)
                s = m_access->Write(64, 0x0001);
            QElapsedTimer timer;
            timer.start();
            while (s == 0) {
                // A failed read ends this round's wait but leaves s at 0, so the next round still
                // runs; when the rounds are used up the result is MemoryInitFailed.
                if (m_access->Read(72, &value) != 0)
                    break;
                if (value & 0x0001) {
                    done = true;
                    break;
                }
                if (timer.elapsed() > m_timing.memoryRoundMs)
                    break;
                Pause(1);
            }
        }
        if (s == 0 && !done)
            s = MemoryInitFailed;
    }
    if (s == 0)
        Info(QStringLiteral("Probe memory initialized."));
    else
        Fail(QStringLiteral("Failed to initialize the probe memory "), s);
    return s;
}

quint32 CheckIpLinkWorker::WriteLinkTimer()
{
    const qint64 rate = m_linkSettings->RefClock()->LineRate();
    // A project without a line rate gives no timer value rather than an undefined one.
    const double ticks = rate > 0 ? (1.0 / double(quint64(rate))) * 37000000.0 * 50000000.0 : 0.0;
    // Converting a double beyond the quint32 range is undefined, hence the clamp. A line rate of
    // 10000000000 gives about 185000, so register 83 gets 2 as the high part. Of the value, the
    // low 23 bits are written.
    const quint32 v = ticks < 4294967295.0 ? quint32(ticks) : 0xFFFFFFFFu;
    QList<MMRAccessEntry> batch;
    batch.append(MMRAccessEntry(true, 82, quint16(v & 0xFFFF)));
    batch.append(MMRAccessEntry(true, 83, quint16((v >> 16) & 0x7F), 0x007F));
    return m_access->Execute(batch);
}

// Serves two steps of the bring-up: with hold it puts the link into reset through bit 3 of
// register 19 and sets the equaliser mode, without hold it releases the reset and requires the PLL
// to be locked.
quint32 CheckIpLinkWorker::ResetProbeUpstream(bool hold)
{
    if (!hold) {
        const bool qpll = m_linkSettings->Upstream()->ProbeUsesQpll();
        const QString pll = qpll ? QStringLiteral("QPLL") : QStringLiteral("CPLL");
        quint32 s = m_access->Write(19, 0x0000, 0x0008);
        // Gives the PLL time to lock before the single read of its status; there is no polling
        // here.
        Pause(m_timing.resetPauseMs);
        quint16 lock = 0;
        if (s == 0)
            s = m_access->Read(20, &lock);
        if (s == 0) {
            bool locked;
            // The QPLL reports in one bit chosen by the link type. The CPLL case needs bits 4 to 7
            // together, so 0x0070 counts as not locked.
            if (qpll)
                locked = (lock & (m_linkSettings->Downstream()->LinkType() == 1 ? 0x0002 : 0x0001)) != 0;
            else
                locked = (lock & 0x00F0) == 0x00F0;
            if (!locked)
                s = PllNotLocked;
        }
        if (s == 0)
            Info(QStringLiteral("Probe's %1 locked.").arg(pll));
        else
            Fail(QStringLiteral("Probe's %1 failed to lock").arg(pll), s);
        return s;
    }
    quint32 s = m_access->Write(19, 0x0008, 0x0008);
    // Bit 3 set selects LPM, cleared DFE. CheckLink flips m_dfe between rounds, so a retry can
    // write the other mode here.
    const quint16 equalisation = m_dfe ? 0x0000 : 0x0008;
    for (quint8 r = 24; s == 0 && r <= 27; ++r)
        s = m_access->Write(r, equalisation, 0x0008);
    if (s == 0)
        Info(QStringLiteral("Set link equalisation to %1 mode.").arg(m_dfe ? QStringLiteral("DFE") : QStringLiteral("LPM")));
    else
        Fail(QStringLiteral("Failed to reset the probe's upstream link"), s);
    return s;
}

quint32 CheckIpLinkWorker::ProgramOscillator()
{
    MgtXilProbe &probe = LinkTransceivers::Instance().Probe();
    if (probe.LinkSettings() == nullptr)
        LinkTransceivers::Instance().SetLinkCfg(m_linkSettings);
    const quint64 f = probe.SelectRefClock();
    if (f == MgtXilProbe::NoRefClock) {
        Fail(QStringLiteral("Could not find a valid frequency to program the probe oscillator"), NoOscillatorFrequency);
        return NoOscillatorFrequency;
    }
    ProbeClockMeter meter(m_access);
    quint32 s = meter.Measure(ProbeClockMeter::OscillatorSelector);
    if (s == 0) {
        const qint64 wanted = qint64(f / 1000);
        // Both sides are in kHz: for 156250000 Hz a reading of 156241 is accepted and 156240 is
        // not, unless the meter's flag forces a new setting. A null oscillator fails the step only
        // when reprogramming is needed.
        if (std::llabs(qint64(meter.Frequency()) - wanted) > 9 || meter.Flag())
            s = m_oscillator != nullptr ? m_oscillator->SetFrequency(FormatMegaValue(f)) : Oscillator::ReadFailed;
    }
    if (s == 0)
        Info(QStringLiteral("Oscillator successfully programmed."));
    else
        Fail(QStringLiteral("Failed to program the oscillator at %1 MHz").arg(FormatMegaValue(f)), s);
    return s;
}

quint32 CheckIpLinkWorker::SetClockOutput()
{
    const bool enable = m_linkSettings->RefClock()->ClockOutEnable();
    const QString word = enable ? QStringLiteral("enable") : QStringLiteral("disable");
    const quint32 s = m_access->Write(13, enable ? 0x0000 : 0x0002, 0x0002);
    if (s == 0)
        Info(QStringLiteral("Clock output %1d.").arg(word));
    else
        Fail(QStringLiteral("Failed to %1 the clock output").arg(word), s);
    return s;
}

quint32 CheckIpLinkWorker::ResetIpUpstream()
{
    // With link type 1, m_txCtrl and m_txStat are left alone until AlignDownstream has succeeded;
    // EnableIpLink is then the first step to use them.
    if (m_linkSettings->Downstream()->LinkType() == 1)
        return 0;
    m_txCtrl->Init();
    m_txCtrl->SetReset(true);
    m_txCtrl->SetLinkUp(false);
    const quint32 s = m_txCtrl->Write();
    Pause(m_timing.resetPauseMs);
    if (s == 0)
        Info(QStringLiteral("Reset the upstream %1 link").arg(IpName));
    else
        Fail(QStringLiteral("Failed to reset the upstream %1 link").arg(IpName), s);
    return s;
}

bool CheckIpLinkWorker::WaitForConfiguration()
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        quint16 value = 0;
        // A failed read counts as not ready and is retried until the time is up. The bit is tested
        // before the timeout, so a result read in the last pass still counts.
        const bool read = m_access->Read(21, &value) == 0;
        const qint64 elapsed = timer.elapsed();
        Pause(1);
        if (read && (value & 0x8000) != 0)
            return true;
        if (elapsed > m_timing.configWaitMs)
            return false;
    }
}

quint32 CheckIpLinkWorker::SelectProbePll()
{
    const bool qpll = m_linkSettings->Upstream()->ProbeUsesQpll();
    Info(QStringLiteral("Selecting probe's %1.").arg(qpll ? QStringLiteral("QPLL") : QStringLiteral("CPLL")));
    return m_access->Write(19, qpll ? 0x0200 : 0x0000, 0x0200);
}

void CheckIpLinkWorker::AppendRateCountEntry(QList<MMRAccessEntry> *batch) const
{
    const PllAttributes attributes(m_linkSettings);
    const qint64 lineRate = m_linkSettings->RefClock()->LineRate();
    const quint64 rate = lineRate > 0 ? quint64(lineRate) : 0;
    double r;
    quint64 d;
    quint16 high;
    if (m_linkSettings->Downstream()->SymLink()) {
        r = attributes.DividedRate(rate);
        const bool fast = r > double(ParseGigaValue(QStringLiteral("6.6")));
        d = fast ? 64 : 32;
        high = fast ? 0x0180 : 0x0100;
    } else {
        r = attributes.ScaledRate(rate);
        d = 16;
        high = 0;
    }
    // With SymLink set and r = 10000000000, q is 10000000000 / 64 = 156250000, n is 801000000 /
    // 156250000 + 1 = 6.13 cut to 6, and the entry holds 0x0186.
    const quint64 q = quint64(r) / d;
    // No rate gives no count rather than a division by zero.
    const quint32 n = q > 0 ? quint32(801000000.0 / double(q) + 1.0) : 0;
    batch->append(MMRAccessEntry(true, 42, quint16((n & 0x7F) | high)));
}

// Configures the probe in two passes. The first selects the PLL and loads the transceiver records,
// the second repeats the opening writes and adds the rate count. Of the two waits, the second
// decides the result.
quint32 CheckIpLinkWorker::ConfigureProbeUpstream()
{
    const QString failed = QStringLiteral("Failed to configure the probe's upstream link");
    const bool overTransceiver = m_linkSettings->Downstream()->LinkType() == 1;
    const QList<MMRAccessEntry> head = {
        MMRAccessEntry(true, 21, overTransceiver ? 0x0080 : 0x0000, 0x0080),
        MMRAccessEntry(true, 21, 0x0020, 0x0030),
    };
    QList<MMRAccessEntry> batch = head;

    MgtXilProbe &probe = LinkTransceivers::Instance().Probe();
    if (probe.LinkSettings() == nullptr)
        LinkTransceivers::Instance().SetLinkCfg(m_linkSettings);
    probe.SetDfe(m_dfe);
    const quint64 refClk = probe.SelectRefClock();
    const qint64 lineRate = m_linkSettings->RefClock()->LineRate();
    const quint64 rate = lineRate > 0 ? quint64(lineRate) : 0;
    const PllAttributes *attributes = probe.PllAttributesFor(refClk, rate);

    // Written at once, while the batch is still being gathered, so the PLL choice goes out before
    // the queued entries.
    quint32 s = SelectProbePll();
    if (s != 0) {
        Fail(failed, s);
        return s;
    }
    QList<quint64> records;
    probe.ProbeDrpWrites(attributes, rate, &records);
    // Splits a 64-bit record into four writes, low word first: 0x0004000300020001 goes out as 1,
    // 2, 3, 4.
    for (quint64 record : records)
        for (int part = 0; part < 4; ++part)
            batch.append(MMRAccessEntry(true, 22, quint16(record >> (16 * part))));
    batch.append(MMRAccessEntry(true, 21, 0x0040, 0x0040));
    s = m_access->Execute(batch);
    if (s != 0) {
        Fail(failed, s);
        return s;
    }
    WaitForConfiguration(); // the first configuration's outcome is not examined

    QList<MMRAccessEntry> second = head;
    AppendRateCountEntry(&second);
    s = m_access->Execute(second);
    if (s != 0) {
        Fail(failed, s);
        return s;
    }
    if (!WaitForConfiguration()) {
        Fail(QStringLiteral("A timeout occured while configuring the probe's upstream link"), ConfigurationTimedOut);
        return ConfigurationTimedOut;
    }
    Info(QStringLiteral("Probe upstream link configured."));
    return 0;
}

quint32 CheckIpLinkWorker::EnableLinkDecoders()
{
    quint32 s = m_access->Write(19, m_linkSettings->Upstream()->ScrambleSync() ? 0x2000 : 0x0000, 0x2000);
    // One write per decoder bit, 0x0010 up to 0x0080; the first failure ends the loop with the
    // earlier bits left set.
    for (int b = 4; s == 0 && b <= 7; ++b)
        s = m_access->Write(40, quint16(1u << b), quint16(1u << b));
    if (s == 0)
        Info(QStringLiteral("Link decoders enabled."));
    else
        Fail(QStringLiteral("Failed to enable link decoders"), s);
    return s;
}

quint32 CheckIpLinkWorker::CheckIpUpstreamReady()
{
    if (m_linkSettings->Downstream()->LinkType() == 1)
        return 0;
    quint32 s = m_txStat->Read(m_linkSettings->Upstream()->NrOfEnabledMGTs());
    if (s == 0 && !m_txStat->AllReady())
        s = IpUpstreamNotReady;
    if (s == 0)
        Info(QStringLiteral("%1 upstream link ready.").arg(IpName));
    else
        Fail(QStringLiteral("%1 upstream link not ready.").arg(IpName), s);
    return s;
}

quint32 CheckIpLinkWorker::AlignDownstream()
{
    if (m_linkSettings->Downstream()->LinkType() != 1)
        return 0;
    // The first lane with bit 11 set wins and its index is stored: register 29 gives 1. A failed
    // read is passed over like an unaligned lane, so an access error shows up as
    // DownstreamNotAligned after the last round.
    for (int round = 0; round < DownstreamRounds; ++round) {
        for (int i = 0; i < 4; ++i) {
            quint16 value = 0;
            if (m_access->Read(quint8(28 + i), &value) == 0 && (value & 0x0800) != 0) {
                Settings()->setValue(QStringLiteral("IP/MgtDownStream/Link"), i);
                Info(QStringLiteral("%1 downstream link aligned.").arg(IpName));
                return 0;
            }
        }
        Pause(m_timing.downstreamPauseMs);
    }
    Fail(QStringLiteral("Failed to align %1's' downstream link").arg(IpName), DownstreamNotAligned);
    return DownstreamNotAligned;
}

int CheckIpLinkWorker::EnabledLaneCount() const
{
    const QByteArray lanes = m_linkSettings->Upstream()->EnableMGTs();
    int n = 0;
    // The bytes are tested as numbers, so a character '0' would count as an enabled lane.
    for (char c : lanes)
        n += c != 0 ? 1 : 0;
    return n;
}

quint32 CheckIpLinkWorker::ReadLaneAlignment(int *alignedLanes)
{
    *alignedLanes = 0;
    // Stops at the first failed read and leaves a partial count behind, which the caller must not
    // use.
    for (quint8 r = 28; r <= 31; ++r) {
        quint16 value = 0;
        const quint32 s = m_access->Read(r, &value);
        if (s != 0)
            return s;
        if (value & 0x0004)
            ++*alignedLanes;
    }
    return 0;
}

// Works in two stages: it waits until the wanted number of lanes is aligned, then checks in
// register 41 that the lanes have valid indices. The shared *m_aligned flag is set after the first
// stage, so it says nothing about the indices.
quint32 CheckIpLinkWorker::AlignUpstream()
{
    *m_aligned = false;
    const int wanted = EnabledLaneCount();
    QElapsedTimer timer;
    timer.start();
    while (!*m_aligned) {
        int count = 0;
        // A lane status that cannot be read counts as a link that did not align.
        quint32 s = ReadLaneAlignment(&count) == 0 ? 0 : UpstreamNotAligned;
        if (s == 0) {
            // The count has to match exactly: with 2 lanes enabled, 3 aligned lanes do not end the
            // wait.
            if (count == wanted)
                *m_aligned = true;
            const qint64 elapsed = timer.elapsed();
            Pause(1);
            if (*m_aligned)
                break;
            if (elapsed > m_timing.alignTimeoutMs)
                s = UpstreamNotAligned;
        }
        if (s != 0) {
            Fail(QStringLiteral("Failed to align probe's upstream link."), s);
            return s;
        }
    }
    Info(QStringLiteral("Probe's upstream link aligned."));

    quint16 indices = 0;
    // An unreadable register is taken as 0, which leaves bit 12 clear and ends in the
    // not-fully-aligned message below.
    if (m_access->Read(41, &indices) != 0)
        indices = 0;
    const QString incompatible =
        QStringLiteral("The %1 version is not compatible with current %2 version.\n").arg(IpName, QStringLiteral("VELDRIX probe"));
    if ((indices & 0x1000) == 0) {
        m_pending.append({2, incompatible + QStringLiteral("Reason : could not fully align link.\n")});
        return LinkIndicesInvalid;
    }
    const bool mappingError = (indices & 0x2000) != 0;
    const int upstreamLanes = m_linkSettings->Upstream()->NrOfEnabledMGTs();
    QString lines;
    quint32 s = 0;
    for (int i = 0; i < 4; ++i) {
        quint16 value = 0;
        s = m_access->Read(quint8(28 + i), &value);
        // The index is in the top two bits: 0x8004 gives 2. Without a mapping error, index 3 is
        // shown as unused unless four lanes are enabled.
        const int idx = (value >> 14) & 0x3;
        if (!mappingError && idx == 3 && upstreamLanes != 4)
            lines += QStringLiteral("Link S%1 is unused.\n").arg(4 - i);
        else
            lines += QStringLiteral("Link S%1 is mapped to index %2.\n").arg(4 - i).arg(idx);
    }
    if (mappingError) {
        m_pending.append({2, incompatible + QStringLiteral("Reason : link mapping error.\n") + lines
                                 + QStringLiteral("Please regenerate the %1 to solve the issue").arg(IpName)
                                 + LinkMessage::StatusSuffix(LinkIndicesInvalid)});
        return LinkIndicesInvalid;
    }
    QString text = QStringLiteral("Link indices correctly assigned.\n") + lines;
    text.chop(1);
    Info(text);
    return s;
}

quint32 CheckIpLinkWorker::CheckLaneClocks()
{
    const qint64 lineRate = m_linkSettings->RefClock()->LineRate();
    // The expected clock is a 32nd of the line rate in whole Mb/s: 10000 gives 312.5 MHz.
    const double mbps = std::floor(double(lineRate > 0 ? lineRate : 0) / 1000000.0);
    const double expected = mbps * 0.03125;
    Info(QStringLiteral("The probe's expected transceiver interface clock for line rate %1 is %2.")
             .arg(QStringLiteral("%1 Gs/s").arg(mbps / 1000.0, 0, 'g', 6),
                  QStringLiteral("%1 MHz").arg(expected, 0, 'g', 6)));
    const bool hdmi = m_linkSettings->Connector()->Type() == 0;
    ProbeClockMeter meter(m_access);
    for (int r = 31; r >= 28; --r) {
        quint16 value = 0;
        quint32 s = m_access->Read(quint8(r), &value);
        if (s != 0)
            return s;
        if ((value & 0x0004) == 0)
            continue;
        // S1 to S4 measure on selectors 6 to 3 (HDMI) or 10 to 7 (SFP).
        s = meter.Measure(quint8(hdmi ? r - 25 : r - 21));
        if (s != 0)
            return s;
        const double f = meter.Frequency() / 1000.0;
        QString text = QStringLiteral("Detected transceiver interface clock frequency for lane S%1 is %2 MHz.")
                           .arg(LaneNumber(r))
                           .arg(f, 0, 'g', 6);
        // At 312.5 MHz the limit is 0.0625 MHz. A clock outside it is reported as a warning and
        // does not fail the bring-up, whereas a failed read or measurement does.
        if (std::fabs(f - expected) > expected * 0.0002)
            Warning(text + QStringLiteral(" This is out of the required precision of 200 ppm."));
        else
            Info(text);
    }
    return 0;
}

quint32 CheckIpLinkWorker::EnableLinkMessages()
{
    // Errors collected while the link was being reset are cleared before the mask bits are lifted;
    // the other way round they could be reported as soon as messages are on.
    quint32 s = m_access->Write(240, 0x0C00, 0x0C00);
    if (s == 0)
        s = m_access->Write(241, 0x0008, 0x0008);
    if (s != 0) {
        Fail(QStringLiteral("Failed to clear pending %1 errors or warnings").arg(IpName), s);
        return s;
    }
    s = m_access->Write(245, 0x0000, 0x0C00);
    if (s == 0)
        s = m_access->Write(246, 0x0000, 0x0008);
    if (s != 0)
        Fail(QStringLiteral("Failed to enable %1 link error or warning messages").arg(IpName), s);
    return s;
}

quint32 CheckIpLinkWorker::EnableIpLink()
{
    m_txCtrl->Init();
    m_txCtrl->SetLinkUp(true);
    const quint32 s = m_txCtrl->Write();
    if (s != 0) {
        Fail(QStringLiteral("Failed to enable the link with %1.").arg(IpName), s);
        return s;
    }
    Pause(1);
    Info(QStringLiteral("Link with %1 is up and running.").arg(IpName));
    return 0;
}

// ---------------------------------------------------------------------------------- the check

quint32 CheckIpLinkWorker::TestRegisterAccess()
{
    quint32 s = m_dummyStat->Read();
    quint8 v = 0;
    if (s == 0) {
        // XOR with a nonzero constant gives a value that differs from the one just read, so an
        // unchanged register cannot pass: 0x3C becomes 0x99, and the status register must then
        // read 0x99.
        v = quint8(m_dummyStat->Value() ^ 0xA5);
        m_dummyCtrl->SetValue(v);
        s = m_dummyCtrl->Write();
    }
    if (s == 0)
        s = m_dummyStat->Read();
    if (s == 0 && m_dummyStat->Value() != v)
        s = RegisterTestFailed;
    if (s != 0)
        Fail(QStringLiteral("Failed to access IP registers. The I2C link is probably down."), s);
    return s;
}

quint32 CheckIpLinkWorker::TestProbeLink()
{
    quint16 value = 0;
    const quint32 s = m_access->Read(17, &value);
    if (s != 0)
        return s;
    return (value & 0x000F) == 0 ? UpstreamNotPresent : 0;
}

// Tests the aligned lanes one after the other, S1 first, and logs directly because CheckLink has
// just flushed m_pending. Errors on a lane do not end the run, but a test that cannot be started
// or times out does, leaving the remaining lanes untested.
quint32 CheckIpLinkWorker::LinkQualityTest()
{
    bool errors = false;
    quint32 status = 0;
    for (int r = 31; r >= 28; --r) {
        quint16 value = 0;
        status = m_access->Read(quint8(r), &value);
        if (status != 0)
            break;
        if ((value & 0x0004) == 0)
            continue;
        // The low two bits of r choose the lane in bits 14 and 15: 31 gives 0xC000, 29 gives
        // 0x4000 and 28 gives 0.
        status = m_access->Write(40, quint16((r << 14) & 0xFFFF), 0xC000);
        if (status != 0)
            break;
        emit Log(QStringLiteral("Starting a link quality test for link S%1...").arg(LaneNumber(r)), 0, false);
        status = m_access->Write(80, 0xC000, 0xC000);
        if (status != 0) {
            emit Log(QStringLiteral("Failed to start %1 link quality test").arg(IpName) + LinkMessage::StatusSuffix(status), 2,
                     false);
            return status;
        }
        QElapsedTimer timer;
        timer.start();
        quint16 control = 0;
        for (;;) {
            status = m_access->Read(80, &control);
            Pause(m_timing.qualityPauseMs);
            // Tested before the done bit, so a result that arrives after the limit is dropped.
            if (timer.elapsed() > m_timing.qualityTimeoutMs) {
                emit Log(QStringLiteral("Failed to read %1 link quality test status").arg(IpName)
                             + LinkMessage::StatusSuffix(QualityTimedOut),
                         2, false);
                return QualityTimedOut;
            }
            if (status != 0 || (control & 0x2000) != 0)
                break;
        }
        quint16 low = 0;
        if (status == 0)
            status = m_access->Read(81, &low);
        if (status != 0) {
            emit Log(QStringLiteral("Failed to read %1 link quality test status").arg(IpName) + LinkMessage::StatusSuffix(status),
                     2, false);
            continue;
        }
        // The error count has 29 bits, 13 of them from the control register: control 0x2001 and
        // low 5 give 65541.
        const quint32 count = quint32(low) | (quint32(control & 0x1FFF) << 16);
        if (count == 0) {
            emit Log(QStringLiteral("Link quality test succeeded."), 0, false);
        } else {
            emit Log(QStringLiteral("Link quality test failed with %1 errors").arg(count) + LinkMessage::StatusSuffix(QualityErrors),
                     2, false);
            errors = true;
        }
    }
    return errors ? QualityErrors : status;
}

void CheckIpLinkWorker::FlushMessages()
{
    for (const LinkMessage &m : qAsConst(m_pending))
        emit Log(m.text, m.level, false);
    m_lastEmitted = m_pending;
}

// A round without enabled lanes, or with too few probe lanes, just waits; the others make an
// attempt. m_countdown falls by one per attempt until -1 and spaces out the user's messages, while
// phase and m_dfe vary the equaliser mode between rounds.
void CheckIpLinkWorker::CheckLink()
{
    m_running = true;
    m_linkUp = false;
    m_countdown = CountdownStart;
    // Rates above 6.6 Gb/s start in DFE mode, others in LPM; the end of the loop switches to the
    // other mode later.
    m_dfe = m_linkSettings->RefClock()->LineRate() > qint64(ParseGigaValue(QStringLiteral("6.6")));
    bool shown = false;
    int phase = 2;
    for (;;) {
        if (m_linkUp) {
            // Cleared before the signal, because a directly connected slot that calls StopAndWait
            // would otherwise wait for a flag that this thread cannot clear.
            m_running = false;
            emit LinkUp();
            return;
        }
        // Looked at between rounds, so a stop takes effect after the round in progress, and a link
        // that has just come up is still announced.
        if (m_stop) {
            m_running = false;
            return;
        }
        ++m_rounds;
        m_pending.clear();
        const int n = m_linkSettings->Upstream()->NrOfEnabledMGTs();
        // What counts here is that the key exists, not what it holds.
        if (!Settings()->contains(QStringLiteral("Probe/Connected")) || n <= 0) {
            // Nothing can be tried yet: wait before the next round instead of spinning.
            Pause(m_timing.roundPauseMs);
        } else if (const int p = Settings()->value(QStringLiteral("Probe/NrOfLanes"), 0).toInt(); p < n) {
            if (!shown) {
                emit Log(QStringLiteral("The project configuration exceeds the %1 features.\n").arg(ProbeName)
                             + QStringLiteral("The required number of transceiver lanes is %1, but only %2 %3 supported by the %4.\n\n")
                                   .arg(n)
                                   .arg(p)
                                   .arg(p == 1 ? QStringLiteral("is") : QStringLiteral("are"), ProbeName),
                         2, true);
                // Limits the message to one per mismatch; a round that gets as far as an attempt
                // resets it.
                shown = true;
            }
            Pause(m_timing.roundPauseMs);
        } else {
            bool failed = (m_downstreamLinkType == 1 ? TestProbeLink() : TestRegisterAccess()) != 0;
            if (!failed) {
                m_linkUp = BringUpLink() == 0;
                failed = !m_linkUp;
                if (m_linkUp) {
                    FlushMessages();
                    // A failed quality test does not set failed, so the next round follows without
                    // the pause.
                    if (LinkQualityTest() != 0)
                        m_linkUp = false;
                }
            }
            if (failed) {
                Pause(m_timing.roundPauseMs);
                if (m_countdown == 12) {
                    emit Log(QStringLiteral("Connecting to %1 is taking longer than expected...").arg(IpName), 0, false);
                    emit LinkLate();
                }
                else if (m_countdown == 8)
                    emit Log(QStringLiteral("Still trying to connect to %1...").arg(IpName), 0, false);
                else if (m_countdown == 0)
                    FlushMessages();
            }
            // After the countdown has run out, messages appear just when they differ from the last
            // ones shown, so a lasting fault does not fill the log.
            if (m_countdown == -1) {
                if (m_pending != m_lastEmitted)
                    FlushMessages();
            } else {
                --m_countdown;
            }
            shown = false;
        }
        if (m_linkUp)
            continue;
        // Gives an equaliser mode two rounds: phase goes from 2 to 1 after the first and back to 2
        // after the second, when m_dfe flips. Waiting rounds count too.
        if (phase != 1) {
            phase = 1;
        } else {
            m_dfe = !m_dfe;
            phase = 2;
        }
    }
}

void CheckIpLinkWorker::DoCheckLink()
{
    CheckLink();
}

// Makes one attempt without the access and quality tests. Success is announced by ReconfigDone;
// after a failure CheckLink takes over, and success is then announced by LinkUp.
void CheckIpLinkWorker::DoReconfig()
{
    m_running = true;
    m_pending.clear();
    // The 1 just sends control on to CheckLink, which sees m_stop and returns without a round.
    const quint32 status = m_stop ? 1 : BringUpLink();
    if (status == 0) {
        m_running = false;
        emit ReconfigDone();
        return;
    }
    CheckLink();
}

void CheckIpLinkWorker::StopAndWait()
{
    // The stop request stays set: a round queued but not started yet ends at once too.
    m_stop = true;
    while (m_running) {
        // Lets the calling thread handle its events during the wait, so queued signals from the
        // worker are still delivered and their slots may run before this returns.
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}
