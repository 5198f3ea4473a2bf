/*
 * Keeps the plugged probes in a vector whose positions are the bridge indexes, so pulling one
 * moves the later ones down by one. One mutex guards that vector, the other devices, the project
 * path and the firmware log. Signals are emitted and firmware is loaded after it is released,
 * while plug state changes under it, in the lock order bus, then probe.
 */
#include "sim/bus/SimBus.h"

#include "sim/probe/SimProbe.h"

SimBus::SimBus() = default;

SimBus::~SimBus() = default;

std::shared_ptr<SimProbe> SimBus::AddProbe(quint16 productId, quint32 port)
{
    auto probe = std::make_shared<SimProbe>(productId, port);
    // Null when the port is taken: Plug refuses and the new probe is dropped.
    return Plug(probe) ? probe : nullptr;
}

bool SimBus::Plug(std::shared_ptr<SimProbe> probe)
{
    if (!probe)
        return false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto &p : m_probes) {
            if (p == probe || p->Port() == probe->Port())
                return false;
        }
        m_probes.push_back(probe);
        // The weak pointer keeps bus and probe from owning each other; it is empty when no
        // shared_ptr owns the bus.
        probe->SetPlugged(true, weak_from_this());
    }
    // The mutex is not recursive: a directly connected slot that asks for ProbeCount() would
    // deadlock if it were still held here.
    emit DeviceArrived();
    return true;
}

bool SimBus::Unplug(quint32 port)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_probes.begin();
        while (it != m_probes.end() && (*it)->Port() != port)
            ++it;
        if (it == m_probes.end())
            return false;
        (*it)->SetPlugged(false, {});
        m_probes.erase(it);
    }
    emit DeviceRemoved();
    return true;
}

void SimBus::AddOtherDevice(const QString &instanceId)
{
    // Only the bridge's devices raise events.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_others << instanceId;
}

int SimBus::ProbeCount() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_probes.size());
}

std::shared_ptr<SimProbe> SimBus::ProbeAt(int index) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return index >= 0 && index < int(m_probes.size()) ? m_probes[size_t(index)] : nullptr;
}

std::shared_ptr<SimProbe> SimBus::ProbeOnPort(quint32 port) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto &p : m_probes) {
        if (p->Port() == port)
            return p;
    }
    return nullptr;
}

int SimBus::LoadFirmware(quint8 index, bool flash, const QByteArray &path, const std::shared_ptr<SimProbe> &open)
{
    // This reference keeps the probe alive if it is unplugged while the load runs unlocked.
    std::shared_ptr<SimProbe> target;
    int failure = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // An armed failure is spent before the index is looked at, even on an index that names no
        // probe.
        if (m_failLoadsLeft > 0) {
            --m_failLoadsLeft;
            failure = m_failLoadStatus;
        } else if (index < m_probes.size()) {
            target = m_probes[index];
        } else if (index == 255) {
            target = open ? open : (m_probes.empty() ? nullptr : m_probes.front());
        }
    }
    int result = failure;
    // An armed status of 0 does not count as a failure: it uses up one count and the load still
    // runs.
    if (!failure)
        result = target ? target->LoadFirmware(flash, path) : int(UsbHost::DeviceNotAccessible);
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Concurrent loads are logged in the order they finish, not the order they were asked for.
    m_firmwareLoads.append({flash, index, path, result});
    return result;
}

QVector<SimBus::FirmwareLoad> SimBus::FirmwareLoads() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_firmwareLoads;
}

void SimBus::FailFirmwareLoads(int count, int status)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces whatever was still armed; zero or a negative count disarms it.
    m_failLoadsLeft = qMax(0, count);
    m_failLoadStatus = status;
}

QStringList SimBus::InstanceIds() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    QStringList ids = m_others;
    for (const auto &p : m_probes)
        ids << p->InstanceId();
    return ids;
}

void SimBus::SetProjectPath(const QString &path)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_projectPath = path;
}

QString SimBus::ProjectPath() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_projectPath;
}
