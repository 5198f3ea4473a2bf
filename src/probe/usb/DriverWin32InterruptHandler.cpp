/*
 * Waits for interrupt-in transfers in a loop, logs the outcome of each and calls the notified
 * callback for those that succeed with 4 bytes. Start keeps its thread until a transfer fails or
 * Stop has set the atomic flag, which is looked at between transfers.
 */
#include "probe/usb/DriverWin32InterruptHandler.h"

#include "platform/usbhost/UsbHost.h"
#include "probe/usb/UsbLogger.h"

DriverWin32InterruptHandler::DriverWin32InterruptHandler(UsbHost &host, std::atomic<bool> &abort,
                                                         std::function<void()> notified, UsbLogger &logger)
    : m_host(host), m_abort(abort), m_notified(std::move(notified)), m_logger(logger)
{
}

void DriverWin32InterruptHandler::Start()
{
    m_running = true;
    bool ok = true;
    while (!m_stop && ok) {
        quint8 notification[4] = {0, 0, 0, 0};
        int length = int(sizeof notification);
        ok = m_host.Transfer(UsbHost::InterruptIn, notification, &length);
        const quint32 value = quint32(notification[0]) | (quint32(notification[1]) << 8)
                              | (quint32(notification[2]) << 16) | (quint32(notification[3]) << 24);
        m_logger.LogInterrupt(length, value);
        if (ok && length == 4) {
            m_abort = m_stop.load();
            m_notified();
        }
    }
    // Cleared on leaving, not on entry: a Stop made before Start ends that Start without a
    // transfer.
    m_stop = false;
    m_running = false;
}

void DriverWin32InterruptHandler::Stop()
{
    m_stop = true;
}
