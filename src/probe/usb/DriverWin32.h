#pragma once

#include "probe/usb/Driver.h"

#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

class DriverWin32InterruptHandler;
class PlugUnplugWin32;
class UsbHost;
class UsbHostBackend;

// The USB driver over the bridge library: the probes are found from the platform's device
// instance ids, a bulk-in read waits for the probe's 4-byte interrupt notification, and plug and
// unplug events come from a PlugUnplugWin32 notifier.
//
// With a read shortcut set, a notification that finds the reader waiting in Read is served on the
// interrupt thread: the bulk-in transfer goes into the waiting reader's buffer there and is offered
// to the shortcut, which spares the wake-up of the reader's thread on the way of every reply. Each
// notification still allows exactly one bulk-in read, and the read lock keeps one thread at a time
// on the bulk-in endpoint: a reader that has begun a read of its own is not served.
class DriverWin32 : public Driver
{
    Q_OBJECT
public:
    // Pause between the two open attempts, in milliseconds.
    static constexpr int OpenRetryPauseMs = 100;
    // Longest wait for the interrupt loop to end on Close.
    static constexpr int InterruptStopWaitMs = 1000;

    explicit DriverWin32(QObject *parent = nullptr);
    ~DriverWin32() override;

    // Reads a device instance id such as "USB\VID_F6A3&PID_0502\6&12&0&7" into a probe (product
    // id 0x0502, port 7). False for anything that is not one of the probe's devices.
    static bool ParseInstanceId(const QString &instanceId, ProbeUsbDevice *device);

    void SetOpenRetryPauseMs(int ms) { m_openRetryPauseMs = ms; }

    int DeviceCount() override;
    QList<ProbeUsbDevice> Devices() override;
    int Open(int deviceId) override;
    void Close() override;
    void PrepareDisconnect() override;
    int Write(const quint8 *data, int length) override;
    int Read(quint8 *buffer, int *length) override;
    int FirmwareToRam(const QString &path) override;
    int FirmwareToFlash(const QString &path) override;
    void SetReadShortcut(ReadShortcut shortcut) override;

signals:
    void StartInterruptHandler();

private:
    void StopInterruptLoop();
    // The interrupt loop got a notification.
    void Notified();
    // One bulk-in transfer into the buffer, logged; 0 or -1.
    int BulkIn(quint8 *buffer, int *length);

    std::shared_ptr<UsbHostBackend> m_backend;
    std::unique_ptr<UsbHost> m_host;
    PlugUnplugWin32 *m_notifier = nullptr;
    std::atomic<bool> m_abort{false};
    QSemaphore m_readSemaphore;
    // The reader waiting in Read for a notification, and a read served for it on the interrupt
    // thread that the shortcut did not take (under the read lock).
    std::mutex m_readMutex;
    ReadShortcut m_readShortcut;
    quint8 *m_waitingBuffer = nullptr;
    int m_waitingCapacity = 0;
    bool m_served = false;
    int m_servedResult = 0;
    int m_servedLength = 0;
    DriverWin32InterruptHandler *m_interruptHandler = nullptr;
    QThread m_interruptThread;
    int m_openRetryPauseMs = OpenRetryPauseMs;
};
