/*
 * Takes readings over two paths: the XADC through a control and a data register, and the board
 * sensor through an I2C transfer. An XADC word carries its 12-bit reading in the upper bits, which
 * the static converters turn into degrees or volts. The public readers store a value only after
 * the access succeeded, so callers must look at the status first.
 */
#include "maintenance/ProbeSensors.h"

#include "probe/access/I2CMaster.h"
#include "probe/access/MMRAccess.h"

namespace {
constexpr quint8 XadcControlRegister = 8;
constexpr quint8 XadcDataRegister = 10;
constexpr quint16 XadcRead = 0x0280;
// Channel value 8 selects no switch port: the sensor sits ahead of the switch.
constexpr quint8 NoSwitchPort = 8;
constexpr quint8 SensorReadAddress = 0x91;
}

ProbeSensors::ProbeSensors(I2CMaster *i2c, MMRAccess *access) : m_i2c(i2c), m_access(access)
{
}

float ProbeSensors::TemperatureFromRaw(quint16 data)
{
    // For example, 0x9770 >> 4 is 2423, and 2423 * 503.975 / 4096 - 273.15 is about 24.98 degrees.
    return float(double(data >> 4) * 503.975 / 4096.0 - 273.15);
}

float ProbeSensors::VoltageFromRaw(quint16 data)
{
    // For example, 0x5550 >> 4 is 1365, which gives 1365 * 3 / 4096, just under 1 V. The largest
    // reading, 4095, stays just below 3 V.
    return float(data >> 4) * 3.0f / 4096.0f;
}

quint32 ProbeSensors::ReadXadc(quint8 address, quint16 *data)
{
    // The mask keeps the address out of bit 7, which belongs to the read command: address 6 gives
    // 0x0286.
    m_access->Write(XadcControlRegister, quint16(XadcRead | (address & 0x7F)), 0xFFFF);
    const quint32 status = m_access->Read(XadcDataRegister, data);
    // The control register is cleared after a failed read too, and the status returned is that of
    // the read.
    m_access->Write(XadcControlRegister, 0, 0xFFFF);
    return status;
}

quint32 ProbeSensors::FpgaTemperature(float *celsius)
{
    quint16 data = 0;
    const quint32 status = ReadXadc(XadcTemperature, &data);
    if (status == 0)
        *celsius = TemperatureFromRaw(data);
    return status;
}

quint32 ProbeSensors::SupplyVoltage(quint8 address, float *volts)
{
    quint16 data = 0;
    const quint32 status = ReadXadc(address, &data);
    if (status == 0)
        *volts = VoltageFromRaw(data);
    return status;
}

quint32 ProbeSensors::VccInt(float *volts)
{
    return SupplyVoltage(XadcVccInt, volts);
}

quint32 ProbeSensors::VccBram(float *volts)
{
    return SupplyVoltage(XadcVccBram, volts);
}

quint32 ProbeSensors::VccAux(float *volts)
{
    return SupplyVoltage(XadcVccAux, volts);
}

quint32 ProbeSensors::DeviceTemperature(int *celsius)
{
    // 0x91 is the sensor's address 0x48 shifted left by one, with the read bit set.
    QList<I2CControlWord> steps{I2CControlWord(true, true, false, true, false, SensorReadAddress),
                                I2CControlWord(false, false, true, false, true)};
    QList<quint8> bytes;
    const quint32 status = m_i2c->Transfer(NoSwitchPort, steps, &bytes, false);
    if (status != 0)
        return status;
    // A transfer can report success and still bring another number of bytes; this check guards the
    // at(0) below. There a byte of 0xF6 becomes -10.
    if (bytes.size() != 1)
        return I2CMaster::AccessFailed;
    *celsius = int(qint8(bytes.at(0)));
    return 0;
}
