/*
 * Gives a driver one device handle on the simulated bus: Open finds a probe by bridge index and
 * attaches to it, transfers and aborts go to that probe, and Close or destruction detaches. The
 * mutex guards only the probe pointer; calls into the probe use a copy taken under it, so none of
 * them runs with the lock held.
 */
#include "sim/bus/SimUsbHost.h"

#include "sim/bus/SimBus.h"
#include "sim/probe/SimProbe.h"

SimUsbHost::SimUsbHost(std::shared_ptr<SimBus> bus) : m_bus(std::move(bus)) {}

SimUsbHost::~SimUsbHost()
{
    Close();
}

int SimUsbHost::DeviceCount()
{
    return m_bus->ProbeCount();
}

int SimUsbHost::Open(quint8 index)
{
    // The previous probe is let go before the lookup, so a failed Open leaves nothing open.
    Close();
    const std::shared_ptr<SimProbe> probe = m_bus->ProbeAt(index);
    if (!probe)
        return NoSuchDevice;
    const int result = probe->Attach(this);
    if (result == Ok) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_probe = probe;
    }
    return result;
}

void SimUsbHost::Close()
{
    std::shared_ptr<SimProbe> probe;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping empties the member under the lock, so of two concurrent Close calls only one
        // detaches.
        probe.swap(m_probe);
    }
    if (probe)
        probe->Detach(this);
}

std::shared_ptr<SimProbe> SimUsbHost::OpenProbe() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_probe;
}

bool SimUsbHost::Transfer(Endpoint endpoint, quint8 *buffer, int *length)
{
    const std::shared_ptr<SimProbe> probe = OpenProbe();
    if (!probe || !buffer || !length || *length < 0) {
        if (length)
            *length = 0;
        return false;
    }
    return probe->Transfer(this, endpoint, buffer, length, Timeout(endpoint));
}

void SimUsbHost::Abort(Endpoint endpoint)
{
    if (const std::shared_ptr<SimProbe> probe = OpenProbe())
        probe->Abort(this, endpoint);
}

int SimUsbHost::LoadFirmware(quint8 index, const QByteArray &path, bool flash)
{
    return m_bus->LoadFirmware(index, flash, path, OpenProbe());
}

int SimUsbHost::FirmwareToRam(quint8 index, const QByteArray &path)
{
    return LoadFirmware(index, path, false);
}

int SimUsbHost::FirmwareToFlash(quint8 index, const QByteArray &path)
{
    return LoadFirmware(index, path, true);
}
