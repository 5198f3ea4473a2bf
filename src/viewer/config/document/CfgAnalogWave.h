#pragma once

#include <QtGlobal>

// How a wave drawn as an analog curve is scaled: a range that follows the data, or a fixed
// minimum and maximum; the radix is carried along unchanged.
class CfgAnalogWave
{
public:
    CfgAnalogWave();
    virtual ~CfgAnalogWave();
    CfgAnalogWave(const CfgAnalogWave &) = default;
    CfgAnalogWave &operator=(const CfgAnalogWave &) = default;

    virtual void Assign(const CfgAnalogWave &other);
    virtual void Dump(int &depth) const;

    bool GetRangeAutomatic() const { return m_rangeAutomatic; }
    void SetRangeAutomatic(bool automatic) { m_rangeAutomatic = automatic; }
    quint64 GetRangeMinimumValue() const { return m_rangeMinimum; }
    quint64 &GetRangeMinimum() { return m_rangeMinimum; }
    void SetRangeMinimum(quint64 value) { m_rangeMinimum = value; }
    quint64 GetRangeMaximumValue() const { return m_rangeMaximum; }
    quint64 &GetRangeMaximum() { return m_rangeMaximum; }
    void SetRangeMaximum(quint64 value) { m_rangeMaximum = value; }
    int GetRadix() const { return m_radix; }
    void SetRadix(int radix) { m_radix = radix; }

    bool operator==(const CfgAnalogWave &other) const;
    bool operator!=(const CfgAnalogWave &other) const { return !(*this == other); }

private:
    bool m_rangeAutomatic = true;
    quint64 m_rangeMinimum = 0;
    quint64 m_rangeMaximum = 0;
    int m_radix = 2;
};
