#pragma once

#include "platform/usbhost/UsbHost.h"

#include <memory>
#include <mutex>

class SimBus;
class SimProbe;

// A device object of the bridge on a simulated bus: opens a probe by its bridge index and moves
// transfers to and from it.
class SimUsbHost : public UsbHost
{
public:
    explicit SimUsbHost(std::shared_ptr<SimBus> bus);
    ~SimUsbHost() override;

    int DeviceCount() override;
    int Open(quint8 index) override;
    void Close() override;
    bool Transfer(Endpoint endpoint, quint8 *buffer, int *length) override;
    void Abort(Endpoint endpoint) override;
    int FirmwareToRam(quint8 index, const QByteArray &path) override;
    int FirmwareToFlash(quint8 index, const QByteArray &path) override;

private:
    std::shared_ptr<SimProbe> OpenProbe() const;
    int LoadFirmware(quint8 index, const QByteArray &path, bool flash);

    const std::shared_ptr<SimBus> m_bus;
    mutable std::mutex m_mutex;
    std::shared_ptr<SimProbe> m_probe;
};
