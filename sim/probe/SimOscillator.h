#pragma once

#include "sim/probe/SimI2cDevice.h"

#include <QtGlobal>

#include <array>
#include <memory>
#include <mutex>

class SimProbe;

// The probe's programmable reference-clock oscillator on I2C switch channel 7 at 0x55, and the
// probe's clock meter that measures it (registers 0xD4/0xD5, selector 2, result in kHz).
//
// Registers 7-12 hold HS_DIV, N1 - 1 and RFREQ; at power-on (and after a recall) they hold the
// factory values, which give 100 MHz from the crystal. Register 135 bit 0 recalls the factory
// values and reads back set for a few polls; bit 6 applies the registers to the output. Register
// 137 bit 4 freezes the DCO.
//
// Switches: the recall bit never clears; the device does not acknowledge.
class SimOscillator : public SimI2cDevice
{
public:
    static constexpr int Channel = 7;
    static constexpr quint8 Address = 0x55;
    static constexpr double CrystalMHz = 114.285;
    static constexpr double FactoryMHz = 100.0;
    // Reads of register 135 that still show the recall bit after a recall.
    static constexpr int RecallPolls = 3;
    static constexpr quint8 ClockMeterLow = 0xD4;
    static constexpr quint8 ClockMeterHigh = 0xD5;
    static constexpr int ClockMeterSelector = 2;

    SimOscillator();

    // Attaches a new oscillator to the probe and hooks the clock meter to it.
    static std::shared_ptr<SimOscillator> Install(const std::shared_ptr<SimProbe> &probe);

    void Start(bool read) override;
    bool WriteByte(quint8 byte) override;
    quint8 ReadByte() override;

    quint8 Register(quint8 address) const;
    // The frequency the oscillator puts out now, in MHz.
    double OutputMHz() const;
    // Register writes that reached registers 7 to 12.
    int DividerWrites() const;
    quint8 HsDivCode() const;
    quint8 N1Minus1() const;
    quint64 RFreq() const;

    void SetRecallStuck(bool on);
    // The multiplier that the next recall loads (a broken part may hold 0).
    void SetFactoryRFreq(quint64 rfreq);
    void SetNack(bool on);

    // The factory RFREQ: 100 MHz x HS_DIV 9 x N1 6 over the crystal, in 2^-28 steps.
    static quint64 FactoryRFreq();

private:
    void Store(quint8 address, quint8 value);
    void LoadFactory();
    double Compute() const;

    mutable std::mutex m_mutex;
    std::array<quint8, 256> m_regs{};
    quint8 m_pointer = 0;
    bool m_expectPointer = false;
    int m_recallLeft = 0;
    double m_outputMHz = FactoryMHz;
    int m_dividerWrites = 0;
    bool m_recallStuck = false;
    bool m_nack = false;
    quint64 m_factoryRFreq = FactoryRFreq();
};
