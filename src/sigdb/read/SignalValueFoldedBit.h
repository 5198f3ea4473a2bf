#pragma once

#include "sigdb/read/SignalValue.h"

// A folded bit value: one stored byte, bit 0 the first value, bit 1 the last value, bit 2 set when
// the bit changed within the folded interval.
class SignalValueFoldedBit : public SignalValue
{
public:
    using SignalValue::SignalValue;
    const uchar *GetData(quint32 selector) override;

private:
    uchar m_first = 0;
    uchar m_last = 0;
    uchar m_transition = 0;
};
