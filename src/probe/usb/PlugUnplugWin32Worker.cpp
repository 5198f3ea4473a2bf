#include "probe/usb/PlugUnplugWin32Worker.h"

#include "platform/usbhost/UsbDeviceSource.h"

PlugUnplugWin32Worker::PlugUnplugWin32Worker(UsbDeviceSource *source, QObject *parent)
    : QObject(parent), m_source(source)
{
    // Subscribed at once, so that no event between the driver's creation and the start of this
    // worker's thread is missed; the events are delivered in the worker's thread.
    if (m_source) {
        m_arrived = connect(m_source, &UsbDeviceSource::DeviceArrived, this,
                            &PlugUnplugWin32Worker::DeviceConnected, Qt::QueuedConnection);
        m_removed = connect(m_source, &UsbDeviceSource::DeviceRemoved, this,
                            &PlugUnplugWin32Worker::DeviceDisconnected, Qt::QueuedConnection);
    }
}

int PlugUnplugWin32Worker::DoWork()
{
    return m_source ? 0 : 1;
}

void PlugUnplugWin32Worker::ShutDown()
{
    disconnect(m_arrived);
    disconnect(m_removed);
}
