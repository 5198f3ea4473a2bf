#pragma once

#include <QtGlobal>

#include <memory>
#include <mutex>

class SimProbe;

// The probe's fan: register 6 keeps what is written (mode in bits 14-12, PWM on/off counts in
// bits 11-6 and 5-0); register 128 reads a tachometer count that follows the mode and duty cycle.
class SimFan
{
public:
    static constexpr quint8 ControlRegister = 6;
    static constexpr quint8 TachRegister = 128;
    // Count at full speed (6000 rpm in steps of 15).
    static constexpr quint16 FullSpeedCount = 400;

    static std::shared_ptr<SimFan> Install(const std::shared_ptr<SimProbe> &probe);

    // The count for a register 6 value.
    static quint16 CountFor(quint16 control);
    // Reads a fixed count instead (negative: follow the control register again).
    void OverrideCount(int count);

private:
    std::mutex m_mutex;
    int m_override = -1;
};
