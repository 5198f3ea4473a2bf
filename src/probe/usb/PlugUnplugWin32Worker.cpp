#include "probe/usb/PlugUnplugWin32Worker.h"

#include "platform/usbhost/UsbDeviceSource.h"

PlugUnplugWin32Worker::PlugUnplugWin32Worker(UsbDeviceSource *source, QObject *parent)
    : QObject(parent), m_source(source)
{
}

int PlugUnplugWin32Worker::DoWork()
{
    if (!m_source)
        return 1;
    m_arrived = connect(m_source, &UsbDeviceSource::DeviceArrived, this, &PlugUnplugWin32Worker::DeviceConnected,
                        Qt::QueuedConnection);
    m_removed = connect(m_source, &UsbDeviceSource::DeviceRemoved, this,
                        &PlugUnplugWin32Worker::DeviceDisconnected, Qt::QueuedConnection);
    return 0;
}

void PlugUnplugWin32Worker::ShutDown()
{
    disconnect(m_arrived);
    disconnect(m_removed);
}
