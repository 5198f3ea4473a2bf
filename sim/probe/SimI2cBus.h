#pragma once

#include <QVector>
#include <QtGlobal>

#include <memory>

class SimI2cDevice;

// The probe's I2C master with the 8-channel switch at 7-bit address 0x70 behind it. A burst of
// control words runs as one bus transaction and ends in one reply message: I2C Burst with the
// bytes read, I2C Completion, or I2C Error with its code. Not thread-safe: the probe calls it
// under its own lock.
//
// Control word: bit 12 stop, bit 11 NACK (clear: an ACK is expected after a write), bit 10 read,
// bit 9 write, bit 8 start, bits 7-0 the byte to write. The first write after a start is the
// address byte.
class SimI2cBus
{
public:
    static constexpr quint8 SwitchAddress = 0x70;
    static constexpr int Channels = 8;
    // The channel value of a device on the master's own bus, ahead of the switch (reached
    // whatever the switch connects).
    static constexpr int AheadOfSwitch = -1;

    // Error codes of the I2C Error reply.
    enum ErrorCode : quint16 { InvalidControlWord = 1, UnexpectedAck = 2 };

    SimI2cBus();
    ~SimI2cBus();

    // Puts a device at a 7-bit address on a downstream channel (0 to 7) or ahead of the switch,
    // replacing any device there; nullptr removes it.
    void Attach(int channel, quint8 address, std::shared_ptr<SimI2cDevice> device);
    // The channels the switch connects now, one bit each.
    quint8 SwitchMask() const { return m_switchMask; }

    // The next burst answers with an I2C Error of this code without touching the bus.
    void InjectError(quint16 code) { m_injectedError = code; }

    // Runs one burst and returns its reply message; an empty reply when the sender asked for no
    // reply (noWait) and nothing was read or went wrong.
    QVector<quint16> RunBurst(const quint16 *controlWords, int count, bool noWait);

    void Reset();

private:
    SimI2cDevice *Find(quint8 address) const;

    std::shared_ptr<SimI2cDevice> m_devices[Channels][128];
    std::shared_ptr<SimI2cDevice> m_ahead[128];
    quint8 m_switchMask = 0;
    int m_injectedError = -1;
};
