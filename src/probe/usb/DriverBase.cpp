/*
 * Registers ErrorInfo on construction and passes both notification slots to virtual handlers.
 */
#include "probe/usb/DriverBase.h"

DriverBase::DriverBase(QObject *parent) : QObject(parent)
{
    ErrorInfo::Register();
}

void DriverBase::DeviceConnectedSlot()
{
    OnDeviceConnected();
}

void DriverBase::DeviceDisconnectedSlot()
{
    OnDeviceDisconnected();
}
