/*
 * Maps 64-bit positions onto the int range of QScrollBar through one factor. SetRange derives the
 * factor and has to come before steps and values, because they are not rescaled later.
 */
#include "viewer/views/widgets/Scrollbar64.h"

Scrollbar64::Scrollbar64(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
}

int Scrollbar64::Scaled(quint64 value) const
{
    const double scaled = static_cast<double>(value) * m_factor;
    // A value above the maximum (a caller's step, say) still fits the slider's int.
    if (scaled >= static_cast<double>(MaxSliderPosition))
        return static_cast<int>(MaxSliderPosition);
    return static_cast<int>(static_cast<quint64>(scaled));
}

void Scrollbar64::SetRange(quint64 minimum64, quint64 maximum64)
{
    m_minimum64 = minimum64;
    m_maximum64 = maximum64;
    // A maximum of 2147483646 gives a factor of 0.5, so position 1000 lands on 500; smaller ranges
    // map one to one.
    m_factor = maximum64 > MaxSliderPosition ? static_cast<double>(MaxSliderPosition) / static_cast<double>(maximum64)
                                             : 1.0;
    setRange(Scaled(minimum64), Scaled(maximum64));
}

void Scrollbar64::SetSingleStep(quint64 step64)
{
    setSingleStep(Scaled(step64));
}

void Scrollbar64::SetPageStep(quint64 step64)
{
    setPageStep(Scaled(step64));
}

void Scrollbar64::SetValue64(quint64 value64)
{
    m_value64 = value64;
    setValue(Scaled(value64));
}

quint64 Scrollbar64::Value64() const
{
    // Reads the slider itself, so moves by the user count. Between the ends a scaled position may
    // come back rounded.
    const int v = value();
    if (v == minimum())
        return m_minimum64;
    if (v == maximum())
        return m_maximum64;
    return static_cast<quint64>(static_cast<double>(v) / m_factor);
}
