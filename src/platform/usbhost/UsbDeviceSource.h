#pragma once

#include <QObject>
#include <QStringList>

// What the operating system tells about the USB devices present: the instance id of every
// device (for a probe "USB\VID_F6A3&PID_0502\6&12&0&7", the port being the last number), and an
// event for each arrival and removal of a bridge device.
//
// The ids of the bridge's devices are listed in bridge-index order: the n-th id that names a probe
// belongs to the device that UsbHost::Open opens with index n. Other devices may be listed between
// them.
//
// The events are emitted from the thread that notices the change; receivers in other threads
// connect with queued connections. The base class is a bus without devices.
class UsbDeviceSource : public QObject
{
    Q_OBJECT

public:
    explicit UsbDeviceSource(QObject *parent = nullptr);
    ~UsbDeviceSource() override;

    // The instance ids of the devices present now (thread-safe).
    virtual QStringList InstanceIds() const;

signals:
    void DeviceArrived();
    void DeviceRemoved();
};
