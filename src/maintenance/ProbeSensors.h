#pragma once

#include <QtGlobal>

class I2CMaster;
class MMRAccess;

// The probe's temperature and supply sensors: the FPGA's XADC through probe registers 8 and 10,
// and the board temperature sensor at I2C address 0x48 ahead of the switch. Every reading returns
// the status of its access; a reading that failed leaves the value alone and is never passed off
// as a measurement.
class ProbeSensors
{
public:
    static constexpr quint8 XadcTemperature = 0;
    static constexpr quint8 XadcVccInt = 1;
    static constexpr quint8 XadcVccAux = 2;
    static constexpr quint8 XadcVccBram = 6;

    ProbeSensors(I2CMaster *i2c, MMRAccess *access);

    // Degrees Celsius.
    quint32 FpgaTemperature(float *celsius);
    // Volts.
    quint32 VccInt(float *volts);
    quint32 VccBram(float *volts);
    quint32 VccAux(float *volts);
    quint32 SupplyVoltage(quint8 address, float *volts);
    // Whole degrees Celsius (the sensor's byte is signed).
    quint32 DeviceTemperature(int *celsius);

    static float TemperatureFromRaw(quint16 data);
    static float VoltageFromRaw(quint16 data);

private:
    quint32 ReadXadc(quint8 address, quint16 *data);

    I2CMaster *m_i2c;
    MMRAccess *m_access;
};
