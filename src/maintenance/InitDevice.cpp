/*
 * Configures the probe in a fixed sequence of steps that Init runs until one returns a status
 * other than 0. Most steps are register writes through m_access, while the I2C reset travels as a
 * packet of its own through m_packetIntf. The packet size, I2C clock and system error steps read
 * their register back, and a differing value is logged and returned as that step's own failure
 * code.
 */
#include "maintenance/InitDevice.h"

#include "foundation/messages/ReturnMessages.h"
#include "probe/access/MMRAccess.h"
#include "probe/packet/PacketBuf.h"
#include "probe/transport/PacketIntf.h"

#include <QCoreApplication>

#include <functional>

namespace {
constexpr quint8 ControlRegister = 1;
constexpr quint8 UsbRegister = 12;
constexpr quint8 I2cClockRegister = 11;
constexpr quint8 SystemErrorsRegister = 254;
constexpr quint16 DeviceTypeBit = 0x0100;
constexpr quint16 PacketSizeMask = 0xFE00;
constexpr quint16 ApplyBit = 0x0004;
}

InitDevice::InitDevice(MMRAccess *access, PacketIntf *packetIntf, QObject *parent)
    : QObject(parent), m_access(access), m_packetIntf(packetIntf)
{
}

quint32 InitDevice::Init(int maxPacketSize, bool disableShortPacket, bool isProbe)
{
    // The lambdas capture Init's arguments by reference, which holds because they run only inside
    // this call.
    const std::function<quint32()> steps[] = {
        [&] { return SetDeviceType(isProbe); },
        [&] { return SetPacketSize(maxPacketSize, disableShortPacket); },
        [&] { return ResetI2C(); },
        [&] { return SetI2CClock(); },
        [&] { return EnableSystemErrors(); },
    };
    quint32 status = 0;
    for (const auto &step : steps) {
        status = step();
        // Events are processed before the status is looked at, so other slots can run between two
        // steps and also after a failed one.
        QCoreApplication::processEvents();
        if (status != 0)
            return status;
    }
    return status;
}

quint16 InitDevice::PacketSizeField(int maxPacketSize, bool disableShortPacket)
{
    // Only the low seven bits of size - 1 survive the cut to 16 bits: 64 gives 63 << 9 = 0x7E00,
    // while 512 and 1024 both give 0xFE00. Size 0 is handled apart, so that -1 is not shifted.
    quint16 field = maxPacketSize == 0 ? 0 : quint16(quint32(maxPacketSize - 1) << 9);
    if (disableShortPacket)
        field |= 0x8000;
    return field;
}

quint32 InitDevice::SetDeviceType(bool isProbe)
{
    // Value and mask cover bit 8 alone; the packet size field sits in bits 9 to 15 of the same
    // register.
    return m_access->Write(ControlRegister, isProbe ? DeviceTypeBit : 0, DeviceTypeBit);
}

quint32 InitDevice::SetPacketSize(int maxPacketSize, bool disableShortPacket)
{
    const quint16 field = PacketSizeField(maxPacketSize, disableShortPacket);
    if (const quint32 status = m_access->Write(ControlRegister, field, PacketSizeMask))
        return status;
    // The size is applied before the read-back, so the comparison below sees the register after
    // both writes.
    if (const quint32 status = ApplyPacketSize())
        return status;
    quint16 value = 0;
    if (const quint32 status = m_access->Read(ControlRegister, &value))
        return status;
    // Only the size bits are compared, because register 1 also carries the device type bit.
    if ((value & PacketSizeMask) != (field & PacketSizeMask)) {
        emit Log(ReturnMessages::instance()->GetMessageWithId(PacketSizeFailed), 2);
        return PacketSizeFailed;
    }
    return 0;
}

quint32 InitDevice::ApplyPacketSize()
{
    return m_access->Write(UsbRegister, ApplyBit, ApplyBit);
}

quint32 InitDevice::ResetI2C()
{
    PacketBuf *packet = m_packetIntf->GetTxPacket();
    if (!packet)
        return 0;
    // The packet taken above has to reach SendTxPacket: a return between the two would leave it
    // open.
    m_encoder.I2cRepeat(packet->CursorRef(), true, true, false, 0);
    m_encoder.I2cReset(packet->CursorRef());
    packet->Finalize(0, true);
    m_packetIntf->SendTxPacket();
    return 0;
}

quint32 InitDevice::WriteChecked(quint8 reg, quint16 value, quint32 failure)
{
    // The outcome rests on the read-back: a failed read returns its own status, a differing value
    // the caller's failure code.
    m_access->Write(reg, value, 0xFFFF);
    quint16 readBack = 0;
    if (const quint32 status = m_access->Read(reg, &readBack))
        return status;
    if (readBack != value) {
        emit Log(ReturnMessages::instance()->GetMessageWithId(failure), 2);
        return failure;
    }
    return 0;
}

quint32 InitDevice::SetI2CClock()
{
    return WriteChecked(I2cClockRegister, I2cClockDivider, I2cClockFailed);
}

quint32 InitDevice::EnableSystemErrors()
{
    return WriteChecked(SystemErrorsRegister, SystemErrorsOn, SystemErrorsFailed);
}
