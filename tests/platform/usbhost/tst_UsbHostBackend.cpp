/*
 * Checks the backend that supplies USB devices and their instance ids: the one in place by
 * default, the swap made by Install, and the time-outs of each endpoint. The tests reach the
 * backend through UsbHostBackend::Current(), whose answer is state shared by the whole process.
 * The default backend still hands out a device object, but one with nothing to open.
 */
#include "platform/usbhost/UsbDeviceSource.h"
#include "platform/usbhost/UsbHost.h"
#include "platform/usbhost/UsbHostBackend.h"

#include <QtTest>

namespace {

// A backend a test installs in place of the default one.
class OneIdBackend : public UsbHostBackend
{
public:
    class Source : public UsbDeviceSource
    {
    public:
        QStringList InstanceIds() const override { return {"USB\\VID_F6A3&PID_0502\\6&12&0&7"}; }
    };
    std::unique_ptr<UsbHost> CreateDevice() override { return nullptr; }
    // The pointer leads into the backend itself, so it is valid only while the backend lives.
    UsbDeviceSource *DeviceSource() override { return &source; }
    Source source;
};

} // namespace

class tst_UsbHostBackend : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function, a failed one included, so an installed backend
    // never reaches the next test.
    void cleanup() { UsbHostBackend::Install(nullptr); }

    void defaultBusHasNoDevices()
    {
        const auto backend = UsbHostBackend::Current();
        QVERIFY(backend);
        QVERIFY(backend->DeviceSource()->InstanceIds().isEmpty());

        const auto device = backend->CreateDevice();
        QVERIFY(device);
        QCOMPARE(device->DeviceCount(), 0);
        QCOMPARE(device->Open(0), int(UsbHost::NoSuchDevice));
        QCOMPARE(device->FirmwareToRam(0, "fw.img"), int(UsbHost::NotOpen));
        QCOMPARE(device->FirmwareToFlash(0, "fw.img"), int(UsbHost::NotOpen));

        // Nothing is open: no endpoint moves a byte, and none of them blocks.
        for (UsbHost::Endpoint ep : {UsbHost::BulkOut, UsbHost::BulkIn, UsbHost::InterruptIn}) {
            // length goes in as the buffer's 8 bytes and must come back as 0 when the transfer
            // fails.
            quint8 buffer[8] = {};
            int length = sizeof buffer;
            QVERIFY(!device->Transfer(ep, buffer, &length));
            QCOMPARE(length, 0);
        }
        // Both calls must return on a device that was never opened.
        device->Abort(UsbHost::InterruptIn);
        device->Close();
    }

    void installReplacesAndRestores()
    {
        const auto installed = std::make_shared<OneIdBackend>();
        UsbHostBackend::Install(installed);
        QCOMPARE(UsbHostBackend::Current(), std::shared_ptr<UsbHostBackend>(installed));
        // The count tells the two backends apart: one id here, none from the default.
        QCOMPARE(UsbHostBackend::Current()->DeviceSource()->InstanceIds().size(), 1);

        UsbHostBackend::Install(nullptr);
        QVERIFY(UsbHostBackend::Current()->DeviceSource()->InstanceIds().isEmpty());
    }

    void timeouts()
    {
        const auto device = UsbHostBackend::Current()->CreateDevice();
        QCOMPARE(device->Timeout(UsbHost::BulkOut), UsbHost::DefaultBulkTimeoutMs);
        QCOMPARE(device->Timeout(UsbHost::BulkIn), UsbHost::DefaultBulkTimeoutMs);
        QCOMPARE(device->Timeout(UsbHost::InterruptIn), UsbHost::NoTimeout);
        device->SetTimeout(UsbHost::BulkIn, 20);
        // A negative time-out must read back as NoTimeout, not as -7.
        device->SetTimeout(UsbHost::InterruptIn, -7);
        QCOMPARE(device->Timeout(UsbHost::BulkIn), 20);
        QCOMPARE(device->Timeout(UsbHost::InterruptIn), UsbHost::NoTimeout);
    }
};

QTEST_GUILESS_MAIN(tst_UsbHostBackend)
#include "tst_UsbHostBackend.moc"
