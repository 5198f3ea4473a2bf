#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <atomic>

// One device object of the USB bridge library: the handle set through which the probe driver
// opens a bridge device by index and moves transfers on its three endpoints. Creating the object
// (UsbHostBackend::CreateDevice) and deleting it take the place of the library's create and
// delete calls.
//
// Threads: each endpoint is used by one thread at a time (bulk OUT by the send thread, bulk IN by
// the receive thread, interrupt IN by the interrupt thread); Open, Close, Abort, SetTimeout and
// DeviceCount may be called from any thread at any time.
class UsbHost
{
public:
    enum Endpoint { BulkOut = 0, BulkIn = 1, InterruptIn = 2 };

    // Results of Open and of the firmware loads besides 0 (success).
    enum Status : int {
        Ok = 0,
        NoSuchDevice = 0x21,   // no bridge device with that index
        DeviceBusy = 0x22,     // the device is open through another device object
        NotOpen = 0x23,        // firmware load without an open device
        FirmwareFileError = 0x24,
        NotSupported = 0x25,
        // Failures of the firmware loads that callers tell apart.
        DeviceNotAccessible = -1,
        BootloaderNotRunning = -2,
        RamLoadFailed = -3,
        FlashLoadFailed = -10,
    };

    // A transfer time-out that never expires.
    static constexpr int NoTimeout = -1;
    // Time-outs a new device object starts with: bulk transfers give up after a second, the
    // interrupt endpoint waits for the next notification for as long as it takes.
    static constexpr int DefaultBulkTimeoutMs = 1000;

    UsbHost();
    virtual ~UsbHost();

    UsbHost(const UsbHost &) = delete;
    UsbHost &operator=(const UsbHost &) = delete;

    // Number of bridge devices present on the bus.
    virtual int DeviceCount() = 0;

    // Opens the bridge device at that index (the position of its instance id among the probes of
    // UsbDeviceSource::InstanceIds). 0 when it is open and the endpoints are usable, else a
    // Status code. Opening again closes the previous device first; pending aborts are forgotten.
    virtual int Open(quint8 index) = 0;

    // Ends the open device: transfers pending on any endpoint return false, later ones fail until
    // the next Open. Harmless when nothing is open.
    virtual void Close() = 0;

    // One blocking transfer on an endpoint. *length is in: bytes to send (BulkOut) or capacity of
    // the buffer (BulkIn, InterruptIn); out: bytes moved. A bulk IN transfer returns one upstream
    // transfer of the device, at most the capacity; an interrupt IN transfer returns one
    // notification. Returns true on success; false with *length = 0 when nothing is open, the
    // device went away, the endpoint's time-out expired, or the transfer was aborted.
    virtual bool Transfer(Endpoint endpoint, quint8 *buffer, int *length) = 0;

    // Makes a transfer pending on the endpoint return false at once. When none is pending, the
    // next transfer on that endpoint returns false at once instead, so an abort issued just
    // before a transfer starts is never lost.
    virtual void Abort(Endpoint endpoint) = 0;

    // Loads the bridge's firmware from a file into its RAM or its flash (path in Latin-1). The
    // index is that of a device on the bus; 255 addresses the open device, or with none open the
    // bridge that waits in USB boot. The result is 0 or a Status code.
    virtual int FirmwareToRam(quint8 index, const QByteArray &path) = 0;
    virtual int FirmwareToFlash(quint8 index, const QByteArray &path) = 0;

    // Time-out of the endpoint's transfers in milliseconds (NoTimeout: wait forever).
    void SetTimeout(Endpoint endpoint, int ms);
    int Timeout(Endpoint endpoint) const;

private:
    std::atomic<int> m_timeouts[3];
};
