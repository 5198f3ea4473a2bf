/*
 * Keeps the open flag, the device id and the transfer log for platform drivers, which call these
 * methods from their overrides. Without an override, no devices are listed and opening or loading
 * firmware returns -1.
 */
#include "probe/usb/Driver.h"

#include "probe/usb/UsbLogger.h"

Driver::Driver(QObject *parent) : DriverBase(parent), m_logger(UsbLogger::Instance())
{
}

void Driver::OnDeviceConnected()
{
    emit DeviceConnected();
}

void Driver::OnDeviceDisconnected()
{
    // With port 7 open, unplugging port 3 emits nothing, because 7 is still listed.
    if (OpenDeviceGone()) {
        emit DeviceDisconnected();
        emit Error(ErrorInfo(ErrorInfo::DeviceLost, 0));
    }
}

bool Driver::OpenDeviceGone()
{
    return m_open && !DevicePorts().contains(m_deviceId);
}

int Driver::DeviceCount()
{
    return -1;
}

QList<ProbeUsbDevice> Driver::Devices()
{
    return {};
}

QList<int> Driver::DevicePorts()
{
    QList<int> ports;
    for (const ProbeUsbDevice &device : Devices())
        ports.append(int(device.Port));
    return ports;
}

int Driver::Open(int deviceId)
{
    // Records the state only: a platform driver calls this after its own open succeeded and
    // ignores the -1.
    m_logger.Restart();
    m_deviceId = deviceId;
    m_open = true;
    return -1;
}

bool Driver::IsOpen() const
{
    return m_open;
}

int Driver::DeviceId() const
{
    return m_deviceId;
}

void Driver::Close()
{
    m_open = false;
    m_deviceId = -1;
}

int Driver::Write(const quint8 *data, int length)
{
    m_logger.Log(data, length, true);
    return 0;
}

int Driver::Read(quint8 *buffer, int *length)
{
    // Called after the transfer, when *length holds the bytes read.
    m_logger.Log(buffer, *length, false);
    return 0;
}

int Driver::FirmwareToRam(const QString &)
{
    return -1;
}

int Driver::FirmwareToFlash(const QString &)
{
    return -1;
}

void Driver::SetReadShortcut(ReadShortcut)
{
}
