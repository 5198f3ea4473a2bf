/*
 * Builds a probe connection on a simulated bus for tests. The constructor equips a probe for each
 * requested port, installs the bus and only then creates the ProbeIntf; Open() opens the driver
 * and runs InitDevice. Tests reach the simulated side through SimOn() and Devices(), and read the
 * connection's messages from logged.
 */
#pragma once

// A simulated bus with fully equipped probes and one probe connection on it, wired the way the
// program wires it.

#include "maintenance/InitDevice.h"
#include "probe/access/MMRAccess.h"
#include "probe/connection/ProbeIntf.h"
#include "probe/device/Oscillator.h"
#include "probe/usb/Driver.h"
#include "probe/usb/DriverWin32.h"
#include "sim/bus/SimBench.h"
#include "sim/bus/SimBus.h"
#include "sim/probe/SimOscillator.h"
#include "sim/probe/SimParameterBlock.h"
#include "sim/probe/SimProbe.h"
#include "sim/probe/SimProbeEquipment.h"

#include <QMap>
#include <QStringList>

#include <memory>

class ConnectionBench
{
public:
    struct Probe
    {
        quint16 productId;
        quint32 port;
    };

    explicit ConnectionBench(const QList<Probe> &probes = {{SimBus::MultiDeviceProductId, 7}})
        : bus(std::make_shared<SimBus>())
    {
        for (const Probe &p : probes)
            equipment.insert(p.port, SimProbeEquipment::Equip(bus->AddProbe(p.productId, p.port)));
        SimBench::Install(bus);
        intf = std::make_unique<ProbeIntf>();
        // The cast holds only while ProbeIntf's driver is a DriverWin32.
        static_cast<DriverWin32 *>(intf->GetDriver())->SetOpenRetryPauseMs(1);
        intf->GetOscillator()->SetSettleMs(0);
        QObject::connect(intf.get(), qOverload<QString, quint32, bool>(&ProbeIntf::Log),
                         [this](const QString &t, quint32, bool) { logged.append(t); });
    }

    ~ConnectionBench()
    {
        // The connection goes while its bus is still installed, and before logged, which its Log
        // handler appends to: left to member order, logged would be destroyed first.
        intf.reset();
        SimBench::Uninstall();
    }

    // Opens and initialises the probe on the port (as the connection does before anything else).
    quint32 Open(quint32 port)
    {
        // A nonzero driver status is returned as it is, and initialisation is skipped.
        if (const int status = intf->GetDriver()->Open(int(port)))
            return quint32(status);
        InitDevice init(intf->GetMMRAccess(), intf->GetPacketIntf());
        return init.Init(64, false, true);
    }

    // A port not given to the constructor gets a default-constructed entry inserted here.
    SimProbeEquipment &Devices(quint32 port) { return equipment[port]; }
    std::shared_ptr<SimProbe> SimOn(quint32 port) { return bus->ProbeOnPort(port); }

    std::shared_ptr<SimBus> bus;
    QMap<quint32, SimProbeEquipment> equipment;
    std::unique_ptr<ProbeIntf> intf;
    QStringList logged;
};
