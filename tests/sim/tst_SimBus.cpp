/*
 * Drives a SimBus through SimUsbHost device objects, and in the last test through the installed
 * backend, to check what a host can observe. Each test makes its own bus, adds probes by product
 * id and port, and opens them by index, which counts probes and skips other devices. Tests that
 * exchange packets go through SimTestHost, while registers and firmware are read straight from the
 * probe object, which shows whether a transfer really arrived. A probe object stays usable across
 * an unplug and can be plugged in again.
 */
#include "SimTestHost.h"

#include "platform/usbhost/UsbHostBackend.h"
#include "sim/bus/SimBench.h"
#include "sim/bus/SimBus.h"
#include "sim/probe/SimProbe.h"

#include <QTemporaryDir>
#include <QtTest>

#include <future>

// The simulated bus as the driver sees it through the USB host layer: devices, opening, plugging,
// and transfers that are released by abort, close and unplug.
class tst_SimBus : public QObject
{
    Q_OBJECT

    // Starts a transfer that waits for ever on another thread.
    static std::future<bool> blockedTransfer(SimUsbHost &usb, UsbHost::Endpoint endpoint)
    {
        // Without a timeout, a transfer that ends must have been released by the test and did not
        // simply run out of time.
        usb.SetTimeout(endpoint, UsbHost::NoTimeout);
        // The thread holds usb by reference, so the device object must outlive the future. The
        // destructor of a future from std::async waits for its thread, so declaring the future
        // after usb is enough.
        return std::async(std::launch::async, [&usb, endpoint] {
            quint8 buffer[65536];
            int length = endpoint == UsbHost::InterruptIn ? 4 : int(sizeof buffer);
            // False means that the transfer failed and also moved no bytes; the length is read
            // after the call because || evaluates left to right.
            return usb.Transfer(endpoint, buffer, &length) || length != 0;
        });
    }

private slots:
    // Qt Test runs this after each test function, also when a check returned early, so an
    // installed bench does not leak into the next test.
    void cleanup() { SimBench::Uninstall(); }

    void instanceIdsInBridgeOrder()
    {
        auto bus = std::make_shared<SimBus>();
        // The spies have to exist before the first device is added, or its signal would be missed.
        QSignalSpy arrived(bus.get(), &UsbDeviceSource::DeviceArrived);
        QSignalSpy removed(bus.get(), &UsbDeviceSource::DeviceRemoved);
        bus->AddOtherDevice("USB\\VID_046D&PID_C077\\5&1A2B&0&2");
        bus->AddProbe(SimBus::MultiDeviceProductId, 5);
        bus->AddProbe(SimBus::SingleDeviceProductId, 12);
        // A refused probe comes back as null and raises no arrival, so the count below stays at 2.
        QVERIFY(!bus->AddProbe(SimBus::MultiDeviceProductId, 5));   // port taken
        QCOMPARE(bus->InstanceIds(),
                 (QStringList{"USB\\VID_046D&PID_C077\\5&1A2B&0&2", "USB\\VID_F6A3&PID_0502\\6&12&0&5",
                              "USB\\VID_F6A3&PID_0501\\6&12&0&12"}));
        QCOMPARE(arrived.count(), 2);   // the other device raises no event

        SimUsbHost usb(bus);
        QCOMPARE(usb.DeviceCount(), 2);
        QCOMPARE(usb.Open(1), 0);   // index 1: the probe on port 12
        QCOMPARE(bus->ProbeAt(1)->Port(), quint32(12));
        // The bus lists three devices but two probes, so index 2 is already past the end.
        QCOMPARE(usb.Open(2), int(UsbHost::NoSuchDevice));

        QVERIFY(bus->Unplug(5));
        // A second unplug of the same port reports false and raises no further signal.
        QVERIFY(!bus->Unplug(5));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(bus->InstanceIds().size(), 2);
        QCOMPARE(usb.DeviceCount(), 1);
    }

