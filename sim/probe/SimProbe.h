#pragma once

#include "platform/usbhost/UsbHost.h"
#include "sim/probe/SimI2cBus.h"
#include "sim/bus/SimPacket.h"
#include "sim/probe/SimRegisterBank.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class SimBus;

// One simulated probe on the bus: the USB device side of the bridge and the probe's command
// processor.
//
// Downstream, every OUT packet is checked (header checksum, sum, and the sequence number against
// the probe's own counter per channel: the first packet after an open, or one with the resync
// flag, sets the count) and its commands run in order. A packet that fails a checksum is not
// executed: the probe sets the matching flag in register 240 (bit 8 header, bit 9 sum; bit 2 an
// unknown command, bit 3 a channel other than 0) and reports it with an MMR Error message.
//
// Upstream, the replies to one OUT transfer are packed into channel-0 packets (messages never
// straddle packets) and sent as transfers of at most 64 packets, each announced by one 4-byte
// interrupt that carries its packet count; the next bulk IN transfer returns it (at most
// MaxAnnouncedTransfers wait to be read; the next interrupt comes when there is room). Each channel
// counts its own sequence numbers, starting with the resync flag after every open.
//
// Fault switches act on the upstream side: mute (no replies are made), drop (made and lost on
// the way), delay (announced late), corrupt (one word of a packet changed after sealing),
// truncate (bytes cut off the end of a transfer) and unplug (the probe leaves the bus after a
// number of OUT packets).
//
// All public operations are thread-safe. Command handlers and register hooks run under the
// probe's lock and may call Reply, Registers and I2c.
class SimProbe
{
public:
    static constexpr int MaxPacketsPerTransfer = 64;
    // Transfers announced and not yet read that the probe's FIFO holds; the next interrupt waits
    // for room.
    static constexpr int MaxAnnouncedTransfers = 4;
    static constexpr quint8 ErrorFlagsRegister = 240;
    // Loop-back test packets of the bench arrive on this channel; they carry no commands.
    static constexpr int TestChannel = 6;
    enum ErrorFlag : quint16 {
        UnknownCommandFlag = 1u << 2,
        ChannelErrorFlag = 1u << 3,
        HeaderChecksumFlag = 1u << 8,
        PacketSumFlag = 1u << 9,
    };

    struct Stats
    {
        int outTransfers = 0;
        int outPackets = 0;
        int headerErrors = 0;
        int sumErrors = 0;
        int sequenceErrors = 0;
        int channelErrors = 0;
        int unknownCommands = 0;
        int partialOutBytes = 0;   // bytes of OUT transfers past the last whole packet
        int upTransfers = 0;       // announced to the host
        int upPackets = 0;
        int droppedTransfers = 0;
        int droppedPackets = 0;    // channel-7 packets a source made and lost
        int interrupts = 0;
        int testPackets = 0;       // channel-6 test packets received
        int stalledOut = 0;        // OUT transfers that found the OUT side stalled
    };

    // One OUT packet as received, with what the probe's checks found.
    struct OutPacket
    {
        QVector<quint16> words;
        SimPacket::Check check;
        bool sequenceOk = true;
    };

    // Runs one downstream command: its words from the opcode word on.
    using CommandHandler = std::function<void(const quint16 *command, int words)>;

    SimProbe(quint16 productId, quint32 port);
    ~SimProbe();

    SimProbe(const SimProbe &) = delete;
    SimProbe &operator=(const SimProbe &) = delete;

    quint16 ProductId() const { return m_productId; }
    quint32 Port() const { return m_port; }
    // "USB\VID_F6A3&PID_0502\6&12&0&7" for a multi-device probe on port 7.
    QString InstanceId() const;
    bool IsPlugged() const;

    // --- models
    quint16 Register(quint8 address) const;
    void SetRegister(quint8 address, quint16 value);
    void SetRegisterWriteHook(quint8 address, SimRegisterBank::WriteHook hook);
    void SetRegisterReadHook(quint8 address, SimRegisterBank::ReadHook hook);
    void AttachI2cDevice(int channel, quint8 address, std::shared_ptr<class SimI2cDevice> device);
    void InjectI2cError(quint16 code);
    // Replaces (or, with an empty handler, removes) the behaviour of a downstream opcode.
    void SetCommandHandler(quint8 opcode, CommandHandler handler);
    // The behaviour of a downstream opcode now (to wrap it).
    CommandHandler CommandHandlerOf(quint8 opcode) const;
    // The bridge firmware last loaded into RAM or flash (file contents).
    QByteArray BridgeFirmware(bool flash) const;

    // For command handlers and hooks (under the probe's lock): queue a reply message, reach
    // the models.
    void Reply(const QVector<quint16> &message);
    SimRegisterBank &Registers() { return m_registers; }
    SimI2cBus &I2c() { return m_i2c; }

