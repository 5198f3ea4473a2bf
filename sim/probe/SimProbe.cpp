/*
 * Emulates a USB probe between a host's endpoint transfers and its simulated registers, I2C bus
 * and pluggable command handlers. Bulk OUT data is cut into packets, checked and run as commands;
 * the replies are packed, sealed with sequence numbers and queued. An interrupt read then
 * announces the front transfer and a bulk IN read fetches it, so the two must alternate in that
 * order. One recursive mutex guards the state, because handlers running under it call back into
 * methods that lock; waiters sleep on one condition and recheck their own case.
 */
#include "sim/probe/SimProbe.h"

#include "sim/bus/SimBus.h"
#include "sim/probe/SimI2cDevice.h"
#include "sim/bus/SimMessage.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Words of a downstream command from its first word, or 0 for an unknown opcode; bursts need
// their count word (-1: not in the payload).
int commandWords(const quint16 *at, int available)
{
    switch (at[0] >> 8) {
    case 0x00: case 0x18: case 0x19: case 0x23:
        return 1;
    case 0x11:
        return 2;
    case 0x12:
        return 3;
    // Bit 0 tells whether a second word follows: 0x2200 is one word long, 0x2201 two.
    case 0x22:
        return (at[0] & 1) + 1;
    case 0x32:
        return 4;
    // The count word is one less than the number of elements: a count of 0 means three words,
    // namely opcode, count and one element.
    case 0x21: case 0x31: case 0x41:
        return available < 2 ? -1 : int(at[1]) + 3;
    default:
        return 0;
    }
}

} // namespace

SimProbe::SimProbe(quint16 productId, quint32 port) : m_productId(productId), m_port(port)
{
    // -1 marks a channel without a sequence yet, in both directions.
    std::fill(std::begin(m_downExpected), std::end(m_downExpected), -1);
    std::fill(std::begin(m_upNext), std::end(m_upNext), -1);
    InstallBuiltInCommands();
}

SimProbe::~SimProbe() = default;

QString SimProbe::InstanceId() const
{
    // The upper-casing comes before the port is filled in and affects the hex digits: product
    // 0x1ab gives PID_01AB.
    return QStringLiteral("USB\\VID_F6A3&PID_%1\\6&12&0&%2")
        .arg(m_productId, 4, 16, QLatin1Char('0'))
        .toUpper()
        .arg(m_port);
}

bool SimProbe::IsPlugged() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_plugged;
}

void SimProbe::InstallBuiltInCommands()
{
    // A zero word, such as the one that ends a list, is consumed as a command of its own and does
    // nothing.
    m_handlers[0x00] = [](const quint16 *, int) {};
    m_handlers[0x11] = [this](const quint16 *c, int) { m_registers.Write(quint8(c[0]), c[1]); };
    m_handlers[0x12] = [this](const quint16 *c, int) {
        m_registers.Write(quint8(c[0]), c[2], c[1]);
    };
    // A plain read has no answer; only Read Commit sends the register back.
    m_handlers[0x18] = [](const quint16 *, int) {};
    m_handlers[0x19] = [this](const quint16 *c, int) {
        const quint8 address = quint8(c[0]);
        Reply(SimMessage::MmrReadReply(address, m_registers.Read(address)));
    };
    // The control words start after the opcode and count words; bit 7 of the opcode word asks for
    // no completion reply.
    m_handlers[0x21] = [this](const quint16 *c, int words) {
        const QVector<quint16> reply = m_i2c.RunBurst(c + 2, words - 2, (c[0] & 0x80) != 0);
        if (!reply.isEmpty())
            Reply(reply);
    };
    // Accepted without effect. The empty handlers are still needed, since RunCommands reports an
    // opcode without a handler as unknown.
    m_handlers[0x22] = [](const quint16 *, int) {};
    m_handlers[0x23] = [](const quint16 *, int) {};
}

// ---------------------------------------------------------------------------------- models

quint16 SimProbe::Register(quint8 address) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_registers.Stored(address);
}