    void oneOwnerAtATime()
    {
        auto bus = std::make_shared<SimBus>();
        bus->AddProbe(SimBus::MultiDeviceProductId, 7);
        SimTestHost a(bus);
        SimUsbHost b(bus);
        QCOMPARE(a.usb.Open(0), 0);
        QCOMPARE(b.Open(0), int(UsbHost::DeviceBusy));
        a.usb.Close();
        QCOMPARE(b.Open(0), 0);

        // A closed device object moves nothing.
        QVERIFY(!a.Send({0x1101, 1}));
        // The same kind of message sets a register in replugIsPowerOn; here the zero shows that it
        // did not reach the probe.
        QCOMPARE(bus->ProbeAt(0)->Register(1), quint16(0));
    }

    void blockedTransfersAreReleased_data()
    {
        QTest::addColumn<int>("endpoint");
        QTest::addColumn<QString>("how");
        // Two endpoints times three ways of release give six rows.
        for (int ep : {int(UsbHost::InterruptIn), int(UsbHost::BulkIn)}) {
            const QString name = ep == UsbHost::InterruptIn ? "interrupt" : "bulk in";
            for (const char *how : {"abort", "close", "unplug"})
                QTest::newRow(qPrintable(name + ", " + how)) << ep << QString(how);
        }
    }

    void blockedTransfersAreReleased()
    {
        QFETCH(int, endpoint);
        QFETCH(QString, how);
        auto bus = std::make_shared<SimBus>();
        bus->AddProbe(SimBus::MultiDeviceProductId, 7);
        SimUsbHost usb(bus);
        QCOMPARE(usb.Open(0), 0);

        // The thread may not have entered its transfer yet when the release comes. That is fine
        // for an abort, which stays pending for the next transfer, as abortIsForgottenByOpen
        // shows.
        auto pending = blockedTransfer(usb, UsbHost::Endpoint(endpoint));
        if (how == "abort")
            usb.Abort(UsbHost::Endpoint(endpoint));
        else if (how == "close")
            usb.Close();
        else
            bus->Unplug(7);
        // The limit turns a transfer that was not released into a failed check at this line.
        QVERIFY(pending.wait_for(std::chrono::seconds(10)) == std::future_status::ready);
        QVERIFY(!pending.get());
    }

    void abortIsForgottenByOpen()
    {
        auto bus = std::make_shared<SimBus>();
        auto probe = bus->AddProbe(SimBus::MultiDeviceProductId, 7);
        SimTestHost host(bus);
        QCOMPARE(host.usb.Open(0), 0);

        // An abort before the transfer starts still ends it; it is used up by that transfer.
        host.usb.Abort(UsbHost::InterruptIn);
        // Makes an interrupt available, so that the transfer below fails because of the abort and
        // not for lack of data.
        probe->InjectMmrError(1, 0, 0);
        quint8 irq[4];
        int length = 4;
        QVERIFY(!host.usb.Transfer(UsbHost::InterruptIn, irq, &length));
        // The aborted transfer consumed nothing: the interrupt and its packet are still there to
        // be received.
        QCOMPARE(host.Receive().size(), SimPacket::Bytes);

        // One left pending over a reopen does not end the new session's first transfer.
        host.usb.Abort(UsbHost::InterruptIn);
        // Opening again without a close succeeds for the object that already owns the device, and
        // drops the pending abort.
        QCOMPARE(host.usb.Open(0), 0);
        probe->InjectMmrError(1, 0, 0);
        QCOMPARE(host.Receive().size(), SimPacket::Bytes);
    }

    void replugIsPowerOn()
    {
        auto bus = std::make_shared<SimBus>();
        auto probe = bus->AddProbe(SimBus::MultiDeviceProductId, 7);
        SimTestHost host(bus);
        QCOMPARE(host.usb.Open(0), 0);
        QVERIFY(host.Send({0x1120, 0x4321}));
        QCOMPARE(probe->Register(0x20), quint16(0x4321));
        bus->Unplug(7);
        // The packet is lost, yet building it used up a number of the host's counter.
        QVERIFY(!host.Send({0x1120, 0x1111}));
        QVERIFY(bus->Plug(probe));
        // The same probe object is plugged back in, so the zero comes from a reset and not from a
        // fresh object.
        QCOMPARE(probe->Register(0x20), quint16(0));
        QCOMPARE(host.usb.Open(0), 0);
        // The host's counter runs on over the replug: its packets carried the resync flag, then 1,
        // and this one 2. The probe's own numbering starts anew, as the reply shows.
        QVERIFY(host.Send({0x1920}));
        const QVector<quint16> w = SimTestHost::Words(host.Receive(), 0);
        QCOMPARE(w[1] & 0xFFF, 0x800);   // numbering restarts with the resync flag
    }

