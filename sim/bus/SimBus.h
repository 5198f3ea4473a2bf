#pragma once

#include "platform/usbhost/UsbDeviceSource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <mutex>
#include <vector>

class SimProbe;

// A USB bus of simulated probes, and the device source the driver sees: the probes in bridge-index
// order (the order they were plugged in), with any other USB devices listed before them.
// Plugging and unplugging emit DeviceArrived and DeviceRemoved from the calling thread.
//
// Every operation is thread-safe. Lock order: the bus, then a probe.
class SimBus : public UsbDeviceSource, public std::enable_shared_from_this<SimBus>
{
    Q_OBJECT

public:
    static constexpr quint16 SingleDeviceProductId = 0x0501;
    static constexpr quint16 MultiDeviceProductId = 0x0502;

    SimBus();
    ~SimBus() override;

    // Makes a probe and plugs it in.
    std::shared_ptr<SimProbe> AddProbe(quint16 productId, quint32 port);
    // Plugs a probe (power-on state) at the end of the bridge order; false when one with its port
    // is present already.
    bool Plug(std::shared_ptr<SimProbe> probe);
    // Pulls the probe on that port; its transfers fail from now on. False when none is there.
    bool Unplug(quint32 port);

    // A USB device that is no probe: its instance id is listed, the bridge does not see it and
    // no event is raised.
    void AddOtherDevice(const QString &instanceId);

    int ProbeCount() const;
    std::shared_ptr<SimProbe> ProbeAt(int index) const;
    std::shared_ptr<SimProbe> ProbeOnPort(quint32 port) const;

    QStringList InstanceIds() const override;

    // One firmware load of the bridge library, as asked for.
    struct FirmwareLoad
    {
        bool flash = false;
        quint8 index = 0;
        QByteArray path;
        int result = 0;
    };

    // The bridge library's firmware load on this bus (SimUsbHost's FirmwareToRam and
    // FirmwareToFlash): the index names a probe in bridge order; 255 the probe open through the
    // calling device object (open), or with none open the first probe (the bridge waiting in USB
    // boot). Any other index: DeviceNotAccessible. Recorded in order with its result.
    int LoadFirmware(quint8 index, bool flash, const QByteArray &path, const std::shared_ptr<SimProbe> &open);
    QVector<FirmwareLoad> FirmwareLoads() const;
    // The next count firmware loads fail with this status (the library's -1, -2, -3 or -10),
    // whatever they load.
    void FailFirmwareLoads(int count, int status);

    // The project whose debug core the simulated FPGA holds (empty: none).
    void SetProjectPath(const QString &path);
    QString ProjectPath() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<SimProbe>> m_probes;
    QStringList m_others;
    QString m_projectPath;
    QVector<FirmwareLoad> m_firmwareLoads;
    int m_failLoadsLeft = 0;
    int m_failLoadStatus = 0;
};
