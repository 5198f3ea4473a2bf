#pragma once

#include <QVector>
#include <QtGlobal>

#include <memory>
#include <mutex>

class SimDebugCore;
class SimMgtBurst;
class SimOscillator;
class SimProbe;

// The probe's side of the gigabit link to the debug core: the registers the link bring-up, the link
// check and the message handling use (0, 13, 17-31, 40-42, 64/72, 80-83, 240-246) and the clock meter's
// lane selectors, with the core in the simulated FPGA (if any) at the far end.
//
// The upstream lanes align when the cable is in, the connector selection, lane count (register 19)
// and link decoders (register 40) match the core, the transceiver configuration was started and its
// PLL locks, the probe's upstream reset is released, the receiver equalisation suits the lanes and,
// for a core controlled over I2C, the core's transmitter was reset and released. Lane i reports link
// index i (3 for the unused ones). The clock meter gives each aligned lane line rate / 32, off by the
// set ppm. A set error or warning flag of registers 240/241 whose message is not masked (245/246)
// is reported with an MMR Error message; writing 1 clears a flag (240, 241, 244).
class SimProbeLink : public std::enable_shared_from_this<SimProbeLink>
{
public:
    enum class Equalisation { Both, DfeOnly, LpmOnly };

    // Faults of the bench, all off by default.
    struct Faults
    {
        bool cableOut = false;
        int extraAlignedLanes = 0;  // lanes reported aligned beyond the core's
        bool pllUnlocked = false;
        bool configurationNeverDone = false;
        bool noDownstreamLane = false;
        bool mappingError = false;
        bool indicesNotAssigned = false;
        Equalisation equalisation = Equalisation::Both;
        quint32 qualityErrors = 0;
        int clockPpm = 0;
    };

    struct RegisterWrite
    {
        quint8 address;
        quint16 value;
        quint16 mask;
    };

    // Hooks the link registers of the probe; the oscillator answers clock-meter selector 2 and the
    // transceiver burst path reaches the core on its downstream lane (both may be null).
    static std::shared_ptr<SimProbeLink> Install(const std::shared_ptr<SimProbe> &probe,
                                                 const std::shared_ptr<SimOscillator> &oscillator,
                                                 const std::shared_ptr<SimMgtBurst> &mgt);

    // Puts a core in the FPGA: on I2C channel 4 and behind the downstream transceiver lane. Null
    // takes it off the link (an attached I2C port stays).
    void SetCore(const std::shared_ptr<SimDebugCore> &core);
    std::shared_ptr<SimDebugCore> Core() const;
    // The probe lane the core's downstream transceiver is connected to.
    void SetDownstreamLane(int lane);

    void SetFaults(const Faults &faults);
    Faults GetFaults() const;
    // Sets the per-lane upstream status word (register 41 while lane is selected in register 40).
    void SetUpstreamStatus(int lane, quint16 status);

    // The link drops: error flag bit 10, reported unless masked; the lanes stay down until the
    // probe's upstream is reset again.
    void LoseLink();
    // Sets flags in registers 240/241 and reports them unless masked.
    void RaiseFlags(quint16 errors, quint16 warnings);

    bool LanesUp() const;
    // Every write to a probe register since the last TakeWrites, in order.
    QVector<RegisterWrite> TakeWrites();

private:
    // The link's own state, copied out so that no probe register is read under the link's mutex.
    struct State
    {
        std::shared_ptr<SimDebugCore> core;
        Faults faults;
        bool lost = false;
        int downstreamLane = 0;
    };

    SimProbeLink() = default;
    State Snapshot() const;
    void HookRegisters();
    // Under the probe's lock.
    bool LanesUpLocked() const;
    int AlignedLanes() const;
    quint16 LaneStatus(int lane) const;
    quint32 ClockMeterKHz(int selector) const;
    void Written(quint8 address, quint16 value, quint16 mask);

    SimProbe *m_probe = nullptr;
    std::weak_ptr<SimOscillator> m_oscillator;
    std::weak_ptr<SimMgtBurst> m_mgt;

    mutable std::mutex m_mutex;
    std::shared_ptr<SimDebugCore> m_core;
    int m_downstreamLane = 0;
    Faults m_faults;
    quint16 m_upstreamStatus[4] = {};
    bool m_lost = false;
    QVector<RegisterWrite> m_writes;
};
