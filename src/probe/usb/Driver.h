#pragma once

#include "probe/packet/BufBase.h"
#include "probe/usb/DriverBase.h"
#include "probe/usb/ProbeUsbDevice.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>

class UsbLogger;

// The platform-neutral USB driver: finds the probes, opens one, and moves raw transfers (bulk-out
// writes, bulk-in reads). The base class has no device: it only logs transfers and keeps the open
// state; a platform driver does the work.
class Driver : public DriverBase, public BufBase
{
    Q_OBJECT
public:
    explicit Driver(QObject *parent = nullptr);

    virtual int DeviceCount();
    virtual QList<ProbeUsbDevice> Devices();
    virtual QList<int> DevicePorts();
    // Device id -1 opens the first device. Returns 0 or an error code.
    virtual int Open(int deviceId);
    virtual bool IsOpen() const;
    // The open device is no longer among the devices plugged in (its removal may not have been
    // reported yet).
    bool OpenDeviceGone();
    virtual int DeviceId() const;
    virtual void Close();
    // Called before the probe is released and closed by the connection.
    virtual void PrepareDisconnect() = 0;
    virtual int Write(const quint8 *data, int length);
    // *length: in the buffer's capacity, out the bytes read.
    virtual int Read(quint8 *buffer, int *length);
    virtual int FirmwareToRam(const QString &path);
    virtual int FirmwareToFlash(const QString &path);

    // Takes the bytes of a bulk-in read (data, length) on the thread that read them; false when
    // they are to go to the waiting reader instead. It must not block.
    using ReadShortcut = std::function<bool(const quint8 *data, int length)>;
    // A driver that learns of upstream data on a thread of its own may read it there while the
    // reader waits in Read, and offer it to the shortcut first: the reader then stays waiting,
    // its buffer free again. Bytes the shortcut does not take are the reader's, as if it had read
    // them itself. An empty shortcut removes it, after an offer under way has ended. The base
    // driver reads only in Read and never calls it.
    virtual void SetReadShortcut(ReadShortcut shortcut);

protected:
    void OnDeviceConnected() override;
    void OnDeviceDisconnected() override;

    std::atomic<bool> m_open{false};
    std::atomic<int> m_deviceId{-1};
    UsbLogger &m_logger;
};