    // --- injection of upstream traffic (each call makes its own transfers)
    void InjectMessages(const QVector<QVector<quint16>> &messages);
    void InjectMmrError(quint16 errors, quint16 warnings, quint16 status);
    // One packet on any channel with exactly this payload (1 to 509 words).
    void InjectPacket(int channel, const QVector<quint16> &payload);
    // Raw bytes as one upstream transfer, announced like any other.
    void InjectTransfer(const QByteArray &bytes);
    // Channel-7 packets of 509 payload words each, made as the host asks for them; the payload
    // words count up from 0 (modulo 65536) across the whole stream.
    void StreamChannel7(quint64 packets);
    quint64 Channel7Left() const;
    // Fills one channel-7 payload (returns 1 to 509 words, or 0 when it has nothing now); asked
    // whenever the host waits and the counting stream above is empty. Runs under the probe's lock.
    // A negative count -n is a packet of n words made and lost on the way: it takes its sequence
    // number, so the host sees the gap.
    using Channel7Source = std::function<int(quint16 *payload)>;
    void SetChannel7Source(Channel7Source source);
    // Wakes a host waiting for upstream data (after a source has data again).
    void KickUpstream();
    // The probe leaves the bus once the upstream data queued so far has been announced; callable
    // from a source or hook under the probe's lock.
    void RequestUnplug();

    // --- fault switches
    void SetMute(bool mute);
    void DropNextTransfers(int count);
    void SetDelay(int ms);
    void CorruptNextPackets(int count, int word = SimPacket::SumWord, quint16 xorMask = 1);
    void TruncateNextTransfers(int count, int bytes);
    // Leaves the bus once this many further OUT packets arrived (0: off).
    void UnplugAfterPackets(int packets);
    // A bridge whose cable was pulled before the host noticed: OUT transfers hang, with no
    // time-out, until the switch is cleared, the host closes or aborts, or the probe leaves the
    // bus. The host's transmit ring stops draining.
    void SetOutStalled(bool stalled);

    Stats GetStats() const;
    void SetRecording(bool on);
    QVector<OutPacket> TakeOutPackets();
    // Words 2 to 4 of each channel-6 test packet received while recording, oldest first.
    QVector<QVector<quint16>> TakeTestPackets();

    // --- the bridge side, for the bus and SimUsbHost
    int Attach(const void *host);
    void Detach(const void *host);
    bool Transfer(const void *host, UsbHost::Endpoint endpoint, quint8 *buffer, int *length,
                  int timeoutMs);
    void Abort(const void *host, UsbHost::Endpoint endpoint);
    int LoadFirmware(bool flash, const QByteArray &path);
    void SetPlugged(bool plugged, std::weak_ptr<SimBus> bus);

private:
    using Clock = std::chrono::steady_clock;
    struct Upstream
    {
        QByteArray bytes;
        int packets = 0;
        Clock::time_point due;
    };

    void InstallBuiltInCommands();
    void ProcessOutPacket(const quint16 *words);
    void RunCommands(const quint16 *words, int payloadWords);
    void Flag(quint16 flags);
    void FlushReplies();
    void SealUpstream(quint16 *words, int channel, int payloadWords);
    void QueuePackets(const QVector<quint16> &packetWords, int packets);
    void QueueTransfer(QByteArray bytes, int packets);
    // Wakes the waiting transfers, or, while a bulk OUT transfer is being handled, once it has
    // let go of the mutex.
    void Changed();
    bool MakeStreamTransfer();
    bool MakeSourceTransfer();
    // Waits until ready(limit) holds, limit being the time of the look or, once the wait's time is
    // up, its deadline: a delayed transfer due after the deadline never ends the wait, however late
    // the waiting thread gets to look.
    bool WaitFor(std::unique_lock<std::recursive_mutex> &lock, const void *host,
                 UsbHost::Endpoint endpoint, int timeoutMs, const std::function<bool(Clock::time_point)> &ready);
    void NewSession();

    const quint16 m_productId;
    const quint32 m_port;

    mutable std::recursive_mutex m_mutex;
    std::condition_variable_any m_changed;
    int m_holdWakeUps = 0;
    bool m_wakeUpHeld = false;

    SimRegisterBank m_registers;
    SimI2cBus m_i2c;
    CommandHandler m_handlers[256];
    QVector<QVector<quint16>> m_replies;

    bool m_plugged = false;
    std::weak_ptr<SimBus> m_bus;
    const void *m_owner = nullptr;
    bool m_abort[3] = {false, false, false};

    int m_downExpected[8];
    int m_upNext[8];
    std::deque<Upstream> m_pending;
    std::deque<QByteArray> m_announced;
    quint64 m_streamLeft = 0;
    quint16 m_streamWord = 0;
    Channel7Source m_channel7Source;
    bool m_unplugRequested = false;

    bool m_mute = false;
    int m_dropLeft = 0;
    int m_delayMs = 0;
    int m_corruptLeft = 0;
    int m_corruptWord = SimPacket::SumWord;
    quint16 m_corruptXor = 1;
    int m_truncateLeft = 0;
    int m_truncateBytes = 0;
    int m_unplugAfter = 0;
    bool m_outStalled = false;

    Stats m_stats;
    bool m_recording = false;
    QVector<OutPacket> m_recorded;
    QVector<QVector<quint16>> m_testPackets;
    QByteArray m_firmware[2];
};
