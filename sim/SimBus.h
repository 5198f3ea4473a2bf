#pragma once

#include "platform/usbhost/UsbDeviceSource.h"

#include <QString>
#include <QStringList>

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

    // The project whose debug core the simulated FPGA holds (empty: none).
    void SetProjectPath(const QString &path);
    QString ProjectPath() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<SimProbe>> m_probes;
    QStringList m_others;
    QString m_projectPath;
};