void SimProbe::SetRegister(quint8 address, quint16 value)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_registers.SetStored(address, value);
}

void SimProbe::SetRegisterWriteHook(quint8 address, SimRegisterBank::WriteHook hook)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_registers.SetWriteHook(address, std::move(hook));
}

void SimProbe::SetRegisterReadHook(quint8 address, SimRegisterBank::ReadHook hook)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_registers.SetReadHook(address, std::move(hook));
}

void SimProbe::AttachI2cDevice(int channel, quint8 address, std::shared_ptr<SimI2cDevice> device)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_i2c.Attach(channel, address, std::move(device));
}

void SimProbe::InjectI2cError(quint16 code)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_i2c.InjectError(code);
}

void SimProbe::SetCommandHandler(quint8 opcode, CommandHandler handler)
{
    // A handler alone does not make a new opcode valid: commandWords must also know its length, or
    // RunCommands rejects it.
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_handlers[opcode] = std::move(handler);
}

SimProbe::CommandHandler SimProbe::CommandHandlerOf(quint8 opcode) const
{
    // Returns a copy, so a caller can wrap the present handler in a new one and still call it, as
    // SimParameterBlock does.
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_handlers[opcode];
}

QByteArray SimProbe::BridgeFirmware(bool flash) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_firmware[flash ? 1 : 0];
}

void SimProbe::Reply(const QVector<quint16> &message)
{
    // Only collects the message; FlushReplies packs and queues it, at the end of the current OUT
    // transfer or before the next injected message.
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_mute)
        m_replies << message;
}

// ---------------------------------------------------------------------------------- downstream

void SimProbe::ProcessOutPacket(const quint16 *words)
{
    const SimPacket::Check check = SimPacket::Inspect(words);
    ++m_stats.outPackets;

    // Sequence: the first packet of a session or one with the resync flag sets the count.
    int &expected = m_downExpected[check.channel];
    // A gap is counted but the packet still runs. The expectation follows the received number, so
    // one lost packet counts once: after 5, a 7 is an error and 8 is expected next.
    const bool sequenceOk = check.resync || expected < 0 || check.sequence == expected;
    expected = (check.sequence + 1) % SimPacket::SequenceModulo;
    if (!sequenceOk)
        ++m_stats.sequenceErrors;
    if (m_recording)
        m_recorded.append({QVector<quint16>(words, words + SimPacket::Words), check, sequenceOk});

    quint16 flags = 0;
    if (!check.headerOk) {
        ++m_stats.headerErrors;
        flags |= HeaderChecksumFlag;
    }
    if (!check.sumOk) {
        ++m_stats.sumErrors;
        flags |= PacketSumFlag;
    }
    // Test packets never reach the command handlers; while recording, three of their words are
    // kept for TakeTestPackets.
    if (!flags && check.channel == TestChannel) {
        ++m_stats.testPackets;
        if (m_recording)
            m_testPackets.append(QVector<quint16>(words + 2, words + 5));
        return;
    }
    // The channel is judged only when both checksums hold, as a damaged header may carry a wrong
    // channel number.
    if (!flags && check.channel != 0) {
        ++m_stats.channelErrors;
        flags |= ChannelErrorFlag;
    }
    // A faulty packet is reported and dropped whole; none of its commands run.
    if (flags) {
        Flag(flags);
        return;
    }
    RunCommands(words, std::min(check.payloadWords, SimPacket::MaxPayloadWords));
}

void SimProbe::RunCommands(const quint16 *words, int payloadWords)
{
    int pos = SimPacket::FirstPayloadWord;
    const int end = SimPacket::FirstPayloadWord + payloadWords;
    while (pos < end) {
        const int length = commandWords(words + pos, end - pos);
        // A reference into the table, so a handler must not replace its own entry while it runs.
        const CommandHandler &handler = m_handlers[words[pos] >> 8];
        // Without a valid length the start of the next command is unknown, so the rest of the
        // packet is given up. Commands ahead of this point have already taken effect.
        if (length <= 0 || pos + length > end || !handler) {
            ++m_stats.unknownCommands;
            Flag(UnknownCommandFlag);
            return;
        }
        handler(words + pos, length);
        pos += length;
    }
}

