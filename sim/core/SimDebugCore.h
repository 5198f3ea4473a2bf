#pragma once

#include <QByteArray>
#include <QUuid>
#include <QVector>
#include <QtGlobal>

#include <memory>
#include <mutex>

class CfgDBCoreInsertion;
class SimProbe;

// The debug core in the simulated FPGA: one frame parser behind I2C switch channel 4 (device 0x08)
// and the transceiver lane. Register 0 is the identification ROM, 1/2 the transceiver control and
// status, 7 register access control, 8-15 run control and status, 16+u the configuration shift
// registers, 32+u memory control (read 0x60+u: the latched status), 63 a dummy register.
class SimDebugCore
{
public:
    static constexpr int RomSize = 176;

    // The capture units behind the register map. Called under the core's lock: an implementation
    // must not call back into the core.
    class CaptureHooks
    {
    public:
        virtual ~CaptureHooks() = default;
        // Run control byte `index` (registers 8+index) was written; Reset acts at once.
        virtual void RunControlWritten(int index, quint8 value) = 0;
        // LoadCtrl: the run-control bytes last written (8 of them), the configuration shift
        // registers and memory control of every unit.
        virtual void LoadCtrl(const quint8 *runControl, const QByteArray *shift, const QByteArray *memoryCtrl) = 0;
        // LoadStatus: the status bytes unit u answers until the next LoadStatus.
        virtual QByteArray MemoryStatus(int unit) = 0;
        // Unit u's latched status was read.
        virtual void MemoryStatusRead(int unit) = 0;
        // Run status byte `index` (registers 8+index read).
        virtual quint8 RunStatus(int index) = 0;
    };

    // Version and UUID default to the project's and to 0x0104.
    struct Identity
    {
        quint16 version = 0x0104;
        QUuid uuid;
    };

    // The link the core was generated for, as its ROM states it.
    struct LinkShape
    {
        bool transceiverDownstream = false; // controlled over a transceiver lane, else I2C
        bool sfp = false;                   // connector: SFP, else HDMI
        int downstreamLanes = 0;
        int upstreamLanes = 0;
        int lineRateMbps = 0;
    };

    SimDebugCore();

    // Builds the ROM from a project; the version of `identity`, its UUID when not null.
    void LoadProject(const CfgDBCoreInsertion &core);
    void LoadProject(const CfgDBCoreInsertion &core, const Identity &identity);
    // The ROM bytes the project gives (the sim's own encoder).
    static QByteArray EncodeRom(const CfgDBCoreInsertion &core, const Identity &identity);

    void SetRom(const QByteArray &rom);
    QByteArray Rom() const;
    // The bytes shifted into unit u's configuration register since its first burst after the
    // last ClearSR.
    QByteArray ShiftRegister(int unit) const;
    QByteArray MemoryControl(int unit) const;
    // The status bytes unit u answers after LoadStatus.
    void SetMemoryStatus(int unit, const QByteArray &bytes);
    quint8 Register(int address) const;
    void SetRegister(int address, quint8 value);
    // Every frame received (write frames whole, read requests as their two bytes).
    QVector<QByteArray> Frames() const;

    LinkShape Shape() const;
    // The transmitter was reset and released (an I2C-controlled core waits for that).
    bool TransmitterReleased() const;
    // Switch: the core answers nothing (its I2C port does not acknowledge).
    void SetUnreachable(bool on);
    bool Unreachable() const;

    // One frame: the write frame or the read request; returns the bytes a read answers.
    QByteArray Frame(const QByteArray &frame);

    // Without hooks the run-status registers read back what was written and the memory status is
    // what SetMemoryStatus gave.
    void SetCaptureHooks(std::shared_ptr<CaptureHooks> hooks);
    std::shared_ptr<CaptureHooks> CaptureHooksOf() const;

    // Attaches the core to I2C channel 4 of a probe.
    static void Attach(const std::shared_ptr<SimProbe> &probe, const std::shared_ptr<SimDebugCore> &core);
    // The core as the far end of a transceiver lane (data words: bit 8 first, bit 9 last).
    QByteArray MgtWords(const QVector<quint16> &words);

private:
    quint8 ReadRegister(int address);
    void WriteRegister(int address, quint8 value);

    mutable std::mutex m_mutex;
    QByteArray m_rom;
    quint8 m_registers[64] = {};
    QByteArray m_shift[16];
    bool m_shiftRestart[16] = {};
    QByteArray m_memoryCtrl[16];
    QByteArray m_memoryStatus[16];
    QByteArray m_latched[16];
    QVector<QByteArray> m_frames;
    bool m_resetSeen = false;
    bool m_unreachable = false;
    int m_txLanes = 1;
    std::shared_ptr<CaptureHooks> m_hooks;
};
