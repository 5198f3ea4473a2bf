#include "probe/usb/PlugUnplugWin32.h"

#include "probe/transport/ThreadShutdown.h"
#include "probe/usb/PlugUnplugWin32Worker.h"

PlugUnplugWin32::PlugUnplugWin32(UsbDeviceSource *source, QObject *parent)
    : PlugUnplug(parent), m_worker(new PlugUnplugWin32Worker(source))
{
    m_thread.setObjectName("PlugUnplugWin32Worker");
    m_worker->moveToThread(&m_thread);
    connect(this, &PlugUnplugWin32::DoWork, m_worker, &PlugUnplugWin32Worker::DoWork);
    connect(this, &PlugUnplugWin32::DoShutDown, m_worker, &PlugUnplugWin32Worker::ShutDown);
    connect(m_worker, &PlugUnplugWin32Worker::DeviceConnected, this, &PlugUnplug::DeviceConnected);
    connect(m_worker, &PlugUnplugWin32Worker::DeviceDisconnected, this, &PlugUnplug::DeviceDisconnected);
    m_thread.start();
    emit DoWork();
}

PlugUnplugWin32::~PlugUnplugWin32()
{
    m_worker->ShutDown();
    ThreadShutdown::Stop(m_thread);
    delete m_worker;
}
