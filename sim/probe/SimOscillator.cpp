/*
 * Models an I2C clock chip whose output frequency follows from its divider registers, and feeds
 * that frequency to the probe's clock meter. Bytes from the bus go through WriteByte into Store,
 * which only changes the output on a recall or an apply; the meter's read hooks then report the
 * new value. One non-recursive mutex guards the registers, so Store and LoadFactory rely on the
 * caller's lock and must not take it themselves.
 */
#include "sim/probe/SimOscillator.h"

#include "sim/probe/SimProbe.h"

#include <cmath>

namespace {
constexpr quint8 RecallRegister = 135;
// Indexed by the top three bits of register 7; code 5 divides by 9.
constexpr int HsDivOfCode[8] = {4, 5, 6, 7, 4, 9, 4, 11};
} // namespace

SimOscillator::SimOscillator()
{
    LoadFactory();
}

quint64 SimOscillator::FactoryRFreq()
{
    // 100 x 54 / 114.285 is about 47.25, kept as a fixed-point number with 28 fraction bits.
    return quint64(std::llround(FactoryMHz * 9 * 6 / CrystalMHz * double(1ull << 28)));
}

std::shared_ptr<SimOscillator> SimOscillator::Install(const std::shared_ptr<SimProbe> &probe)
{
    auto osc = std::make_shared<SimOscillator>();
    probe->AttachI2cDevice(Channel, Address, osc);
    std::weak_ptr<SimOscillator> weak = osc;
    SimProbe *raw = probe.get();
    auto kHz = [raw, weak]() -> quint32 {
        const std::shared_ptr<SimOscillator> o = weak.lock();
        // The meter reads 0 unless its selector field, bits 15-12 of the high register, picks this
        // clock.
        if (!o || (raw->Registers().Stored(ClockMeterHigh) >> 12) != ClockMeterSelector)
            return 0;
        return quint32(std::llround(o->OutputMHz() * 1000.0));
    };
    probe->SetRegisterReadHook(ClockMeterLow, [kHz](quint8, quint16) { return quint16(kHz() & 0xFFFF); });
    probe->SetRegisterReadHook(ClockMeterHigh, [kHz](quint8, quint16 stored) {
        // The selector is read back as written; the frequency's bits 19-16 follow it.
        const quint32 selector = stored & 0xF000u;
        // 100 MHz is 100000 kHz or 0x186A0: the low register reads 0x86A0 and the high one 0x2001.
        const quint32 value = (selector >> 12) == ClockMeterSelector ? (kHz() >> 16) & 0xF : 0;
        return quint16(selector | value);
    });
    return osc;
}

void SimOscillator::LoadFactory()
{
    const quint64 rfreq = m_factoryRFreq;
    const quint8 n1m1 = 5;
    // N1 - 1 = 5 is split over two registers: its upper bits make register 7 0xA1, its lower two
    // become bits 7-6 of register 8 (0x40).
    m_regs[7] = quint8((5 << 5) | (n1m1 >> 2));
    m_regs[8] = quint8(((n1m1 & 3) << 6) | ((rfreq >> 32) & 0x3F));
    m_regs[9] = quint8(rfreq >> 24);
    m_regs[10] = quint8(rfreq >> 16);
    m_regs[11] = quint8(rfreq >> 8);
    m_regs[12] = quint8(rfreq);
    m_outputMHz = Compute();
}

double SimOscillator::Compute() const
{
    const int hsDiv = HsDivOfCode[m_regs[7] >> 5];
    const int n1 = (((m_regs[7] & 0x1F) << 2) | (m_regs[8] >> 6)) + 1;
    const quint64 rfreq = (quint64(m_regs[8] & 0x3F) << 32) | (quint64(m_regs[9]) << 24) | (quint64(m_regs[10]) << 16)
                          | (quint64(m_regs[11]) << 8) | m_regs[12];
    // The factory registers give HS_DIV 9 and N1 6, so the 47.25 multiplier is divided by 54 to
    // reach 100 MHz.
    return CrystalMHz * double(rfreq) / double(1ull << 28) / (hsDiv * n1);
}

void SimOscillator::Start(bool read)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_expectPointer = !read;
}

bool SimOscillator::WriteByte(quint8 byte)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_nack)
        return false;
    if (m_expectPointer) {
        m_pointer = byte;
        m_expectPointer = false;
    } else {
        Store(m_pointer++, byte);
    }
    return true;
}

void SimOscillator::Store(quint8 address, quint8 value)
{
    if (address == RecallRegister) {
        // The recall comes first, so writing 0x41 applies the factory values just loaded. Both
        // command bits are stripped before storing; ReadByte supplies bit 0 itself.
        if (value & 0x01) {
            LoadFactory();
            m_recallLeft = RecallPolls;
        }
        if (value & 0x40)
            m_outputMHz = Compute();
        m_regs[address] = quint8(value & ~0x41);
        return;
    }
    // New divider values stay without effect on the output until bit 6 of register 135 is written.
    if (address >= 7 && address <= 12)
        ++m_dividerWrites;
    m_regs[address] = value;
}

quint8 SimOscillator::ReadByte()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_nack)
        return 0xFF;
    const quint8 address = m_pointer++;
    if (address == RecallRegister) {
        // After a recall three reads show bit 0 set and the fourth shows it clear. The pointer
        // moves on with each read, so a poll has to set it again.
        const bool busy = m_recallStuck || m_recallLeft > 0;
        if (m_recallLeft > 0)
            --m_recallLeft;
        return quint8(m_regs[address] | (busy ? 1 : 0));
    }
    return m_regs[address];
}

quint8 SimOscillator::Register(quint8 address) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_regs[address];
}

double SimOscillator::OutputMHz() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_outputMHz;
}

int SimOscillator::DividerWrites() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_dividerWrites;
}

quint8 SimOscillator::HsDivCode() const
{
    // Register takes the mutex, so this getter and the two below must not hold it.
    return quint8(Register(7) >> 5);
}

quint8 SimOscillator::N1Minus1() const
{
    return quint8(((Register(7) & 0x1F) << 2) | (Register(8) >> 6));
}

quint64 SimOscillator::RFreq() const
{
    return (quint64(Register(8) & 0x3F) << 32) | (quint64(Register(9)) << 24) | (quint64(Register(10)) << 16)
           | (quint64(Register(11)) << 8) | Register(12);
}

void SimOscillator::SetRecallStuck(bool on)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_recallStuck = on;
}

void SimOscillator::SetNack(bool on)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_nack = on;
}

void SimOscillator::SetFactoryRFreq(quint64 rfreq)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_factoryRFreq = rfreq;
}