void SimProbe::Flag(quint16 flags)
{
    // The register gathers flags over time, while the report carries just the new ones.
    m_registers.SetStored(ErrorFlagsRegister, m_registers.Stored(ErrorFlagsRegister) | flags);
    Reply(SimMessage::MmrErrorReport(flags, 0, 0));
}

// ---------------------------------------------------------------------------------- upstream

void SimProbe::SealUpstream(quint16 *words, int channel, int payloadWords)
{
    int &next = m_upNext[channel];
    quint16 field;
    // The first packet of a session on each channel carries the resync flag in place of a number;
    // the ones after it count 1, 2 and so on up to the modulo.
    if (next < 0) {
        field = SimPacket::ResyncFlag;
        next = 1;
    } else {
        field = quint16(next);
        next = (next + 1) % SimPacket::SequenceModulo;
    }
    SimPacket::Seal(words, channel, payloadWords, field);
    // Done after sealing, so the checksums still describe the undamaged words and the receiver can
    // notice the change.
    if (m_corruptLeft > 0) {
        --m_corruptLeft;
        words[m_corruptWord] ^= m_corruptXor;
    }
}

void SimProbe::FlushReplies()
{
    if (m_replies.isEmpty())
        return;
    QVector<quint16> packets;
    int count = 0;
    int i = 0;
    while (i < m_replies.size()) {
        packets.resize((count + 1) * SimPacket::Words);
        // Fetched anew for each packet, because the resize may have moved the buffer.
        quint16 *p = packets.data() + count * SimPacket::Words;
        int used = 0;
        // Whole messages only; one that cannot fit any packet is cut to the packet's room.
        while (i < m_replies.size()) {
            const QVector<quint16> &m = m_replies[i];
            const int room = SimPacket::MaxPayloadWords - used;
            // The test for used > 0 keeps the loop moving: a message longer than an empty packet
            // would otherwise be put off for ever.
            if (m.size() > room && used > 0)
                break;
            const int n = std::min(int(m.size()), room);
            std::copy(m.constBegin(), m.constBegin() + n, p + SimPacket::FirstPayloadWord + used);
            used += n;
            ++i;
        }
        // A zero length word ends the list when there is room for it.
        const int payload = used < SimPacket::MaxPayloadWords ? used + 1 : used;
        SealUpstream(p, 0, payload);
        ++count;
    }
    m_replies.clear();
    QueuePackets(packets, count);
}

void SimProbe::QueuePackets(const QVector<quint16> &packetWords, int packets)
{
    // Full transfers first, then the remainder: one packet more than the maximum makes a full
    // transfer and one of a single packet.
    for (int first = 0; first < packets; first += MaxPacketsPerTransfer) {
        const int n = std::min(MaxPacketsPerTransfer, packets - first);
        QByteArray bytes(n * SimPacket::Bytes, '\0');
        SimPacket::ToBytes(packetWords.constData() + first * SimPacket::Words,
                           reinterpret_cast<quint8 *>(bytes.data()), n * SimPacket::Words);
        QueueTransfer(std::move(bytes), n);
    }
}

void SimProbe::QueueTransfer(QByteArray bytes, int packets)
{
    // The packets were sealed before, so their sequence numbers are spent and the host sees a gap
    // after a drop.
    if (m_dropLeft > 0) {
        --m_dropLeft;
        ++m_stats.droppedTransfers;
        return;
    }
    if (m_truncateLeft > 0) {
        --m_truncateLeft;
        // The packet count stays as it was, so the interrupt announces more than the bulk read
        // delivers.
        bytes.chop(std::min(m_truncateBytes, int(bytes.size())));
    }
    // The due time is fixed here; a later SetDelay leaves queued transfers alone. Order is kept
    // too, since only the front of the queue is ever tested.
    m_pending.push_back({std::move(bytes), packets,
                         Clock::now() + std::chrono::milliseconds(m_delayMs)});
    Changed();
}

