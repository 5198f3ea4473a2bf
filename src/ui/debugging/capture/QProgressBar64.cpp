/*
 * Keeps 64-bit numbers beside the int ones of the base bar and hands it scaled copies after each
 * change.
 */
#include "ui/debugging/capture/QProgressBar64.h"

QProgressBar64::QProgressBar64(QWidget *parent)
    : QProgressBar(parent), m_minimum(minimum()), m_maximum(maximum()), m_value(value())
{
}

void QProgressBar64::SetRange(qint64 minimum, qint64 maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    Rescale();
}

void QProgressBar64::SetMinimum(qint64 minimum)
{
    m_minimum = minimum;
    Rescale();
}

void QProgressBar64::SetMaximum(qint64 maximum)
{
    m_maximum = maximum;
    Rescale();
}

void QProgressBar64::SetValue(qint64 value)
{
    m_value = value;
    Rescale();
}

// A maximum of 25000000000 gives a divisor of 100 and is shown as 250000000. The range is set
// first, because setValue ignores a value outside it.
void QProgressBar64::Rescale()
{
    m_divisor = 1;
    while (m_maximum / m_divisor > MaxShown)
        m_divisor *= 10;
    setMinimum(int(m_minimum / m_divisor));
    setMaximum(int(m_maximum / m_divisor));
    setValue(int(m_value / m_divisor));
}
