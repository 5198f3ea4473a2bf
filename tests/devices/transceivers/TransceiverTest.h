#pragma once

// Helpers shared by the transceiver model tests: a DRP register file that applies command words
// as the transceiver does, and the word layout read independently of DrpWrite.

#include <QList>
#include <functional>
#include <QMap>
#include <QPair>
#include <QtGlobal>

class CfgDBLinkSettings;
class PllXil;

namespace TransceiverTest {

// Builds a PLL class with the given link settings.
using Maker = std::function<PllXil *(CfgDBLinkSettings *)>;
template <class T>
Maker MakerOf()
{
    return [](CfgDBLinkSettings *link) -> PllXil * { return new T(link); };
}

// The fields of one DRP command word: mask 0-15, value 16-31, address 32-43, lane 44-47, flag 51.
struct Word
{
    quint16 Mask;
    quint16 Value;
    quint16 Address;
    int Lane;
    bool Flag;
    quint64 Upper; // bits 48-50 and 52-63 apart from the flag: always 0
};

inline Word Split(quint64 w)
{
    return Word{quint16(w & 0xFFFF), quint16((w >> 16) & 0xFFFF), quint16((w >> 32) & 0xFFF),
                int((w >> 44) & 0xF), ((w >> 51) & 1) != 0, w & ~((quint64(1) << 51) | ((quint64(1) << 48) - 1))};
}

// One 16-bit register file per lane (lanes 0 to 3 the channels, 4 the common block).
class RegisterFile
{
public:
    void Apply(quint64 word)
    {
        const Word w = Split(word);
        quint16 &reg = m_regs[qMakePair(w.Lane, w.Address)];
        reg = quint16((reg & ~w.Mask) | (w.Value & w.Mask));
        m_written[qMakePair(w.Lane, w.Address)] |= w.Mask;
    }
    void ApplyAll(const QList<quint64> &words)
    {
        for (quint64 w : words)
            Apply(w);
    }
    // Bits hi..lo of the register.
    int Field(int lane, int address, int hi, int lo) const
    {
        const quint16 reg = m_regs.value(qMakePair(lane, address));
        return (reg >> lo) & ((1 << (hi - lo + 1)) - 1);
    }
    // Whether every bit hi..lo of the register was written.
    bool Written(int lane, int address, int hi, int lo) const
    {
        const quint16 mask = quint16(((1 << (hi - lo + 1)) - 1) << lo);
        return (m_written.value(qMakePair(lane, address)) & mask) == mask;
    }

private:
    QMap<QPair<int, int>, quint16> m_regs;
    QMap<QPair<int, int>, quint16> m_written;
};

// |a/b - c/d| <= (c/d) x 1e-7, exactly.
inline bool WithinTenthPpm(quint64 a, quint64 b, quint64 c, quint64 d)
{
    const unsigned __int128 lhs = (unsigned __int128)a * d;
    const unsigned __int128 rhs = (unsigned __int128)c * b;
    const unsigned __int128 diff = lhs > rhs ? lhs - rhs : rhs - lhs;
    return diff * 10000000 <= rhs;
}

} // namespace TransceiverTest