void SimProbe::Changed()
{
    // While an OUT transfer is being processed the wake-up is only noted; Transfer sends it once,
    // after releasing the mutex.
    if (m_holdWakeUps > 0)
        m_wakeUpHeld = true;
    else
        m_changed.notify_all();
}

bool SimProbe::MakeSourceTransfer()
{
    if (!m_channel7Source)
        return false;
    QByteArray bytes;
    quint16 p[SimPacket::Words];
    int n = 0;
    while (n < MaxPacketsPerTransfer) {
        const int words = m_channel7Source(p + SimPacket::FirstPayloadWord);
        // The source returns the payload's word count, 0 when it has nothing now, or a negative
        // count for a packet to lose. A lost packet is sealed but not stored, which uses up its
        // sequence number and leaves a gap on channel 7.
        if (words < 0) {
            SealUpstream(p, 7, std::min(-words, int(SimPacket::MaxPayloadWords)));
            ++m_stats.droppedPackets;
            continue;
        }
        if (words == 0)
            break;
        // Allocated with the first real packet, so asking an idle source costs no buffer.
        if (bytes.isEmpty())
            bytes.resize(MaxPacketsPerTransfer * SimPacket::Bytes);
        // A short payload is padded with zeros, not with what the buffer held before.
        const int payload = std::min(words, int(SimPacket::MaxPayloadWords));
        std::fill(p + SimPacket::FirstPayloadWord + payload, p + SimPacket::SumWord, quint16(0));
        SealUpstream(p, 7, payload);
        SimPacket::ToBytes(p, reinterpret_cast<quint8 *>(bytes.data()) + n * SimPacket::Bytes, SimPacket::Words);
        ++n;
    }
    if (n == 0)
        return false;
    bytes.resize(n * SimPacket::Bytes);
    QueueTransfer(std::move(bytes), n);
    return true;
}

void SimProbe::SetChannel7Source(Channel7Source source)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The interrupt waiter pulls from the source in its ready test, so it has to be woken to try
    // the new one.
    m_channel7Source = std::move(source);
    m_changed.notify_all();
}

void SimProbe::KickUpstream()
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // To be called when the source has new data; a sleeping interrupt waiter does not poll it.
    m_changed.notify_all();
}

void SimProbe::RequestUnplug()
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Takes effect in an interrupt read once nothing is pending and neither stream nor source has
    // more, so queued data still goes out first.
    m_unplugRequested = true;
    m_changed.notify_all();
}

bool SimProbe::MakeStreamTransfer()
{
    // The counting stream goes first; the source is asked only when no stream packets are left.
    if (m_streamLeft == 0)
        return MakeSourceTransfer();
    const int n = int(std::min<quint64>(m_streamLeft, MaxPacketsPerTransfer));
    m_streamLeft -= quint64(n);
    QByteArray bytes(n * SimPacket::Bytes, Qt::Uninitialized);
    // Each packet is built in a small buffer that stays in cache (every word of it is written),
    // with a local counter: stores through p could otherwise alias the member.
    quint16 p[SimPacket::Words];
    quint16 next = m_streamWord;
    for (int k = 0; k < n; ++k) {
        // The payload is a 16-bit counter that runs on across packets and transfers and wraps from
        // 65535 to 0.
        for (int w = 0; w < SimPacket::MaxPayloadWords; ++w)
            p[SimPacket::FirstPayloadWord + w] = quint16(next + w);
        next = quint16(next + SimPacket::MaxPayloadWords);
        SealUpstream(p, 7, SimPacket::MaxPayloadWords);
        SimPacket::ToBytes(p, reinterpret_cast<quint8 *>(bytes.data()) + k * SimPacket::Bytes,
                           SimPacket::Words);
    }
    m_streamWord = next;
    QueueTransfer(std::move(bytes), n);
    return true;
}

void SimProbe::InjectMessages(const QVector<QVector<quint16>> &messages)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_mute)
        return;
    // Replies already waiting go out first; the assignment below would discard them, and they
    // would lose their place in the order.
    FlushReplies();
    m_replies = messages;
    FlushReplies();
}

