#pragma once

// One probe connection wired the way the probe interface wires it (driver, transport, packet and
// message dispatch, register and I2C masters, replies delivered on the dispatcher's thread), on a
// simulated bus installed in-process.

#include "probe/access/I2CMaster.h"
#include "probe/access/I2CMasterWorker.h"
#include "probe/access/MMRAccess.h"
#include "probe/access/MMRAccessReadWorker.h"
#include "probe/transport/MessageDispatcher.h"
#include "probe/transport/MessageDispatcherWorker.h"
#include "probe/transport/PacketDispatcher.h"
#include "probe/transport/PacketDispatcherWorker.h"
#include "probe/transport/PacketIntf.h"
#include "probe/transport/ThreadShutdown.h"
#include "probe/usb/DriverWin32.h"
#include "sim/bus/SimBench.h"
#include "sim/bus/SimBus.h"
#include "sim/probe/SimProbe.h"

#include <QMutex>
#include <QStringList>

#include <memory>

class SimLink
{
public:
    static constexpr quint32 Port = 7;
    static constexpr int ShutdownWaitMs = 60000;

    // Installs a bus with one multi-device probe on Port and builds the connection (not open).
    SimLink() : SimLink(MakeBus()) {}

    explicit SimLink(std::shared_ptr<SimBus> bus) : bus(std::move(bus))
    {
        // On a loaded machine the threads may take longer than the program's 1 s to end; a test
        // waits for them instead of terminating them mid-work.
        ThreadShutdown::SetWaitMs(ShutdownWaitMs);
        SimBench::Install(this->bus);
        probe = this->bus->ProbeOnPort(Port);
        driver = std::make_unique<DriverWin32>();
        driver->SetOpenRetryPauseMs(1);
        intf = std::make_unique<PacketIntf>(driver.get());
        intf->Start();
        dispatcher = std::make_unique<PacketDispatcher>(intf.get());
        messages = std::make_unique<MessageDispatcher>();
        mmr = std::make_unique<MMRAccess>(intf.get());
        i2c = std::make_unique<I2CMaster>(intf.get());
        QObject::connect(dispatcher->Worker(), &PacketDispatcherWorker::Packet_MMR, messages->Worker(),
                         &MessageDispatcherWorker::Packet, Qt::DirectConnection);
        QObject::connect(messages->Worker(), &MessageDispatcherWorker::Message, mmr->GetWorker(),
                         &MMRAccessReadWorker::Message, Qt::DirectConnection);
        QObject::connect(messages->Worker(), &MessageDispatcherWorker::Message, i2c->GetWorker(),
                         &I2CMasterWorker::Message, Qt::DirectConnection);
        auto collect = [this](const QString &text) {
            QMutexLocker lock(&logMutex);
            logged.append(text);
        };
        QObject::connect(dispatcher->Worker(), qOverload<QString, uint, bool>(&PacketDispatcherWorker::Log),
                         [collect](const QString &t, uint, bool) { collect(t); });
        QObject::connect(dispatcher->Worker(), qOverload<QString, uint>(&PacketDispatcherWorker::Log),
                         [collect](const QString &t, uint) { collect(t); });
        QObject::connect(messages->Worker(), qOverload<QString, uint, bool>(&MessageDispatcherWorker::Log),
                         [collect](const QString &t, uint, bool) { collect(t); });
        QObject::connect(intf.get(), &PacketIntf::Log, [collect](const QString &t, quint32, bool) { collect(t); });
        QObject::connect(i2c.get(), qOverload<QString, quint32>(&I2CMaster::Log),
                         [collect](const QString &t, quint32) { collect(t); });
    }

    ~SimLink()
    {
        StopDispatch();
        i2c.reset();
        mmr.reset();
        messages.reset();
        intf.reset();
        driver.reset();
        SimBench::Uninstall();
    }

    static std::shared_ptr<SimBus> MakeBus()
    {
        auto bus = std::make_shared<SimBus>();
        bus->AddProbe(SimBus::MultiDeviceProductId, Port);
        return bus;
    }

    int Open() { return driver->Open(int(Port)); }

    // Ends the transport and the dispatch: the replies reach the masters' workers on the
    // dispatcher's thread, so an owner of further masters calls this before they go.
    void StopDispatch()
    {
        if (!dispatcher)
            return;
        dispatcher->RequestStop();
        intf->Stop();
        dispatcher.reset();
    }

    QStringList Logged()
    {
        QMutexLocker lock(&logMutex);
        return logged;
    }

    std::shared_ptr<SimBus> bus;
    std::shared_ptr<SimProbe> probe;
    std::unique_ptr<DriverWin32> driver;
    std::unique_ptr<PacketIntf> intf;
    std::unique_ptr<PacketDispatcher> dispatcher;
    std::unique_ptr<MessageDispatcher> messages;
    std::unique_ptr<MMRAccess> mmr;
    std::unique_ptr<I2CMaster> i2c;

private:
    QMutex logMutex;
    QStringList logged;
};
