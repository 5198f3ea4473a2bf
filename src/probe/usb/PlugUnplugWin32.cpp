#include "probe/usb/PlugUnplugWin32.h"

#include "probe/transport/ThreadShutdown.h"
#include "probe/usb/PlugUnplugWin32Worker.h"

PlugUnplugWin32::PlugUnplugWin32(UsbDeviceSource *source, QObject *parent)
    : PlugUnplug(parent), m_worker(new PlugUnplugWin32Worker(source))
{
    m_thread.setObjectName("PlugUnplugWin32Worker");
    m_worker->moveToThread(&m_thread);
    connect(this, &PlugUnplugWin32::DoShutDown, m_worker, &PlugUnplugWin32Worker::ShutDown);
    // Listening starts with the thread (an event posted to a thread that is quit at once might
    // never be delivered).
    connect(&m_thread, &QThread::started, m_worker, &PlugUnplugWin32Worker::DoWork, Qt::DirectConnection);
    connect(m_worker, &PlugUnplugWin32Worker::DeviceConnected, this, &PlugUnplug::DeviceConnected);
    connect(m_worker, &PlugUnplugWin32Worker::DeviceDisconnected, this, &PlugUnplug::DeviceDisconnected);
    m_thread.start();
}

PlugUnplugWin32::~PlugUnplugWin32()
{
    m_worker->ShutDown();
    ThreadShutdown::Stop(m_thread);
    delete m_worker;
}
