/*
 * Turns readings held under a mutex into the bytes of an I2C sensor and the words of register 10.
 * Install ties both to the probe through weak pointers, so the caller has to keep the returned
 * object. Once it is gone, the sensor reads 0 °C and register 10 gives its stored word. Set may
 * change the readings at any time, and the next read uses them.
 */
#include "sim/probe/SimSensors.h"

#include "sim/probe/SimI2cBus.h"
#include "sim/probe/SimI2cDevice.h"
#include "sim/probe/SimProbe.h"

#include <algorithm>
#include <cmath>

namespace {
// The system monitor's transfer functions: 12 bits over 503.975 K offset by -273.15 °C, and over 3 V.
quint16 Code(double fraction)
{
    const long code = std::lround(std::clamp(fraction, 0.0, 1.0) * 4095.0);
    // The code sits in bits 15-4: 1.0 V over 3 V is 1365, so the register reads 0x5550.
    return quint16(code << 4);
}
} // namespace

class SimSensors::BoardSensor : public SimI2cDevice
{
public:
    explicit BoardSensor(std::weak_ptr<SimSensors> sensors) : m_sensors(std::move(sensors)) {}

    void Start(bool) override { m_next = 0; }
    bool WriteByte(quint8) override { return true; }
    quint8 ReadByte() override
    {
        const std::shared_ptr<SimSensors> s = m_sensors.lock();
        const int celsius = s ? s->Get().boardCelsius : 0;
        // The first byte after a start is two's complement, so -5 °C goes out as 0xFB; the
        // fraction is 0 because the reading is whole.
        return m_next++ == 0 ? quint8(qint8(std::clamp(celsius, -128, 127))) : quint8(0);
    }

private:
    std::weak_ptr<SimSensors> m_sensors;
    int m_next = 0;
};

std::shared_ptr<SimSensors> SimSensors::Install(const std::shared_ptr<SimProbe> &probe)
{
    auto sensors = std::make_shared<SimSensors>();
    std::weak_ptr<SimSensors> weak = sensors;
    probe->AttachI2cDevice(SimI2cBus::AheadOfSwitch, BoardSensorAddress, std::make_shared<BoardSensor>(weak));
    SimProbe *raw = probe.get();
    // Register 10 answers the system monitor only while register 8 holds a read of it; otherwise it
    // is a plain register that keeps what was written.
    probe->SetRegisterReadHook(DataRegister, [raw, weak](quint8, quint16 stored) -> quint16 {
        const std::shared_ptr<SimSensors> s = weak.lock();
        const quint16 control = raw->Registers().Stored(ControlRegister);
        // The mask leaves the low 7 bits for the channel, so 0x0286 passes and selects VCCBRAM.
        return s && (control & 0xFF80) == ReadCommand ? s->DataFor(control) : stored;
    });
    return sensors;
}

void SimSensors::Set(const Readings &readings)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_readings = readings;
}

SimSensors::Readings SimSensors::Get() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_readings;
}

quint16 SimSensors::TemperatureCode(double celsius)
{
    // 42.5 °C is 315.65 / 503.975 of full scale, code 2565, which reads as 0xA050.
    return Code((celsius + 273.15) / 503.975);
}

quint16 SimSensors::VoltageCode(double volts)
{
    return Code(volts / 3.0);
}

quint16 SimSensors::DataFor(quint16 control) const
{
    if ((control & 0xFF80) != ReadCommand)
        return 0;
    const Readings r = Get();
    switch (control & 0x7F) {
    case TemperatureChannel:
        return TemperatureCode(r.fpgaCelsius);
    case VccIntChannel:
        return VoltageCode(r.vccInt);
    case VccAuxChannel:
        return VoltageCode(r.vccAux);
    case VccBramChannel:
        return VoltageCode(r.vccBram);
    default:
        return 0;
    }
}
