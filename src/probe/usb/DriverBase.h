/*
 * Separates the public slots a notifier connects to from the protected handlers. These do nothing
 * here; a subclass decides in them which signals to emit.
 */
#pragma once

#include "probe/usb/ErrorInfo.h"

#include <QObject>

// The signals and notification slots of every USB driver.
class DriverBase : public QObject
{
    Q_OBJECT
public:
    explicit DriverBase(QObject *parent = nullptr);

public slots:
    void DeviceConnectedSlot();
    void DeviceDisconnectedSlot();

signals:
    void DeviceConnected();
    void DeviceDisconnected();
    void Error(ErrorInfo error);

protected:
    virtual void OnDeviceConnected() {}
    virtual void OnDeviceDisconnected() {}
};
