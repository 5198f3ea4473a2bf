#pragma once

#include <QtGlobal>

#include <memory>
#include <mutex>

class SimProbe;

// The probe's sensors as a probe answers them. The FPGA's system monitor: a write of 0x0280 | channel
// to register 8 selects a channel, register 10 then reads its 12-bit result in bits 15-4 (channel 0
// the die temperature, 1 VCCINT, 2 VCCAUX, 6 VCCBRAM). The board's temperature sensor: I2C 0x48
// ahead of the switch: a read gives the temperature in whole degrees Celsius (signed), then its
// fraction in half degrees (bit 7), from the first byte again at every start.
class SimSensors
{
public:
    static constexpr quint8 ControlRegister = 8;
    static constexpr quint8 DataRegister = 10;
    static constexpr quint16 ReadCommand = 0x0280;
    static constexpr quint8 TemperatureChannel = 0;
    static constexpr quint8 VccIntChannel = 1;
    static constexpr quint8 VccAuxChannel = 2;
    static constexpr quint8 VccBramChannel = 6;
    static constexpr quint8 BoardSensorAddress = 0x48;

    // A cool board on its nominal supplies.
    struct Readings
    {
        double fpgaCelsius = 42.5;
        double vccInt = 1.0;
        double vccAux = 1.8;
        double vccBram = 1.0;
        int boardCelsius = 31;
    };

    static std::shared_ptr<SimSensors> Install(const std::shared_ptr<SimProbe> &probe);

    void Set(const Readings &readings);
    Readings Get() const;

    // Register 10's value for the channel selected by a register 8 value (0 for a channel it lacks).
    quint16 DataFor(quint16 control) const;
    static quint16 TemperatureCode(double celsius);
    static quint16 VoltageCode(double volts);

private:
    class BoardSensor;

    mutable std::mutex m_mutex;
    Readings m_readings;
};
