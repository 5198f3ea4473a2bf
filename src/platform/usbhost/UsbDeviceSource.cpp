/*
 * Default device source with an empty id list, which derived classes override.
 */
#include "platform/usbhost/UsbDeviceSource.h"

UsbDeviceSource::UsbDeviceSource(QObject *parent) : QObject(parent) {}

UsbDeviceSource::~UsbDeviceSource() = default;

QStringList UsbDeviceSource::InstanceIds() const
{
    return {};
}
