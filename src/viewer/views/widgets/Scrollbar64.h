#pragma once

#include <QScrollBar>

// A scroll bar over unsigned 64-bit positions (sample numbers). The slider's int positions stay
// within 0..2^30-1; both ends map back exactly to the 64-bit limits.
class Scrollbar64 : public QScrollBar
{
    Q_OBJECT
public:
    static constexpr quint64 MaxSliderPosition = 1073741823ULL;

    explicit Scrollbar64(Qt::Orientation orientation, QWidget *parent = nullptr);

    void SetRange(quint64 minimum64, quint64 maximum64);
    void SetSingleStep(quint64 step64);
    void SetPageStep(quint64 step64);
    void SetValue64(quint64 value64);
    quint64 Value64() const;
    quint64 Minimum64() const { return m_minimum64; }
    quint64 Maximum64() const { return m_maximum64; }
    double Factor() const { return m_factor; }

private:
    int Scaled(quint64 value) const;

    quint64 m_minimum64 = 0;
    quint64 m_maximum64 = 0;
    quint64 m_value64 = 0;
    double m_factor = 1.0;
};
