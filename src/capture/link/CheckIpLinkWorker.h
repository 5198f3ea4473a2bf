#pragma once

#include "capture/link/LinkMessage.h"

#include <QObject>
#include <QString>

#include <atomic>

class CfgDBLinkSettings;
class IPDummyRegCtrl;
class IPDummyRegStat;
class IPGtxTxCtrl;
class IPGtxTxStat;
class MMRAccess;
class Oscillator;
class QElapsedTimer;

// Brings the gigabit link between the probe and the debug core up and keeps trying until it is up:
// one check runs on a thread of its own ("CheckIpLinkWorker"), created by SystemStartUp.
//
// BringUpLink is the fixed sequence of nineteen steps; each step leaves its report in the pending
// list, which the check loop shows or holds back. CheckLink is the loop: reachability test, bring-up,
// lane quality test, with the receiver equalisation switched between DFE and LPM every two rounds.
class CheckIpLinkWorker : public QObject
{
    Q_OBJECT

public:
    // Waits and pauses of the bring-up and the loop, in milliseconds (tests shorten them).
    struct Timing
    {
        int memoryRoundMs = 3000;     // one polling round of the probe memory initialisation
        int configWaitMs = 2000;      // each wait for the transceiver configuration
        int downstreamPauseMs = 100;  // between searches for the downstream lane
        int alignTimeoutMs = 1000;    // upstream lane alignment
        int resetPauseMs = 10;        // after a reset write (core and probe upstream)
        int roundPauseMs = 100;       // after a round that failed or could not start
        int qualityPauseMs = 100;     // between polls of the quality test
        int qualityTimeoutMs = 1000;  // quality test of one lane
    };

    static constexpr int CountdownStart = 16;
    static constexpr int DownstreamRounds = 10;
    static constexpr int MemoryRounds = 3;

    // Status codes of the bring-up and the check.
    static constexpr quint32 MemoryInitFailed = 0x80020301;
    static constexpr quint32 UpstreamNotAligned = 0x80020603;
    static constexpr quint32 PllNotLocked = 0x80020604;
    static constexpr quint32 UpstreamNotPresent = 0x80020605;
    static constexpr quint32 LinkIndicesInvalid = 0x80020606;
    static constexpr quint32 ConfigurationTimedOut = 0x80020D01;
    static constexpr quint32 NoOscillatorFrequency = 0x80020F01;
    static constexpr quint32 IpUpstreamNotReady = 0x80030101;
    static constexpr quint32 DownstreamNotAligned = 0x80030103;
    static constexpr quint32 QualityErrors = 0x80030105;
    static constexpr quint32 QualityTimedOut = 0x80030106;
    static constexpr quint32 RegisterTestFailed = 0x80030001;

    CheckIpLinkWorker(IPDummyRegCtrl *dummyCtrl, IPDummyRegStat *dummyStat, MMRAccess *access,
                      CfgDBLinkSettings *linkSettings, Oscillator *oscillator, IPGtxTxCtrl *txCtrl,
                      IPGtxTxStat *txStat, std::atomic<bool> *aligned);

    void SetDownstreamLinkType(quint32 type) { m_downstreamLinkType = type; }
    void SetTiming(const Timing &timing) { m_timing = timing; }
    // The receiver equalisation the next bring-up programs (true DFE, false LPM).
    void SetDfe(bool dfe) { m_dfe = dfe; }
    bool Dfe() const { return m_dfe; }

    // The nineteen steps; the status of the first failing one, or 0.
    quint32 BringUpLink();
    // The lane quality test after a successful bring-up (reports through Log at once).
    quint32 LinkQualityTest();
    // The check loop; returns when the link is up or a stop was requested.
    void CheckLink();
    // From another thread: asks the loop to stop after its current round and waits for it,
    // processing the calling thread's events meanwhile.
    void StopAndWait();
    bool Running() const { return m_running.load(); }
    // Rounds the check loop has begun.
    int Rounds() const { return m_rounds.load(); }

    const LinkMessageList &PendingMessages() const { return m_pending; }
    void ClearPendingMessages() { m_pending.clear(); }

signals:
    void Log(QString text, quint32 type, bool msgBox);
    void LinkUp();
    // The link has not come up in the first rounds of a check (once per check, with the
    // "taking longer than expected" line).
    void LinkLate();
    void ReconfigDone();

public slots:
    void DoCheckLink();
    void DoReconfig();

private:
    // The steps, in order.
    quint32 DisableLinkMessages();
    quint32 DisableLinkDecoders();
    quint32 SetUpstreamLinkCount();
    quint32 SelectConnection();
    quint32 InitProbeMemory();
    quint32 WriteLinkTimer();
    quint32 ResetProbeUpstream(bool hold);
    quint32 ProgramOscillator();
    quint32 SetClockOutput();
    quint32 ResetIpUpstream();
    quint32 ConfigureProbeUpstream();
    quint32 EnableLinkDecoders();
    quint32 CheckIpUpstreamReady();
    quint32 AlignDownstream();
    quint32 AlignUpstream();
    quint32 CheckLaneClocks();
    quint32 EnableLinkMessages();
    quint32 EnableIpLink();

    quint32 SelectProbePll();
    void AppendRateCountEntry(QList<class MMRAccessEntry> *batch) const;
    quint32 ReadLaneAlignment(int *alignedLanes);
    int EnabledLaneCount() const;
    // Polls register 21 until bit 15 is set or the configuration wait is over; true when it was seen.
    bool WaitForConfiguration();
    quint32 TestRegisterAccess();
    quint32 TestProbeLink();
    void FlushMessages();

    void Info(const QString &text) { m_pending.append({0, text}); }
    void Warning(const QString &text) { m_pending.append({1, text}); }
    void Fail(const QString &text, quint32 status) { m_pending.append({2, text + LinkMessage::StatusSuffix(status)}); }
    static void Pause(int ms);

    IPDummyRegCtrl *m_dummyCtrl;
    IPDummyRegStat *m_dummyStat;
    MMRAccess *m_access;
    CfgDBLinkSettings *m_linkSettings;
    Oscillator *m_oscillator;
    IPGtxTxCtrl *m_txCtrl;
    IPGtxTxStat *m_txStat;
    std::atomic<bool> *m_aligned;
    Timing m_timing;

    quint32 m_downstreamLinkType = 0;
    bool m_dfe = false;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_rounds{0};
    bool m_linkUp = false;
    int m_countdown = CountdownStart;
    LinkMessageList m_pending;
    LinkMessageList m_lastEmitted;
};
