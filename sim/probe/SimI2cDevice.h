#pragma once

#include <QtGlobal>

// A device on one downstream channel of the probe's I2C switch, addressed by its 7-bit address.
// The bus calls it under the probe's lock.
class SimI2cDevice
{
public:
    virtual ~SimI2cDevice();

    // A start (or repeated start) addressed this device, for reading or for writing.
    virtual void Start(bool read) { (void)read; }
    // One byte written to the device; true when it acknowledges.
    virtual bool WriteByte(quint8 byte) = 0;
    // One byte read from the device.
    virtual quint8 ReadByte() = 0;
    // A stop condition ended the transaction.
    virtual void Stop() {}
};