void SimProbe::InjectMmrError(quint16 errors, quint16 warnings, quint16 status)
{
    InjectMessages({SimMessage::MmrErrorReport(errors, warnings, status)});
}

void SimProbe::InjectPacket(int channel, const QVector<quint16> &payload)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_mute)
        return;
    QVector<quint16> words(SimPacket::Words, 0);
    // An empty payload is sent as one zero word.
    const int n = std::clamp(int(payload.size()), 1, SimPacket::MaxPayloadWords);
    std::copy(payload.constBegin(), payload.constBegin() + std::min(n, int(payload.size())),
              words.begin() + SimPacket::FirstPayloadWord);
    // Takes the channel's next sequence number like an ordinary packet, so later packets follow
    // on. The channel is masked to three bits: 9 becomes 1.
    SealUpstream(words.data(), channel & 7, n);
    QueuePackets(words, 1);
}

void SimProbe::InjectTransfer(const QByteArray &bytes)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The bytes go out unsealed, and a trailing partial packet counts as one: a packet's size plus
    // one byte is announced as two.
    if (!m_mute)
        QueueTransfer(bytes, int((bytes.size() + SimPacket::Bytes - 1) / SimPacket::Bytes));
}

void SimProbe::StreamChannel7(quint64 packets)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Adds to what is left. The packets are built only as interrupt reads ask for them, so a large
    // count takes no memory up front.
    m_streamLeft += packets;
    m_changed.notify_all();
}

quint64 SimProbe::Channel7Left() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_streamLeft;
}

// ---------------------------------------------------------------------------------- faults

void SimProbe::SetMute(bool mute)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_mute = mute;
}

void SimProbe::DropNextTransfers(int count)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Replaces the remaining count instead of adding to it, and 0 switches the fault off; the
    // other counted faults work the same way.
    m_dropLeft = std::max(0, count);
}

void SimProbe::SetDelay(int ms)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_delayMs = std::max(0, ms);
}

void SimProbe::CorruptNextPackets(int count, int word, quint16 xorMask)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_corruptLeft = std::max(0, count);
    m_corruptWord = std::clamp(word, 0, SimPacket::Words - 1);
    m_corruptXor = xorMask;
}

void SimProbe::TruncateNextTransfers(int count, int bytes)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_truncateLeft = std::max(0, count);
    m_truncateBytes = std::max(0, bytes);
}

void SimProbe::UnplugAfterPackets(int packets)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Counts downstream packets from now on.
    m_unplugAfter = std::max(0, packets);
}

void SimProbe::SetOutStalled(bool stalled)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_outStalled = stalled;
    // Wakes a bulk OUT transfer that waits for the stall to end.
    m_changed.notify_all();
}

SimProbe::Stats SimProbe::GetStats() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_stats;
}

void SimProbe::SetRecording(bool on)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_recording = on;
}

QVector<QVector<quint16>> SimProbe::TakeTestPackets()
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QVector<QVector<quint16>> out;
    // The swap hands over the list and leaves an empty one, so a packet is returned once.
    out.swap(m_testPackets);
    return out;
}

QVector<SimProbe::OutPacket> SimProbe::TakeOutPackets()
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QVector<OutPacket> out;
    out.swap(m_recorded);
    return out;
}

// ---------------------------------------------------------------------------------- bridge side

void SimProbe::NewSession()
{
    // Called with the mutex held. Drops queued traffic and restarts the sequences, but keeps
    // registers, fault switches and the remaining stream count.
    std::fill(std::begin(m_downExpected), std::end(m_downExpected), -1);
    std::fill(std::begin(m_upNext), std::end(m_upNext), -1);
    std::fill(std::begin(m_abort), std::end(m_abort), false);
    m_pending.clear();
    m_announced.clear();
    m_replies.clear();
    m_unplugRequested = false;
}

