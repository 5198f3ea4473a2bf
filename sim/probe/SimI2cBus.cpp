/*
 * Runs bursts of I2C control words against the attached devices and turns the outcome into one
 * reply message. Attach fills the device tables; RunBurst walks the words, lets the address byte
 * pick a target and hands the following bytes to it. The switch mask ties bursts together: once
 * written, it decides which channels later address bytes can reach, until it is rewritten or Reset
 * clears it. Devices stay attached across Reset.
 */
#include "sim/probe/SimI2cBus.h"

#include "sim/probe/SimI2cDevice.h"
#include "sim/bus/SimMessage.h"

namespace {

constexpr quint16 StopBit = 0x1000;
constexpr quint16 NackBit = 0x0800;
constexpr quint16 ReadBit = 0x0400;
constexpr quint16 WriteBit = 0x0200;
constexpr quint16 StartBit = 0x0100;

// The switch itself as a device: its one register is the channel mask.
class SwitchDevice : public SimI2cDevice
{
public:
    explicit SwitchDevice(quint8 &mask) : m_mask(mask) {}
    bool WriteByte(quint8 byte) override
    {
        m_mask = byte;
        return true;
    }
    quint8 ReadByte() override { return m_mask; }

private:
    // Refers to the bus's own mask, so a channel opened by a write can be reached after a repeated
    // start in the same burst.
    quint8 &m_mask;
};

} // namespace

SimI2cBus::SimI2cBus() = default;
SimI2cBus::~SimI2cBus() = default;

void SimI2cBus::Attach(int channel, quint8 address, std::shared_ptr<SimI2cDevice> device)
{
    if (channel == AheadOfSwitch) {
        m_ahead[address & 0x7F] = std::move(device);
        return;
    }
    if (channel < 0 || channel >= Channels)
        return;
    m_devices[channel][address & 0x7F] = std::move(device);
}

SimI2cDevice *SimI2cBus::Find(quint8 address) const
{
    // A device ahead of the switch wins, then the lowest connected channel: with mask 0x84,
    // channel 2 is asked before channel 7.
    if (SimI2cDevice *d = m_ahead[address & 0x7F].get())
        return d;
    for (int ch = 0; ch < Channels; ++ch) {
        if ((m_switchMask >> ch) & 1) {
            if (SimI2cDevice *d = m_devices[ch][address].get())
                return d;
        }
    }
    return nullptr;
}

QVector<quint16> SimI2cBus::RunBurst(const quint16 *controlWords, int count, bool noWait)
{
    // -1 means no error is waiting, so code 0 can be injected too; the error is spent on one
    // burst.
    if (m_injectedError >= 0) {
        const quint16 code = quint16(m_injectedError);
        m_injectedError = -1;
        return SimMessage::I2cFailure(code);
    }

    SwitchDevice switchDevice(m_switchMask);
    SimI2cDevice *target = nullptr;
    bool addressPhase = false;
    bool read = false;
    QVector<quint8> bytes;
    auto fail = [&](quint16 code) {
        if (target)
            target->Stop();
        return SimMessage::I2cFailure(code);
    };

    for (int i = 0; i < count; ++i) {
        const quint16 w = controlWords[i];
        if (!(w & (StopBit | ReadBit | WriteBit | StartBit)))
            return fail(InvalidControlWord);
        // A repeated start drops the target without calling Stop; only a stop word or a failure
        // ends the transaction for the device.
        if (w & StartBit) {
            addressPhase = true;
            target = nullptr;
        }
        if (w & WriteBit) {
            const quint8 data = quint8(w);
            bool ack = false;
            if (addressPhase) {
                // The word 0x03E0 is start plus write with byte 0xE0: address 0x70 and read bit 0,
                // which selects the switch for writing.
                const quint8 address = data >> 1;
                read = (data & 1) != 0;
                target = address == SwitchAddress ? &switchDevice : Find(address);
                if (target)
                    target->Start(read);
                ack = target != nullptr;
                addressPhase = false;
            } else if (target && !read) {
                ack = target->WriteByte(data);
            }
            const bool ackExpected = !(w & NackBit);
            if (ack != ackExpected)
                return fail(UnexpectedAck);
        }
        // With no device addressed for reading, the byte reads as 0xFF.
        if (w & ReadBit)
            bytes << (target && read ? target->ReadByte() : quint8(0xFF));
        if (w & StopBit) {
            if (target)
                target->Stop();
            target = nullptr;
            addressPhase = false;
        }
    }
    bool anyRead = false;
    for (int i = 0; i < count; ++i)
        anyRead = anyRead || (controlWords[i] & ReadBit);
    if (anyRead)
        return SimMessage::I2cData(0, bytes);
    return noWait ? QVector<quint16>() : SimMessage::I2cDone(0);
}

void SimI2cBus::Reset()
{
    m_switchMask = 0;
    m_injectedError = -1;
}
