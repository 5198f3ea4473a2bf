/*
 * Drives a probe through the host object, with reads paced by interrupt notifications. Open starts
 * the interrupt loop on its own thread; each notification reaches Notified, which either serves
 * the waiting reader there or releases the semaphore that Read waits on. The read mutex guards the
 * state the two threads share, and m_abort turns a wake-up into an empty read on Close.
 */
#include "probe/usb/DriverWin32.h"

#include "platform/usbhost/UsbDeviceSource.h"
#include "platform/usbhost/UsbHost.h"
#include "platform/usbhost/UsbHostBackend.h"
#include "probe/transport/ThreadShutdown.h"
#include "probe/usb/DriverWin32InterruptHandler.h"
#include "probe/usb/PlugUnplugWin32.h"
#include "probe/usb/UsbLogger.h"

#include <QElapsedTimer>

namespace {
constexpr quint16 ProbeVendorId = 0xF6A3;
constexpr quint16 SingleDeviceProductId = 0x0501;
constexpr quint16 MultiDeviceProductId = 0x0502;
}

DriverWin32::DriverWin32(QObject *parent)
    : Driver(parent), m_backend(UsbHostBackend::Current()), m_host(m_backend->CreateDevice())
{
    m_notifier = new PlugUnplugWin32(m_backend->DeviceSource());
    connect(m_notifier, &PlugUnplug::DeviceConnected, this, &DriverBase::DeviceConnectedSlot);
    connect(m_notifier, &PlugUnplug::DeviceDisconnected, this, &DriverBase::DeviceDisconnectedSlot);
    m_interruptHandler = new DriverWin32InterruptHandler(*m_host, m_abort, [this] { Notified(); }, m_logger);
    m_interruptThread.setObjectName("DriverWin32InterruptHandler");
    m_interruptHandler->moveToThread(&m_interruptThread);
    // The handler lives in the other thread, so the signal is queued and Open does not wait for
    // the loop.
    connect(this, &DriverWin32::StartInterruptHandler, m_interruptHandler, &DriverWin32InterruptHandler::Start);
    m_interruptThread.start();
}

DriverWin32::~DriverWin32()
{
    // Goes first, so that no plug event reaches a driver being torn down.
    delete m_notifier;
    // The owner closes the driver first; a loop still waiting for a notification is woken here.
    StopInterruptLoop();
    ThreadShutdown::Stop(m_interruptThread);
    // Only after its thread has stopped, and before the host it refers to is destroyed.
    delete m_interruptHandler;
    m_host.reset();
}

bool DriverWin32::ParseInstanceId(const QString &instanceId, ProbeUsbDevice *device)
{
    const QStringList parts = instanceId.split('\\', Qt::SkipEmptyParts);
    if (parts.size() != 3 || parts.at(0) != "USB")
        return false;
    const QStringList ids = parts.at(1).split('&');
    if (ids.size() != 2 || !ids.at(0).startsWith("VID_") || !ids.at(1).startsWith("PID_"))
        return false;
    const QStringList location = parts.at(2).split('&');
    // The location "6&12&0&7" gives four parts, and the last is the port, 7.
    if (location.size() != 4)
        return false;
    const quint16 vendorId = ids.at(0).right(4).toUShort(nullptr, 16);
    const quint16 productId = ids.at(1).right(4).toUShort(nullptr, 16);
    const quint32 port = location.at(3).toUInt(nullptr, 10);
    if (vendorId != ProbeVendorId || (productId != SingleDeviceProductId && productId != MultiDeviceProductId))
        return false;
    *device = ProbeUsbDevice(productId, port);
    return true;
}

int DriverWin32::DeviceCount()
{
    return m_host->DeviceCount() & 0xFF;
}

QList<ProbeUsbDevice> DriverWin32::Devices()
{
    QList<ProbeUsbDevice> devices;
    const QStringList ids = m_backend->DeviceSource()->InstanceIds();
    for (const QString &id : ids) {
        ProbeUsbDevice device;
        if (ParseInstanceId(id, &device))
            devices.append(device);
    }
    return devices;
}

int DriverWin32::Open(int deviceId)
{
    int result = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        int index = 0;
        // The host opens by list position, not by port: with ports 3 and 7 listed, id 7 becomes
        // index 1. An unlisted port becomes 255. The position is looked up again on each attempt,
        // as the list may have changed.
        if (deviceId != -1) {
            index = DevicePorts().indexOf(deviceId);
            if (index < 0 || index > 255)
                index = 255;
        }
        result = m_host->Open(quint8(index));
        if (result == 0) {
            // Notifications of an earlier connection must not let a read through.
            while (m_readSemaphore.tryAcquire()) {
            }
            // Cleared before the loop starts, since Notified serves no reader while it is set.
            m_abort = false;
            emit StartInterruptHandler();
            Driver::Open(deviceId);
            return 0;
        }
        QThread::msleep(quint32(m_openRetryPauseMs));
    }
    Close();
    return result;
}