int SimProbe::Attach(const void *host)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_plugged)
        return UsbHost::NoSuchDevice;
    // The same host may attach again, which starts a new session and discards what was queued; a
    // different one is refused until Detach.
    if (m_owner && m_owner != host)
        return UsbHost::DeviceBusy;
    m_owner = host;
    NewSession();
    m_changed.notify_all();
    return UsbHost::Ok;
}

void SimProbe::Detach(const void *host)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_owner == host) {
        // Waiting transfers wake, see that the owner has changed and fail.
        m_owner = nullptr;
        m_changed.notify_all();
    }
}

void SimProbe::SetPlugged(bool plugged, std::weak_ptr<SimBus> bus)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // On unplugging, the owner stays set; transfers fail on the plugged flag instead.
    m_plugged = plugged;
    m_bus = std::move(bus);
    if (plugged) {
        // Power-on: registers and buses back to their reset state, nothing open.
        m_owner = nullptr;
        m_registers.Reset();
        m_i2c.Reset();
        m_streamLeft = 0;
        NewSession();
    }
    m_changed.notify_all();
}

void SimProbe::Abort(const void *host, UsbHost::Endpoint endpoint)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_owner == host) {
        // The flag stays set until a transfer on this endpoint uses it up, so an abort with none
        // running fails the next one. A new session clears it.
        m_abort[endpoint] = true;
        m_changed.notify_all();
    }
}

bool SimProbe::WaitFor(std::unique_lock<std::recursive_mutex> &lock, const void *host,
                       UsbHost::Endpoint endpoint, int timeoutMs,
                       const std::function<bool(Clock::time_point)> &ready)
{
    // The caller must hold the recursive mutex exactly once, because the wait releases a single
    // level. A negative timeout means no deadline.
    const Clock::time_point deadline =
        timeoutMs >= 0 ? Clock::now() + std::chrono::milliseconds(timeoutMs) : Clock::time_point::max();
    for (;;) {
        if (!m_plugged || m_owner != host)
            return false;
        // Tested ahead of ready, so an abort wins over data that is already there.
        if (m_abort[endpoint]) {
            m_abort[endpoint] = false;
            return false;
        }
        const Clock::time_point now = Clock::now();
        // Time is capped at the deadline: if the thread wakes at 130 ms for a 100 ms timeout, a
        // transfer due at 120 ms still counts as too late.
        if (ready(std::min(now, deadline)))
            return true;
        if (now >= deadline)
            return false;
        // A delayed transfer wakes the interrupt waiter when it falls due.
        Clock::time_point wake = deadline;
        if (endpoint == UsbHost::InterruptIn && !m_pending.empty() &&
            m_announced.size() < size_t(MaxAnnouncedTransfers))
            wake = std::min(wake, m_pending.front().due);
        // The clock's largest value is not given to wait_until, where converting it could
        // overflow.
        if (wake == Clock::time_point::max())
            m_changed.wait(lock);
        else
            m_changed.wait_until(lock, wake);
    }
}

