#pragma once

#include <QProgressBar>

// A progress bar with a 64-bit range and value. The base bar shows them divided by the smallest
// power of ten that brings the maximum within MaxShown.
class QProgressBar64 : public QProgressBar
{
public:
    static constexpr qint64 MaxShown = 1000000000;

    explicit QProgressBar64(QWidget *parent = nullptr);

    qint64 Minimum() const { return m_minimum; }
    qint64 Maximum() const { return m_maximum; }
    qint64 Value() const { return m_value; }
    qint64 Divisor() const { return m_divisor; }

    void SetRange(qint64 minimum, qint64 maximum);
    void SetMinimum(qint64 minimum);
    void SetMaximum(qint64 maximum);
    void SetValue(qint64 value);

private:
    void Rescale();

    qint64 m_minimum = 0;
    qint64 m_maximum = 0;
    qint64 m_value = 0;
    qint64 m_divisor = 1;
};
