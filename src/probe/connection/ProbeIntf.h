#pragma once

#include "probe/packet/MessageType.h"
#include "probe/usb/ErrorInfo.h"

#include <QObject>

class Driver;
class Fan;
class I2CMaster;
class MessageDispatcher;
class MGTMaster;
class MMRAccess;
class Oscillator;
class PacketDispatcher;
class PacketIntf;
class ProbeSensors;
class SampleDataQueue;
class SPIFlash;
class SPIMaster;

// One probe connection: creates, wires and owns every object that talks to the probe, from the USB
// driver up to the register masters, the oscillator, the fan, the sensors and the SPI flash. The transfer and
// dispatch threads run from construction on; no device is open until someone opens the driver.
class ProbeIntf : public QObject
{
    Q_OBJECT
public:
    explicit ProbeIntf(QObject *parent = nullptr);
    ~ProbeIntf() override;

    Driver *GetDriver() const { return m_driver; }
    PacketIntf *GetPacketIntf() const { return m_packetIntf; }
    MMRAccess *GetMMRAccess() const { return m_access; }
    MessageDispatcher *GetMessageDispatcher() const { return m_messageDispatcher; }
    I2CMaster *GetI2CMaster() const { return m_i2c; }
    MGTMaster *GetMGTMaster() const { return m_mgt; }
    Oscillator *GetOscillator() const { return m_oscillator; }
    Fan *GetFan() const { return m_fan; }
    ProbeSensors *GetSensors() const { return m_sensors; }
    SPIMaster *GetSPIMaster() const { return m_spiMaster; }
    SPIFlash *GetSPIFlash() const { return m_spiFlash; }

    // Every channel-7 packet received from now on goes to this queue.
    void SetSampleDataReceiver(SampleDataQueue *queue);

signals:
    void Message(MessageType message);
    void Log(QString text, quint32 level, bool showBox);
    void Log(QString text, quint32 level);
    void Error(ErrorInfo error);

private:
    Driver *m_driver = nullptr;
    PacketIntf *m_packetIntf = nullptr;
    MMRAccess *m_access = nullptr;
    PacketDispatcher *m_packetDispatcher = nullptr;
    MessageDispatcher *m_messageDispatcher = nullptr;
    I2CMaster *m_i2c = nullptr;
    MGTMaster *m_mgt = nullptr;
    Oscillator *m_oscillator = nullptr;
    Fan *m_fan = nullptr;
    ProbeSensors *m_sensors = nullptr;
    SPIMaster *m_spiMaster = nullptr;
    SPIFlash *m_spiFlash = nullptr;
};