bool SimProbe::Transfer(const void *host, UsbHost::Endpoint endpoint, quint8 *buffer, int *length,
                        int timeoutMs)
{
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    // On entry the length is the buffer's size, or the bytes to send for bulk OUT; on return it is
    // the bytes moved, 0 on failure.
    const int capacity = *length;
    *length = 0;

    if (endpoint == UsbHost::BulkOut) {
        // Repeats the first tests of WaitFor, as an OUT transfer that is not stalled never gets
        // there.
        if (!m_plugged || m_owner != host)
            return false;
        if (m_abort[endpoint]) {
            m_abort[endpoint] = false;
            return false;
        }
        if (m_outStalled) {
            ++m_stats.stalledOut;
            if (!WaitFor(lock, host, endpoint, UsbHost::NoTimeout, [this](Clock::time_point) { return !m_outStalled; }))
                return false;
        }
        ++m_stats.outTransfers;
        const int packets = capacity / SimPacket::Bytes;
        // Bytes after the last whole packet are counted but not processed.
        m_stats.partialOutBytes += capacity % SimPacket::Bytes;
        quint16 words[SimPacket::Words];
        bool unplug = false;
        ++m_holdWakeUps;
        for (int k = 0; k < packets && !unplug; ++k) {
            SimPacket::FromBytes(buffer + k * SimPacket::Bytes, words, SimPacket::Words);
            ProcessOutPacket(words);
            // The packet that brings the count to 0 is still processed; the ones behind it in the
            // transfer are not.
            if (m_unplugAfter > 0 && --m_unplugAfter == 0)
                unplug = true;
        }
        // Replies are packed after the last packet, so answers from the whole transfer can share
        // packets.
        FlushReplies();
        *length = capacity;
        --m_holdWakeUps;
        const bool wake = m_holdWakeUps == 0 && std::exchange(m_wakeUpHeld, false);
        const std::shared_ptr<SimBus> bus = unplug ? m_bus.lock() : nullptr;
        // The interrupt waiter, woken while this thread still held the mutex, would only wake to
        // wait for it.
        lock.unlock();
        if (wake)
            m_changed.notify_all();
        // Runs after the unlock, so the bus does its work without this thread holding the probe's
        // mutex.
        if (bus)
            bus->Unplug(m_port);
        return true;
    }

    if (endpoint == UsbHost::InterruptIn) {
        const auto ready = [this](Clock::time_point limit) {
            // Holds announcements back while the host has too many unread transfers, which also
            // stops new stream data from being made.
            if (m_announced.size() >= size_t(MaxAnnouncedTransfers))
                return false;
            // The test itself produces data, one transfer at a time and only when the queue is
            // empty, so the host's reads set the pace.
            if (m_pending.empty())
                MakeStreamTransfer();
            if (m_pending.empty() && m_unplugRequested)
                return true;
            return !m_pending.empty() && m_pending.front().due <= limit;
        };
        if (capacity < 4 || !WaitFor(lock, host, endpoint, timeoutMs, ready))
            return false;
        if (m_pending.empty() && m_unplugRequested) {
            m_unplugRequested = false;
            const std::shared_ptr<SimBus> bus = m_bus.lock();
            lock.unlock();
            if (bus)
                bus->Unplug(m_port);
            return false;
        }
        Upstream up = std::move(m_pending.front());
        m_pending.pop_front();
        // The packet count goes out lowest byte first: 300 would be 2C 01 00 00.
        const quint32 value = quint32(up.packets);
        for (int i = 0; i < 4; ++i)
            buffer[i] = quint8(value >> (8 * i));
        *length = 4;
        ++m_stats.interrupts;
        ++m_stats.upTransfers;
        m_stats.upPackets += up.packets;
        // From here on the transfer belongs to bulk IN, which fetches in the order of the
        // announcements.
        m_announced.push_back(std::move(up.bytes));
        lock.unlock();
        m_changed.notify_all();
        return true;
    }

    // Bulk IN: the transfer the last interrupt announced.
    if (!WaitFor(lock, host, endpoint, timeoutMs, [this](Clock::time_point) { return !m_announced.empty(); }))
        return false;
    const QByteArray bytes = std::move(m_announced.front());
    // Only an interrupt waiting for room to announce in cares that one was taken.
    const bool hadNoRoom = m_announced.size() >= size_t(MaxAnnouncedTransfers);
    m_announced.pop_front();
    lock.unlock();
    if (hadNoRoom)
        m_changed.notify_all();
    // A transfer that does not fit is cut and its rest lost, as it has already left the queue; the
    // call then returns false with the copied length.
    const int n = std::min(capacity, int(bytes.size()));
    std::memcpy(buffer, bytes.constData(), size_t(n));
    *length = n;
    return n == bytes.size();
}

int SimProbe::LoadFirmware(bool flash, const QByteArray &path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return UsbHost::FirmwareFileError;
    // The file is read before the mutex is taken, so slow disk access does not hold up transfers.
    // A missing or empty file leaves the earlier image in place.
    const QByteArray image = file.readAll();
    if (image.isEmpty())
        return UsbHost::FirmwareFileError;
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_firmware[flash ? 1 : 0] = image;
    return UsbHost::Ok;
}
