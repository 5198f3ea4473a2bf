#pragma once

#include <QObject>
#include <QPointer>

class UsbDeviceSource;

// Listens, in its own thread, to the arrivals and removals of the probe's bridge devices that the
// platform's device source reports, and passes each on as one signal.
class PlugUnplugWin32Worker : public QObject
{
    Q_OBJECT
public:
    explicit PlugUnplugWin32Worker(UsbDeviceSource *source, QObject *parent = nullptr);

public slots:
    // Runs as the thread starts; returns 1 when there is no source to listen to (nothing is
    // ever delivered then).
    virtual int DoWork();
    // Stops listening; safe from any thread.
    virtual void ShutDown();

signals:
    void DeviceConnected();
    void DeviceDisconnected();

private:
    QPointer<UsbDeviceSource> m_source;
    QMetaObject::Connection m_arrived;
    QMetaObject::Connection m_removed;
};