    // The bridge library's firmware loads: by device index, 255 for the open device or, with
    // none open, the bridge in USB boot; each recorded in order; a failure switch for the first
    // calls.
    void firmware()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("bridge.img");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\x01\x02\x03");
        // Closing flushes the three bytes to disk, where the loads below read them by path.
        f.close();
        const QByteArray p = path.toLatin1();

        auto bus = std::make_shared<SimBus>();
        auto probe = bus->AddProbe(SimBus::MultiDeviceProductId, 7);
        auto second = bus->AddProbe(SimBus::MultiDeviceProductId, 9);
        SimUsbHost usb(bus);
        QCOMPARE(usb.FirmwareToRam(255, p), 0); // nothing open: the first bridge
        // The argument picks the memory: false for RAM, true for flash.
        QCOMPARE(probe->BridgeFirmware(false), QByteArray("\x01\x02\x03"));
        QCOMPARE(usb.Open(1), 0);
        // The same 255 now means index 1, as that device is open; the check on probe's flash below
        // confirms that the first bridge was left alone.
        QCOMPARE(usb.FirmwareToFlash(255, p), 0); // the open one
        QCOMPARE(second->BridgeFirmware(true), QByteArray("\x01\x02\x03"));
        QVERIFY(probe->BridgeFirmware(true).isEmpty());
        QCOMPARE(usb.FirmwareToFlash(0, dir.filePath("missing.img").toLatin1()),
                 int(UsbHost::FirmwareFileError));
        // Two probes are present, so index 2 names no device.
        QCOMPARE(usb.FirmwareToFlash(2, p), int(UsbHost::DeviceNotAccessible));

        // The switch counts calls of both kinds: it fails one flash load and one RAM load, and the
        // third call succeeds.
        bus->FailFirmwareLoads(2, UsbHost::FlashLoadFailed);
        QCOMPARE(usb.FirmwareToFlash(0, p), int(UsbHost::FlashLoadFailed));
        QCOMPARE(usb.FirmwareToRam(0, p), int(UsbHost::FlashLoadFailed));
        QCOMPARE(usb.FirmwareToRam(0, p), 0);

        const QVector<SimBus::FirmwareLoad> loads = bus->FirmwareLoads();
        QStringList seen;
        for (const SimBus::FirmwareLoad &load : loads)
            seen << QString("%1 %2 %3 %4")
                        .arg(load.flash ? "flash" : "ram")
                        .arg(load.index)
                        .arg(QFileInfo(QString::fromLatin1(load.path)).fileName())
                        .arg(load.result);
        // Failed loads are recorded too, with the index as the caller gave it: 255 is not replaced
        // by the device it stood for.
        QCOMPARE(seen, QStringList({"ram 255 bridge.img 0", "flash 255 bridge.img 0",
                                    "flash 0 missing.img 36", "flash 2 bridge.img -1",
                                    "flash 0 bridge.img -10", "ram 0 bridge.img -10", "ram 0 bridge.img 0"}));
    }

    void defaultBench()
    {
        // The path is handed back by ProjectPath; this test needs no file there.
        const auto bus = SimBench::InstallDefault("/tmp/x.vpj");
        const auto backend = UsbHostBackend::Current();
        QCOMPARE(backend->DeviceSource()->InstanceIds(),
                 QStringList{"USB\\VID_F6A3&PID_0502\\6&12&0&7"});
        QCOMPARE(bus->ProjectPath(), QString("/tmp/x.vpj"));
        const auto usb = backend->CreateDevice();
        QCOMPARE(usb->DeviceCount(), 1);
        QCOMPARE(usb->Open(0), 0);

        SimBench::Uninstall();
        // A backend is still in place after the uninstall, but its device source lists nothing.
        QVERIFY(UsbHostBackend::Current()->DeviceSource()->InstanceIds().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_SimBus)
#include "tst_SimBus.moc"