void DriverWin32::StopInterruptLoop()
{
    if (!m_interruptHandler->IsRunning())
        return;
    m_interruptHandler->Stop();
    // Ends a pending interrupt-in wait, so the loop can notice the stop request. The wait below is
    // bounded: after InterruptStopWaitMs the loop may still be running.
    m_host->Abort(UsbHost::InterruptIn);
    QElapsedTimer clock;
    clock.start();
    while (m_interruptHandler->IsRunning() && clock.elapsed() < InterruptStopWaitMs)
        QThread::msleep(1);
}

void DriverWin32::Close()
{
    StopInterruptLoop();
    // A read waiting for a notification returns with no bytes, whether or not the loop ran.
    m_abort = true;
    // Released after m_abort is set, so the woken read sees it and starts no transfer. If no read
    // was waiting, the permit stays until the next successful Open drains it.
    m_readSemaphore.release();
    m_host->Close();
    Driver::Close();
}

void DriverWin32::PrepareDisconnect()
{
}

int DriverWin32::Write(const quint8 *data, int length)
{
    Driver::Write(data, length);
    // An empty write is logged but starts no transfer.
    if (length == 0)
        return 0;
    int moved = length;
    return m_host->Transfer(UsbHost::BulkOut, const_cast<quint8 *>(data), &moved) ? 0 : -1;
}

int DriverWin32::Read(quint8 *buffer, int *length)
{
    {
        const std::lock_guard<std::mutex> lock(m_readMutex);
        m_served = false;
        // Lends the buffer to the interrupt thread until this read wakes. A read of length 0 is
        // not lent: it uses up one notification and returns no bytes.
        if (m_readShortcut && *length > 0) {
            m_waitingBuffer = buffer;
            m_waitingCapacity = *length;
        }
    }
    // Waits without the mutex, which Notified needs in order to serve this read.
    m_readSemaphore.acquire();
    {
        // From here on this read is the reader's own: the interrupt thread serves it no more.
        const std::lock_guard<std::mutex> lock(m_readMutex);
        m_waitingBuffer = nullptr;
        if (m_served) {
            m_served = false;
            *length = m_servedLength;
            return m_servedResult;
        }
    }
    if (*length == 0 || m_abort) {
        *length = 0;
        return 0;
    }
    return BulkIn(buffer, length);
}

int DriverWin32::BulkIn(quint8 *buffer, int *length)
{
    const bool ok = m_host->Transfer(UsbHost::BulkIn, buffer, length);
    // Logged after a failed transfer too, with the length the host left.
    Driver::Read(buffer, length);
    return ok ? 0 : -1;
}

void DriverWin32::Notified()
{
    {
        const std::lock_guard<std::mutex> lock(m_readMutex);
        // A second notification arriving before the reader has collected a served result finds no
        // buffer here. It just adds a permit, which lets the next Read do its own transfer.
        if (m_waitingBuffer && !m_served && !m_abort) {
            // A copy, so the full capacity is offered again next time: after 60 bytes into a
            // 512-byte buffer, the next transfer may still bring 512.
            int length = m_waitingCapacity;
            const int result = BulkIn(m_waitingBuffer, &length);
            // A failed transfer is not offered. When the shortcut takes the bytes, no permit is
            // released, so the reader sleeps on with its buffer still lent.
            if (result == 0 && m_readShortcut(m_waitingBuffer, length))
                return;
            // The reader takes the bytes (or the failure) as its own read.
            m_waitingBuffer = nullptr;
            m_served = true;
            m_servedResult = result;
            m_servedLength = length;
        }
    }
    m_readSemaphore.release();
}

void DriverWin32::SetReadShortcut(ReadShortcut shortcut)
{
    // Notified calls the shortcut with this mutex held, so the change waits for an offer under
    // way. The shortcut must not call this method itself, as the mutex is not recursive.
    const std::lock_guard<std::mutex> lock(m_readMutex);
    m_readShortcut = std::move(shortcut);
    // Keeps Notified from calling an empty function; the waiting reader then does its own
    // transfer.
    if (!m_readShortcut)
        m_waitingBuffer = nullptr;
}

int DriverWin32::FirmwareToRam(const QString &path)
{
    // Looked up by list position as in Open, with 255 for a port no longer listed.
    const int index = DevicePorts().indexOf(m_deviceId);
    return m_host->FirmwareToRam(quint8(index < 0 ? 255 : index), path.toLatin1());
}

int DriverWin32::FirmwareToFlash(const QString &path)
{
    const int index = DevicePorts().indexOf(m_deviceId);
    return m_host->FirmwareToFlash(quint8(index < 0 ? 255 : index), path.toLatin1());
}
