#pragma once

#include "probe/packet/CommandEncoder.h"

#include <QObject>

class MMRAccess;
class PacketIntf;

// Brings a freshly opened probe into its working configuration: device type, USB packet size and
// short-packet handling, I2C reset and clock, system error messages. Each register setting that
// matters is read back. Runs on the GUI thread; events are processed after every step.
class InitDevice : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 PacketSizeFailed = 0x80020202;
    static constexpr quint32 I2cClockFailed = 0x80020203;
    static constexpr quint32 SystemErrorsFailed = 0x80020204;
    static constexpr quint16 I2cClockDivider = 249;
    static constexpr quint16 SystemErrorsOn = 3;

    InitDevice(MMRAccess *access, PacketIntf *packetIntf, QObject *parent = nullptr);

    // 0, or the status of the first step that failed (the later steps are not run).
    quint32 Init(int maxPacketSize, bool disableShortPacket, bool isProbe);

    quint32 SetDeviceType(bool isProbe);
    quint32 SetPacketSize(int maxPacketSize, bool disableShortPacket);
    quint32 ApplyPacketSize();
    quint32 ResetI2C();
    quint32 SetI2CClock();
    quint32 EnableSystemErrors();

    // The register 1 field for a packet size: (size - 1) << 9, kept to 16 bits, plus bit 15 to
    // disable short packets.
    static quint16 PacketSizeField(int maxPacketSize, bool disableShortPacket);

signals:
    void Log(QString text, quint32 level);

private:
    // Writes a register in full and reads it back; a different value logs and returns failure.
    quint32 WriteChecked(quint8 reg, quint16 value, quint32 failure);

    MMRAccess *m_access;
    PacketIntf *m_packetIntf;
    CommandEncoder m_encoder;
};
