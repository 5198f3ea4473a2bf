#pragma once

#include "probe/usb/PlugUnplug.h"

#include <QThread>

class PlugUnplugWin32Worker;
class UsbDeviceSource;

// The device-change notifier of the USB driver: a worker in the thread "PlugUnplugWin32Worker"
// receives the platform's arrival and removal events; this object re-emits them.
class PlugUnplugWin32 : public PlugUnplug
{
    Q_OBJECT
public:
    explicit PlugUnplugWin32(UsbDeviceSource *source, QObject *parent = nullptr);
    ~PlugUnplugWin32() override;

signals:
    void DoWork();
    void DoShutDown();

private:
    QThread m_thread;
    PlugUnplugWin32Worker *m_worker;
};
